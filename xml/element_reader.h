// Reads a document once and hands its elements and their text to a handler as
// they go by, keeping nothing: for a reader that keeps a few parts of a large
// document in its own compact form.
//
// It reads as a conformant XML 1.0 processor does: every document that is not
// well-formed is refused, internal entities are expanded and declared default
// attributes supplied, and no external entity or DTD is read (a reference to an
// external entity is an error); entities that expand beyond what the document
// itself could hold end the reading before they exhaust memory. It accepts
// UTF-8 (with or without byte order mark), UTF-16 with byte order mark, and the
// declared encodings ISO-8859-1 and Windows-1252; any other encoding, a file
// that is not well-formed, unreadable or empty is an error naming the file, the
// reason, and the line and column.
//
// The handler says at each element what it wants of it: nothing (the reading
// passes over the element and its content at little cost), its child elements,
// or its child elements and its text. Text is all character data inside such an
// element, of its own and of its descendants, in document order, whitespace,
// CDATA sections and the replacement text of references included; it may come in
// several pieces.
#pragma once

#include <optional>
#include <string_view>

#include "files/file_system.h"

namespace tvb::xml {

// The attributes of an element as they are handed over: valid during the call.
class Attributes {
 public:
  explicit Attributes(const char* const* pairs) : pairs_(pairs) {}
  // The value of the attribute `name` (UTF-8), or nullopt.
  std::optional<std::string_view> Find(std::string_view name) const;

 private:
  const char* const* pairs_;  // name, value, ..., null
};

// What the reading hands over of an element's content.
enum class Content {
  kNothing,   // neither its elements nor its text
  kElements,  // its child elements
  kText,      // its child elements and its text
};

class ElementHandler {
 public:
  // An element starts: its name and attributes (UTF-8). Inside an element that
  // wants nothing, no element is handed over.
  virtual Content Start(std::string_view name, const Attributes& attributes) = 0;
  // The element handed over last that has not ended, ends.
  virtual void End() = 0;
  // A piece of the text of the innermost element that wants its text (UTF-8).
  virtual void Text(std::string_view text) = 0;

 protected:
  ~ElementHandler() = default;
};

// Reads the document at `path` into `handler`. Throws Error, naming the file, for
// a document that does not load. An exception of the handler ends the reading
// and comes out as it is, but for memory or room running short, which are told
// as for a document that does not load.
void ReadElements(FileSystem& fs, const Path& path, ElementHandler& handler);

// The same for a document that need not be held whole: read a piece at a time,
// so that memory holds one piece and what the handler keeps. Entities may expand
// as far beyond the bytes read so far as ReadElements allows beyond the whole.
void ReadElementsInPieces(FileSystem& fs, const Path& path, ElementHandler& handler);

}  // namespace tvb::xml
