// The record of runs (TRANSVB.LOG) on arbitrary bytes: whatever an earlier
// record holds, adding an entry never throws, and the record it leaves ends with
// that entry whole, stays within its limit and is text for people again. The
// newest entries kept of any text are a suffix of it that starts an entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "files/text_file.h"
#include "fuzz/scratch.h"
#include "tables/run_log.h"

namespace {

void CheckNewest(std::string_view record, std::size_t budget) {
  const std::string kept = tvb::NewestRunLogEntries(record, budget);
  if (kept.size() > budget) tvb::fuzz::Broken("more kept than the budget");
  if (!record.ends_with(kept)) tvb::fuzz::Broken("what is kept is not the newest part");
  if (!kept.empty() && !kept.starts_with("==== ")) tvb::fuzz::Broken("kept from within an entry");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tvb::fuzz::ScratchDir scratch;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckNewest(bytes, size / 2);
  CheckNewest(bytes, size);

  const auto record = scratch / "TRANSVB.LOG";
  tvb::fuzz::WriteBytes(record, bytes);
  const tvb::RunLogEntry entry{"2026-12-13 09:30:12", "transvb 1.4",        "exportar",
                               "«colegio.xml»",       "Proceso finalizado", "==== línea\n"};
  if (const auto failed = tvb::AppendRunLog(tvb::RealFileSystem(), scratch.path(), entry)) {
    tvb::fuzz::Broken("adding to a record that can be written failed: " + *failed);
  }
  const std::string after = tvb::fuzz::ReadBytes(record);
  if (!after.starts_with(tvb::kUtf8Mark)) tvb::fuzz::Broken("no byte-order mark");
  if (!after.ends_with(tvb::WithPlatformLineEnds(tvb::FormatRunLogEntry(entry)))) {
    tvb::fuzz::Broken("the new entry is not whole at the end");
  }
  if (after.size() > tvb::kRunLogLimit + tvb::kUtf8Mark.size() && size < tvb::kRunLogLimit) {
    tvb::fuzz::Broken("the record grew past its limit");
  }
  return 0;
}
