/*
 * Converts between Windows-1252 bytes and Unicode. Bytes 0x80 to 0x9F go through a 32-entry table,
 * and every other byte equals its code point. The reverse mapping tries that identity, then the
 * table, then a binary search of the best-fit table, and falls back to '?'. ASCII runs are found
 * eight bytes at a time and copied unchanged. Upper-case folding of 1252 letters backs the
 * case-blind comparison.
 */
#include "text/ansi.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "text/utf8.h"

namespace tvb {
namespace {

// Unicode of the Windows-1252 bytes 0x80 to 0x9F; the undefined ones keep their number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// CodePointToAnsi searches this table with lower_bound, so its entries must be in ascending code
// point order.
struct BestFit {
  char32_t cp;
  unsigned char byte;
};
constexpr BestFit kBestFit[] = {
#include "text/best_fit_table.inc"
};

unsigned char FoldByte(unsigned char c) {
  // Lower-case ASCII and the lower-case range 0xE0 to 0xFE, except 0xF7, lie 0x20 above their
  // partners: 'a' (0x61) becomes 'A' (0x41).
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A:
      return 0x8A;  // š
    case 0x9C:
      return 0x8C;  // œ
    case 0x9E:
      return 0x8E;  // ž
    case 0xFF:
      return 0x9F;  // ÿ
    default:
      return c;
  }
}

// The cast keeps bytes of 0x80 and above, which are negative as plain char, from counting as
// trimmed.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

// Where the run of ASCII that starts at `from` ends: eight bytes at a time.
std::size_t AsciiEnd(std::string_view text, std::size_t from) {
  std::size_t i = from;
  // memcpy reads eight bytes at any alignment, and one mask tests all their high bits; at the
  // first block that has one, the byte loop below finds the exact end.
  for (std::uint64_t eight = 0; i + 8 <= text.size(); i += 8) {
    std::memcpy(&eight, text.data() + i, 8);
    if (eight & 0x8080808080808080u) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

}  // namespace

char32_t AnsiToCodePoint(unsigned char byte) {
  // Only this range differs from Unicode; every other byte keeps its number.
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

char CodePointToAnsi(char32_t cp) {
  // ASCII and 0xA0 to 0xFF need no lookup; only the 32 table entries are then scanned one by one.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
  }
  const auto* it = std::lower_bound(std::begin(kBestFit), std::end(kBestFit), cp,
                                    [](const BestFit& e, char32_t v) { return e.cp < v; });
  if (it != std::end(kBestFit) && it->cp == cp) return static_cast<char>(it->byte);
  return '?';
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // Two-byte form: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out(utf8);
  Utf8ToAnsiInPlace(out, 0);
  return out;
}

void Utf8ToAnsiInPlace(std::string& text, std::size_t from) {
  // One byte per character, written where its UTF-8 started or before. ASCII,
  // most of any text, stays as it is.
  const std::string_view utf8(text);
  // The view reads the same bytes that the loop writes. Each step writes one byte at n and moves i
  // past at least one, so n never passes i and no byte is overwritten before it is read.
  std::size_t i = AsciiEnd(utf8, from);
  std::size_t n = i;
  while (i < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      text[n++] = static_cast<char>(byte);
      ++i;
    } else {
      // Moving i on for a non-ASCII byte is left to NextCodePoint; a sequence it rejects is
      // treated as U+FFFD.
      text[n++] = CodePointToAnsi(NextCodePoint(utf8, i).value_or(char32_t{0xFFFD}));
    }
  }
  text.resize(n);
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  // Each non-ASCII byte grows to at most three bytes, since every table entry is below 0x10000, so
  // a little extra room is reserved.
  out.reserve(ansi.size() + ansi.size() / 8);
  std::size_t i = 0;
  while (i < ansi.size()) {
    // A run of ASCII goes as it is.
    const std::size_t ascii_end = AsciiEnd(ansi, i);
    out.append(ansi.substr(i, ascii_end - i));
    if (ascii_end == ansi.size()) break;
    AppendUtf8(out, AnsiToCodePoint(static_cast<unsigned char>(ansi[ascii_end])));
    i = ascii_end + 1;
  }
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string FoldCase(std::string_view ansi) {
  std::string out(ansi);
  for (char& c : out) c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
  return out;
}

char FoldLetter(char c) { return static_cast<char>(FoldByte(static_cast<unsigned char>(c))); }

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // This matches FoldCase(a) == FoldCase(b) without building either string.
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldByte(static_cast<unsigned char>(a[i])) != FoldByte(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace tvb
