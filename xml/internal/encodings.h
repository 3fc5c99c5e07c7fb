// The encodings the documents may use, the names by which an XML declaration
// states them, and the name a saved document declares.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tvb::xml {

enum class Encoding { kUtf8, kUtf16LE, kUtf16BE, kLatin1, kWindows1252 };

// What a declared encoding name stands for. "UTF-16" has no byte order of its
// own, so it reads as kUtf16LE; nullopt for a name this tool does not read.
std::optional<Encoding> EncodingNamed(std::string_view declared);

// True when a declaration with this encoding name (empty: none stated) rightly
// describes a file written in `written`.
bool DeclarationStates(std::string_view declared, Encoding written);

// The name a saved document declares for `encoding`.
std::string_view DeclaredName(Encoding encoding);

// The code point that starts at byte `i` of UTF-16 `bytes` (little or big
// endian), advancing `i` past it; nullopt, advancing one unit, for a surrogate
// out of its pair or a unit cut short.
std::optional<char32_t> NextUtf16CodePoint(std::string_view bytes, std::size_t& i,
                                           bool little_endian);

}  // namespace tvb::xml
