/*
 * Maps the encoding names an XML declaration may give to Encoding values, checks a declared name
 * against the encoding a file is written in, gives the name a save declares, and decodes UTF-16
 * one code point at a time. DeclarationStates builds on the EncodingNamed lookup and adds only the
 * cases one table entry cannot express.
 */
#include "xml/internal/encodings.h"

#include <array>

#include "text/ansi.h"

namespace tvb::xml {
namespace {

struct NamedEncoding {
  std::string_view name;  // in upper case
  Encoding encoding;
};

// Names and usual aliases, as IANA registers them.
constexpr std::array kNames = {
    NamedEncoding{"UTF-8", Encoding::kUtf8},
    NamedEncoding{"UTF8", Encoding::kUtf8},
    NamedEncoding{"UTF-16", Encoding::kUtf16LE},
    NamedEncoding{"UTF-16LE", Encoding::kUtf16LE},
    NamedEncoding{"UTF-16BE", Encoding::kUtf16BE},
    NamedEncoding{"ISO-8859-1", Encoding::kLatin1},
    NamedEncoding{"ISO_8859-1", Encoding::kLatin1},
    NamedEncoding{"ISO8859-1", Encoding::kLatin1},
    NamedEncoding{"ISO_8859-1:1987", Encoding::kLatin1},
    NamedEncoding{"ISO-IR-100", Encoding::kLatin1},
    NamedEncoding{"LATIN1", Encoding::kLatin1},
    NamedEncoding{"LATIN-1", Encoding::kLatin1},
    NamedEncoding{"L1", Encoding::kLatin1},
    NamedEncoding{"CP819", Encoding::kLatin1},
    NamedEncoding{"IBM819", Encoding::kLatin1},
    NamedEncoding{"CSISOLATIN1", Encoding::kLatin1},
    NamedEncoding{"WINDOWS-1252", Encoding::kWindows1252},
    NamedEncoding{"CP1252", Encoding::kWindows1252},
    NamedEncoding{"X-CP1252", Encoding::kWindows1252},
    NamedEncoding{"CSWINDOWS1252", Encoding::kWindows1252},
};

bool IsUtf16(Encoding e) { return e == Encoding::kUtf16LE || e == Encoding::kUtf16BE; }

}  // namespace

// Letter case is ignored: the declared name is upper-cased and compared with each upper-case
// entry, so "latin1" finds "LATIN1" and gives kLatin1.
std::optional<Encoding> EncodingNamed(std::string_view declared) {
  const std::string upper = AsciiUpper(declared);
  for (const NamedEncoding& named : kNames) {
    if (named.name == upper) return named.encoding;
  }
  return std::nullopt;
}

bool DeclarationStates(std::string_view declared, Encoding written) {
  // With no name stated, UTF-8 and UTF-16 both pass. "UTF-16" names no byte order, so it fits
  // either, though EncodingNamed reads it as little endian only. An unknown name gives nullopt and
  // fits nothing.
  if (declared.empty()) return written == Encoding::kUtf8 || IsUtf16(written);
  const std::string upper = AsciiUpper(declared);
  if (upper == "UTF-16") return IsUtf16(written);
  return EncodingNamed(declared) == written;
}

std::string_view DeclaredName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kUtf16LE:
    case Encoding::kUtf16BE:
      return "UTF-16";
    case Encoding::kLatin1:
      return "ISO-8859-1";
    case Encoding::kWindows1252:
      return "windows-1252";
  }
  // Reached only by a value outside the enumerators.
  return "UTF-8";
}

std::optional<char32_t> NextUtf16CodePoint(std::string_view bytes, std::size_t& i,
                                           bool little_endian) {
  auto unit = [&](std::size_t at) -> char32_t {
    const auto lo = static_cast<unsigned char>(bytes[little_endian ? at : at + 1]);
    const auto hi = static_cast<unsigned char>(bytes[little_endian ? at + 1 : at]);
    return static_cast<char32_t>(hi << 8 | lo);
  };
  // With fewer than two bytes left, the cut unit is consumed so that a loop on `i` ends.
  if (i + 1 >= bytes.size()) {
    i = bytes.size();
    return std::nullopt;
  }
  const char32_t first = unit(i);
  i += 2;
  if (first < 0xD800 || first > 0xDFFF) return first;
  // A unit from 0xDC00 up is a low surrogate alone; a high one needs a second full unit.
  if (first > 0xDBFF || i + 1 >= bytes.size()) return std::nullopt;
  const char32_t second = unit(i);
  if (second < 0xDC00 || second > 0xDFFF) return std::nullopt;
  i += 2;
  // For example, 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
}

}  // namespace tvb::xml
