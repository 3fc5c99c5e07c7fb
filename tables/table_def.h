// The shape of a timetable table: its name and its fields, each with its exact
// name, kind and width, in the order of the file; a field of a known table as a
// value of its own (TableField), by which the writers set and the readers find
// it; and the names of a table's files in the table directory.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tvb {

enum class FieldKind {
  kText,     // character field of the given width
  kInteger,  // whole number, stored as numeric width 11, no decimals
  kReal,     // real number, stored as numeric width 20, 4 decimals
};

struct FieldDef {
  std::string_view name;
  FieldKind kind;
  int width;  // characters of a text field; 0 for numbers (their width is fixed)
};

struct TableDef;

// One field of one table: the table and the field's position in its definition.
// A table read from disk may have other fields or another order; readers find
// the field there by its name.
struct TableField {
  const TableDef* table;
  std::size_t index;

  constexpr const FieldDef& def() const;
  constexpr std::string_view name() const { return def().name; }
};

struct TableDef {
  std::string_view name;  // upper case, without extension: "ASIGNOMT"
  std::span<const FieldDef> fields;

  // The field `field`, which must be one of this table's. Worked out while
  // compiling, so that a misspelt field name does not compile.
  consteval TableField Field(std::string_view field) const { return {this, IndexOf(field)}; }

  // Position of the field `field`, for a name known only at run time.
  constexpr std::size_t IndexOf(std::string_view field) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].name == field) return i;
    }
    throw std::invalid_argument("unknown field");
  }
};

constexpr const FieldDef& TableField::def() const { return table->fields[index]; }

// The name of a table or a field as text, for messages that name it.
inline std::string NameOf(const TableDef& table) { return std::string(table.name); }
inline std::string NameOf(TableField field) { return std::string(field.name()); }

// The files of table `table` in the table directory, as the export writes them:
// the data file "ASIGNOMT.DBF" and the index "ASIGNOMT.MDX", which the export
// removes and never writes. Readers find them without regard to letter case.
inline std::string DataFileName(std::string_view table) { return std::string(table) + ".DBF"; }
inline std::string IndexFileName(std::string_view table) { return std::string(table) + ".MDX"; }

}  // namespace tvb
