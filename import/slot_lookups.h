// The five lookups that turn a slot of the solved timetable into the management
// system's keys. Each finds the first row, in table order, whose field text equals
// the key exactly (letter case counts, nothing is trimmed), through a map built
// once, on the lookup's first use; a lookup that finds nothing gives empty values.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "import/first_row_index.h"
#include "import/result_document.h"
#include "tables/table.h"
#include "tables/table_set.h"
#include "text/findings.h"

namespace tvb {

// The eight tables of an import, opened in this order, each for exclusive use.
struct ImportTables {
  Table soluc, grupost, cursost, proft, aulat, asignomt, diashorast, asigt;

  static ImportTables Open(FileSystem& fs, const Path& dir);
  void Close();
};

// A field of a table, looked up by name the first time it is read, so that a
// table lacking a field fails only where that field is needed.
class LazyField {
 public:
  LazyField(const Table& table, TableField field) : table_(table), field_(field) {}
  std::size_t operator()() {
    if (index_ == kUnresolved) index_ = table_.Field(field_);
    return index_;
  }
  std::string_view name() const { return field_.name(); }
  std::string Text(std::size_t row) { return table_.Text(row, (*this)()); }
  // The text without a copy where the table allows it (see Table::TextView).
  std::string_view View(std::size_t row, std::string& scratch) {
    return table_.TextView(row, (*this)(), scratch);
  }

 private:
  const Table& table_;
  TableField field_;
  static constexpr std::size_t kUnresolved = static_cast<std::size_t>(-1);
  std::size_t index_ = kUnresolved;
};

// A lookup of one table: the index of its first rows by a key, built on first
// use, and up to two fields read from the row found. A value field that is a
// character field is copied into the index as it is built: its text cannot
// fail. Any other is read from the row when a slot needs it, and a missing field
// fails there, as when the slot reads it from the row.
class FirstRowLookup {
 public:
  using Found = FirstRowIndex::Found;
  FirstRowLookup(const Table& table, TableField value,
                 std::optional<TableField> second_value = std::nullopt);

  // Builds the index on first use; `key_of(row, scratch)` gives a row's key.
  template <typename KeyOf>
  FirstRowLookup& By(KeyOf key_of) {
    if (!index_) Build(key_of);
    return *this;
  }
  std::optional<Found> Find(std::string_view key) const { return index_->Find(key); }
  // The same, from where Prefetch found that the search for `key` begins.
  std::optional<Found> Find(std::string_view key, std::size_t home) const {
    return index_->Find(key, home);
  }
  bool Built() const { return index_.has_value(); }
  // Starts bringing what a search for `key` reads into the cache; the search's
  // beginning, for Find.
  std::size_t Prefetch(std::string_view key) const {
    const std::size_t home = index_->Home(key);
    index_->Prefetch(home);
    return home;
  }
  // Value `i` (0 or 1) of a found row.
  std::string_view Value(const Found& found, std::size_t i, std::string& scratch) {
    return copied_[i] ? std::string_view(found.copies[i]) : values_[i].View(found.row, scratch);
  }

 private:
  template <typename KeyOf>
  void Build(KeyOf& key_of);
  // Which values are character fields, copied into the index as it is built.
  void FindCopiedValues();

  const Table& table_;
  std::vector<LazyField> values_;
  std::array<std::optional<std::size_t>, FirstRowIndex::kCopies> copied_;
  std::optional<FirstRowIndex> index_;
};

template <typename KeyOf>
void FirstRowLookup::Build(KeyOf& key_of) {
  FindCopiedValues();
  FirstRowIndex index(table_.RowCount());
  std::string scratch, unused;
  for (std::size_t row = 0; row < table_.RowCount(); ++row) {
    FirstRowIndex::Copies copies;
    for (std::size_t i = 0; i < values_.size(); ++i) {
      if (copied_[i]) copies[i] = table_.TextView(row, *copied_[i], unused);
    }
    index.Emplace(key_of(row, scratch), row, copies);
  }
  index_ = std::move(index);
}

class SlotLookups {
 public:
  explicit SlotLookups(ImportTables& tables);

  // Whether row `row` of SOLUC is a slot: rows whose DIA reads 0 (empty too) are not.
  bool IsSlot(std::size_t row);
  // The six values of slot row `row` of SOLUC, valid until the next Find. Each
  // of subject, group, room and period that SOLUC names but that finds nothing
  // goes into `unmatched`, with the row's number (from 1) and the code.
  SlotValues Find(std::size_t row, Findings& unmatched);
  // Starts bringing what Find(row) will look up into the cache, for a walk that
  // knows its next rows. Does nothing before a first Find has built the indexes,
  // and never reads what could fail: it changes nothing that is read.
  void Prefetch(std::size_t row);

 private:
  FirstRowLookup& Assignments();
  FirstRowLookup& Tasks();
  FirstRowLookup& Grid();
  FirstRowLookup& Rooms();
  FirstRowLookup& Groups();

  // The keys of one row of SOLUC, read and made once: by Prefetch when the walk
  // asks for the row ahead, and taken by Find when the row comes.
  struct RowKeys {
    std::size_t row = kNoRow;
    std::string_view subject, group, room;  // views of SOLUC's character fields
    std::string pair;                       // the key of ASIGT: subject and group
    std::string grid;  // the key of DIASHORAST where DIA and HORA are plain, else empty
    // Whether the row is a slot, where DIA was read as it is stored in a number field.
    std::optional<bool> slot;
    // Where the searches begin in the indexes of ASIGT, ASIGNOMT (kNoRow where it
    // was not built yet), DIASHORAST (where `grid` is there), AULAT and GRUPOST.
    std::size_t pair_home = 0, task_home = kNoRow, grid_home = 0, room_home = 0, group_home = 0;
  };
  static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);
  // Keys of the rows asked for ahead, and not taken yet: more than the walk's
  // read-ahead distance, so that none is overwritten before its row comes.
  static constexpr std::size_t kKeysAhead = 8;
  // The keys Prefetch read for `row`, or null.
  const RowKeys* KeysReadAhead(std::size_t row) const;
  // The grid's key of `row`: its DIA as text and its HORA as a whole number.
  std::string_view GridKey(std::size_t row, std::string& key, std::string& scratch);
  // The same where both are stored as the key reads them, else nothing.
  // Gives the length of DIA's text in the key, or nothing.
  std::optional<std::size_t> StoredGridKey(std::size_t row, std::string& key);

  ImportTables& t_;
  LazyField soluc_dia_, soluc_hora_, soluc_asig_, soluc_grupo_, soluc_aula_;
  LazyField asig_casig_, asig_cgrup_, nomasg_cod_, grid_diho_, aula_abrev_, grupo_abrev_;
  // Values: CLAVE and TAREA of ASIGT, CODTAREA of ASIGNOMT, DIA and CODDIHO of
  // DIASHORAST, DEPCENTRO of AULAT, CLAVE of GRUPOST.
  FirstRowLookup assignments_, tasks_, grid_, rooms_, groups_;
  // Room for texts that are not character fields, and for keys, reused per slot.
  std::string scratch_[3];
  std::string key_;
  std::string values_[6];     // the values of the last slot that are not views of an index
  bool prefetching_ = false;  // Prefetch can read SOLUC's keys and the indexes
  std::array<RowKeys, kKeysAhead> ahead_;
  std::size_t next_ahead_ = 0;  // where Prefetch puts the next row's keys
};

}  // namespace tvb
