// The tool's own list files on arbitrary bytes: the replacement's journal
// (TRANSVB.JOURNAL) and the kept set's list (TRANSVB.ANTERIOR/CONJUNTO), which
// share one reader and one writer. Whatever reads as entries is a whole file, and
// writing the entries back gives the same bytes; a journal never reads as a kept
// list. Then the bytes are left as a journal in an empty table directory and the
// next run's undoing follows it: only tvb::Error may come out, and a journal
// that was followed, or was not whole, is gone.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "fuzz/scratch.h"
#include "tables/kept_set.h"
#include "tables/table_set_journal.h"
#include "text/error.h"

namespace {

void ReadBoth(std::string_view text) {
  const auto moves = tvb::ParseJournal(text);
  const auto kept = tvb::ParseKeptList(text);
  if (moves && kept) tvb::fuzz::Broken("a file reads as a journal and as a kept list");
  if (moves && (!tvb::IsWholeJournal(text) || tvb::FormatJournal(*moves) != text)) {
    tvb::fuzz::Broken("a journal does not write back as it was read");
  }
  if (kept && tvb::FormatKeptList(*kept) != text) {
    tvb::fuzz::Broken("a kept list does not write back as it was read");
  }
}

void Undo(std::string_view text) {
  static const tvb::fuzz::ScratchDir dir;
  tvb::fuzz::EmptyDirectory(dir.path());
  tvb::fuzz::WriteBytes(dir / std::string(tvb::kJournalName), text);
  try {
    tvb::UndoInterruptedReplace(tvb::RealFileSystem(), dir.path());
  } catch (const tvb::Error&) {
    return;
  }
  if (std::filesystem::exists(dir / std::string(tvb::kJournalName))) {
    tvb::fuzz::Broken("the journal stayed after its undoing");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ReadBoth(text);
  Undo(text);
  return 0;
}
