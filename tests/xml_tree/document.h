// An XML document loaded whole into a tree, for tests and fuzz targets: they
// check the tool's streamed readers (xml/element_reader.h, xml/streamed_save.h)
// against it. It reads through the xml folder's own parser set-up, guards and
// expansion meter, so that it refuses exactly what the element reader refuses;
// no parser type appears in this header.
//
// Loading reads the document as a conformant XML 1.0 processor does: every
// document that is not well-formed is refused, internal entities are expanded and
// declared default attributes supplied, and no external entity or DTD is read (a
// reference to an external entity is an error). It accepts UTF-8 (with or without
// byte order mark), UTF-16 with byte order mark, and the declared encodings
// ISO-8859-1 and Windows-1252; any other encoding, a file that is not
// well-formed, unreadable or empty is an error naming the file, the reason, and
// the line and column.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "xml/internal/encodings.h"

namespace tvb::xml {

class Tree;

// The number a document gives an element name, for quick comparison.
struct ElementName {
  std::uint32_t id;
};

// An element of a loaded document: a handle, valid while the document lives. A
// null handle (no element) tests false.
class Element {
 public:
  Element() = default;
  explicit operator bool() const { return tree_ != nullptr; }
  std::string_view name() const;
  // The value of its attribute `name` (UTF-8), or nullopt.
  std::optional<std::string_view> Attribute(std::string_view name) const;
  // Its first child element named `name`; the next sibling element so named.
  Element FirstChild(ElementName name) const;
  Element NextSibling(ElementName name) const;
  // Its text: every text and CDATA descendant, in document order (UTF-8). A view
  // into the document where one text node holds it all, else made in `scratch`.
  std::string_view Text(std::string& scratch) const;

 private:
  friend class Document;
  Element(const Tree* tree, std::uint32_t node) : tree_(tree), node_(node) {}
  Element Next(std::uint32_t from, ElementName name) const;
  const Tree* tree_ = nullptr;
  std::uint32_t node_ = 0;
};

class Document {
 public:
  // Loads the document at `path`. Whitespace-only text that only separates child
  // elements is layout, not text, and not kept, but inside elements named
  // `value_element`, whose text is read whole.
  static Document Load(FileSystem& fs, const Path& path, std::string_view value_element = {});

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  const Path& path() const;
  // The encoding the file was read in.
  Encoding encoding() const;

  // The root element (a null handle for none).
  Element Root() const;
  // The number of element name `name`; nullopt when no element of the document
  // bears it.
  std::optional<ElementName> FindName(std::string_view name) const;

 private:
  struct Impl;
  explicit Document(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tvb::xml
