// An export, or an undo, killed (SIGKILL, TerminateProcess) at random moments
// (fixed seed): just before any of its file operations, or half way through a
// write. After each kill every table file reads whole; the next run (an import,
// or an export that fails in a step) finds the old set or the new one, never a
// mix, and leaves no temporary file or journal behind.
//
// What the timetabling program would find right after a kill, before any later
// run, depends on how long the run spends between the first table replaced and
// the last: the export killed at a random time (the first file operation after
// a moment drawn uniformly over a whole run) measures it. TVB_CRASH_KILLS sets
// how many of those kills the test makes (300 by default, to keep the test
// short; the published figures come from 1,000).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "export/undo_run.h"
#include "files/environment.h"
#include "files/path_text.h"
#include "tests/reliability/table_sets.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/other_process.h"
#include "text/ansi.h"

namespace tvb {
namespace {

using testing::FileOperation;
using testing::HookedFileSystem;
using testing::Operation;
using testing::SetSeen;

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 200;
constexpr int kTimedKills = 300;     // TVB_CRASH_KILLS=1000 gives the published figures
constexpr int kTornScale = 1000000;  // the share of a torn write, in millionths

enum class Killed { kExport, kUndo };

// Runs the killed process's run on `fs`: the export of `document` into `tables`,
// or the undo of the last export there.
void RunKilled(Killed run, FileSystem& fs, const Path& document, const Path& tables) {
  if (run == Killed::kUndo) {
    DeshacerExportacion(fs, tables);
  } else {
    ExportarDocumento(fs, document, tables);
  }
}

// Arguments: "export" or "undo", document, tables, `at`, `torn` in millionths,
// `after` in microseconds. Runs the export or the undo and kills itself just
// before its `at`-th file operation, or, when `at` is 0, before its first file
// operation `after` microseconds or more after the run began; or after the run
// when it has fewer. Dying in a write, it first puts the share `torn` of the
// bytes on disk. A run that ends writes how long it took, in microseconds, to
// the file `timing` when one is given.
int RunKilledRole(const std::vector<std::string>& args, testing::ParentLink&) {
  const Killed run = args.at(0) == "undo" ? Killed::kUndo : Killed::kExport;
  const int at = std::stoi(args.at(3));
  const double torn = static_cast<double>(std::stoi(args.at(4))) / kTornScale;
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + std::chrono::microseconds(std::stoll(args.at(5)));
  int seen = 0;
  HookedFileSystem fs([&](const FileOperation& op) {
    if (at > 0 ? ++seen < at : Clock::now() < deadline) return;
    if (op.op == Operation::kWrite && torn > 0) {
      op.file->Write(op.bytes.substr(0, static_cast<std::size_t>(op.bytes.size() * torn)));
      op.file->Sync();
    }
    testing::KillThisProcess();
  });
  try {
    RunKilled(run, fs, PathFromUtf8(args.at(1)), PathFromUtf8(args.at(2)));
  } catch (...) {
    // Whatever happened, the process dies below as a killed one would.
  }
  if (!args.at(6).empty()) {
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    testing::WriteFile(PathFromUtf8(args.at(6)), std::to_string(took.count()));
  }
  testing::KillThisProcess();
}
const testing::RoleRegistration kRunKilled("run-killed", &RunKilledRole);

struct KillPoint {
  int at = 0;              // the file operation; 0: by time
  double torn = 0;         // the share of a write that reaches the disk
  long long after_us = 0;  // by time: the moment, in microseconds into the run
};

void KilledRun(Killed run, const testing::TableSets& sets, const KillPoint& kill,
               const std::string& timing = "") {
  testing::OtherProcess process(
      "run-killed", {run == Killed::kUndo ? "undo" : "export", PathToUtf8(sets.new_document()),
                     PathToUtf8(sets.tables()), std::to_string(kill.at),
                     std::to_string(static_cast<int>(kill.torn * kTornScale)),
                     std::to_string(kill.after_us), timing});
  const testing::Ending ending = process.Wait();
  ASSERT_TRUE(ending.killed) << ending.code;
}

// The bytes of table `name` in `set`, its file found without regard to letter case.
std::string TableIn(const testing::Snapshot& set, std::string_view name) {
  for (const auto& [file, bytes] : set) {
    if (AsciiUpper(file) == std::string(name) + ".DBF") return bytes;
  }
  return "";
}

// The directory as each kind of run finds it: the old set, or (to undo) the new
// set exported over the old one, with the old one kept.
void Prepare(Killed run, const testing::TableSets& sets) {
  testing::Restore(sets.tables(), sets.old_files());
  if (run == Killed::kUndo) ExportarDocumento(RealFileSystem(), sets.new_document(), sets.tables());
}

// How long a whole run takes in a process of its own, as the killed ones run:
// the longest of three, in microseconds.
long long WholeRunInAProcess(Killed run, const testing::TableSets& sets) {
  const Path timing = sets.new_document().parent_path() / "took.txt";
  long long longest = 0;
  for (int i = 0; i < 3; ++i) {
    Prepare(run, sets);
    KilledRun(run, sets, {0, 0, 1LL << 40}, PathToUtf8(timing));
    longest = std::max(longest, std::stoll(testing::ReadFile(timing)));
  }
  Prepare(run, sets);
  return longest;
}

// The file operations of a whole run.
int CountOperations(Killed run, const testing::TableSets& sets) {
  Prepare(run, sets);
  int operations = 0;
  HookedFileSystem fs([&](const FileOperation&) { ++operations; });
  RunKilled(run, fs, sets.new_document(), sets.tables());
  Prepare(run, sets);
  return operations;
}

// The next run after a kill; both kinds begin by repairing the directory.
void NextRun(const testing::TableSets& sets, int run, const Path& failing_export) {
  try {
    if (run % 2 == 0) {
      ImportarDocumento(RealFileSystem(), sets.old_document(), sets.tables());
      return;
    }
    ExportarDocumento(RealFileSystem(), failing_export, sets.tables());
    ADD_FAILURE() << "the export of a document with a bad value succeeded";
  } catch (const Error& e) {
    if (run % 2 == 0) ADD_FAILURE() << "the import failed: " << e.what();
  }
}

// How often each set was seen right after the kill and after the next run.
struct Tally {
  int killed[3] = {};
  int next[3] = {};
};

// Kills `run` at each of `kills` and checks the directory after each.
Tally KillRuns(Killed run, const testing::TableSets& sets, const std::vector<KillPoint>& kills) {
  const Path failing_export = sets.new_document().parent_path() / "mal.xml";
  testing::WriteFile(failing_export, testing::School("C", "mucho"));
  Tally tally;
  for (std::size_t i = 0; i < kills.size(); ++i) {
    Prepare(run, sets);
    const SetSeen before = sets.Seen();
    KilledRun(run, sets, kills[i]);
    SCOPED_TRACE("run " + std::to_string(i) + ", killed before operation " +
                 std::to_string(kills[i].at) + " or after " + std::to_string(kills[i].after_us) +
                 " us");
    testing::ExpectWholeTables(sets.tables());
    ++tally.killed[static_cast<int>(sets.Seen())];
    NextRun(sets, static_cast<int>(i), failing_export);
    const SetSeen seen = sets.Seen();
    ++tally.next[static_cast<int>(seen)];
    EXPECT_NE(seen, SetSeen::kMixed);
    sets.ExpectTidy();
    // What the undo found is there again, or what it put back.
    if (run == Killed::kUndo) {
      EXPECT_TRUE(seen == before || seen == SetSeen::kOld);
    }
  }
  return tally;
}

void Print(const char* what, std::size_t kills, const Tally& t) {
  std::printf(
      "%zu %s: right after the kill old set %d, new set %d, mixed %d; "
      "after the next run old set %d, new set %d, mixed %d\n",
      kills, what, t.killed[0], t.killed[1], t.killed[2], t.next[0], t.next[1], t.next[2]);
}

// A kill loses nothing that reached the kernel, synced or not; in memory, where
// syncing costs nothing, the runs are many times faster.
std::filesystem::path Base() {
  return std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                   : std::filesystem::temp_directory_path();
}

// Kills at every kind of moment: before a file operation drawn uniformly, half
// of them half way through a write.
std::vector<KillPoint> AtOperations(int operations, int runs) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> moment(1, operations + 1);
  std::uniform_real_distribution<double> share(0.0, 1.0);
  std::vector<KillPoint> kills;
  for (int run = 0; run < runs; ++run) {
    KillPoint kill;
    kill.at = moment(random);
    kill.torn = share(random) < 0.5 ? share(random) : 0.0;
    kills.push_back(kill);
  }
  return kills;
}

TEST(CrashSafetyTest, AKilledExportLeavesTheOldSetOrTheNewOne) {
  testing::TableSets sets(Base());
  for (const TableDef* def : tables::kExportTables) {
    ASSERT_NE(TableIn(sets.old_set(), def->name), TableIn(sets.new_set(), def->name)) << def->name;
  }
  const int operations = CountOperations(Killed::kExport, sets);
  const Tally tally = KillRuns(Killed::kExport, sets, AtOperations(operations, kRuns));
  Print(
      ("exports killed before one of their " + std::to_string(operations + 1) + " file operations")
          .c_str(),
      kRuns, tally);
  EXPECT_EQ(tally.next[2], 0);
}

TEST(CrashSafetyTest, AKilledUndoLeavesTheSetItFoundOrTheOneItPutBack) {
  testing::TableSets sets(Base());
  const int operations = CountOperations(Killed::kUndo, sets);
  const Tally tally = KillRuns(Killed::kUndo, sets, AtOperations(operations, kRuns));
  Print(("undos killed before one of their " + std::to_string(operations + 1) + " file operations")
            .c_str(),
        kRuns, tally);
  EXPECT_EQ(tally.next[2], 0);
}

// Right after a kill at a random time the timetabling program seldom finds a
// mixed set: the tables are replaced back to back.
TEST(CrashSafetyTest, AnExportKilledAtARandomTimeSeldomLeavesAMixedSetInView) {
  const std::optional<std::string> wanted = EnvironmentVariable("TVB_CRASH_KILLS");
  const int kills = wanted && !wanted->empty() ? std::stoi(*wanted) : kTimedKills;
  testing::TableSets sets(Base());
  const long long whole_run = WholeRunInAProcess(Killed::kExport, sets);
  std::mt19937 random(20261212);
  std::uniform_int_distribution<long long> moment(0, whole_run);
  std::vector<KillPoint> points;
  for (int i = 0; i < kills; ++i) points.push_back({0, 0, moment(random)});
  const Tally tally = KillRuns(Killed::kExport, sets, points);
  Print(
      ("exports killed at a random time in a run of " + std::to_string(whole_run) + " us").c_str(),
      points.size(), tally);
  EXPECT_EQ(tally.next[2], 0);
}

}  // namespace
}  // namespace tvb
