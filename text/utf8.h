// The project's one UTF-8 decoder: every reading of UTF-8 text, in text/ and in
// xml/, walks it with NextCodePoint, so that all agree on what is malformed.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tvb {

// The code point that starts at `i`, advancing `i` past it; nullopt (with `i`
// advanced by one byte) for a malformed sequence: a stray continuation byte, a
// lead byte that no sequence starts with (C0, C1, F5 to FF), a sequence cut
// short, an overlong form, a surrogate, or a value beyond U+10FFFF.
inline std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return char32_t{b0};
  }
  const std::size_t len = b0 >= 0xF0 && b0 <= 0xF4  ? 4
                          : b0 >= 0xE0 && b0 < 0xF0 ? 3
                          : b0 >= 0xC2 && b0 < 0xE0 ? 2
                                                    : 0;
  char32_t cp = len == 4 ? b0 & 0x07u : len == 3 ? b0 & 0x0Fu : b0 & 0x1Fu;
  bool ok = len != 0 && i + len <= s.size();
  for (std::size_t k = 1; ok && k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    ok = (b & 0xC0) == 0x80;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  ok = ok && !(len == 3 && cp < 0x800) && !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) &&
       !(cp >= 0xD800 && cp <= 0xDFFF);
  if (!ok) {
    ++i;
    return std::nullopt;
  }
  i += len;
  return cp;
}

}  // namespace tvb
