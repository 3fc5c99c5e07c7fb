// An existing dBase table opened for exclusive use: found in its directory
// without regard to letter case (NAME.DBF), held under an exclusive lock from
// Open until the object is closed or destroyed, and read whole.
//
// Reads every common dBase header (III, IV, V, 7, FoxPro: version bytes 0x02,
// 0x03, 0x04, 0x05, 0x30, 0x31, 0x43, 0x63, 0x83, 0x8B, 0x8C, 0xCB, 0xF5 ...),
// 32-byte and dBase 7 48-byte field descriptors, and the field types C, N, F, I,
// L, D, B, O, + and @; memo fields read as empty text. Rows marked deleted are not
// seen: row numbers count the live rows only. A damaged file is a clear error
// naming the table, never a read past the buffer.
//
// Errors (all tvb::Error, naming the table and, where one is at fault, the field):
// a missing table, a table held by another program, something under the table's
// name that is no regular file, a damaged file, a missing field, a number that
// cannot be read as one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"
#include "tables/table_def.h"

namespace tvb {

class Table {
 public:
  // Opens `name` (without extension) in `dir`.
  static Table Open(FileSystem& fs, const Path& dir, std::string_view name);
  static Table Open(FileSystem& fs, const Path& dir, const TableDef& table) {
    return Open(fs, dir, table.name);
  }

  Table(Table&&) noexcept;
  Table& operator=(Table&&) noexcept;
  ~Table();

  const std::string& name() const;
  // Releases the lock; the table can no longer be read.
  void Close();

  // Number of live (not deleted) rows.
  std::size_t RowCount() const;

  // Number of fields; they are numbered 0 to FieldCount() - 1 in the file's order.
  std::size_t FieldCount() const;
  std::optional<std::size_t> FindField(std::string_view field) const;
  // Throws "La tabla X («…») no tiene el campo Y." when the table lacks the field.
  std::size_t Field(std::string_view field) const;
  // A field of the table set (proft::ABREV), found in the file by its name.
  std::size_t Field(TableField field) const { return Field(field.name()); }

  // Field of live row `row` as text: a text field without trailing blanks; a number
  // in plain decimal ("3", "-2", "1.5"); an empty number as "".
  std::string Text(std::size_t row, std::size_t field) const;
  // The same text without a copy where the field is a character field: the view
  // points into the table, valid while it is open. For other fields the text is
  // made in `scratch` and the view points there.
  std::string_view TextView(std::size_t row, std::size_t field, std::string& scratch) const {
    if (const auto stored = StoredView(row, field)) return *stored;
    return scratch = Text(row, field);
  }
  // Whether `field` is a character field: one whose TextView points into the table.
  bool IsCharacterField(std::size_t field) const;
  // Starts bringing row `row` into the processor's cache, for a walk that reads
  // rows out of order and knows which comes next. Changes nothing that is read.
  void Prefetch(std::size_t row) const;
  // The text of a field as it lies in the table, where it needs no making: a
  // character field, or a number field that already reads as a plain whole
  // number. nullopt where the text must be made (or the row or field is wrong).
  std::optional<std::string_view> StoredView(std::size_t row, std::size_t field) const;
  // As a whole number: number fields by value (an empty one is 0); a text field
  // through the toolkit integer conversion (a blank one is 0). Errors name table, field and row.
  int32_t Integer(std::size_t row, std::size_t field) const;
  // As a real number: a number field in plain decimal, a text field trimmed (a
  // blank one is no number). Errors name table, field and row.
  double Real(std::size_t row, std::size_t field) const;

 private:
  struct Impl;
  explicit Table(std::unique_ptr<Impl> impl);
  // The open table; throws once it is closed.
  const Impl& Readable() const;
  [[noreturn]] void NotReadable() const;
  // The conversion error of a field: `refusal`, the conversion's own text, then
  // on its own line where it is ("En la tabla SOLUC («…»), fila 3, campo DIA.").
  ConversionError NotANumber(std::size_t row, std::size_t field, const std::string& refusal) const;
  std::unique_ptr<Impl> impl_;
};

// The one wording of a table that another program has open, with what to do:
// "La tabla PROFT («C:\VTEMP\PROFT.DBF») está en uso por otro programa." and
// "Cierre Vestrano, o el programa que la tenga abierta, y vuelva a intentarlo."
FileBusyError TableInUse(std::string_view table, const Path& file);

// Holds `file`, the data file or index of table `table`, for exclusive use.
// Errors name the table and the file and say what to do: a FileBusyError in the
// words of TableInUse, a NotARegularFileError for a folder, pipe or device under
// the file's name, a FileError for any other failure to open it.
std::unique_ptr<HeldFile> HoldTableFile(FileSystem& fs, const Path& file, std::string_view table);

}  // namespace tvb
