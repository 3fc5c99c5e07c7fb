/*
 * Writes the solved timetable as one HTML page, handing it out in pieces through a PageOutput
 * callback. For each kind (teacher, group, room), PageWriter first groups slot numbers by entity
 * with a counting sort. It also prepares, once, the day columns drawn, the heading row and each
 * period's empty row. Write then emits the header, findings, index and every timetable, in kind
 * order. All text goes through Put, which passes the buffer on whenever it grows past a threshold;
 * Write passes on the rest at the end.
 */
#include "import/timetable_page.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "files/output_buffer.h"

namespace tvb {
namespace {

// The page's style, in one block a school can edit: screen and print.
constexpr std::string_view kStyle = R"(
body { font-family: "Liberation Sans", Arial, sans-serif; margin: 1.5em; color: #1a1a1a; }
h1 { font-size: 1.5em; margin-bottom: 0.2em; }
h2 { font-size: 1.2em; margin: 0.2em 0 0.5em; }
nav ul { columns: 3; list-style: none; padding: 0; }
nav a, .avisos a { color: #0b4f8a; }
.avisos li { margin-bottom: 0.3em; }
table.rejilla { border-collapse: collapse; width: 100%; table-layout: fixed; }
.rejilla th, .rejilla td { border: 1px solid #777; padding: 0.25em; vertical-align: top; font-size: 0.85em; }
.rejilla thead th { background: #dde6ef; }
.rejilla tbody th { background: #eef2f6; width: 8em; text-align: left; }
.rejilla th small { font-weight: normal; color: #444; }
.rejilla td:empty { background: #f4f4f4; color: #999; text-align: center; }
.rejilla td:empty::after { content: "—"; }
.clase + .clase { border-top: 1px dashed #999; margin-top: 0.2em; padding-top: 0.2em; }
.clase b { display: block; }
td.choque { background: #fde2e0; }
.marca { font-weight: bold; color: #a0241b; display: block; }
.cambiada { outline: 2px solid #c77c00; outline-offset: -2px; }
.volver { font-size: 0.85em; }
@page { size: A4 landscape; margin: 10mm; }
@media print {
  body { margin: 0; }
  .horario { break-before: page; page-break-before: always; break-inside: avoid; }
  .volver { display: none; }
}
)";

// The order here indexes both kWords and kinds_, and it sets the order in which the index and the
// timetables appear, so all three must agree.
enum Kind : std::size_t { kTeacher, kGroup, kRoom };

struct KindWords {
  std::string_view plural, singular, anchor, empty;
};
constexpr std::array<KindWords, 3> kWords{{
    {"Profesores", "Profesor", "profesor", "No hay profesores."},
    {"Grupos", "Grupo", "grupo", "No hay grupos."},
    {"Aulas", "Aula", "aula", "No hay aulas."},
}};

using Id = PageEntities::Number;
constexpr Id kNone = PageEntities::kNone;

Id EntityOf(const PageSlot& slot, Kind kind) {
  switch (kind) {
    case kTeacher:
      return slot.teacher;
    case kGroup:
      return slot.group;
    case kRoom:
      break;
  }
  return slot.room;
}

// The timetables of one kind, each with its slots in the solved timetable's
// order, and each entity's code as the cells of other timetables show it.
struct Timetables {
  const PageEntities& entities;
  std::vector<std::string> escaped_codes;
  // Example: slot entities [1, 0, 1] over three entities give counts first = [0, 1, 2, 0], then
  // prefix sums [0, 1, 3, 3], then slots = [1, 0, 2]. So entity 0 owns slot 1, and entity 1 owns
  // slots 0 and 2.
  std::vector<Id> first;  // slots of entity e: slots[first[e] .. first[e + 1])
  std::vector<Id> slots;

  Timetables(const PageEntities& list, const std::vector<PageSlot>& all, Kind kind)
      : entities(list) {
    escaped_codes.reserve(list.size());
    for (const PageEntity& entity : list.all()) escaped_codes.push_back(HtmlText(entity.code));
    // Grouped by entity, keeping their order: a counting sort.
    first.assign(list.size() + 1, 0);
    for (const PageSlot& slot : all) {
      // Slots whose entity for this kind is not below list.size() appear in no timetable of this
      // kind.
      if (EntityOf(slot, kind) < list.size()) ++first[EntityOf(slot, kind) + 1];
    }
    for (std::size_t e = 1; e < first.size(); ++e) first[e] += first[e - 1];
    slots.resize(first.back());
    // Each entity's write position starts at its first[e]. Because s rises, every entity's slots
    // keep their order in `all`.
    std::vector<Id> next(first.begin(), first.end() - 1);
    for (Id s = 0; s < all.size(); ++s) {
      if (EntityOf(all[s], kind) < list.size()) slots[next[EntityOf(all[s], kind)]++] = s;
    }
  }
};

// Anchors count from 1: index 0 of teachers becomes "profesor-1". Index, Links and Timetable all
// call this, so the links and the section ids match.
std::string Anchor(Kind kind, std::size_t index) {
  return std::string(kWords[kind].anchor) + "-" + std::to_string(index + 1);
}

// The name with its code in parentheses, or the code alone when the name is empty or repeats the
// code.
std::string Shown(const PageEntity& entity) {
  if (entity.name.empty() || entity.name == entity.code) return HtmlText(entity.code);
  return HtmlText(entity.name) + " (" + HtmlText(entity.code) + ")";
}

class PageWriter {
 public:
  PageWriter(const TimetablePageData& data, const PageOutput& output)
      : data_(data),
        output_(output),
        kinds_{Timetables(data.teachers, data.slots, kTeacher),
               Timetables(data.groups, data.slots, kGroup),
               Timetables(data.rooms, data.slots, kRoom)} {
    subjects_.reserve(data.subjects.size());
    for (const PageEntity& subject : data.subjects.all())
      subjects_.push_back(HtmlText(subject.name.empty() ? subject.code : subject.name));
    // ShownDays must run before GridRows and FreeCells, since both size their rows by shown_days_.
    ShownDays();
    GridRows();
    free_cells_ = FreeCells(shown_days_.size());
  }

  void Write() {
    Put("<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n<title>Horarios");
    if (!data_.title.empty()) Put(" · " + HtmlText(data_.title));
    Put("</title>\n<style>");
    Put(kStyle);
    Put("</style>\n</head>\n<body>\n<header id=\"indice\">\n<h1>Horarios");
    if (!data_.title.empty()) Put(" · " + HtmlText(data_.title));
    Put("</h1>\n");
    Findings();
    Index();
    Put("</header>\n");
    for (std::size_t kind = 0; kind < kinds_.size(); ++kind) {
      for (Id i = 0; i < kinds_[kind].entities.size(); ++i) {
        Timetable(static_cast<Kind>(kind), i);
      }
    }
    Put("</body>\n</html>\n");
    // Passes on whatever Put has not yet flushed, and empties the buffer.
    output_(out_.view());
    out_.clear();
  }

 private:
  using Placed = std::vector<std::uint64_t>::const_iterator;
  // 1 << 18 is 262144 bytes. Put flushes at that size, so the buffer stays near that size however
  // large the page grows.
  static constexpr std::size_t kFlushAt = std::size_t{1} << 18;

  void Put(std::string_view text) {
    out_.Append(text);
    if (out_.size() >= kFlushAt) {
      output_(out_.view());
      out_.clear();
    }
  }

  // The days drawn: those of the grid on which some class is placed. The grid
  // names every day of the week and a school teaches on five or six, so empty
  // days would only narrow every timetable. With no class at all, every day.
  void ShownDays() {
    // Every day starts as used only when there are no slots at all. A slot whose period is outside
    // the grid marks no day, just as CellOf drops it.
    std::vector<bool> used(data_.days.size(), data_.slots.empty());
    for (const PageSlot& slot : data_.slots) {
      if (slot.day < used.size() && slot.period < data_.periods.size()) used[slot.day] = true;
    }
    // Example: seven days with classes on the first five only give columns 0..4 and leave the last
    // two as kNone. A slot that passes CellOf's range checks always marked its day here, so its
    // column is never kNone.
    column_.assign(data_.days.size(), kNone);
    for (std::size_t day = 0; day < used.size(); ++day) {
      if (!used[day]) continue;
      column_[day] = static_cast<Id>(shown_days_.size());
      shown_days_.push_back(day);
    }
  }

  void Findings() {
    Put("<section class=\"avisos\">\n<h2>Comprobación del horario</h2>\n");
    if (data_.findings.empty()) {
      Put("<p>La comprobación no ha encontrado nada que revisar.</p>\n");
    } else {
      List(data_.findings);
    }
    // The changes section appears only when an earlier result was compared. Otherwise `changed`
    // flags are ignored here and in Class.
    if (data_.compared) {
      Put("<h2>Cambios desde la importación anterior</h2>\n");
      if (data_.changes.empty()) {
        Put("<p>No ha cambiado ninguna clase.</p>\n");
      } else {
        List(data_.changes);
        Put("<p>Las clases con un borde naranja y «✱ cambiada» son nuevas o han cambiado de "
            "día, hora o aula desde la importación anterior; las quitadas ya no están en los "
            "horarios.</p>\n");
      }
    }
    Put("</section>\n");
  }

  // Findings as a list, each with links to the timetables of its codes.
  void List(const std::vector<PageFinding>& findings) {
    Put("<ul>\n");
    for (const PageFinding& finding : findings) {
      Put("<li>" + HtmlText(finding.text));
      for (std::size_t i = 0; i < finding.codes.size(); ++i) {
        Put(i == 0 ? " —" : ",");
        Links(finding.codes[i]);
      }
      Put("</li>\n");
    }
    Put("</ul>\n");
  }

  // One code can name entities of several kinds, such as a teacher and a room with equal codes;
  // each gets its own link. A code found nowhere is written as plain escaped text.
  void Links(const std::string& code) {
    bool linked = false;
    for (std::size_t kind = 0; kind < kinds_.size(); ++kind) {
      const std::optional<Id> at = kinds_[kind].entities.Find(code);
      if (!at) continue;
      Put(" <a href=\"#" + Anchor(static_cast<Kind>(kind), *at) + "\">" +
          std::string(kWords[kind].singular) + " " + HtmlText(code) + "</a>");
      linked = true;
    }
    if (!linked) Put(" " + HtmlText(code));
  }

  void Index() {
    Put("<nav>\n");
    for (std::size_t kind = 0; kind < kinds_.size(); ++kind) {
      const Timetables& table = kinds_[kind];
      Put("<h2>" + std::string(kWords[kind].plural) + "</h2>\n");
      if (table.entities.empty()) {
        Put("<p>" + std::string(kWords[kind].empty) + "</p>\n");
        continue;
      }
      Put("<ul>\n");
      for (Id i = 0; i < table.entities.size(); ++i) {
        Put("<li><a href=\"#" + Anchor(static_cast<Kind>(kind), i) + "\">" +
            Shown(table.entities[i]) + "</a></li>\n");
      }
      Put("</ul>\n");
    }
    Put("</nav>\n");
  }

  // A slot's cell of the grid drawn, period by day, or kNone outside it.
  Id CellOf(const PageSlot& slot) const {
    if (slot.day >= column_.size() || slot.period >= data_.periods.size()) return kNone;
    // Cells are numbered row by row. With 5 days drawn, period 2 on column 3 is cell 2 * 5 + 3 =
    // 13.
    return static_cast<Id>(slot.period * shown_days_.size() + column_[slot.day]);
  }

  // The parts every timetable repeats, made once: the days' heading, each
  // period's row heading, and each period's row when it is free all week.
  void GridRows() {
    head_ = "<table class=\"rejilla\">\n<thead><tr><th>Hora</th>";
    for (const std::size_t day : shown_days_) head_ += "<th>" + HtmlText(data_.days[day]) + "</th>";
    head_ += "</tr></thead>\n<tbody>\n";
    for (const PagePeriod& period : data_.periods) {
      std::string row = "<tr><th>" + HtmlText(period.name);
      if (!period.from.empty() || !period.to.empty()) {
        row += "<br><small>" + HtmlText(period.from) + "–" + HtmlText(period.to) + "</small>";
      }
      row += "</th>";
      row_heads_.push_back(row);
      free_rows_.push_back(row + FreeCells(shown_days_.size()) + "</tr>\n");
    }
  }

  static std::string FreeCells(std::size_t count) {
    std::string cells;
    for (std::size_t i = 0; i < count; ++i) cells += kFreeCell;
    return cells;
  }

  static constexpr std::string_view kFreeCell = "<td></td>";  // drawn as free by the style

  // Each placed slot is packed with its cell in the high 32 bits and its slot number in the low
  // 32. Sorting the packed values orders them by cell, and within a cell by solved order. Both
  // numbers must fit in 32 bits.
  void Timetable(Kind kind, Id index) {
    const Timetables& table = kinds_[kind];
    const std::size_t days = shown_days_.size();
    // The timetable's slots by cell (period by day), each cell's in their order.
    placed_.clear();
    for (Id at = table.first[index]; at < table.first[index + 1]; ++at) {
      const Id s = table.slots[at];
      const Id cell = CellOf(data_.slots[s]);
      if (cell != kNone) placed_.push_back(std::uint64_t{cell} << 32 | s);
    }
    std::sort(placed_.begin(), placed_.end());
    Put("<section class=\"horario\" id=\"" + Anchor(kind, index) + "\">\n<h2>" +
        std::string(kWords[kind].singular) + ": " + Shown(table.entities[index]) + "</h2>\n");
    Put(head_);
    auto next = placed_.begin();
    for (std::size_t p = 0; p < data_.periods.size(); ++p) {
      // The packed value of the first cell of the next row. Earlier rows already consumed their
      // values, so anything below it belongs to row p.
      const std::uint64_t row_end = std::uint64_t{(p + 1) * days} << 32;
      if (next == placed_.end() || *next >= row_end) {
        Put(free_rows_[p]);
        continue;
      }
      Put(row_heads_[p]);
      std::size_t free_from = p * days;  // the first cell not yet written
      while (next != placed_.end() && *next < row_end) {
        const std::size_t cell = *next >> 32;
        // Writes the free cells before this one as a prefix of free_cells_. Example: days = 5 and
        // p = 2 make the row cells 10..14. With a class at cell 12, this writes 2 free cells (18
        // bytes), and free_from becomes 13.
        Put(std::string_view(free_cells_).substr(0, (cell - free_from) * kFreeCell.size()));
        const auto begin = next;
        while (next != placed_.end() && (*next >> 32) == cell) ++next;
        Cell(kind, begin, next);
        free_from = cell + 1;
      }
      // Fills the rest of the row; in the example above, cells 13 and 14.
      Put(std::string_view(free_cells_).substr(0, ((p + 1) * days - free_from) * kFreeCell.size()));
      Put("</tr>\n");
    }
    Put("</tbody>\n</table>\n<p class=\"volver\"><a href=\"#indice\">Volver al índice</a></p>\n"
        "</section>\n");
  }

  // Undoes the packing in Timetable by keeping the low 32 bits.
  static Id SlotAt(std::uint64_t placed) { return static_cast<Id>(placed & UINT32_MAX); }

  // Two slots in one cell are a clash, unless they are one class given to
  // several groups or in several rooms: the same subject with the same teacher.
  bool IsClash(Placed begin, Placed end) const {
    const PageSlot& first = data_.slots[SlotAt(*begin)];
    for (auto at = begin; at != end; ++at) {
      const PageSlot& slot = data_.slots[SlotAt(*at)];
      if (slot.subject != first.subject || slot.teacher != first.teacher) return true;
    }
    return false;
  }

  void Cell(Kind kind, Placed begin, Placed end) {
    Put(IsClash(begin, end) ? "<td class=\"choque\"><span class=\"marca\">Choque</span>" : "<td>");
    for (auto at = begin; at != end; ++at) Class(kind, SlotAt(*at));
    Put("</td>");
  }

  // Lists the slot's group, room and teacher, but not the kind this timetable is for, since its
  // heading already names it. Entities not set are skipped, and the separator goes only between
  // parts that are written.
  void Class(Kind kind, Id s) {
    const PageSlot& slot = data_.slots[s];
    // Without a comparison, `changed` is ignored.
    const bool changed = slot.changed && data_.compared;
    Put(changed ? "<div class=\"clase cambiada\"><b>" : "<div class=\"clase\"><b>");
    if (slot.subject < subjects_.size()) Put(subjects_[slot.subject]);
    Put("</b>");
    bool first = true;
    const auto add = [&](std::string_view label, Kind of) {
      const Id entity = EntityOf(slot, of);
      if (entity >= kinds_[of].escaped_codes.size()) return;
      if (!first) Put(" · ");
      first = false;
      Put(label);
      Put(kinds_[of].escaped_codes[entity]);
    };
    if (kind != kGroup) add("", kGroup);
    if (kind != kRoom) add("aula ", kRoom);
    if (kind != kTeacher) add("prof. ", kTeacher);
    if (changed) Put("<span class=\"marca\">✱ cambiada</span>");
    Put("</div>");
  }

  const TimetablePageData& data_;
  const PageOutput& output_;
  std::array<Timetables, 3> kinds_;
  std::vector<std::string> subjects_;  // each subject as cells show it: its name, else its code
  std::vector<std::size_t> shown_days_;  // the days drawn, as indexes into the page's days
  std::vector<Id> column_;               // by day of the page: its column, or kNone
  std::string free_cells_;               // a whole row of free cells, cut to the run needed
  std::string head_;                   // the days' heading
  std::vector<std::string> row_heads_;  // each period's row heading
  std::vector<std::string> free_rows_;  // each period's row with no class on any day
  std::vector<std::uint64_t> placed_;   // one timetable's slots: cell << 32 | slot
  OutputBuffer out_;
};

}  // namespace

// An empty code adds nothing and yields kNone. A repeated code returns its first number and keeps
// the first name given.
PageEntities::Number PageEntities::Add(std::string code, std::string name) {
  if (code.empty()) return kNone;
  const auto [at, added] = numbers_.emplace(code, static_cast<Number>(all_.size()));
  if (added) all_.push_back({std::move(code), std::move(name)});
  return at->second;
}

std::optional<PageEntities::Number> PageEntities::Find(std::string_view code) const {
  // numbers_ is searched with a std::string built from `code`.
  const auto at = numbers_.find(std::string(code));
  if (at == numbers_.end()) return std::nullopt;
  return at->second;
}

// Quotes are escaped too, so the result also fits inside attribute values, as the anchors and
// titles use it.
std::string HtmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Bytes 0x80 and above pass unchanged, so UTF-8 sequences stay whole. Carriage returns and
        // other control characters, except tab and newline, become U+FFFD, as does DEL.
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7F) {
          out += "\xEF\xBF\xBD";  // U+FFFD
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string DayName(long number) {
  static constexpr std::array<std::string_view, 7> kDays{"Lunes",   "Martes", "Miércoles", "Jueves",
                                                         "Viernes", "Sábado", "Domingo"};
  // Example: 3 gives "Miércoles"; 0 or 8 fall through to "Día 0" or "Día 8".
  if (number >= 1 && number <= 7) return std::string(kDays[static_cast<std::size_t>(number - 1)]);
  return "Día " + std::to_string(number);
}

void WriteTimetablePage(const TimetablePageData& data, const PageOutput& output) {
  // Each call builds its own writer, so no state is shared between pages.
  PageWriter(data, output).Write();
}

}  // namespace tvb
