#include "import/slots_record.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "import/earlier_result.h"

namespace tvb {
namespace {

constexpr std::string_view kHeading = "TVB sesiones 1\n";

// Writes the record's bytes, or only counts them: the record goes through the
// same steps twice, first to size it once (a large school's is megabytes), so
// that its layout is spelled out in one place.
class RecordWriter {
 public:
  // One that counts.
  RecordWriter() = default;
  // One that writes, into room for `size` bytes, which the one that counted gives.
  explicit RecordWriter(std::size_t size) : writing_(true) { bytes_.reserve(size); }

  void Bytes(std::string_view bytes) {
    counted_ += bytes.size();
    if (writing_) bytes_.append(bytes);
  }
  template <typename Number>
  void Put(Number number) {
    char bytes[sizeof(Number)];
    std::memcpy(bytes, &number, sizeof number);  // little-endian: files/fingerprint.cpp
    Bytes(std::string_view(bytes, sizeof bytes));
  }
  // The bytes counted, with the closing hash.
  std::size_t size() const { return counted_ + sizeof(std::uint64_t); }
  std::string Finish() {
    Put(FingerprintOf(bytes_).hash);
    return std::move(bytes_);
  }

 private:
  bool writing_ = false;
  std::size_t counted_ = 0;
  std::string bytes_;
};

// Reads the record front to back; every step fails, taking nothing, where the
// bytes run out.
class RecordCursor {
 public:
  explicit RecordCursor(std::string_view bytes) : rest_(bytes) {}
  bool Bytes(std::size_t count, std::string_view& bytes) {
    if (rest_.size() < count) return false;
    bytes = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return true;
  }
  template <typename Number>
  bool Take(Number& number) {
    std::string_view bytes;
    if (!Bytes(sizeof number, bytes)) return false;
    std::memcpy(&number, bytes.data(), sizeof number);
    return true;
  }
  // Whether `count` items of at least `each` bytes could still follow: a
  // count that cannot is refused before anything is sized by it.
  bool Fits(std::uint64_t count, std::size_t each) const { return count <= rest_.size() / each; }
  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

bool ReadTexts(RecordCursor& cursor, std::uint32_t count, ResultSlots& slots) {
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint16_t length;
    std::string_view text;
    if (!cursor.Take(length) || length > kLongestResultValue || !cursor.Bytes(length, text) ||
        !slots.AddText(text)) {
      return false;
    }
  }
  return true;
}

bool ReadTimetable(RecordCursor& cursor, std::uint32_t teachers, std::uint32_t slot_count,
                   ResultSlots& slots) {
  const std::size_t texts = slots.TextCount();
  slots.Reserve(slot_count);  // no more than the bytes left hold: see Fits()
  std::uint64_t slots_left = slot_count;
  for (std::uint32_t teacher = 0; teacher < teachers; ++teacher) {
    std::uint32_t employee, count;
    if (!cursor.Take(employee) || !cursor.Take(count) || employee >= texts || count > slots_left) {
      return false;
    }
    slots_left -= count;
    slots.AddTeacherCode(employee);
    for (std::uint32_t slot = 0; slot < count; ++slot) {
      ResultSlots::Values values;
      for (ResultSlots::Code& code : values) {
        if (!cursor.Take(code) || code >= texts) return false;
      }
      slots.AddSlotCodes(values);
    }
  }
  return slots_left == 0;
}

}  // namespace

Path SlotsRecordPathFor(const Path& result) {
  Path record = result;
  record.replace_extension(".sesiones");
  if (record == result) record += ".sesiones";
  return record;
}

namespace {

// The record but for its closing hash.
void WriteRecord(const ResultSlots& slots, const Fingerprint& result, RecordWriter& out) {
  out.Bytes(kHeading);
  out.Put(result.size);
  out.Put(result.hash);
  out.Put(static_cast<std::uint32_t>(slots.TextCount()));
  out.Put(static_cast<std::uint32_t>(slots.teachers().size()));
  out.Put(static_cast<std::uint32_t>(slots.slots().size()));
  for (ResultSlots::Code code = 0; code < slots.TextCount(); ++code) {
    const std::string_view text = slots.Text(code);
    out.Put(static_cast<std::uint16_t>(text.size()));
    out.Bytes(text);
  }
  // Slots follow their teachers in order: each teacher's run of them.
  const std::vector<ResultSlots::Slot>& all = slots.slots();
  std::size_t next = 0;
  for (std::size_t teacher = 0; teacher < slots.teachers().size(); ++teacher) {
    std::size_t end = next;
    while (end < all.size() && all[end].teacher == teacher) ++end;
    out.Put(slots.teachers()[teacher]);
    out.Put(static_cast<std::uint32_t>(end - next));
    for (; next < end; ++next) {
      for (const ResultSlots::Code code : all[next].values) out.Put(code);
    }
  }
}

}  // namespace

std::string SlotsRecordBytes(const ResultSlots& slots, const Fingerprint& result) {
  RecordWriter counter;
  WriteRecord(slots, result, counter);
  RecordWriter out(counter.size());
  WriteRecord(slots, result, out);
  return out.Finish();
}

std::optional<SlotsRecord> ParseSlotsRecord(std::string_view bytes) {
  constexpr std::size_t kHash = sizeof(std::uint64_t);
  if (!bytes.starts_with(kHeading) || bytes.size() < kHeading.size() + kHash) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - kHash);
  std::uint64_t hash;
  std::memcpy(&hash, bytes.data() + body.size(), kHash);
  if (FingerprintOf(body).hash != hash) return std::nullopt;

  RecordCursor cursor(body.substr(kHeading.size()));
  SlotsRecord record;
  std::uint32_t texts, teachers, slots;
  if (!cursor.Take(record.result.size) || !cursor.Take(record.result.hash) || !cursor.Take(texts) ||
      !cursor.Take(teachers) || !cursor.Take(slots) || !cursor.Fits(texts, sizeof(std::uint16_t)) ||
      !cursor.Fits(std::uint64_t{teachers} + std::uint64_t{slots} * 3, 2 * sizeof(std::uint32_t))) {
    return std::nullopt;
  }
  if (!ReadTexts(cursor, texts, record.slots) ||
      !ReadTimetable(cursor, teachers, slots, record.slots) || !cursor.AtEnd()) {
    return std::nullopt;
  }
  return record;
}

std::optional<ResultSlots> ReadSlotsRecord(FileSystem& fs, const Path& result) {
  const Path path = SlotsRecordPathFor(result);
  if (!fs.Exists(path)) return std::nullopt;
  std::optional<SlotsRecord> record;
  try {
    record = ParseSlotsRecord(fs.ReadBytes(path).view());
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (!record || FingerprintOfFile(fs, result) != record->result) return std::nullopt;
  return std::move(record->slots);
}

}  // namespace tvb
