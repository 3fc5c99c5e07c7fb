// Reading tables that other programs wrote: hand-built files of every common
// dBase variant.
#include <gtest/gtest.h>

#include <functional>

#include "tables/internal/field_value.h"
#include "tables/table.h"
#include "tables/internal/table_advice.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_helpers.h"
#include "tests/tables/dbf_bytes.h"
#include "text/error.h"

namespace tvb {
namespace {

using testing::Big;
using testing::Bits;
using testing::DbfBytes;
using testing::ErrorOf;
using testing::Little;
using testing::TempDir;

// Writes the bytes under the given file name but always opens the table named SOLUC, so a test can
// vary the file name's letter case.
Table OpenBytes(const TempDir& dir, const std::string& bytes, const char* file = "SOLUC.DBF") {
  testing::WriteFile(dir / file, bytes);
  return Table::Open(RealFileSystem(), dir.path(), "SOLUC");
}

// The text must be no longer than width, because the padding length is width minus the text's
// size.
std::string Left(std::string_view text, std::size_t width) {
  return std::string(text) + std::string(width - text.size(), ' ');
}

std::string Right(std::string_view text, std::size_t width) {
  return std::string(width - text.size(), ' ') + std::string(text);
}

// Every field of every live row as text.
std::vector<std::vector<std::string>> AllText(const Table& table) {
  // One row per live record as RowCount counts them, and every field of each row in field order.
  std::vector<std::vector<std::string>> rows(table.RowCount());
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t field = 0; field < table.FieldCount(); ++field) {
      rows[row].push_back(table.Text(row, field));
    }
  }
  return rows;
}

TEST(TableReadTest, Dbase3NumberFields) {
  const std::string bytes = DbfBytes(
      0x03, {{"A", 'C', 4}, {"B", 'N', 2}, {"C", 'N', 11}, {"D", 'N', 8, 3}, {"E", 'F', 10, 2}},
      {" " + Left("MGA", 4) + Right("3", 2) + Right("7", 11) + Right("1.500", 8) +
           Right("-2.50", 10),
       " " + Left("X", 4) + Right("0", 2) + Right("-0000000012", 11) + Right("-0.000", 8) +
           Right("1e+2", 10),
       " " + Left("", 4) + Right("", 2) + Right("+2", 11) + Right(".25", 8) + Right("3.", 10)});
  TempDir dir;
  const Table table = OpenBytes(dir, bytes);
  // Number text is normalized: trailing zeros and a bare point go, as do leading zeros and a plus
  // sign. -0.000 reads 0, an exponent is written out (1e+2 gives 100), and a leading point gains a
  // zero.
  const std::vector<std::vector<std::string>> expected = {
      {"MGA", "3", "7", "1.5", "-2.5"},
      {"X", "0", "-12", "0", "100"},
      {"", "", "2", "0.25", "3"},
  };
  EXPECT_EQ(AllText(table), expected);
  EXPECT_EQ(table.Integer(0, 1), 3);
  EXPECT_EQ(table.Integer(1, 2), -12);
  EXPECT_EQ(table.Integer(2, 1), 0);  // an empty number
  EXPECT_EQ(table.Real(0, 4), -2.5);
  // Real on an empty number also gives 0.
  EXPECT_EQ(table.Real(2, 1), 0.0);
}

// Reading without a copy (TextView, and Integer on plain whole numbers) gives
// exactly what the text gives, whatever form the number is stored in.
TEST(TableReadTest, ReadingWithoutACopyAgreesWithTheText) {
  // Signs, leading zeros, a whole number written with a point, both sides of the int32 limit, and
  // texts that are not plain digits, each right-aligned in the 11-wide field.
  const char* stored[] = {"12",  "-3",        "0",          "-0",         "007",
                          "1.0", "999999999", "-999999999", "2147483647", "2147483648",
                          "",    "+5",        "1 2",        "-",          "1e1"};
  std::vector<std::string> rows;
  for (const char* number : stored) rows.push_back(" " + Left("AB ", 4) + Right(number, 11));
  TempDir dir;
  const Table table = OpenBytes(dir, DbfBytes(0x03, {{"A", 'C', 4}, {"N", 'N', 11}}, rows));
  for (std::size_t row = 0; row < rows.size(); ++row) {
    std::string scratch;
    EXPECT_EQ(table.TextView(row, 0, scratch), "AB");
    std::string text;
    try {
      // When Text reports damage, TextView and Integer must report the same message. Otherwise
      // TextView must equal Text, and Integer must agree with WholeNumber on that text, throwing
      // ConversionError where WholeNumber gives nothing.
      text = table.Text(row, 1);
    } catch (const Error& damaged) {
      EXPECT_EQ(ErrorOf([&] { table.TextView(row, 1, scratch); }), damaged.what());
      EXPECT_EQ(ErrorOf([&] { table.Integer(row, 1); }), damaged.what());
      continue;
    }
    EXPECT_EQ(table.TextView(row, 1, scratch), text) << stored[row];
    const std::optional<int32_t> whole = dbf::WholeNumber(text);
    if (whole) {
      EXPECT_EQ(table.Integer(row, 1), *whole) << stored[row];
    } else {
      EXPECT_THROW(table.Integer(row, 1), ConversionError) << stored[row];
    }
  }
}

// The shortcut for a stored whole number never disagrees with the full reading:
// every text of up to five characters made of blanks, signs, digits, a point and
// an exponent is either left to the full reading or read as it would read it.
TEST(TableReadTest, TheStoredWholeNumberShortcutAgreesWithThePlainDecimal) {
  // Nine characters, including an embedded zero byte, hence the explicit length. Every string of
  // length 0 to 5 gives 1 + 9 + 81 + 729 + 6561 + 59049 = 66430 texts.
  const std::string alphabet(" \0-+05.e", 9);
  std::vector<std::string> texts{""};
  // Each pass extends by one character only the strings the previous pass added, those from begin
  // to end.
  for (std::size_t length = 1, begin = 0; length <= 5; ++length) {
    const std::size_t end = texts.size();
    for (std::size_t i = begin; i < end; ++i) {
      for (const char c : alphabet) texts.push_back(texts[i] + c);
    }
    begin = end;
  }
  std::size_t taken = 0;
  for (const std::string& text : texts) {
    // Texts the shortcut declines are skipped. For each text it takes, PlainDecimal must also
    // succeed and give the same text.
    const std::optional<std::string_view> shortcut = dbf::StoredPlainWhole(text);
    if (!shortcut) continue;
    ++taken;
    const std::optional<std::string> full = dbf::PlainDecimal(text);
    ASSERT_TRUE(full.has_value()) << '"' << text << '"';
    EXPECT_EQ(*shortcut, *full) << '"' << text << '"';
  }
  EXPECT_GT(taken, 100u);  // the common case does take the shortcut
}

// Every classic header variant (dBase III to V, FoxBASE, FoxPro) reads alike.
TEST(TableReadTest, ClassicVersionBytes) {
  const uint8_t versions[] = {0x02, 0x03, 0x05, 0x30, 0x31, 0x43, 0x63, 0x83, 0x8B, 0xCB, 0xF5};
  for (const uint8_t version : versions) {
    // Two of the version bytes are written with 263 extra header bytes, passed to DbfBytes as a
    // backlink; the others have none.
    const std::size_t backlink = (version == 0x30 || version == 0x31) ? 263 : 0;
    // The memo field reads empty whether its 10 bytes hold a right-aligned number or only blanks.
    const std::string bytes = DbfBytes(version, {{"A", 'C', 3}, {"B", 'N', 4}, {"C", 'M', 10}},
                                       {" ab   12         1", " cd   -3          "}, backlink);
    TempDir dir;
    const Table table = OpenBytes(dir, bytes);
    const std::vector<std::vector<std::string>> expected = {{"ab", "12", ""}, {"cd", "-3", ""}};
    EXPECT_EQ(AllText(table), expected) << std::hex << int{version};
  }
}

TEST(TableReadTest, Dbase7BinaryFieldsAreBigEndianWithTheSignFlipped) {
  // Binary integers are big-endian with the top bit inverted, so 0x80000003 reads 3 and 0x7FFFFFFE
  // reads -2. For the double, a positive value gets the sign bit set and a negative one has every
  // bit inverted.
  const std::string row1 = " P1  " + Big(0x80000003u, 4) + Big(0x80000001u, 4) +
                           Big(Bits(1.5) | (uint64_t{1} << 63), 8) + Big(2460448, 4) +
                           Big(37800000, 4);  // 2024-05-17 10:30:00
  const std::string row2 = " P2  " + Big(0x7FFFFFFEu, 4) + Big(0x80000002u, 4) +
                           Big(~Bits(-2.5), 8) + std::string(8, '\0');
  // All-zero bytes mean not set for the 'I', 'O' and '@' fields, so row 3 reads empty there. The
  // '+' field's 0xFFFFFFFF reads 2147483647 once its top bit is flipped.
  const std::string row3 = " P3  " + std::string(4, '\0') + Big(0xFFFFFFFFu, 4) +
                           std::string(8, '\0') + std::string(8, '\0');
  for (const uint8_t version : {uint8_t{0x04}, uint8_t{0x8C}}) {
    const std::string bytes = DbfBytes(
        version, {{"A", 'C', 4}, {"B", 'I', 4}, {"C", '+', 4}, {"D", 'O', 8}, {"E", '@', 8}},
        {row1, row2, row3});
    TempDir dir;
    const Table table = OpenBytes(dir, bytes);
    const std::vector<std::vector<std::string>> expected = {
        {"P1", "3", "1", "1.5", "2024-05-17 10:30:00"},
        {"P2", "-2", "2", "-2.5", ""},
        {"P3", "", "2147483647", "", ""},  // zero bytes: not set
    };
    EXPECT_EQ(AllText(table), expected) << std::hex << int{version};
    EXPECT_EQ(table.Integer(1, 1), -2);
    // An empty binary integer reads 0 through Integer, as an empty N field does.
    EXPECT_EQ(table.Integer(2, 1), 0);
    EXPECT_EQ(table.Real(1, 3), -2.5);
  }
}

TEST(TableReadTest, FoxProBinaryFieldsAreLittleEndian) {
  // Little-endian with no bit flips. The 'Y' value is scaled by 10 000, so 123450 reads 12.345 and
  // -5 reads -0.0005. The 'T' field's second four bytes count milliseconds, so 1000 gives
  // 00:00:01, and eight zero bytes leave it empty.
  const std::string bytes = DbfBytes(
      0x30, {{"A", 'C', 2}, {"B", 'B', 8}, {"C", 'I', 4}, {"D", 'Y', 8}, {"E", 'T', 8}},
      {" ab" + Little(Bits(0.1), 8) + Little(0xFFFFFFFEu, 4) + Little(123450, 8) +
           Little(2460448, 4) + Little(1000, 4),
       " cd" + Little(Bits(-3), 8) + Little(7, 4) + Little(uint64_t(-5), 8) + std::string(8, '\0')},
      263);
  TempDir dir;
  const Table table = OpenBytes(dir, bytes);
  const std::vector<std::vector<std::string>> expected = {
      {"ab", "0.1", "-2", "12.345", "2024-05-17 00:00:01"},
      {"cd", "-3", "7", "-0.0005", ""},
  };
  EXPECT_EQ(AllText(table), expected);
  EXPECT_EQ(table.Real(0, 1), 0.1);
  EXPECT_EQ(table.Integer(1, 1), -3);
}

TEST(TableReadTest, OtherTypesAndPadding) {
  // L, D and memo fields; a text field padded with zero bytes.
  const std::string bytes =
      DbfBytes(0x83, {{"A", 'L', 1}, {"B", 'D', 8}, {"C", 'M', 10}, {"D", 'C', 4}, {"E", 'G', 10}},
               {" T20240517" + Right("1", 10) + std::string("ab\0\0", 4) + Right("3", 10),
                " ?" + Left("", 8) + "0000000000" + Left("  x", 4) + Left("", 10)});
  TempDir dir;
  const Table table = OpenBytes(dir, bytes);
  // Logical and date fields read their stored text, and a '?' logical reads empty. Memo and 'G'
  // fields read empty whatever they hold. Zero bytes pad text the way blanks do, while leading
  // blanks stay.
  const std::vector<std::vector<std::string>> expected = {{"T", "20240517", "", "ab", ""},
                                                          {"", "", "", "  x", ""}};
  EXPECT_EQ(AllText(table), expected);
}

TEST(TableReadTest, DeletedRowsAreNotSeen) {
  const std::string bytes =
      DbfBytes(0x03, {{"A", 'C', 2}, {"B", 'N', 2}}, {"*d1 1", " l1 2", "*d2 3", " l2 4", "*d3 5"});
  TempDir dir;
  const Table table = OpenBytes(dir, bytes);
  const std::vector<std::vector<std::string>> expected = {{"l1", "2"}, {"l2", "4"}};
  EXPECT_EQ(AllText(table), expected);
  EXPECT_EQ(table.Integer(1, 1), 4);
}

TEST(TableReadTest, FindsTheFileAndFieldsWithoutRegardToCase) {
  const std::string bytes = DbfBytes(0x03, {{"Prof", 'C', 4}, {"DIA", 'N', 2}}, {" MGA  3"});
  TempDir dir;
  // The file is found as soluc.dbf, but name() gives the requested upper-case name, and field
  // names match in any letter case.
  const Table table = OpenBytes(dir, bytes, "soluc.dbf");
  EXPECT_EQ(table.name(), "SOLUC");
  EXPECT_EQ(table.Field("PROF"), 0u);
  EXPECT_EQ(table.Field("dia"), 1u);
  EXPECT_EQ(table.FindField("HORA"), std::nullopt);
  // Field throws for a missing field where FindField returns nullopt. The message names the table,
  // its file and the field, then gives the advice for an unreadable table.
  EXPECT_EQ(ErrorOf([&] { table.Field("HORA"); }),
            "La tabla SOLUC (" + ShowPath(dir / "soluc.dbf") + ") no tiene el campo HORA.\n" +
                TableAdvice("SOLUC", TableTrouble::kUnreadable));
}

TEST(TableReadTest, IntegerConversionErrorsNameTableFieldAndRow) {
  const std::string bytes =
      DbfBytes(0x03, {{"A", 'C', 4}, {"B", 'N', 12, 1}, {"C", 'N', 12}},
               {" " + Left("12", 4) + Right("1.0", 12) + Right("2147483647", 12),
                " " + Left("$1F", 4) + Right("1.5", 12) + Right("-2147483649", 12),
                " " + Left("abc", 4) + Right("", 12) + Right("", 12),
                " " + Left("12a", 4) + Right("12a", 12) + Right("", 12)});
  TempDir dir;
  const Table table = OpenBytes(dir, bytes);
  EXPECT_EQ(table.Integer(0, 0), 12);
  EXPECT_EQ(table.Integer(1, 0), 31);  // the toolkit's hexadecimal form
  // A whole number with a zero fraction converts, 1.5 does not, and the int32 limits bound what
  // passes.
  EXPECT_EQ(table.Integer(0, 1), 1);
  EXPECT_EQ(table.Integer(0, 2), 2147483647);
  // The conversion's own text stands alone on the first line; where it comes
  // from follows, then what to do about the solved timetable.
  struct Case {
    std::size_t row, field;
    const char* refusal;
    const char* where;
  };
  const Case cases[] = {
      {2, 0, "'abc' no es un valor entero válido", "fila 3, campo A"},
      {3, 0, "'12a' no es un valor entero válido", "fila 4, campo A"},
      {1, 1, "'1.5' no es un valor entero válido", "fila 2, campo B"},
      {1, 2, "'-2147483649' no es un valor entero válido", "fila 2, campo C"},
      {2, 1, "", ""},  // empty number: 0, no error
  };
  for (const Case& c : cases) {
    // An empty refusal marks the case that must give 0 without an error.
    if (*c.refusal == '\0') {
      EXPECT_EQ(table.Integer(c.row, c.field), 0);
      continue;
    }
    EXPECT_THROW(table.Integer(c.row, c.field), ConversionError);
    // The message comes in layers: the conversion's refusal, then the table, its file, the row
    // counted from 1 and the field name, then the advice.
    EXPECT_EQ(ErrorOf([&] { table.Integer(c.row, c.field); }),
              std::string(c.refusal) + "\nEn la tabla SOLUC (" + ShowPath(dir / "SOLUC.DBF") +
                  "), " + c.where + ".\n" + TableAdvice("SOLUC", TableTrouble::kUnreadable));
  }
  // A number field that holds no number is damage, reported where it is read.
  const std::string damaged = ErrorOf([&] { table.Text(3, 1); });
  // Text itself fails on a number field whose text is no number, while Integer on unconvertible
  // text raises ConversionError instead.
  EXPECT_NE(damaged.find("está dañada: el campo B de la fila 4 no contiene un número válido."),
            std::string::npos)
      << damaged;
}

}  // namespace
}  // namespace tvb
