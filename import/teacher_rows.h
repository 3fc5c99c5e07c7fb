// The solved timetable's rows of each teacher, in table order: the teacher
// filter, which matches PROF and the teacher's ABREV as plain equal text (letter
// case counts, nothing is trimmed beyond what reading a field trims). The rows
// are grouped once, on first use, so that a table lacking PROF fails only there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/first_row_index.h"
#include "tables/table.h"

namespace tvb {

class TeacherRows {
 public:
  explicit TeacherRows(const Table& soluc) : soluc_(soluc) {}
  // The rows whose PROF is `abbreviation`; the teacher counts as claimed.
  std::span<const std::size_t> Of(std::string_view abbreviation);
  // Calls `f(prof, rows)` for every PROF of SOLUC that no teacher asked for, in
  // the order of their first rows.
  template <typename F>
  void ForEachUnclaimed(F f) {
    if (!teachers_) Group();
    for (std::size_t n = 0; n < keys_.size(); ++n) {
      if (!claimed_[n]) f(keys_[n], RowsOf(n));
    }
  }

 private:
  void Group();
  std::span<const std::size_t> RowsOf(std::size_t n) const {
    return std::span<const std::size_t>(rows_).subspan(starts_[n], starts_[n + 1] - starts_[n]);
  }

  const Table& soluc_;
  std::optional<FirstRowIndex> teachers_;
  std::vector<std::size_t> starts_;  // where each teacher's rows start in rows_
  std::vector<std::size_t> rows_;
  std::vector<std::string> keys_;  // each teacher's PROF
  std::vector<bool> claimed_;      // whether a teacher of PROFT asked for its rows
};

}  // namespace tvb
