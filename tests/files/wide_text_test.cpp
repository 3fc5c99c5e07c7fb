// The one conversion between the tool's UTF-8 and the system's wide text: every
// character whole both ways, and what is not text replaced, never dropped.
#include "files/wide_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_helpers.h"

namespace tvb {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

TEST(WideText, EveryCharacterMakesTheRoundTrip) {
  const struct {
    const char* what;
    std::string utf8;
    std::size_t units;  // wide code units on this platform
  } cases[] = {
      {"empty", "", 0},
      {"ASCII", "C:\\VTEMP", 8},
      {"Latin and beyond Windows-1252", "Núñez Ő Č", 9},
      {"beyond the basic plane", "\U0001F600x", testing::kWindows ? 3u : 2u},
  };
  for (const auto& c : cases) {
    const std::wstring wide = WideFromUtf8(c.utf8);
    EXPECT_EQ(wide.size(), c.units) << c.what;
    EXPECT_EQ(Utf8FromWide(wide), c.utf8) << c.what;
  }
  EXPECT_EQ(WideFromUtf8("Ñ\U0001F600"), std::wstring(L"Ñ\U0001F600"));
}

TEST(WideText, WhatIsNotTextBecomesTheReplacementCharacter) {
  EXPECT_EQ(WideFromUtf8("a\xC3"), std::wstring(L"a\uFFFD"));           // cut short
  EXPECT_EQ(WideFromUtf8("\xED\xA0\x80"), std::wstring(3, L'\uFFFD'));  // encoded surrogate
  const std::wstring lone_high = {L'a', static_cast<wchar_t>(0xD800), L'b'};
  EXPECT_EQ(Utf8FromWide(lone_high), "a" + std::string(kReplacement) + "b");
  const std::wstring lone_low = {static_cast<wchar_t>(0xDC00), L'b'};
  EXPECT_EQ(Utf8FromWide(lone_low), std::string(kReplacement) + "b");
}

}  // namespace
}  // namespace tvb
