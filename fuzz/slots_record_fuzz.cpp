// Reading the record of a result's slots from arbitrary bytes, as an import does
// before it compares. The record is refused or read whole; one read is written
// back byte for byte. Most inputs would fail at the closing hash, so each is also
// tried with its hash worked out again, to reach the layout behind it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "files/fingerprint.h"
#include "fuzz/scratch.h"
#include "import/slots_record.h"

namespace {

void CheckRoundTrip(std::string_view bytes) {
  const std::optional<tvb::SlotsRecord> record = tvb::ParseSlotsRecord(bytes);
  if (!record) return;
  if (tvb::SlotsRecordBytes(record->slots, record->result) != bytes) {
    tvb::fuzz::Broken("a record read back is not written back the same");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckRoundTrip(bytes);
  std::string sealed(bytes);
  const std::uint64_t hash = tvb::FingerprintOf(sealed).hash;
  char hash_bytes[sizeof hash];
  std::memcpy(hash_bytes, &hash, sizeof hash);
  sealed.append(hash_bytes, sizeof hash_bytes);
  CheckRoundTrip(sealed);
  return 0;
}
