/*
 * Opens a dBase table under an exclusive hold, keeps its whole file in memory and answers reads of
 * single fields by row and field index. Open finds the file ignoring case, holds it, reads its
 * bytes, checks the header through ReadFileLayout and indexes the live records, in that order,
 * rethrowing each failure with the table's name and advice for the user. Rows count only records
 * without the deletion mark, and RecordStart maps a row to its bytes. Every read passes Readable,
 * so a closed or moved-from table throws instead of reading.
 */
#include "tables/table.h"

#include <charconv>
#include <stdexcept>

#include "tables/internal/field_value.h"
#include "tables/internal/file_layout.h"
#include "tables/internal/table_advice.h"
#include "tables/table_directory.h"
#include "text/ansi.h"
#include "text/error.h"
#include "text/str_to_int.h"

namespace tvb {

// State shared by every read; Close clears the hold, bytes and row index but keeps name and path
// so messages can still name the table.
struct Table::Impl {
  std::string name;
  Path path;
  std::unique_ptr<HeldFile> held;  // the exclusive lock; reset by Close
  FileBytes bytes;
  dbf::FileLayout layout;
  std::size_t row_count = 0;              // live records
  std::vector<std::size_t> live_records;  // where each starts, when some record is deleted

  // Where live record `row` starts in `bytes`. A table without deleted records,
  // the usual case, needs no list: the walks read rows out of order, and every
  // lookup in a list of starts would be one more trip to memory.
  std::size_t RecordStart(std::size_t row) const {
    // Equal counts mean no record is deleted: with a 97-byte header and 20-byte records, row 3
    // starts at 97 + 3 * 20 = 157.
    return row_count == layout.record_count ? layout.header_length + row * layout.record_length
                                            : live_records[row];
  }
  // Counts the live records and, when some record is deleted, lists where each starts.
  void FindLiveRecords() {
    constexpr char kDeleted = '*';
    auto start_of = [&](std::size_t i) { return layout.header_length + i * layout.record_length; };
    std::size_t i = 0;
    while (i < layout.record_count && bytes.data()[start_of(i)] != kDeleted) ++i;
    row_count = layout.record_count;
    if (i == layout.record_count) return;
    // Otherwise every record is scanned again and only live ones listed: with five records and
    // record 2 marked '*', the list holds records 0, 1, 3 and 4, row_count becomes 4 and row 2
    // reads record 3.
    for (std::size_t j = 0; j < layout.record_count; ++j) {
      if (bytes.data()[start_of(j)] != kDeleted) live_records.push_back(start_of(j));
    }
    row_count = live_records.size();
  }

  // "La tabla SOLUC («/dir/SOLUC.DBF»)": how messages name a damaged file.
  std::string Described() const { return "La tabla " + name + " (" + ShowPath(path) + ")"; }
  // What to do about a table that does not read as expected.
  std::string Advice() const { return TableAdvice(name, TableTrouble::kUnreadable); }
};

// Every read of a field passes here: the test stays inline, the message out of the way.
[[noreturn, gnu::cold, gnu::noinline]] void Table::NotReadable() const {
  // A null impl_ means a moved-from object, a caller's error, unlike a table that was closed.
  if (!impl_) throw std::logic_error("Table used after being moved from");
  throw Error("La tabla " + impl_->name + " está cerrada");
}

inline const Table::Impl& Table::Readable() const {
  // Close resets held, so this one test covers both moved-from and closed tables.
  if (!impl_ || !impl_->held) [[unlikely]]
    NotReadable();
  return *impl_;
}

namespace {

Path FindTableFile(FileSystem& fs, const Path& dir, const std::string& name) {
  if (!fs.IsDirectory(dir)) {
    // Reuses the advice given for a missing table directory, with this table's name in the
    // message.
    const Error missing = NoTableDirectory(dir);
    throw Error("No existe la tabla " + name + ": no existe la carpeta " + ShowPath(dir) + ".",
                missing.advice());
  }
  // The lookup ignores case, so the file's own spelling of the name does not matter.
  const std::optional<Path> found = FindIgnoringCase(fs, dir, DataFileName(AsciiUpper(name)));
  if (!found) {
    throw Error("No existe la tabla " + name + " en " + ShowPath(dir) + ".",
                TableAdvice(name, TableTrouble::kMissing));
  }
  return *found;
}

}  // namespace

FileBusyError TableInUse(std::string_view table, const Path& file) {
  const FileCause cause = CauseOf(FileProblem::kInUse);
  return FileBusyError(
      "La tabla " + std::string(table) + " (" + ShowPath(file) + ") " + cause.text + ".",
      cause.text, "Cierre Vestrano, o el programa que la tenga abierta, y vuelva a intentarlo.");
}

std::unique_ptr<HeldFile> HoldTableFile(FileSystem& fs, const Path& file, std::string_view table) {
  const std::string name(table);
  // Each kind of hold failure is rethrown naming the table and the file, keeping the underlying
  // cause.
  try {
    return fs.Hold(file);
  } catch (const FileBusyError&) {
    throw TableInUse(table, file);
  } catch (const NotARegularFileError& error) {
    throw NotARegularFileError(
        "La tabla " + name + " no se puede usar: " + ShowPath(file) + " " + error.cause() + ".",
        error.cause(),
        "Cámbiele el nombre a lo que hay bajo ese nombre y vuelva a intentarlo; si no sabe qué "
        "es, avise al responsable de informática.");
  } catch (const FileError& error) {
    throw FileError(
        "No se pudo abrir la tabla " + name + " (" + ShowPath(file) + "): " + error.cause() + ".",
        error.cause(), error.advice());
  }
}

Table Table::Open(FileSystem& fs, const Path& dir, std::string_view name) {
  auto impl = std::make_unique<Impl>();
  impl->name = std::string(name);
  impl->path = FindTableFile(fs, dir, impl->name);
  impl->held = HoldTableFile(fs, impl->path, impl->name);
  try {
    // Bytes are read through the hold, after the lock is taken.
    impl->bytes = impl->held->ReadBytes();
  } catch (const FileError& error) {
    throw FileError("No se pudo leer la tabla " + impl->name + " (" + ShowPath(impl->path) +
                        "): " + error.cause() + ".",
                    error.cause(), error.advice());
  }
  try {
    impl->layout = dbf::ReadFileLayout(impl->bytes.view(), impl->Described());
  } catch (const Error& error) {
    // The message already names the table through Described; only the advice is replaced by this
    // table's.
    throw Error(error.message(), impl->Advice());
  }
  // Relies on counts and lengths that ReadFileLayout checked against the file size.
  impl->FindLiveRecords();
  return Table(std::move(impl));
}

Table::Table(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

const std::string& Table::name() const {
  if (!impl_) throw std::logic_error("Table used after being moved from");
  return impl_->name;
}

void Table::Close() {
  // Closing a moved-from table does nothing, and a second Close only clears what is already empty.
  if (!impl_) return;
  impl_->held.reset();
  // Assigning empty objects frees the bytes and the start list now rather than at destruction.
  impl_->bytes = FileBytes();
  impl_->live_records = std::vector<std::size_t>();
  impl_->row_count = 0;
}

std::size_t Table::RowCount() const { return Readable().row_count; }

std::size_t Table::FieldCount() const { return Readable().layout.fields.size(); }

std::optional<std::size_t> Table::FindField(std::string_view field) const {
  const std::string wanted = AsciiUpper(field);
  const auto& fields = Readable().layout.fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (AsciiUpper(fields[i].name) == wanted) return i;
  }
  return std::nullopt;
}

std::size_t Table::Field(std::string_view field) const {
  if (const auto found = FindField(field)) return *found;
  // FindField has already passed Readable, so impl_ is valid here.
  throw Error("La tabla " + impl_->name + " (" + ShowPath(impl_->path) + ") no tiene el campo " +
                  AnsiToUtf8(field) + ".",
              impl_->Advice());
}

std::string Table::Text(std::size_t row, std::size_t field) const {
  const Impl& impl = Readable();
  // Row and field are zero-based; the message counts from 1.
  if (row >= impl.row_count || field >= impl.layout.fields.size()) {
    throw Error("La tabla " + impl.name + " no tiene la fila " + std::to_string(row + 1) +
                " o el campo número " + std::to_string(field + 1));
  }
  const dbf::FieldLayout& layout = impl.layout.fields[field];
  const std::string_view record(impl.bytes.data() + impl.RecordStart(row),
                                impl.layout.record_length);
  // FieldText gives nullopt only for a number field holding no number, reported as damage.
  if (auto text = dbf::FieldText(layout, record, impl.layout.binary)) return std::move(*text);
  throw Error(impl.Described() + " está dañada: el campo " + AnsiToUtf8(layout.name) +
                  " de la fila " + std::to_string(row + 1) + " no contiene un número válido.",
              impl.Advice());
}

std::optional<std::string_view> Table::StoredView(std::size_t row, std::size_t field) const {
  const Impl& impl = Readable();
  // Out-of-range indices give nullopt rather than throwing, so callers fall back to Text, which
  // reports them.
  if (row >= impl.row_count || field >= impl.layout.fields.size()) return std::nullopt;
  const dbf::FieldLayout& layout = impl.layout.fields[field];
  const std::string_view bytes(impl.bytes.data() + impl.RecordStart(row) + layout.offset,
                               layout.length);
  switch (layout.type) {
    case 'C': {
      std::size_t length = bytes.size();
      while (length > 0 && (bytes[length - 1] == ' ' || bytes[length - 1] == '\0')) --length;
      return bytes.substr(0, length);
    }
    case 'N':
    case 'F':
      return dbf::StoredPlainWhole(bytes);
    default:
      // Other types need conversion, so they have no stored view.
      return std::nullopt;
  }
}

bool Table::IsCharacterField(std::size_t field) const {
  const Impl& impl = Readable();
  return field < impl.layout.fields.size() && impl.layout.fields[field].type == 'C';
}

void Table::Prefetch(std::size_t row) const {
  const Impl& impl = Readable();
  // Only a cache hint; rows past the end have no start to hint at.
  if (row < impl.row_count) __builtin_prefetch(impl.bytes.data() + impl.RecordStart(row));
}

ConversionError Table::NotANumber(std::size_t row, std::size_t field,
                                  const std::string& refusal) const {
  // Puts the row (from 1), the field name and the table under the conversion's refusal.
  return ConversionError(refusal + "\nEn la tabla " + impl_->name + " (" + ShowPath(impl_->path) +
                             "), fila " + std::to_string(row + 1) + ", campo " +
                             AnsiToUtf8(impl_->layout.fields[field].name) + ".",
                         impl_->Advice());
}

int32_t Table::Integer(std::size_t row, std::size_t field) const {
  // A plain whole number of nine digits at most fits 32 bits: read it as it is stored.
  const Impl& impl = Readable();
  if (field < impl.layout.fields.size() && impl.layout.fields[field].type != 'C') {
    // Nine characters hold at most 999999999 or -99999999, both inside 32 bits; "   12" in an N
    // field is viewed as "12" and parsed directly.
    if (const auto stored = StoredView(row, field); stored && stored->size() <= 9) {
      int32_t value = 0;
      std::from_chars(stored->data(), stored->data() + stored->size(), value);
      return value;
    }
  }
  // Longer or non-plain values, binary fields and text fields take the general path through the
  // field's text.
  const std::string text = Text(row, field);
  if (dbf::IsNumber(impl_->layout.fields[field].type)) {
    // WholeNumber refuses fractions and values beyond 32 bits.
    if (const auto value = dbf::WholeNumber(text)) return *value;
    throw NotANumber(row, field, "'" + text + "' no es un valor entero válido");
  }
  // A blank text field holds no number, as an empty number field does not.
  if (text.find_first_not_of(' ') == std::string::npos) return 0;
  try {
    return StrToInt(text);
  } catch (const ConversionError& error) {
    // StrToInt's own message is kept, with the table, row and field added.
    throw NotANumber(row, field, error.message());
  }
}

double Table::Real(std::size_t row, std::size_t field) const {
  const std::string text = Text(row, field);
  // Number fields give plain decimal, whose empty text RealNumber reads as 0.
  if (dbf::IsNumber(impl_->layout.fields[field].type)) {
    if (const auto value = dbf::RealNumber(text)) return *value;
  } else if (const std::string_view trimmed = Trim(text); !trimmed.empty()) {
    if (const auto value = dbf::RealNumber(trimmed)) return *value;
  }
  // Reached both by a number RealNumber refuses and by a blank or unusable text field.
  throw NotANumber(row, field, "'" + AnsiToUtf8(text) + "' no es un valor real válido");
}

}  // namespace tvb
