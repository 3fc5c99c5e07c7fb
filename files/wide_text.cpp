/*
 * Converts between UTF-8 and wide text one code point at a time: NextCodePoint or NextWide
 * decodes, AppendWide or AppendUtf8 encodes, and whatever fails to decode becomes U+FFFD. kUtf16,
 * from wchar_t's width, chooses surrogate pairs or whole code points.
 */
#include "files/wide_text.h"

#include <type_traits>

#include "text/ansi.h"
#include "text/utf8.h"

namespace tvb {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr bool kUtf16 = sizeof(wchar_t) == 2;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendWide(std::wstring& out, char32_t cp) {
  // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
  if (kUtf16 && cp >= 0x10000) {
    cp -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (cp >> 10));
    out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<wchar_t>(cp);
  }
}

// The code point that starts at `i`, advancing `i` past it.
char32_t NextWide(std::wstring_view wide, std::size_t& i) {
  // Through the unsigned type of the same width: a negative 32-bit wchar_t is
  // no code point.
  using Unit = std::make_unsigned_t<wchar_t>;
  const char32_t unit = static_cast<Unit>(wide[i++]);
  if (kUtf16 && IsHighSurrogate(unit) && i < wide.size()) {
    const char32_t low = static_cast<Unit>(wide[i]);
    if (IsLowSurrogate(low)) {
      ++i;
      return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  // Reached by a lone surrogate, or, with 32-bit wchar_t, any surrogate or value past U+10FFFF;
  // each becomes U+FFFD.
  if (IsHighSurrogate(unit) || IsLowSurrogate(unit) || unit > 0x10FFFF) return kReplacement;
  return unit;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    AppendWide(out, NextCodePoint(utf8, i).value_or(kReplacement));
  }
  return out;
}

std::string Utf8FromWide(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size();) AppendUtf8(out, NextWide(wide, i));
  return out;
}

}  // namespace tvb
