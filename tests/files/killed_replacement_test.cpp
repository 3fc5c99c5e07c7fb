// A replacement of tables killed before each of its file operations in turn, in
// another process, and the repair by the next run: the directory then holds the
// old set or the new one, whole, with no temporary and no journal. A repair
// killed at each of its own operations is repaired in turn by the run after.
// Under the platform's rules: on Windows a kill lets go of every hold at once,
// and an old table comes back while the new one is held.
#include <gtest/gtest.h>

#include "files/path_text.h"
#include "tables/table_set_journal.h"
#include "tests/files/table_directory_fixture.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/other_process.h"

namespace tvb {
namespace {

using testing::FileOperation;
using testing::HookedFileSystem;
using testing::Snapshot;
using testing::TempDir;

// A file system that kills the process just before its `at`-th operation.
HookedFileSystem KillingBefore(int at, int& seen) {
  return HookedFileSystem([at, &seen](const FileOperation&) {
    if (++seen == at) testing::KillThisProcess();
  });
}

// Arguments: directory, `at`. The replacement, killed before operation `at`;
// exits with 0 when it had fewer operations.
int ReplaceKilled(const std::vector<std::string>& args, testing::ParentLink&) {
  int seen = 0;
  HookedFileSystem fs = KillingBefore(std::stoi(args.at(1)), seen);
  testing::ReplaceWithNewSet(fs, PathFromUtf8(args.at(0)));
  return 0;
}
const testing::RoleRegistration kReplaceKilled("replace-killed", &ReplaceKilled);

// Arguments: directory, `at`. The repair of a run, killed before operation `at`;
// exits with 0 when it had fewer operations.
int RepairKilled(const std::vector<std::string>& args, testing::ParentLink&) {
  int seen = 0;
  HookedFileSystem fs = KillingBefore(std::stoi(args.at(1)), seen);
  RepairTableDirectory(fs, PathFromUtf8(args.at(0)));
  return 0;
}
const testing::RoleRegistration kRepairKilled("repair-killed", &RepairKilled);

// Runs `role` on `dir` killed before operation `at`; true when it was killed.
bool KilledAt(std::string_view role, const Path& dir, int at) {
  testing::OtherProcess process(role, {PathToUtf8(dir), std::to_string(at)});
  const testing::Ending ending = process.Wait();
  EXPECT_TRUE(ending.killed || ending.code == 0) << role << " failed at " << at;
  return ending.killed;
}

bool HasJournal(const Snapshot& files) { return files.contains(std::string(kJournalName)); }

// The old set in view, or the new one with the old one kept.
void ExpectOldOrNewSet(const Path& dir) {
  const Snapshot after = testing::InView(testing::TakeSnapshot(dir));
  EXPECT_TRUE(after == testing::kOldSet || after == testing::kNewSet)
      << ::testing::PrintToString(after);
  if (after == testing::kNewSet) {
    EXPECT_EQ(testing::KeptSet(dir), testing::OldTablesReplaced());
  }
}

TEST(KilledReplacementTest, TheNextRunFindsTheOldSetOrTheNewOne) {
  TempDir dir;
  int killed = 0;
  int with_journal = 0;
  int repairs_killed = 0;
  for (int at = 1;; ++at) {
    SCOPED_TRACE("replacement killed before operation " + std::to_string(at));
    testing::PutSet(dir.path(), testing::kOldSet);
    if (!KilledAt("replace-killed", dir.path(), at)) break;
    ++killed;
    const Snapshot left = testing::TakeSnapshot(dir.path());
    if (HasJournal(left)) {
      ++with_journal;
      // The repair killed in turn before each of its operations, from what the
      // killed replacement left; the run after that repairs for good.
      for (int repair_at = 1;; ++repair_at) {
        SCOPED_TRACE("repair killed before operation " + std::to_string(repair_at));
        testing::PutSet(dir.path(), left);
        if (!KilledAt("repair-killed", dir.path(), repair_at)) break;
        ++repairs_killed;
        RepairTableDirectory(RealFileSystem(), dir.path());
        ExpectOldOrNewSet(dir.path());
      }
      testing::PutSet(dir.path(), left);
    }
    RepairTableDirectory(RealFileSystem(), dir.path());
    ExpectOldOrNewSet(dir.path());
  }
  ExpectOldOrNewSet(dir.path());
  EXPECT_EQ(testing::InView(testing::TakeSnapshot(dir.path())), testing::kNewSet);  // not killed
  EXPECT_GT(killed, 20);
  EXPECT_GT(with_journal, 5);
  std::printf("replacements killed at %d moments (%d with a journal), repairs killed %d times\n",
              killed, with_journal, repairs_killed);
}

}  // namespace
}  // namespace tvb
