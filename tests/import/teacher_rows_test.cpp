#include "import/teacher_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/test_helpers.h"
#include "tests/tables/dbf_bytes.h"

namespace tvb {
namespace {

using testing::DbfBytes;
using testing::TempDir;

Table OpenSoluc(const TempDir& dir, const std::vector<std::string>& rows) {
  testing::WriteFile(dir / "SOLUC.DBF", DbfBytes(0x03, {{"PROF", 'C', 4}, {"DIA", 'N', 2}}, rows));
  return Table::Open(RealFileSystem(), dir.path(), "SOLUC");
}

std::vector<std::size_t> Rows(std::span<const std::size_t> rows) {
  return {rows.begin(), rows.end()};
}

// A teacher's rows are those whose PROF reads as its abbreviation, literally:
// letter case counts, a blank before counts, quotes and wildcards are letters;
// deleted rows are not seen, and each group keeps table order.
TEST(TeacherRowsTest, GroupsRowsByTeacherLiterallyInTableOrder) {
  TempDir dir;
  const Table soluc = OpenSoluc(dir, {" A*   1", " A    2", " O'N  3", " a    4", " A    5",
                                      "*A    9", " *    6", "  A   7", " A''  8", " A    9"});
  TeacherRows teacher_rows(soluc);
  struct Case {
    const char* abbreviation;
    std::vector<std::size_t> rows;
  };
  const Case cases[] = {
      {"A", {1, 4, 8}}, {"A*", {0}}, {"O'N", {2}}, {"*", {5}},  {" A", {6}},
      {"a", {3}},       {"", {}},    {"A''", {7}}, {"'A'", {}}, {"A ", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rows(teacher_rows.Of(c.abbreviation)), c.rows) << c.abbreviation;
  }
}

// The rows no teacher asked for come out by PROF, in the order of their first rows.
TEST(TeacherRowsTest, TellsTheRowsNoTeacherAskedFor) {
  TempDir dir;
  const Table soluc = OpenSoluc(dir, {" B    1", " A    2", " C    3", " B    4", " A    5"});
  TeacherRows teacher_rows(soluc);
  EXPECT_EQ(Rows(teacher_rows.Of("A")), (std::vector<std::size_t>{1, 4}));
  EXPECT_TRUE(teacher_rows.Of("D").empty());
  std::vector<std::pair<std::string, std::vector<std::size_t>>> unclaimed;
  teacher_rows.ForEachUnclaimed([&](const std::string& prof, std::span<const std::size_t> rows) {
    unclaimed.emplace_back(prof, Rows(rows));
  });
  const std::vector<std::pair<std::string, std::vector<std::size_t>>> expected = {{"B", {0, 3}},
                                                                                  {"C", {2}}};
  EXPECT_EQ(unclaimed, expected);
}

// A solved timetable without PROF fails where the rows are first asked for.
TEST(TeacherRowsTest, ATableWithoutProfFailsOnFirstUse) {
  TempDir dir;
  testing::WriteFile(dir / "SOLUC.DBF", DbfBytes(0x03, {{"DIA", 'N', 2}}, {"  1"}));
  const Table soluc = Table::Open(RealFileSystem(), dir.path(), "SOLUC");
  TeacherRows teacher_rows(soluc);
  EXPECT_NE(testing::ErrorOf([&] { teacher_rows.Of("A"); }).find("no tiene el campo PROF"),
            std::string::npos);
}

}  // namespace
}  // namespace tvb
