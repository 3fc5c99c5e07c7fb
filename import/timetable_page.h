// The solved timetable as one page for people: an index, the findings of the
// checks, then one timetable per teacher, per group and per room, days across
// and the grid's periods down. The page is self-contained UTF-8 HTML in Spanish:
// no script, no outside file, its style in one block a school can edit, and one
// timetable per printed page (A4 landscape).
//
// The page is written in one pass over slots already grouped: time and size are
// linear in the slots and the cells of the timetables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tvb {

// A teacher, group or room the page has a timetable for, or a subject it names.
// Texts are UTF-8 as the report shows them.
struct PageEntity {
  std::string code;
  std::string name;  // empty where the tables give none
};

// The teachers, groups, rooms or subjects of a page, in order, each code once;
// slots name them by their number in the list.
class PageEntities {
 public:
  using Number = std::uint32_t;
  static constexpr Number kNone = UINT32_MAX;  // a slot that names none

  // The number of `code`, added with `name` where the list lacks it; kNone for
  // an empty code. A code listed twice keeps its first name.
  Number Add(std::string code, std::string name = "");
  std::optional<Number> Find(std::string_view code) const;
  const std::vector<PageEntity>& all() const { return all_; }
  const PageEntity& operator[](Number number) const { return all_[number]; }
  std::size_t size() const { return all_.size(); }
  bool empty() const { return all_.empty(); }

 private:
  std::vector<PageEntity> all_;
  std::unordered_map<std::string, Number> numbers_;
};

// One period of the grid: its own name (TEXTOHOR) and times where the grid has them.
struct PagePeriod {
  std::string name, from, to;
};

// One placed class: where it is (indexes into the page's days and periods) and
// who, what and where, by their numbers in the page's lists.
struct PageSlot {
  std::size_t day = 0, period = 0;
  PageEntities::Number teacher = PageEntities::kNone, group = PageEntities::kNone,
                       room = PageEntities::kNone, subject = PageEntities::kNone;
  bool changed = false;  // added or moved since the last import
};

// What the page shows at the top: a finding of the checks, with the codes it
// concerns; each becomes a link to every timetable (of a teacher, a group or a
// room) of that code.
struct PageFinding {
  std::string text;
  std::vector<std::string> codes;
};

struct TimetablePageData {
  std::string title;                 // e.g. the chosen document's name
  std::vector<std::string> days;     // the days across, by name, in order
  std::vector<PagePeriod> periods;   // the periods down, in order
  PageEntities teachers;  // every timetable, in the tables' order, then codes only slots name
  PageEntities groups;
  PageEntities rooms;
  PageEntities subjects;  // names of subjects, by code
  std::vector<PageSlot> slots;       // slots outside the days and periods are not drawn
  std::vector<PageFinding> findings;
  bool compared = false;             // whether `changed` marks anything (an earlier result existed)
  std::vector<PageFinding> changes;  // what changed since then, with the teachers concerned
};

// Where the page goes, piece by piece, in the order written.
using PageOutput = std::function<void(std::string_view)>;

// Writes the whole page to `output` in pieces of some hundred kilobytes: a
// large school's page is never held whole.
void WriteTimetablePage(const TimetablePageData& data, const PageOutput& output);

// `text` with the characters that HTML gives a meaning escaped, and control
// characters, which a page cannot hold, shown as U+FFFD.
std::string HtmlText(std::string_view text);

// The Spanish name of day `number` of the week (1 Monday .. 7 Sunday), else
// "Día N".
std::string DayName(long number);

}  // namespace tvb
