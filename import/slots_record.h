// The record of the slots a result document holds, kept beside it
// ("ResultadoToviraX.sesiones" beside "ResultadoToviraX.xml"), so that the next
// import of the same document learns what the result held without reading it as
// XML: a result is six times the chosen document, and reading it costs more than
// the rest of the import. The record carries the fingerprint of the result it
// describes (files/fingerprint.h) and is trusted only while the result is byte
// for byte that one; anything else (no record, another result, a record cut
// short or edited) sends the import back to reading the result itself.
//
// Layout, numbers little-endian: the line "TVB sesiones 1\n"; the result's size
// and hash (u64 each); the counts of texts, teachers and slots (u32 each); each
// text as its length (u16) and bytes, in the order of their codes; each teacher
// as the code of its employee key and its number of slots (u32 each); each slot
// as its six codes (u32 each); and the hash of everything before it (u64).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "files/fingerprint.h"
#include "import/result_slots.h"

namespace tvb {

struct SlotsRecord {
  Fingerprint result;  // of the result document described
  ResultSlots slots;
};

Path SlotsRecordPathFor(const Path& result);

// The record's bytes; the same slots and fingerprint give the same bytes.
std::string SlotsRecordBytes(const ResultSlots& slots, const Fingerprint& result);
// The record in `bytes`, or nullopt where they are no whole, sound record: a
// text longer than kLongestResultValue or named twice, a code or count out of
// range, bytes missing or left over, or a hash that does not match.
std::optional<SlotsRecord> ParseSlotsRecord(std::string_view bytes);

// The slots of the result at `result` as its record has them, where it has one
// that describes the result as it is now; else nullopt, also for a record that
// is damaged or too large to hold: it is only a shortcut. A file that the system
// cannot read (the record, or the result whose fingerprint is checked) is a
// FileError, as every failing read is.
std::optional<ResultSlots> ReadSlotsRecord(FileSystem& fs, const Path& result);

}  // namespace tvb
