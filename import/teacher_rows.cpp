#include "import/teacher_rows.h"

#include "tables/table_set.h"

namespace tvb {

std::span<const std::size_t> TeacherRows::Of(std::string_view abbreviation) {
  if (!teachers_) Group();
  const auto teacher = teachers_->Find(abbreviation);
  if (!teacher) return {};
  claimed_[teacher->row] = true;
  return RowsOf(teacher->row);
}

// Files every row under its teacher in two passes, counting and then placing,
// so that each teacher's rows lie together, in table order, in one array.
void TeacherRows::Group() {
  const std::size_t prof = soluc_.Field(tables::soluc::PROF);
  FirstRowIndex teachers(1024);  // by PROF, the teacher's number where a row goes
  const std::size_t row_count = soluc_.RowCount();
  std::vector<std::uint32_t> teacher_of(row_count);
  std::vector<std::size_t> counts;
  std::string scratch;
  for (std::size_t row = 0; row < row_count; ++row) {
    const std::string_view key = soluc_.TextView(row, prof, scratch);
    std::size_t teacher = counts.size();
    if (const auto known = teachers.Find(key)) {
      teacher = known->row;
    } else {
      teachers.Emplace(key, teacher, {});
      counts.push_back(0);
      keys_.emplace_back(key);
    }
    teacher_of[row] = static_cast<std::uint32_t>(teacher);
    ++counts[teacher];
  }
  starts_.assign(counts.size() + 1, 0);
  for (std::size_t t = 0; t < counts.size(); ++t) starts_[t + 1] = starts_[t] + counts[t];
  rows_.resize(row_count);
  std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
  for (std::size_t row = 0; row < row_count; ++row) rows_[next[teacher_of[row]]++] = row;
  teachers_ = std::move(teachers);
  claimed_.assign(keys_.size(), false);
}

}  // namespace tvb
