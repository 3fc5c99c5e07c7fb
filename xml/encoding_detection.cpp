#include "xml/internal/encoding_detection.h"

#include <optional>
#include <string>

#include "xml/internal/characters.h"
#include "xml/internal/encodings.h"
#include "xml/internal/load_error.h"

namespace tvb::xml {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

struct DeclaredEncoding {
  std::string_view name;
  std::size_t offset;
};

// The value of the "encoding" pseudo-attribute of a leading XML declaration;
// nullopt when there is none. Only finds the name: the parser checks the
// declaration's form.
std::optional<DeclaredEncoding> FindDeclaredEncoding(std::string_view text) {
  if (text.size() < 6 || !text.starts_with("<?xml") || !IsXmlWhitespace(text[5]))
    return std::nullopt;
  const std::size_t end = text.find("?>");
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view declaration = text.substr(0, end);
  for (std::size_t at = declaration.find("encoding"); at != std::string_view::npos;
       at = declaration.find("encoding", at + 1)) {
    if (!IsXmlWhitespace(declaration[at - 1])) continue;
    std::size_t i = at + 8;
    while (i < declaration.size() && IsXmlWhitespace(declaration[i])) ++i;
    if (i >= declaration.size() || declaration[i] != '=') continue;
    ++i;
    while (i < declaration.size() && IsXmlWhitespace(declaration[i])) ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) continue;
    const std::size_t close = declaration.find(declaration[i], i + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return DeclaredEncoding{declaration.substr(i + 1, close - i - 1), i + 1};
  }
  return std::nullopt;
}

// Where `offset` lies in the declaration, whose characters before the encoding's
// name are all ASCII.
TextPosition PositionInDeclaration(std::string_view text, std::size_t offset) {
  TextPosition at;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    const bool line_break =
        text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'));
    if (line_break) {
      ++at.line;
      at.column = 1;
    } else if (text[i] != '\r') {
      ++at.column;
    }
  }
  return at;
}

// Refuses a high surrogate that no low one follows, and a low one alone: the
// parser takes any unit after a high surrogate for its partner.
void CheckSurrogates(std::string_view text, bool little_endian) {
  TextPosition at;
  for (std::size_t i = 0; i + 1 < text.size();) {
    const std::optional<char32_t> cp = NextUtf16CodePoint(text, i, little_endian);
    if (!cp) throw LoadError("secuencia UTF-16 no válida", at);
    std::size_t next = i;
    const bool line_break =
        *cp == '\n' || (*cp == '\r' && NextUtf16CodePoint(text, next, little_endian) != U'\n');
    if (line_break) {
      ++at.line;
      at.column = 1;
    } else if (*cp != '\r') {
      ++at.column;
    }
  }
}

// A document begins with "<": in UTF-16 one of its two bytes is zero.
bool LooksLikeUtf16WithoutMark(std::string_view bytes) {
  return bytes.size() >= 2 &&
         ((bytes[0] == '<' && bytes[1] == '\0') || (bytes[0] == '\0' && bytes[1] == '<'));
}

const char* ParserName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kLatin1:
      return "ISO-8859-1";
    case Encoding::kWindows1252:
      return "windows-1252";
    default:
      return "UTF-8";
  }
}

// The encoding of an 8-bit file (after a UTF-8 mark, if any), from its declaration.
Encoding DeclaredOrDefault(std::string_view text, bool utf8_mark) {
  const std::optional<DeclaredEncoding> declared = FindDeclaredEncoding(text);
  if (!declared) return Encoding::kUtf8;
  const std::optional<Encoding> named = EncodingNamed(declared->name);
  const std::string quoted = "«" + std::string(declared->name) + "»";
  const TextPosition at = PositionInDeclaration(text, declared->offset);
  if (!named) {
    throw LoadError("la codificación " + quoted +
                        " no se admite (se admiten UTF-8, UTF-16, ISO-8859-1 y Windows-1252)",
                    at);
  }
  if (*named == Encoding::kUtf16LE || *named == Encoding::kUtf16BE) {
    throw LoadError("se declara UTF-16 pero el documento no empieza con la marca de orden de bytes",
                    at);
  }
  if (utf8_mark && *named != Encoding::kUtf8) {
    throw LoadError("se declara la codificación " + quoted +
                        " pero el documento empieza con la marca de orden de bytes de UTF-8",
                    at);
  }
  return *named;
}

}  // namespace

DetectedEncoding DetectEncoding(std::string_view bytes) {
  DetectedEncoding detected;
  if (bytes.starts_with(kUtf16LEMark) || bytes.starts_with(kUtf16BEMark)) {
    detected.encoding = bytes.starts_with(kUtf16LEMark) ? Encoding::kUtf16LE : Encoding::kUtf16BE;
    detected.byte_order_mark = true;
    detected.parser_name = nullptr;
    CheckSurrogates(bytes.substr(2), detected.encoding == Encoding::kUtf16LE);
    return detected;
  }
  if (LooksLikeUtf16WithoutMark(bytes)) {
    throw LoadError("el documento está en UTF-16 sin marca de orden de bytes", {});
  }
  detected.byte_order_mark = bytes.starts_with(kUtf8Mark);
  if (detected.byte_order_mark) bytes.remove_prefix(kUtf8Mark.size());
  detected.encoding = DeclaredOrDefault(bytes, detected.byte_order_mark);
  detected.parser_name = ParserName(detected.encoding);
  return detected;
}

}  // namespace tvb::xml
