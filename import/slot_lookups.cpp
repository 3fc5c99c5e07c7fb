#include "import/slot_lookups.h"

#include <cstring>

#include "text/ansi.h"

namespace tvb {
namespace {

namespace soluc = tables::soluc;
namespace asigt = tables::asigt;
namespace asignomt = tables::asignomt;
namespace diashorast = tables::diashorast;
namespace aulat = tables::aulat;
namespace grupost = tables::grupost;

// Why a slot is written without one of its values: nothing found in the tables
// that each cause names.
const Cause& NoSubject() {
  static const Cause cause{"sesiones con una materia y grupo que no están en " +
                               NameOf(tables::kAsigt) + " ni en " + NameOf(tables::kAsignomt),
                           "sesión escrita sin materia ni actividad",
                           "sesiones escritas sin materia ni actividad"};
  return cause;
}
const Cause& NoPeriod() {
  static const Cause cause{
      "sesiones con un día y hora que no están en " + NameOf(tables::kDiashorast),
      "sesión escrita sin día ni tramo horario", "sesiones escritas sin día ni tramo horario"};
  return cause;
}
const Cause& NoRoom() {
  static const Cause cause{"sesiones con un aula que no está en " + NameOf(tables::kAulat),
                           "sesión escrita sin aula", "sesiones escritas sin aula"};
  return cause;
}
const Cause& NoGroup() {
  static const Cause cause{"sesiones con un grupo que no está en " + NameOf(tables::kGrupost),
                           "sesión escrita sin grupo", "sesiones escritas sin grupo"};
  return cause;
}

// A key of two texts that cannot be confused with another pair, made in `key`:
// the length of the first in two bytes (a dBase record is shorter than 64 KiB),
// then both texts.
std::string_view PairKey(std::string_view a, std::string_view b, std::string& key) {
  // Sized once and filled in place: the key is made for every slot and every
  // row of ASIGT, and its room is kept from one to the next.
  key.resize(2 + a.size() + b.size());
  key[0] = static_cast<char>(a.size() & 0xFF);
  key[1] = static_cast<char>((a.size() >> 8) & 0xFF);
  std::memcpy(key.data() + 2, a.data(), a.size());
  std::memcpy(key.data() + 2 + a.size(), b.data(), b.size());
  return key;
}

// A whole number of a number field as the walk reads it (Table::Integer) where it
// is stored as its plain text, without reading it: the text, else null.
std::optional<std::string_view> PlainWholeAsStored(const Table& table, std::size_t row,
                                                   std::size_t field) {
  if (table.IsCharacterField(field)) return std::nullopt;
  const auto stored = table.StoredView(row, field);
  if (!stored || stored->size() > 9) return std::nullopt;
  return stored;
}

// The index of a table by the text of one field.
auto ByField(LazyField& key) {
  return [&key](std::size_t r, std::string& scratch) { return key.View(r, scratch); };
}

}  // namespace

ImportTables ImportTables::Open(FileSystem& fs, const Path& dir) {
  // Braced initialisation runs in order: the tables open in this order.
  return ImportTables{
      Table::Open(fs, dir, tables::kSoluc),      Table::Open(fs, dir, tables::kGrupost),
      Table::Open(fs, dir, tables::kCursost),    Table::Open(fs, dir, tables::kProft),
      Table::Open(fs, dir, tables::kAulat),      Table::Open(fs, dir, tables::kAsignomt),
      Table::Open(fs, dir, tables::kDiashorast), Table::Open(fs, dir, tables::kAsigt)};
}

void ImportTables::Close() {
  for (Table* table : {&soluc, &grupost, &cursost, &proft, &aulat, &asignomt, &diashorast, &asigt})
    table->Close();
}

SlotLookups::SlotLookups(ImportTables& tables)
    : t_(tables),
      soluc_dia_(tables.soluc, soluc::DIA),
      soluc_hora_(tables.soluc, soluc::HORA),
      soluc_asig_(tables.soluc, soluc::ASIG),
      soluc_grupo_(tables.soluc, soluc::CODGRUPO),
      soluc_aula_(tables.soluc, soluc::AULA),
      asig_casig_(tables.asigt, asigt::CASIG),
      asig_cgrup_(tables.asigt, asigt::CGRUP),
      nomasg_cod_(tables.asignomt, asignomt::COD),
      grid_diho_(tables.diashorast, diashorast::DIHO),
      aula_abrev_(tables.aulat, aulat::ABREV),
      grupo_abrev_(tables.grupost, grupost::ABREV),
      assignments_(tables.asigt, asigt::CLAVE, asigt::TAREA),
      tasks_(tables.asignomt, asignomt::CODTAREA),
      grid_(tables.diashorast, diashorast::DIA, diashorast::CODDIHO),
      rooms_(tables.aulat, aulat::DEPCENTRO),
      groups_(tables.grupost, grupost::CLAVE) {}

FirstRowLookup::FirstRowLookup(const Table& table, TableField value,
                               std::optional<TableField> second_value)
    : table_(table) {
  values_.emplace_back(table, value);
  if (second_value) values_.emplace_back(table, *second_value);
}

void FirstRowLookup::FindCopiedValues() {
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const std::optional<std::size_t> field = table_.FindField(values_[i].name());
    if (field && table_.IsCharacterField(*field)) copied_[i] = field;
  }
}

const SlotLookups::RowKeys* SlotLookups::KeysReadAhead(std::size_t row) const {
  for (const RowKeys& keys : ahead_) {
    if (keys.row == row) return &keys;
  }
  return nullptr;
}

std::string_view SlotLookups::GridKey(std::size_t row, std::string& key, std::string& scratch) {
  if (StoredGridKey(row, key)) return key;
  key.assign(soluc_dia_.View(row, scratch));
  key += std::to_string(t_.soluc.Integer(row, soluc_hora_()));
  return key;
}

std::optional<std::size_t> SlotLookups::StoredGridKey(std::size_t row, std::string& key) {
  const auto day = t_.soluc.StoredView(row, soluc_dia_());
  const auto hour = PlainWholeAsStored(t_.soluc, row, soluc_hora_());
  if (!day || !hour) return std::nullopt;
  key.assign(*day);
  key += *hour;
  return day->size();
}

bool SlotLookups::IsSlot(std::size_t row) {
  if (const RowKeys* ahead = KeysReadAhead(row); ahead && ahead->slot) return *ahead->slot;
  return t_.soluc.Integer(row, soluc_dia_()) != 0;
}

SlotValues SlotLookups::Find(std::size_t row, Findings& unmatched) {
  SlotValues v;
  const RowKeys* ahead = KeysReadAhead(row);
  const std::string_view subject = ahead ? ahead->subject : soluc_asig_.View(row, scratch_[0]);
  const std::string_view group = ahead ? ahead->group : soluc_grupo_.View(row, scratch_[1]);
  const std::string_view pair =
      ahead ? std::string_view(ahead->pair) : PairKey(subject, group, key_);
  std::string scratch;
  const auto assignment =
      ahead ? Assignments().Find(pair, ahead->pair_home) : Assignments().Find(pair);
  if (assignment) {
    v.materiaomc = assignments_.Value(*assignment, 0, values_[0]);
    v.actividad = assignments_.Value(*assignment, 1, values_[1]);
  }
  // A slot without task number is a task: its key comes from the task's row.
  bool task_found = false;
  if (Trim(v.actividad).empty()) {
    const bool task_home = ahead && ahead->task_home != kNoRow;
    if (const auto task =
            task_home ? Tasks().Find(subject, ahead->task_home) : Tasks().Find(subject)) {
      v.actividad = tasks_.Value(*task, 0, values_[1]);
      task_found = true;
    }
  }
  if (!assignment && !task_found) {
    unmatched.Add(NoSubject(), row + 1, AnsiToUtf8(subject) + "/" + AnsiToUtf8(group));
  }
  const bool grid_ahead = ahead && !ahead->grid.empty();
  const std::string_view grid_key =
      grid_ahead ? std::string_view(ahead->grid) : GridKey(row, key_, scratch);
  if (const auto g = grid_ahead ? Grid().Find(grid_key, ahead->grid_home) : Grid().Find(grid_key)) {
    v.diasemana = grid_.Value(*g, 0, values_[2]);
    v.tramo = grid_.Value(*g, 1, values_[3]);
  } else {
    const std::size_t day_length = soluc_dia_.View(row, scratch).size();
    unmatched.Add(NoPeriod(), row + 1,
                  "día " + AnsiToUtf8(grid_key.substr(0, day_length)) + " hora " +
                      std::string(grid_key.substr(day_length)));
  }
  const std::string_view room_code = ahead ? ahead->room : soluc_aula_.View(row, scratch_[2]);
  if (const auto room =
          ahead ? Rooms().Find(room_code, ahead->room_home) : Rooms().Find(room_code)) {
    v.depcentro = rooms_.Value(*room, 0, values_[4]);
  } else if (!room_code.empty()) {
    unmatched.Add(NoRoom(), row + 1, AnsiToUtf8(room_code));
  }
  if (const auto unit = ahead ? Groups().Find(group, ahead->group_home) : Groups().Find(group)) {
    v.unidad = groups_.Value(*unit, 0, values_[5]);
  } else if (!group.empty()) {
    unmatched.Add(NoGroup(), row + 1, AnsiToUtf8(group));
  }
  // The indexes are built now, and keys of SOLUC read as views of the table
  // cannot fail: Prefetch may read them.
  if (!prefetching_) {
    prefetching_ = t_.soluc.IsCharacterField(soluc_asig_()) &&
                   t_.soluc.IsCharacterField(soluc_grupo_()) &&
                   t_.soluc.IsCharacterField(soluc_aula_());
  }
  return v;
}

void SlotLookups::Prefetch(std::size_t row) {
  if (!prefetching_ || row >= t_.soluc.RowCount()) return;
  // Character fields: the views are of the table itself.
  std::string unused;
  RowKeys& keys = ahead_[next_ahead_];
  next_ahead_ = (next_ahead_ + 1) % kKeysAhead;
  keys.row = row;
  keys.subject = soluc_asig_.View(row, unused);
  keys.group = soluc_grupo_.View(row, unused);
  keys.room = soluc_aula_.View(row, unused);
  keys.pair_home = assignments_.Prefetch(PairKey(keys.subject, keys.group, keys.pair));
  keys.task_home = tasks_.Built() ? tasks_.Prefetch(keys.subject) : kNoRow;
  keys.room_home = rooms_.Prefetch(keys.room);
  keys.group_home = groups_.Prefetch(keys.group);
  keys.slot.reset();
  if (const auto day_length = StoredGridKey(row, keys.grid)) {
    keys.grid_home = grid_.Prefetch(keys.grid);
    // DIA as Table::Integer reads it: a plain whole number of a number field
    // that fits nine digits is read as it is stored, and is 0 only as "0".
    if (!t_.soluc.IsCharacterField(soluc_dia_()) && *day_length <= 9) {
      keys.slot = std::string_view(keys.grid).substr(0, *day_length) != "0";
    }
  } else {
    keys.grid.clear();
  }
}

FirstRowLookup& SlotLookups::Assignments() {
  std::string subject, key;
  return assignments_.By([&](std::size_t r, std::string& group) {
    return PairKey(asig_casig_.View(r, subject), asig_cgrup_.View(r, group), key);
  });
}

FirstRowLookup& SlotLookups::Tasks() { return tasks_.By(ByField(nomasg_cod_)); }
FirstRowLookup& SlotLookups::Grid() { return grid_.By(ByField(grid_diho_)); }
FirstRowLookup& SlotLookups::Rooms() { return rooms_.By(ByField(aula_abrev_)); }
FirstRowLookup& SlotLookups::Groups() { return groups_.By(ByField(grupo_abrev_)); }

}  // namespace tvb
