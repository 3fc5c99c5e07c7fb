// A document read once, in document order, as its elements open and close, with
// no tree: for a reader that keeps only the few things it looks for. The
// document is read as Document::Load reads it (the same encodings, guards and
// refusals; internal entities expanded, no external entity or DTD read) and
// refused with the same error. The parser takes the bytes a piece at a time, so
// that beyond them it holds no more than one piece and what the reader keeps.
#pragma once

#include <optional>
#include <string_view>

#include "files/file_system.h"

namespace tvb::xml {

// The attributes of an element that opens, valid while its event runs.
class Attributes {
 public:
  // `pairs`: names and values one after another, ended by a null (UTF-8).
  explicit Attributes(const char* const* pairs) : pairs_(pairs) {}
  // The value of the attribute `name`, or nullopt.
  std::optional<std::string_view> Find(std::string_view name) const;

 private:
  const char* const* pairs_;
};

// What a reading tells its reader. Texts are UTF-8. A handler may throw: the
// reading stops there and the exception comes out of ReadElements as it was.
class ElementEvents {
 public:
  virtual ~ElementEvents() = default;
  virtual void Start(std::string_view name, const Attributes& attributes) = 0;
  // Character data and CDATA content, in the pieces the parser gives: the text
  // of an element is all the pieces between its events.
  virtual void Text(std::string_view text) = 0;
  virtual void End() = 0;
};

// Reads the document at `path`, telling `events` what it meets. Throws Error
// naming the file where the file cannot be read or the document does not load.
void ReadElements(FileSystem& fs, const Path& path, ElementEvents& events);

}  // namespace tvb::xml
