// The dBase reader on arbitrary bytes: the bytes become a solved timetable
// (SOLUC.DBF), which is opened and read whole, every field of every row as text
// (the first rows also as whole numbers), and its rows grouped by teacher as the
// import groups them. Only tvb::Error may come out; a number field read as a
// whole number must read as the same number in its text; the import's grouping
// must match a plain walk over the rows.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"
#include "fuzz/scratch.h"
#include "import/teacher_rows.h"
#include "tables/table.h"
#include "tables/table_set.h"
#include "text/ansi.h"
#include "text/error.h"

namespace {

// Teachers whose rows are asked for by name; the rest must come out unclaimed.
// Enough to compare, few enough to stay linear in the size of the file.
constexpr std::size_t kAskedTeachers = 4;
// Rows read as numbers too: each refused conversion throws, which costs more than
// the rest of the input, and the conversions do not depend on the row.
constexpr std::size_t kNumberRows = 4;

// Reads one field of one row as text and, in the first rows, as a whole number;
// errors are the reader's answer. A whole number must agree with its text where
// the text reads as a number.
void ReadField(const tvb::Table& table, std::size_t row, std::size_t field) {
  std::optional<std::string> text;
  try {
    text = table.Text(row, field);
  } catch (const tvb::Error&) {
  }
  if (row >= kNumberRows) return;
  std::optional<int32_t> whole;
  try {
    whole = table.Integer(row, field);
  } catch (const tvb::Error&) {
  }
  if (!whole) return;
  if (!text) tvb::fuzz::Broken("a field reads as a number but not as text");
  const std::string_view trimmed = tvb::Trim(*text);
  double real = 0;
  if (!trimmed.empty()) {
    const auto [end, error] =
        std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), real);
    if (error != std::errc() || end != trimmed.data() + trimmed.size()) return;
  }
  if (static_cast<double>(*whole) != real)
    tvb::fuzz::Broken("a field reads as two different numbers");
}

using Groups = std::map<std::string, std::vector<std::size_t>>;

// Each PROF's rows in table order, by a plain walk; the PROFs in order of first row.
std::optional<Groups> PlainGroups(const tvb::Table& table, std::vector<std::string>& order) {
  try {
    const std::size_t prof = table.Field(tvb::tables::soluc::PROF);
    Groups groups;
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
      const std::string text = table.Text(row, prof);
      auto [group, added] = groups.try_emplace(text);
      if (added) order.push_back(text);
      group->second.push_back(row);
    }
    return groups;
  } catch (const tvb::Error&) {
    return std::nullopt;
  }
}

// The import's grouping against the plain walk: it fails where the walk fails;
// else the first teachers asked for by name, the rest left unclaimed, in the
// order of their first rows.
void GroupByTeacher(const tvb::Table& table) {
  std::vector<std::string> order;
  const std::optional<Groups> plain = PlainGroups(table, order);
  tvb::TeacherRows teacher_rows(table);
  if (!plain) {
    try {
      (void)teacher_rows.Of("");
    } catch (const tvb::Error&) {
      return;
    }
    tvb::fuzz::Broken("the grouping read rows that the plain walk could not");
  }
  auto same = [](std::span<const std::size_t> rows, const std::vector<std::size_t>& expected) {
    return std::vector<std::size_t>(rows.begin(), rows.end()) == expected;
  };
  const std::size_t asked = std::min(order.size(), kAskedTeachers);
  for (std::size_t n = 0; n < asked; ++n) {
    if (!same(teacher_rows.Of(order[n]), plain->at(order[n]))) {
      tvb::fuzz::Broken("a teacher's rows differ from the plain walk");
    }
  }
  std::size_t next = asked;
  teacher_rows.ForEachUnclaimed([&](const std::string& prof, std::span<const std::size_t> rows) {
    if (next >= order.size() || prof != order[next] || !same(rows, plain->at(prof))) {
      tvb::fuzz::Broken("the rows no teacher asked for differ from the plain walk");
    }
    ++next;
  });
  if (next != order.size()) tvb::fuzz::Broken("the grouping lost teachers");
}

void ReadTable(const tvb::Table& table) {
  const std::size_t rows = table.RowCount();
  const std::size_t fields = table.FieldCount();
  for (std::size_t row = 0; row < rows; ++row) {
    for (std::size_t field = 0; field < fields; ++field) ReadField(table, row, field);
  }
  try {
    (void)table.Text(rows, 0);
    tvb::fuzz::Broken("a row past the end was read");
  } catch (const tvb::Error&) {
  }
  GroupByTeacher(table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const tvb::fuzz::ScratchDir dir;
  tvb::fuzz::WriteBytes(dir / "SOLUC.DBF",
                        std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const tvb::Table table = tvb::Table::Open(tvb::RealFileSystem(), dir.path(), "SOLUC");
    ReadTable(table);
  } catch (const tvb::Error&) {
  }
  return 0;
}
