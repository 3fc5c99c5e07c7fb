// The one rule for the characters an XML 1.0 document may hold (production Char),
// and for the names of its elements and attributes (production Name): the parser
// refuses a document that breaks them, and a save writes nothing that does.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/utf8.h"

namespace tvb::xml {

constexpr bool IsXmlChar(char32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

constexpr bool IsNameStartChar(char32_t cp) {
  return cp == ':' || (cp >= 'A' && cp <= 'Z') || cp == '_' || (cp >= 'a' && cp <= 'z') ||
         (cp >= 0xC0 && cp <= 0xD6) || (cp >= 0xD8 && cp <= 0xF6) || (cp >= 0xF8 && cp <= 0x2FF) ||
         (cp >= 0x370 && cp <= 0x37D) || (cp >= 0x37F && cp <= 0x1FFF) ||
         (cp >= 0x200C && cp <= 0x200D) || (cp >= 0x2070 && cp <= 0x218F) ||
         (cp >= 0x2C00 && cp <= 0x2FEF) || (cp >= 0x3001 && cp <= 0xD7FF) ||
         (cp >= 0xF900 && cp <= 0xFDCF) || (cp >= 0xFDF0 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0xEFFFF);
}

constexpr bool IsNameChar(char32_t cp) {
  return IsNameStartChar(cp) || cp == '-' || cp == '.' || (cp >= '0' && cp <= '9') || cp == 0xB7 ||
         (cp >= 0x300 && cp <= 0x36F) || (cp >= 0x203F && cp <= 0x2040);
}

// White space as XML defines it (production S).
constexpr bool IsXmlWhitespace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool IsXmlWhitespace(std::string_view text) {
  for (const char c : text) {
    if (!IsXmlWhitespace(c)) return false;
  }
  return true;
}

// Whether UTF-8 `name` is an XML name.
inline bool IsXmlName(std::string_view name) {
  std::size_t i = 0;
  bool first = true;
  while (i < name.size()) {
    const std::optional<char32_t> cp = NextCodePoint(name, i);
    if (!cp || !(first ? IsNameStartChar(*cp) : IsNameChar(*cp))) return false;
    first = false;
  }
  return !first;
}

}  // namespace tvb::xml
