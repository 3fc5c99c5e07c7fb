#include "import/result_changes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

#include "import/code_key.h"
#include "text/ansi.h"

namespace tvb {
namespace {

using Code = ResultSlots::Code;
using Value = ResultSlots::Value;

template <std::size_t N>
using Key = CodeKey<N>;
using KeyHash = CodeKeyHash;

// Changes listed one by one; every change counts.
constexpr std::size_t kListedChanges = 20;

enum class Kind { kAdded, kMoved, kRemoved };

struct Change {
  std::size_t teacher;  // in the comparison's teachers
  Kind kind;
  std::size_t now, earlier;  // the slot in each result, where it has one
};

// One slot of either result, with its values as codes of the new result's texts.
struct Slot {
  std::size_t teacher;
  ResultSlots::Values values;
};

class Comparison {
 public:
  Comparison(const ResultSlots& earlier, const ResultSlots& now,
             const std::vector<std::string>& names, ResultChanges& out)
      : earlier_(earlier), now_(now), out_(out) {
    // The earlier result's texts as codes of the new one's; texts only it has
    // get codes past the new one's.
    code_of_.resize(earlier.TextCount());
    auto fresh = static_cast<Code>(now.TextCount());
    for (Code c = 0; c < code_of_.size(); ++c) {
      const std::optional<Code> known = now.Find(earlier.Text(c));
      code_of_[c] = known ? *known : fresh++;
    }
    now_teacher_.resize(now.teachers().size());
    for (std::size_t t = 0; t < now.teachers().size(); ++t) {
      const std::string name =
          t < names.size() ? names[t] : AnsiToUtf8(now.Text(now.teachers()[t]));
      now_teacher_[t] = Teacher(now.teachers()[t], name, name);
    }
    earlier_teacher_.resize(earlier.teachers().size());
    for (std::size_t t = 0; t < earlier.teachers().size(); ++t) {
      const std::string key = AnsiToUtf8(earlier.Text(earlier.teachers()[t]));
      earlier_teacher_[t] =
          Teacher(code_of_[earlier.teachers()[t]],
                  key.empty() ? "profesor sin clave" : "profesor de clave " + key, key);
    }
  }

  void Run() {
    std::vector<std::size_t> now_left, earlier_left;
    Unmatched(now_left, earlier_left);
    // Of the slots left, one of the same teacher, activity, subject and group
    // in both results has moved.
    std::unordered_map<Key<4>, std::pair<std::vector<std::size_t>, std::size_t>, KeyHash> left;
    for (const std::size_t e : earlier_left) left[What(EarlierSlot(e))].first.push_back(e);
    std::vector<bool> paired(earlier_.slots().size(), false);
    out_.changed.assign(now_.slots().size(), false);
    for (const std::size_t n : now_left) {
      out_.changed[n] = true;
      const auto at = left.find(What(NowSlot(n)));
      if (at != left.end() && at->second.second < at->second.first.size()) {
        const std::size_t e = at->second.first[at->second.second++];
        paired[e] = true;
        changes_.push_back({NowSlot(n).teacher, Kind::kMoved, n, e});
      } else {
        changes_.push_back({NowSlot(n).teacher, Kind::kAdded, n, 0});
      }
    }
    for (const std::size_t e : earlier_left) {
      if (!paired[e]) changes_.push_back({EarlierSlot(e).teacher, Kind::kRemoved, 0, e});
    }
    Tell();
  }

 private:
  // The comparison's teacher of employee key `key`: the first with it, or a new one.
  std::size_t Teacher(Code key, std::string name, std::string code) {
    const auto [at, added] = teacher_of_key_.emplace(key, teachers_.size());
    if (added) teachers_.push_back({std::move(name), std::move(code)});
    return at->second;
  }

  // A slot of either result with its teacher as the comparison's and its values
  // as codes of the new result's texts: made when asked, not kept.
  Slot NowSlot(std::size_t n) const {
    const ResultSlots::Slot& s = now_.slots()[n];
    return {now_teacher_[s.teacher], s.values};
  }
  Slot EarlierSlot(std::size_t e) const {
    const ResultSlots::Slot& s = earlier_.slots()[e];
    Slot slot{earlier_teacher_[s.teacher], {}};
    for (std::size_t v = 0; v < slot.values.size(); ++v) slot.values[v] = code_of_[s.values[v]];
    return slot;
  }

  static Key<7> Whole(const Slot& s) {
    const auto& v = s.values;
    return {static_cast<std::uint32_t>(s.teacher), v[0], v[1], v[2], v[3], v[4], v[5]};
  }
  static Key<4> What(const Slot& s) {
    return {static_cast<std::uint32_t>(s.teacher), s.values[Value::kActividad],
            s.values[Value::kMateria], s.values[Value::kUnidad]};
  }

  // The slots of each result that the other does not have with all six values,
  // as many times as they are in one more than in the other; in their order.
  void Unmatched(std::vector<std::size_t>& now_left, std::vector<std::size_t>& earlier_left) {
    KeyMap<7> count(earlier_.slots().size());
    for (std::size_t e = 0; e < earlier_.slots().size(); ++e) {
      ++count.Emplace(Whole(EarlierSlot(e)), 0).first;
    }
    for (std::size_t n = 0; n < now_.slots().size(); ++n) {
      std::uint32_t* const unmatched = count.Find(Whole(NowSlot(n)));
      if (unmatched && *unmatched > 0) {
        --*unmatched;
      } else {
        now_left.push_back(n);
      }
    }
    for (std::size_t e = 0; e < earlier_.slots().size(); ++e) {
      std::uint32_t& unmatched = *count.Find(Whole(EarlierSlot(e)));
      if (unmatched > 0) {
        --unmatched;
        earlier_left.push_back(e);
      }
    }
  }

  // A slot's values as the report shows them: what (subject, else activity,
  // and group) and where (day, period, room), in the management system's keys.
  static std::string WhatOf(const ResultSlots& result, const ResultSlots::Values& v) {
    const auto text = [&](Value i) { return AnsiToUtf8(result.Text(v[i])); };
    std::string what = text(Value::kMateria);
    if (what.empty()) what = "actividad " + text(Value::kActividad);
    if (const std::string group = text(Value::kUnidad); !group.empty()) what += "/" + group;
    return what;
  }
  static std::string WhereOf(const ResultSlots& result, const ResultSlots::Values& v) {
    const auto text = [&](Value i) { return AnsiToUtf8(result.Text(v[i])); };
    std::string where = "día " + text(Value::kDiaSemana) + ", tramo " + text(Value::kTramo);
    if (const std::string room = text(Value::kDepCentro); !room.empty()) where += ", aula " + room;
    return where;
  }
  std::string Describe(const Change& c) const {
    const TeacherChanges& teacher = teachers_[c.teacher];
    const auto& now = now_.slots();
    const auto& earlier = earlier_.slots();
    switch (c.kind) {
      case Kind::kAdded:
        return teacher.teacher + ", nueva: " + WhatOf(now_, now[c.now].values) + ", " +
               WhereOf(now_, now[c.now].values);
      case Kind::kRemoved:
        return teacher.teacher + ", quitada: " + WhatOf(earlier_, earlier[c.earlier].values) +
               ", " + WhereOf(earlier_, earlier[c.earlier].values);
      case Kind::kMoved:
        break;
    }
    return teacher.teacher + ", movida: " + WhatOf(now_, now[c.now].values) + ", de " +
           WhereOf(earlier_, earlier[c.earlier].values) + " a " + WhereOf(now_, now[c.now].values);
  }

  // Counts per teacher and in all, and the first changes, teacher by teacher.
  void Tell() {
    std::stable_sort(changes_.begin(), changes_.end(),
                     [](const Change& a, const Change& b) { return a.teacher < b.teacher; });
    for (const Change& c : changes_) {
      TeacherChanges& teacher = teachers_[c.teacher];
      std::size_t& count = c.kind == Kind::kAdded   ? teacher.added
                           : c.kind == Kind::kMoved ? teacher.moved
                                                    : teacher.removed;
      ++count;
      if (out_.examples.size() < kListedChanges) {
        out_.examples.push_back(Describe(c));
      } else if (out_.examples.size() == kListedChanges) {
        out_.examples.push_back("…");
      }
    }
    for (TeacherChanges& teacher : teachers_) {
      if (teacher.added + teacher.removed + teacher.moved == 0) continue;
      out_.added += teacher.added;
      out_.removed += teacher.removed;
      out_.moved += teacher.moved;
      out_.per_teacher.push_back(std::move(teacher));
    }
  }

  const ResultSlots& earlier_;
  const ResultSlots& now_;
  ResultChanges& out_;
  std::vector<TeacherChanges> teachers_;
  std::unordered_map<Code, std::size_t> teacher_of_key_;
  std::vector<Code> code_of_;  // the earlier result's texts as codes of the new one's
  std::vector<std::size_t> now_teacher_, earlier_teacher_;  // each list's teacher here
  std::vector<Change> changes_;
};

// "1 sesión nueva, 2 sesiones movidas": the counts that are not 0.
std::string Counts(std::size_t added, std::size_t removed, std::size_t moved) {
  std::string text;
  const auto add = [&](std::size_t count, std::string_view one, std::string_view many) {
    if (count == 0) return;
    text += (text.empty() ? "" : ", ") + CountOf(count, one, many);
  };
  add(added, "sesión nueva", "sesiones nuevas");
  add(removed, "sesión quitada", "sesiones quitadas");
  add(moved, "sesión movida", "sesiones movidas");
  return text;
}

}  // namespace

ResultChanges CompareResults(const ResultSlots& earlier, const ResultSlots& now,
                             const std::vector<std::string>& names) {
  ResultChanges changes;
  changes.earlier = ResultChanges::Earlier::kCompared;
  Comparison(earlier, now, names, changes).Run();
  return changes;
}

std::string DescribeChanges(const ResultChanges& changes, Detail detail) {
  switch (changes.earlier) {
    case ResultChanges::Earlier::kNone:
      return "No había un resultado anterior de este documento: es su primera importación, sin "
             "cambios que comparar.\n";
    case ResultChanges::Earlier::kUnreadable:
      return "AVISO: no se comparan los cambios desde la importación anterior, porque no se pudo "
             "leer su resultado: " +
             changes.why_unreadable + "\n";
    case ResultChanges::Earlier::kCompared:
      break;
  }
  const std::string since =
      "desde la importación anterior (" + ShowPath(changes.earlier_path) + ")";
  if (changes.per_teacher.empty()) return "Sin cambios " + since + ".\n";
  std::string text = "Cambios " + since + ":\n";
  std::size_t shown = 0;
  for (const TeacherChanges& teacher : changes.per_teacher) {
    if (detail == Detail::kSummary && shown++ >= kSummaryTeachers) {
      text += MoreTeachersLine(changes.per_teacher.size());
      break;
    }
    text += "  " + teacher.teacher + ": " + Counts(teacher.added, teacher.removed, teacher.moved) +
            "\n";
  }
  text += "  Total: " + Counts(changes.added, changes.removed, changes.moved) + ", en " +
          CountOf(changes.per_teacher.size(), "profesor", "profesores") + "\n";
  text += "  Primeros cambios (materia/grupo, día, tramo y aula con las claves de Brivo):\n";
  for (const std::string& example : changes.examples) text += "    " + example + "\n";
  text += "Las sesiones nuevas y movidas van marcadas en la página de horarios.\n";
  return text;
}

std::size_t WarningCount(const ResultChanges& changes) {
  return changes.earlier == ResultChanges::Earlier::kUnreadable ? 1 : 0;
}

}  // namespace tvb
