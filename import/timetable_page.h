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
#include <string>
#include <string_view>
#include <vector>

#include "files/output_buffer.h"

namespace tvb {

// A teacher, group or room the page has a timetable for, or a subject it names.
// Texts are UTF-8 as the report shows them.
struct PageEntity {
  std::string code;
  std::string name;  // empty where the tables give none
};

// One period of the grid: its own name (TEXTOHOR) and times where the grid has them.
struct PagePeriod {
  std::string name, from, to;
};

// One placed class: where it is (indexes into the page's days and periods) and
// the codes of who, what and where.
struct PageSlot {
  std::size_t day = 0, period = 0;
  std::string teacher, group, room, subject;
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
  std::vector<PageEntity> teachers;  // every timetable, in the tables' order
  std::vector<PageEntity> groups;
  std::vector<PageEntity> rooms;
  std::vector<PageEntity> subjects;  // names of subjects, by code
  std::vector<PageSlot> slots;       // slots outside the days and periods are not drawn
  std::vector<PageFinding> findings;
  bool compared = false;  // whether `changed` marks anything (an earlier result existed)
};

// The whole page, gathered for its file.
OutputBuffer TimetablePage(const TimetablePageData& data);

// `text` with the characters that HTML gives a meaning escaped, and control
// characters, which a page cannot hold, shown as U+FFFD.
std::string HtmlText(std::string_view text);

// The Spanish name of day `number` of the week (1 Monday .. 7 Sunday), else
// "Día N".
std::string DayName(long number);

}  // namespace tvb
