/*
 * Builds a dBase III table in memory and turns it into file bytes. The constructor turns each
 * field definition into a layout with its offset in the record. Append adds a blank record to one
 * buffer that holds all records back to back, and Set and SetNumber write into the last of them,
 * so Append must come before any Set. Header, Records and kFileEnd, or FileBytes in one piece,
 * give the file, and Text reads a field back through the same dbf::FieldText reading a file uses.
 */
#include "tables/table_builder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "tables/internal/field_value.h"
#include "text/ansi.h"
#include "text/error.h"

namespace tvb {
namespace {

// Number fields have fixed widths, so SetNumber refuses a value whose text is longer: 11
// characters for an integer, 20 with 4 decimals for a real.
constexpr std::size_t kIntegerWidth = 11;
constexpr std::size_t kRealWidth = 20;
constexpr int kRealDecimals = 4;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kMaxNameLength = 10;  // the 11th byte ends the name
constexpr char kVersionDbase3 = 0x03;
constexpr char kWindowsAnsiDriver = 0x03;
constexpr char kFieldListEnd = 0x0D;

}  // namespace

// The offset is left for the constructor to set. Both number kinds become 'N', and only a real
// sets decimals.
dbf::FieldLayout WrittenLayout(const FieldDef& field) {
  dbf::FieldLayout layout;
  layout.name = std::string(field.name);
  switch (field.kind) {
    case FieldKind::kText:
      layout.type = 'C';
      layout.length = static_cast<std::size_t>(field.width);
      break;
    case FieldKind::kInteger:
      layout.type = 'N';
      layout.length = kIntegerWidth;
      break;
    case FieldKind::kReal:
      layout.type = 'N';
      layout.length = kRealWidth;
      layout.decimals = kRealDecimals;
      break;
  }
  return layout;
}

namespace {

// A name of 1 to 10 characters and a text width of 1 to 254 are what a descriptor holds; breaking
// this is a fault in the definitions, hence std::logic_error rather than a user error.
void CheckDefinition(const TableDef& table, const FieldDef& field) {
  const bool name_fits = !field.name.empty() && field.name.size() <= kMaxNameLength;
  const bool width_fits =
      field.kind != FieldKind::kText || (field.width >= 1 && field.width <= 254);
  if (!name_fits || !width_fits) {
    throw std::logic_error("field " + std::string(field.name) + " of table " +
                           std::string(table.name) + " cannot be stored in a dBase III file");
  }
}

// A number as the field stores it, without padding, written into `buffer`;
// nullopt when it is not finite or too large for any field.
std::optional<std::string_view> NumberText(FieldKind kind, double value,
                                           std::span<char, 64> buffer) {
  // The 1e18 bound keeps std::llround within int64_t, and keeps every text well inside the 64-byte
  // buffer.
  if (!std::isfinite(value) || std::fabs(value) >= 1e18) return std::nullopt;
  char* const begin = buffer.data();
  char* const end = begin + buffer.size();
  const double whole = std::trunc(value);
  // Whole values skip the fixed conversion: 3.0 in a real field gives "3" then ".0000", so
  // "3.0000". In an integer field a fraction is rounded, so 2.6 gives "3".
  if (kind == FieldKind::kInteger || whole == value) {
    // A whole value, as most are (hours, sessions): its digits, and for a real
    // field the four zero decimals that the fixed notation would give.
    char* last = std::to_chars(begin, end, std::llround(value)).ptr;
    if (kind != FieldKind::kInteger) last = std::copy_n(".0000", 1 + kRealDecimals, last);
    return std::string_view(begin, static_cast<std::size_t>(last - begin));
  }
  // A real with a fraction keeps 4 decimals, rounded: 1.23456 gives "1.2346".
  const auto result = std::to_chars(begin, end, value, std::chars_format::fixed, kRealDecimals);
  std::string_view text(begin, static_cast<std::size_t>(result.ptr - begin));
  // A tiny negative value rounds to "-0.0000", which is plain zero.
  if (text.find_first_not_of("-0.") == std::string_view::npos && text[0] == '-') {
    text.remove_prefix(1);
  }
  return text;
}

// Used only for the error message: the shortest text that reads back to the same double, such as
// "1e+20".
std::string ShortestText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Writes `count` bytes lowest first into an `out` already long enough: 300 with count 2 gives 0x2C
// then 0x01.
void PutLittle(std::string& out, std::size_t at, uint64_t value, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// Offsets start at 1, after the deletion byte: a text field of width 10 then an integer lies at 1
// and 11, giving a record length of 22.
TableBuilder::TableBuilder(const TableDef& def) : def_(def) {
  for (const FieldDef& field : def.fields) {
    CheckDefinition(def, field);
    fields_.push_back(WrittenLayout(field));
    fields_.back().offset = record_length_;
    record_length_ += fields_.back().length;
  }
  // Both lengths go into two-byte header fields. HeaderLength depends on fields_, so this check
  // must follow the loop.
  if (record_length_ > 0xFFFF || HeaderLength() > 0xFFFF) {
    throw std::logic_error("table " + std::string(def.name) + " is too wide for a dBase III file");
  }
}

TableBuilder::TableBuilder(TableBuilder&&) noexcept = default;
TableBuilder::~TableBuilder() = default;

void TableBuilder::NotThisTable(TableField field) const {
  throw std::logic_error("field " + std::string(field.name()) + " of table " +
                         std::string(field.table->name) + " set in table " +
                         std::string(def_.name));
}

// The blank deletion byte marks the row live, and blank fields read back as empty text or an unset
// number.
void TableBuilder::Append() {
  std::memset(records_.Extend(record_length_), ' ', record_length_);
}

// The last record starts record_length_ bytes before the end of the buffer, and the field lies at
// its offset from there. `number` must match whether the field is a number kind, so a text can
// never be written into an 'N' field.
std::span<char> TableBuilder::LastRowField(std::size_t field, bool number) {
  if (records_.empty()) throw std::logic_error("a field was set before the first Append");
  if (field >= fields_.size()) throw std::out_of_range("no such field in the table");
  if ((def_.fields[field].kind != FieldKind::kText) != number) {
    throw std::logic_error("field " + fields_[field].name + " set with a value of another kind");
  }
  const std::size_t start = records_.size() - record_length_ + fields_[field].offset;
  return std::span<char>(records_.data() + start, fields_[field].length);
}

void TableBuilder::Set(std::size_t field, std::string_view ansi) {
  const std::span<char> bytes = LastRowField(field, false);
  // Longer text is cut, shorter is padded: "ABC" in a width of 5 gives "ABC  ".
  const std::size_t kept = std::min(ansi.size(), bytes.size());
  if (kept > 0) std::memcpy(bytes.data(), ansi.data(), kept);
  std::memset(bytes.data() + kept, ' ', bytes.size() - kept);
}

void TableBuilder::SetNumber(std::size_t field, double value) {
  const std::span<char> bytes = LastRowField(field, true);
  char buffer[64];
  const std::optional<std::string_view> text =
      NumberText(def_.fields[field].kind, value, std::span<char, 64>(buffer));
  // Too-large data is the user's problem, so this is a RecordValueError that names the table and
  // the field.
  if (!text || text->size() > bytes.size()) {
    throw RecordValueError("El valor " + ShortestText(value) + " no cabe en el campo " +
                               fields_[field].name + " de la tabla " + std::string(def_.name) + ".",
                           "Corrija ese registro en Brivo y vuelva a exportar.");
  }
  // Numbers are right-aligned: "3" in an integer field of width 11 is ten spaces then "3".
  const std::size_t padding = bytes.size() - text->size();
  std::memset(bytes.data(), ' ', padding);
  std::memcpy(bytes.data() + padding, text->data(), text->size());
}

// record_length_ is at least 1, so this never divides by zero.
std::size_t TableBuilder::RowCount() const { return records_.size() / record_length_; }

std::string TableBuilder::Text(std::size_t row, std::size_t field) const {
  if (row >= RowCount() || field >= fields_.size()) {
    throw std::out_of_range("no such row or field in the table being built");
  }
  const std::string_view record(records_.data() + row * record_length_, record_length_);
  return dbf::FieldText(fields_[field], record, dbf::BinaryLayout::kLittleEndian).value();
}

std::size_t TableBuilder::HeaderLength() const {
  // 32 header bytes, 32 per field descriptor, and 1 terminator: three fields give 129.
  return kHeaderSize + kDescriptorSize * fields_.size() + 1;
}

std::string TableBuilder::Header(std::chrono::year_month_day today) const {
  // The row count goes into a four-byte field at offset 4.
  if (RowCount() > 0xFFFFFFFF) {
    throw Error("La tabla " + std::string(def_.name) +
                " tendría más filas de las que caben en una "
                "tabla dBase.");
  }
  std::string header(HeaderLength(), '\0');
  header[0] = kVersionDbase3;
  // The year is stored as years since 1900, clamped so it fits in one byte.
  header[1] = static_cast<char>(std::clamp(static_cast<int>(today.year()) - 1900, 0, 255));
  header[2] = static_cast<char>(static_cast<unsigned>(today.month()));
  header[3] = static_cast<char>(static_cast<unsigned>(today.day()));
  PutLittle(header, 4, RowCount(), 4);
  PutLittle(header, 8, HeaderLength(), 2);
  PutLittle(header, 10, record_length_, 2);
  header[29] = kWindowsAnsiDriver;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const std::size_t at = kHeaderSize + kDescriptorSize * i;
    // The header starts zero-filled, so the bytes after a name of up to 10 characters stay zero
    // and end it; the type is at offset 11, the length at 16 and the decimals at 17.
    std::copy(fields_[i].name.begin(), fields_[i].name.end(), header.begin() + at);
    header[at + 11] = fields_[i].type;
    header[at + 16] = static_cast<char>(fields_[i].length);
    header[at + 17] = static_cast<char>(fields_[i].decimals);
  }
  header.back() = kFieldListEnd;
  return header;
}

std::string TableBuilder::FileBytes(std::chrono::year_month_day today) const {
  std::string bytes;
  // Reserves room for the header, the records and the one end-of-file byte.
  bytes.reserve(HeaderLength() + records_.size() + 1);  // one allocation, no doubling at the end
  bytes += Header(today);
  bytes += Records();
  bytes += kFileEnd;
  return bytes;
}

// system_clock counts from the Unix epoch in UTC, so flooring to days gives the UTC date, not the
// local one.
std::chrono::year_month_day Today() {
  return std::chrono::year_month_day(
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
}

}  // namespace tvb
