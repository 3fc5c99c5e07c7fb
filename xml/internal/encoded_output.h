// The bytes of a saved document: the source's own bytes as they are, and the new
// content's UTF-8 pieces in the document's encoding. A character that the
// encoding lacks is written as a numeric character reference in text and
// attribute values; in a name it is an error. A character XML does not allow at
// all (a control code, a malformed sequence) is written as '?'.
#pragma once

#include <string>
#include <string_view>

#include "files/file_system.h"
#include "files/output_buffer.h"
#include "xml/internal/encodings.h"

namespace tvb::xml {

// Whether Text() and AttributeValue() would write `utf8` as it is: ASCII without
// a character they escape.
bool IsPlainText(std::string_view utf8);
bool IsPlainAttributeValue(std::string_view utf8);
// The same tests as tables, for each byte (as unsigned char).
const bool* PlainTextBytes();
const bool* PlainAttributeBytes();

class EncodedOutput {
 public:
  // Writes no byte order mark: a saved document's is the source's own.
  EncodedOutput(AtomicFile& file, Encoding encoding);

  // Bytes of the source document, already in its encoding.
  void Raw(std::string_view bytes);
  // An element or attribute name.
  void Name(std::string_view utf8);
  // Character data, with &, <, > escaped.
  void Text(std::string_view utf8);
  // An attribute value written between double quotes: also " and white space
  // other than the blank escaped, so that the value reads back unchanged.
  void AttributeValue(std::string_view utf8);
  // ASCII that every context writes as it is: delimiters, indentation, and names
  // and values that the checks below accept. Nothing to look at but the encoding.
  void PlainAscii(std::string_view ascii);

  // Where ASCII that every context writes as it is may be appended directly,
  // when the encoding gives ASCII its own bytes (all but UTF-16); else nullptr.
  // FlushIfFull() after appending.
  OutputBuffer* AsciiBuffer();
  void FlushIfFull() {
    if (pending_.size() >= kFlushSize) Flush();
  }

  // Hands what is buffered to the file.
  void Flush();

 private:
  enum class Context { kName, kText, kAttribute };
  void Write(std::string_view utf8, Context context);
  void WriteCharacter(char32_t cp, Context context);
  bool Encodable(char32_t cp) const;
  void Put(char32_t cp);
  void PutAscii(std::string_view ascii);
  void PutReference(char32_t cp);

  static constexpr std::size_t kFlushSize = 1 << 16;
  AtomicFile& file_;
  Encoding encoding_;
  OutputBuffer pending_;
};

}  // namespace tvb::xml
