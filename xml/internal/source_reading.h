// A document read once, as a conformant XML 1.0 processor reads it (element_reader.h),
// so that it can be copied with one child element of its root replaced and no
// tree built: the reading finds where the element replaced lies and where new
// content goes, and keeps the source's bytes for the caller to copy.
//
// The whole document is read before the caller writes anything: a document found
// not well-formed at its end is refused before a byte is written. (Stopping the
// parser where the content goes and going on afterwards would cost as much
// again as the reading's own search for lines, which the parser then makes for
// everything read so far.)
//
// The first child element of the root named `replaced` is left out whole, its
// content checked like the rest. The content then goes, after its own, into the
// first child element of the root of that name that remains, and an empty element
// of that name goes last in the root; where none remains, a new element of that
// name goes last in the root and holds the content. So with one such element, as
// a document usually has, the new one takes the root's last place.
//
// Where the content goes among the source's own bytes follows the layout of the
// new content (markup_writer.h): in an element that holds text it follows all of
// that element's content; elsewhere it goes before the whitespace that precedes
// the element's end tag, so that the end tag keeps its own line.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/file_system.h"
#include "xml/internal/encoding_detection.h"

namespace tvb::xml {

// A place in the source where new content goes.
struct InsertionPlace {
  enum class Kind {
    kNewElement,   // a new element named `replaced`, holding the content if first
    kIntoElement,  // into the element that receives, after its own content
    kIntoEmptyTag  // into the element that receives, written "<name/>": from `offset`
                   // on the source has "/>", which the copy leaves out
  };
  Kind kind = Kind::kNewElement;
  std::size_t offset = 0;  // the content goes before this byte of the source
  std::size_t resume = 0;  // the copy of the source goes on from this byte
  // Elements of the source open around the content (the root is 1), and whether
  // the layout writes it inline, as in an element that holds text.
  std::size_t depth = 0;
  bool inline_content = false;
  // The end tag after the content has no whitespace before it in the source: the
  // layout gives it a line of its own.
  bool line_break_after = false;
};

// The XML declaration as the source has it.
struct SourceDeclaration {
  std::size_t begin = 0, end = 0;  // its bytes
  std::string version, encoding, standalone;
};

class SourceReading {
 public:
  // Reads the document's bytes, which it takes. Throws LoadError where
  // the document is not well-formed.
  // Elements named `value_element` keep all their text, whitespace included.
  SourceReading(FileBytes bytes, const DetectedEncoding& encoding, std::string_view replaced,
                std::string_view value_element);
  SourceReading(const SourceReading&) = delete;
  SourceReading& operator=(const SourceReading&) = delete;
  ~SourceReading();

  // Where new content goes, in document order: none where the root has no child
  // named `replaced`, the new element's place where it has one, the receiving
  // element's place and then the new empty element's where it has more.
  const std::vector<InsertionPlace>& places() const;

  // The source's size in bytes, and its bytes [from, to), which must lie from
  // where KeepFrom() last let go on.
  std::size_t size() const;
  std::string_view bytes(std::size_t from, std::size_t to) const;
  // Lets go of the bytes before `offset`, once they are copied: a document's
  // outputs element is most of it, and the rest of the run needs its memory.
  void KeepFrom(std::size_t offset);
  // Bytes a character of the source takes at least: 2 in UTF-16, else 1.
  std::size_t unit() const;
  // The byte order mark's bytes at the start, or none.
  std::size_t mark_size() const;
  const std::optional<SourceDeclaration>& declaration() const;
  // The bytes [first, second) of the element left out, where there is a place.
  std::pair<std::size_t, std::size_t> left_out() const;
  // The character after the element left out, where the text before it and the
  // text after it, once joined, would read otherwise: "]]" and ">" would make
  // "]]>", which text may not hold, and a carriage return and a line feed one
  // line end where there were two. Written as a character reference, it keeps
  // the two texts what they were; the character is ASCII, its bytes from
  // left_out().second on.
  std::optional<char> joined_after_left_out() const;
  const std::string& root_name() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tvb::xml
