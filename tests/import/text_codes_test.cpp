#include "import/text_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tvb {
namespace {

// Texts around the length that packs into a whole number (seven characters),
// texts that share their start or differ only in a byte the packing could lose,
// and enough of them that the table grows several times: each keeps the code it
// was first given, and comes back whole.
TEST(TextCodesTest, EachTextKeepsItsFirstCodeAndComesBackWhole) {
  std::vector<std::string> texts = {"",
                                    "A",
                                    std::string("A\0", 2),  // a trailing NUL is a character
                                    "ABCDEFG",
                                    "ABCDEFGH",
                                    "ABCDEFGHI",
                                    "ABCDEFGH" + std::string(300, 'x'),
                                    "ABCDEFGH" + std::string(300, 'x') + "!",
                                    "1234567890123456",
                                    "1234567890123457"};
  for (int i = 0; i < 5000; ++i) {
    texts.push_back(std::to_string(i));
    texts.push_back("ACTIVIDAD-" + std::to_string(i));
  }
  TextCodes codes;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(codes.Intern(texts[i]), i) << texts[i];
  }
  ASSERT_EQ(codes.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(codes.Intern(texts[i]), i) << texts[i];  // again: the same code
    EXPECT_EQ(codes.Find(texts[i]), i) << texts[i];
    EXPECT_EQ(codes.Text(static_cast<TextCodes::Code>(i)), texts[i]);
  }
  EXPECT_EQ(codes.size(), texts.size());
  for (const std::string absent :
       {"B", "ABCDEFGHIJ", "ABCDEF", "ACTIVIDAD-5000", "12345678901234567"}) {
    EXPECT_FALSE(codes.Find(absent)) << absent;
  }
}

}  // namespace
}  // namespace tvb
