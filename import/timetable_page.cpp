#include "import/timetable_page.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <utility>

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

enum Kind : std::size_t { kTeacher, kGroup, kRoom };

struct KindWords {
  std::string_view plural, singular, anchor, empty;
};
constexpr std::array<KindWords, 3> kWords{{
    {"Profesores", "Profesor", "profesor", "No hay profesores."},
    {"Grupos", "Grupo", "grupo", "No hay grupos."},
    {"Aulas", "Aula", "aula", "No hay aulas."},
}};

const std::string& CodeOf(const PageSlot& slot, Kind kind) {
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

// The timetables of one kind: every entity the tables list, then any code the
// slots name that they do not, each with its slots in the solved timetable's order.
struct Timetables {
  std::vector<PageEntity> entities;
  std::unordered_map<std::string, std::size_t> position;
  std::vector<std::vector<std::size_t>> slots;

  Timetables(const std::vector<PageEntity>& listed, const std::vector<PageSlot>& all, Kind kind)
      : entities(listed), slots(listed.size()) {
    for (std::size_t i = 0; i < entities.size(); ++i) position.emplace(entities[i].code, i);
    for (std::size_t s = 0; s < all.size(); ++s) {
      const std::string& code = CodeOf(all[s], kind);
      if (code.empty()) continue;
      auto at = position.find(code);
      if (at == position.end()) {
        at = position.emplace(code, entities.size()).first;
        entities.push_back({code, ""});
        slots.emplace_back();
      }
      slots[at->second].push_back(s);
    }
  }
};

std::string Anchor(Kind kind, std::size_t index) {
  return std::string(kWords[kind].anchor) + "-" + std::to_string(index + 1);
}

std::string Shown(const PageEntity& entity) {
  if (entity.name.empty() || entity.name == entity.code) return HtmlText(entity.code);
  return HtmlText(entity.name) + " (" + HtmlText(entity.code) + ")";
}

class PageWriter {
 public:
  explicit PageWriter(const TimetablePageData& data)
      : data_(data),
        kinds_{Timetables(data.teachers, data.slots, kTeacher),
               Timetables(data.groups, data.slots, kGroup),
               Timetables(data.rooms, data.slots, kRoom)} {
    for (const PageEntity& subject : data.subjects)
      subject_names_.emplace(subject.code, subject.name);
    GridHeadings();
  }

  OutputBuffer Write() {
    out_ +=
        "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n<title>Horarios";
    if (!data_.title.empty()) out_ += " · " + HtmlText(data_.title);
    out_ += "</title>\n<style>";
    out_ += kStyle;
    out_ += "</style>\n</head>\n<body>\n<header id=\"indice\">\n<h1>Horarios";
    if (!data_.title.empty()) out_ += " · " + HtmlText(data_.title);
    out_ += "</h1>\n";
    Findings();
    Index();
    out_ += "</header>\n";
    for (std::size_t kind = 0; kind < kinds_.size(); ++kind) {
      for (std::size_t i = 0; i < kinds_[kind].entities.size(); ++i) {
        Timetable(static_cast<Kind>(kind), i);
      }
    }
    out_ += "</body>\n</html>\n";
    return std::move(out_);
  }

 private:
  void Findings() {
    out_ += "<section class=\"avisos\">\n<h2>Comprobación del horario</h2>\n";
    if (data_.findings.empty()) {
      out_ += "<p>La comprobación no ha encontrado nada que revisar.</p>\n";
    } else {
      out_ += "<ul>\n";
      for (const PageFinding& finding : data_.findings) {
        out_ += "<li>" + HtmlText(finding.text);
        for (std::size_t i = 0; i < finding.codes.size(); ++i) {
          out_ += i == 0 ? " —" : ",";
          Links(finding.codes[i]);
        }
        out_ += "</li>\n";
      }
      out_ += "</ul>\n";
    }
    if (data_.compared) {
      out_ +=
          "<p>Las clases con un borde naranja y «✱ cambiada» son nuevas o han cambiado de "
          "día, hora o aula desde la importación anterior.</p>\n";
    }
    out_ += "</section>\n";
  }

  void Links(const std::string& code) {
    bool linked = false;
    for (std::size_t kind = 0; kind < kinds_.size(); ++kind) {
      const auto at = kinds_[kind].position.find(code);
      if (at == kinds_[kind].position.end()) continue;
      out_ += " <a href=\"#" + Anchor(static_cast<Kind>(kind), at->second) + "\">" +
              std::string(kWords[kind].singular) + " " + HtmlText(code) + "</a>";
      linked = true;
    }
    if (!linked) out_ += " " + HtmlText(code);
  }

  void Index() {
    out_ += "<nav>\n";
    for (std::size_t kind = 0; kind < kinds_.size(); ++kind) {
      const Timetables& table = kinds_[kind];
      out_ += "<h2>" + std::string(kWords[kind].plural) + "</h2>\n";
      if (table.entities.empty()) {
        out_ += "<p>" + std::string(kWords[kind].empty) + "</p>\n";
        continue;
      }
      out_ += "<ul>\n";
      for (std::size_t i = 0; i < table.entities.size(); ++i) {
        out_ += "<li><a href=\"#" + Anchor(static_cast<Kind>(kind), i) + "\">" +
                Shown(table.entities[i]) + "</a></li>\n";
      }
      out_ += "</ul>\n";
    }
    out_ += "</nav>\n";
  }

  // The parts every timetable repeats, made once: the days' heading and each
  // period's row heading.
  void GridHeadings() {
    head_ = "<table class=\"rejilla\">\n<thead><tr><th>Hora</th>";
    for (const std::string& day : data_.days) head_ += "<th>" + HtmlText(day) + "</th>";
    head_ += "</tr></thead>\n<tbody>\n";
    for (const PagePeriod& period : data_.periods) {
      std::string row = "<tr><th>" + HtmlText(period.name);
      if (!period.from.empty() || !period.to.empty()) {
        row += "<br><small>" + HtmlText(period.from) + "–" + HtmlText(period.to) + "</small>";
      }
      row_heads_.push_back(row + "</th>");
    }
  }

  void Timetable(Kind kind, std::size_t index) {
    const Timetables& table = kinds_[kind];
    const std::size_t days = data_.days.size();
    // The timetable's slots by cell (period by day), each cell's in their order.
    placed_.clear();
    for (const std::size_t s : table.slots[index]) {
      const PageSlot& slot = data_.slots[s];
      if (slot.day < days && slot.period < data_.periods.size()) {
        placed_.push_back({slot.period * days + slot.day, s});
      }
    }
    std::stable_sort(placed_.begin(), placed_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    out_ += "<section class=\"horario\" id=\"" + Anchor(kind, index) + "\">\n<h2>" +
            std::string(kWords[kind].singular) + ": " + Shown(table.entities[index]) + "</h2>\n";
    out_ += head_;
    auto next = placed_.begin();
    for (std::size_t p = 0; p < data_.periods.size(); ++p) {
      out_ += row_heads_[p];
      for (std::size_t cell = p * days; cell < (p + 1) * days; ++cell) {
        cell_.clear();
        for (; next != placed_.end() && next->first == cell; ++next) cell_.push_back(next->second);
        Cell(kind, cell_);
      }
      out_ += "</tr>\n";
    }
    out_ +=
        "</tbody>\n</table>\n<p class=\"volver\"><a href=\"#indice\">Volver al índice</a></p>\n"
        "</section>\n";
  }

  // Two slots in one cell are a clash, unless they are one class given to
  // several groups or in several rooms: the same subject with the same teacher.
  bool IsClash(const std::vector<std::size_t>& cell) const {
    for (const std::size_t s : cell) {
      const PageSlot& first = data_.slots[cell.front()];
      const PageSlot& slot = data_.slots[s];
      if (slot.subject != first.subject || slot.teacher != first.teacher) return true;
    }
    return false;
  }

  void Cell(Kind kind, const std::vector<std::size_t>& cell) {
    if (cell.empty()) {
      out_ += "<td></td>";  // drawn as free by the style
      return;
    }
    const bool clash = IsClash(cell);
    out_ += clash ? "<td class=\"choque\"><span class=\"marca\">Choque</span>" : "<td>";
    for (const std::size_t s : cell) Class(kind, data_.slots[s]);
    out_ += "</td>";
  }

  // A text as the page shows it, escaped once for all the cells that show it.
  const std::string& Escaped(const std::string& text) {
    auto at = escaped_.find(text);
    if (at == escaped_.end()) at = escaped_.emplace(text, HtmlText(text)).first;
    return at->second;
  }

  void Class(Kind kind, const PageSlot& slot) {
    const bool changed = slot.changed && data_.compared;
    out_ += changed ? "<div class=\"clase cambiada\"><b>" : "<div class=\"clase\"><b>";
    const auto name = subject_names_.find(slot.subject);
    out_ += Escaped(name != subject_names_.end() && !name->second.empty() ? name->second
                                                                          : slot.subject);
    out_ += "</b>";
    bool first = true;
    const auto add = [&](std::string_view label, const std::string& code) {
      if (code.empty()) return;
      if (!first) out_ += " · ";
      first = false;
      out_ += label;
      out_ += Escaped(code);
    };
    if (kind != kGroup) add("", slot.group);
    if (kind != kRoom) add("aula ", slot.room);
    if (kind != kTeacher) add("prof. ", slot.teacher);
    if (changed) out_ += "<span class=\"marca\">✱ cambiada</span>";
    out_ += "</div>";
  }

  const TimetablePageData& data_;
  std::array<Timetables, 3> kinds_;
  std::unordered_map<std::string, std::string> subject_names_;
  std::unordered_map<std::string, std::string> escaped_;     // texts of cells, escaped
  std::string head_;                                         // the days' heading
  std::vector<std::string> row_heads_;                       // each period's row heading
  std::vector<std::pair<std::size_t, std::size_t>> placed_;  // one timetable's (cell, slot)
  std::vector<std::size_t> cell_;                            // one cell's slots
  OutputBuffer out_;
};

}  // namespace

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
  if (number >= 1 && number <= 7) return std::string(kDays[static_cast<std::size_t>(number - 1)]);
  return "Día " + std::to_string(number);
}

OutputBuffer TimetablePage(const TimetablePageData& data) { return PageWriter(data).Write(); }

}  // namespace tvb
