/*
 * Tests that TableBuilder writes dBase III files byte for byte, and that its own Text matches what
 * Table::Open reads back from those bytes. Most tests use a four-field sample definition: two text
 * fields around an integer and a real. WriteAndOpen saves FileBytes under the table's name in a
 * temporary directory and opens the result. Other tests cover how numbers are formatted, rounded
 * or refused, an empty table, and calls made in the wrong order or with another table's fields,
 * each of which throws std::logic_error.
 */
#include "tables/table_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tables/table.h"
#include "tables/table_set.h"
#include "tests/support/temp_dir.h"
#include "text/ansi.h"
#include "text/error.h"

namespace tvb {
namespace {

using testing::TempDir;

constexpr FieldDef kSampleFields[] = {
    {"NOMBRE", FieldKind::kText, 5},
    {"DNI", FieldKind::kInteger, 0},
    {"HORAS", FieldKind::kReal, 0},
    {"CLAVE", FieldKind::kText, 3},
};
constexpr TableDef kSample{"MUESTRA", kSampleFields};
// The indices are looked up from the definition at compile time, so reordering kSampleFields moves
// them along with it.
constexpr std::size_t kNombre = kSample.Field("NOMBRE").index;
constexpr std::size_t kDni = kSample.Field("DNI").index;
constexpr std::size_t kHoras = kSample.Field("HORAS").index;
constexpr std::size_t kClave = kSample.Field("CLAVE").index;

constexpr std::chrono::year_month_day kDay = std::chrono::year(2024) / 5 / 17;

Table WriteAndOpen(const TempDir& dir, const TableBuilder& built) {
  // The file is named after the definition plus .DBF, so Table::Open finds it by table name; every
  // file is stamped with kDay.
  testing::WriteFile(dir / (std::string(built.def().name) + ".DBF"), built.FileBytes(kDay));
  return Table::Open(RealFileSystem(), dir.path(), built.def().name);
}

unsigned Byte(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes.at(at));
}

// Reads a little-endian 16-bit value, so the bytes 0x02 and 0x00 give 2.
unsigned Little16(const std::string& bytes, std::size_t at) {
  return Byte(bytes, at) | Byte(bytes, at + 1) << 8;
}

TEST(TableBuilderTest, WritesADbase3File) {
  TableBuilder built(kSample);
  built.Append();
  built.Set(kNombre, "Ana");
  built.SetNumber(kDni, 42);
  built.SetNumber(kHoras, 1.5);
  built.Append();
  const std::string bytes = built.FileBytes(kDay);

  // A 32-byte block, plus 32 bytes for each of the four fields, plus one closing byte gives 161.
  // Each record is one leading byte plus the widths 5, 11, 20 and 3, which gives 40. One more byte
  // follows the records.
  const std::size_t header_length = 32 + 32 * 4 + 1;
  const std::size_t record_length = 1 + 5 + 11 + 20 + 3;
  ASSERT_EQ(bytes.size(), header_length + 2 * record_length + 1);
  EXPECT_EQ(Byte(bytes, 0), 0x03u);
  EXPECT_EQ(Byte(bytes, 1), 124u);  // 2024 - 1900
  EXPECT_EQ(Byte(bytes, 2), 5u);
  EXPECT_EQ(Byte(bytes, 3), 17u);
  // Offset 4 holds the record count of 2, the next 16-bit value is 0, and the header and record
  // lengths follow.
  EXPECT_EQ(Little16(bytes, 4), 2u);
  EXPECT_EQ(Little16(bytes, 6), 0u);
  EXPECT_EQ(Little16(bytes, 8), header_length);
  EXPECT_EQ(Little16(bytes, 10), record_length);
  EXPECT_EQ(Byte(bytes, 29), 0x03u);  // Windows ANSI

  // Field descriptors follow at 32-byte steps. Each name is zero-padded to 11 bytes and followed
  // by its type letter. Byte 16 holds the width and byte 17 the decimals, which are 4 only for the
  // real field.
  EXPECT_EQ(bytes.substr(32, 11), std::string("NOMBRE\0\0\0\0\0", 11));
  EXPECT_EQ(bytes[32 + 11], 'C');
  EXPECT_EQ(Byte(bytes, 32 + 16), 5u);
  EXPECT_EQ(bytes[64 + 11], 'N');
  EXPECT_EQ(Byte(bytes, 64 + 16), 11u);
  EXPECT_EQ(Byte(bytes, 64 + 17), 0u);
  EXPECT_EQ(bytes[96 + 11], 'N');
  EXPECT_EQ(Byte(bytes, 96 + 16), 20u);
  EXPECT_EQ(Byte(bytes, 96 + 17), 4u);
  EXPECT_EQ(Byte(bytes, header_length - 1), 0x0Du);

  // Text is left-aligned and numbers right-aligned within their widths. The record holds a space,
  // 'Ana' padded to 5, 42 in 11, 1.5000 in 20, and three blanks for the unset CLAVE. The second
  // record, appended with nothing set, is all spaces.
  EXPECT_EQ(bytes.substr(header_length, record_length), " Ana           42              1.5000   ");
  EXPECT_EQ(bytes.substr(header_length + record_length, record_length),
            std::string(record_length, ' '));
  EXPECT_EQ(Byte(bytes, bytes.size() - 1), 0x1Au);
}

TEST(TableBuilderTest, ReadsBackAsTheWrittenFileReads) {
  TableBuilder built(kSample);
  built.Append();
  built.Set(kNombre, Utf8ToAnsi("Matemáticas"));  // cut to its first five characters
  built.Set(kClave, "A'*");
  built.SetNumber(kDni, -7);
  built.SetNumber(kHoras, 3);
  built.Append();  // nothing set
  built.Append();
  built.Set(kNombre, "XXXXX");
  built.Set(kNombre, "Y");  // a second Set replaces the whole field
  built.Set(kClave, " b ");
  built.SetNumber(kHoras, -0.00001);

  // Read-back text drops trailing blanks but keeps leading ones, so ' b ' reads ' b'. A real of
  // -0.00001 stored with four decimals reads 0, and unset fields read empty.
  const std::vector<std::vector<std::string>> expected = {
      {Utf8ToAnsi("Matem"), "-7", "3", "A'*"},
      {"", "", "", ""},
      {"Y", "", "0", " b"},
  };
  TempDir dir;
  const Table table = WriteAndOpen(dir, built);
  ASSERT_EQ(table.RowCount(), expected.size());
  ASSERT_EQ(built.RowCount(), expected.size());
  for (std::size_t row = 0; row < expected.size(); ++row) {
    for (std::size_t field = 0; field < kSample.fields.size(); ++field) {
      EXPECT_EQ(built.Text(row, field), expected[row][field]) << row << "," << field;
      EXPECT_EQ(table.Text(row, field), expected[row][field]) << row << "," << field;
    }
  }
}

TEST(TableBuilderTest, NumbersReadBackAsPlainDecimal) {
  struct Case {
    std::size_t field;
    double value;
    const char* text;
  };
  // Reals are rounded to four decimals when stored and read back without trailing zeros. Integers
  // are rounded to whole numbers, so 2.6 gives 3, and 9999999999 still fits the 11-byte width.
  const Case cases[] = {
      {kHoras, 3, "3"},
      {kHoras, 1.5, "1.5"},
      {kHoras, -2.25, "-2.25"},
      {kHoras, 0.1, "0.1"},
      {kHoras, 1.23456, "1.2346"},
      {kHoras, 0, "0"},
      {kHoras, 1e14, "100000000000000"},
      {kDni, 42, "42"},
      {kDni, -2147483648.0, "-2147483648"},
      {kDni, 2.6, "3"},
      {kDni, 9999999999, "9999999999"},
  };
  TableBuilder built(kSample);
  for (const Case& c : cases) {
    built.Append();
    built.SetNumber(c.field, c.value);
  }
  TempDir dir;
  const Table table = WriteAndOpen(dir, built);
  for (std::size_t row = 0; row < std::size(cases); ++row) {
    EXPECT_EQ(table.Text(row, cases[row].field), cases[row].text) << cases[row].value;
    EXPECT_EQ(built.Text(row, cases[row].field), cases[row].text) << cases[row].value;
  }
  // Integer on the real field holding 3 succeeds, and the most negative int32 comes back from its
  // sign and ten digits.
  EXPECT_EQ(table.Real(1, kHoras), 1.5);
  EXPECT_EQ(table.Integer(0, kHoras), 3);
  EXPECT_EQ(table.Integer(8, kDni), std::numeric_limits<int32_t>::min());
}

TEST(TableBuilderTest, ARealIsStoredRightAlignedWithFourDecimals) {
  // Whole values take a shorter path than fractions; both must store what the
  // fixed notation with four decimals gives.
  struct Case {
    double value;
    const char* stored;
  };
  const Case cases[] = {
      {3, "3.0000"},
      {-3, "-3.0000"},
      {0, "0.0000"},
      {-0.0, "0.0000"},
      {-0.00001, "0.0000"},
      {1.5, "1.5000"},
      {-2.25, "-2.2500"},
      {1e14, "100000000000000.0000"},
      {123456789.0, "123456789.0000"},
      {2.00004, "2.0000"},
      {-1e-300, "0.0000"},
  };
  for (const Case& c : cases) {
    TableBuilder built(kSample);
    built.Append();
    built.SetNumber(kHoras, c.value);
    const std::string_view text = c.stored;
    // The value right-aligned in 20 bytes, so '3.0000' gets 14 leading spaces. Searching the
    // record bytes avoids depending on the field's offset.
    const std::string field = std::string(20 - text.size(), ' ') + std::string(text);
    EXPECT_NE(built.Records().find(field), std::string_view::npos) << c.value;
  }
}

TEST(TableBuilderTest, ANumberThatDoesNotFitIsAnError) {
  // 1e11 and -1e10 each need 12 characters, one more than an integer's 11 bytes, and NaN and
  // infinity have no digits at all. Each refusal must leave the field empty.
  const double values[] = {1e11, -1e10, std::nan(""), std::numeric_limits<double>::infinity()};
  for (const double value : values) {
    TableBuilder built(kSample);
    built.Append();
    try {
      built.SetNumber(kDni, value);
      ADD_FAILURE() << value << " was stored";
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find("no cabe en el campo DNI de la tabla MUESTRA"),
                std::string::npos)
          << error.what();
    }
    EXPECT_EQ(built.Text(0, kDni), "");
  }
  TableBuilder built(kSample);
  built.Append();
  EXPECT_THROW(built.SetNumber(kHoras, 1e16), Error);  // 17 digits and 4 decimals
  // 1e14 with four decimals is 15 digits, a point and 4 digits, exactly the 20-byte width.
  EXPECT_NO_THROW(built.SetNumber(kHoras, 1e14));
}

TEST(TableBuilderTest, AnEmptyTableHasItsFieldsAndNoRows) {
  TempDir dir;
  const Table table = WriteAndOpen(dir, TableBuilder(kSample));
  EXPECT_EQ(table.RowCount(), 0u);
  // Field lookup works from the header alone, with no records present.
  EXPECT_EQ(table.Field("CLAVE"), kClave);
}

TEST(TableBuilderTest, MisuseIsAProgramError) {
  TableBuilder built(kSample);
  EXPECT_THROW(built.Set(kNombre, "x"), std::logic_error);  // before the first Append
  built.Append();
  // Set with text on a number field and SetNumber on a text field are both refused, as are an
  // index past the last field and a row that was never appended.
  EXPECT_THROW(built.Set(kDni, "1"), std::logic_error);
  EXPECT_THROW(built.SetNumber(kNombre, 1), std::logic_error);
  EXPECT_THROW(built.Set(kSample.fields.size(), "x"), std::logic_error);
  EXPECT_THROW(static_cast<void>(built.Text(1, kNombre)), std::logic_error);
  // A field is set by the table it belongs to, never by another's of the same name.
  EXPECT_NO_THROW(built.Set(kSample.Field("NOMBRE"), "x"));
  // A FieldDef carries its table, so a field of the same name from another definition is refused.
  EXPECT_THROW(built.Set(tables::asignomt::NOMBRE, "x"), std::logic_error);
  EXPECT_THROW(built.SetNumber(tables::proft::DNI, 1), std::logic_error);
}

}  // namespace
}  // namespace tvb
