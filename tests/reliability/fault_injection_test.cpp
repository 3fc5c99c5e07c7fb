// Every create, write, sync, close, rename, link, hold, read and listing of an
// export, of an undo and of an import made to fail in turn, as a full disk or a failing
// device would: each time the run must end with the error, and the table
// directory and the document's directory (with an earlier result file) must be
// byte for byte as before.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "export/undo_run.h"
#include "import/page_from_tables.h"
#include "import/slots_record.h"
#include "tests/reliability/table_sets.h"
#include "tests/support/faulty_file_system.h"

namespace tvb {
namespace {

using testing::FailAt;
using testing::HookedFileSystem;
using testing::Snapshot;
using RunOn = std::function<void(FileSystem&)>;

struct Walk {
  int points = 0;
  int survived = 0;
  std::map<testing::Operation, int> by_kind;
};

std::vector<Snapshot> TakeSnapshots(const std::vector<Path>& dirs) {
  std::vector<Snapshot> snapshots;
  for (const Path& dir : dirs) snapshots.push_back(testing::TakeSnapshot(dir));
  return snapshots;
}

void Restore(const std::vector<Path>& dirs, const std::vector<Snapshot>& snapshots) {
  for (std::size_t i = 0; i < dirs.size(); ++i) testing::Restore(dirs[i], snapshots[i]);
}

// Runs `run` once cleanly to count the points, then once failing at each.
Walk WalkFaults(const RunOn& run, const std::vector<Path>& dirs) {
  const std::vector<Snapshot> before = TakeSnapshots(dirs);
  FailAt count(0);
  HookedFileSystem counting(std::ref(count));
  run(counting);
  Walk walk{count.seen(), 0, count.counts()};
  EXPECT_NE(TakeSnapshots(dirs), before) << "the clean run changed nothing";
  for (int n = 1; n <= walk.points; ++n) {
    Restore(dirs, before);
    FailAt fail(n);
    HookedFileSystem fs(std::ref(fail));
    std::string message;
    try {
      run(fs);
      ADD_FAILURE() << "fault " << n << ": the run succeeded";
    } catch (const Error& e) {
      // The cause, and the table or file the user knows: never a temporary.
      message = e.what();
      EXPECT_NE(message.find(fail.cause()), std::string::npos) << "fault " << n << ": " << message;
      EXPECT_EQ(message.find(kTemporarySuffix), std::string::npos)
          << "fault " << n << ": " << message;
      // What the run left as it was, and what to do about the cause.
      EXPECT_TRUE(e.outcome_told()) << "fault " << n << ": " << message;
      EXPECT_FALSE(e.advice().empty()) << "fault " << n << ": " << message;
    }
    const bool unchanged = TakeSnapshots(dirs) == before;
    // The message says the tables may be half changed exactly when they are.
    EXPECT_EQ(message.find("a medio cambiar") == std::string::npos, unchanged)
        << "fault " << n << ": " << message;
    EXPECT_TRUE(unchanged) << "fault " << n << " (" << fail.injected() << ") changed a directory";
    walk.survived += unchanged;
  }
  Restore(dirs, before);
  return walk;
}

// `run` on a file system that has no hard links.
RunOn WithoutHardLinks(RunOn run) {
  return [run](FileSystem& fs) {
    HookedFileSystem no_links([](const testing::FileOperation&) {}, fs, false);
    run(no_links);
  };
}

void Report(const char* what, const Walk& walk) {
  std::string kinds;
  for (const auto& [op, n] : walk.by_kind)
    kinds += " " + std::string(Name(op)) + " " + std::to_string(n);
  std::printf("%s: %d fault points (%s ), %d left everything as before\n", what, walk.points,
              kinds.c_str() + 1, walk.survived);
}

TEST(FaultInjectionTest, EveryFailingOperationOfARunLeavesEverythingAsBefore) {
  testing::TableSets sets;
  const Path tables = sets.tables();
  const Path docs = sets.result().parent_path();
  const testing::TempDir empty_dir;
  const Path empty = empty_dir.path();
  const RunOn export_over = [&](FileSystem& fs) {
    ExportarDocumento(fs, sets.new_document(), tables);
  };
  const RunOn export_into_empty = [&](FileSystem& fs) {
    ExportarDocumento(fs, sets.new_document(), empty);
  };
  const RunOn import = [&](FileSystem& fs) { ImportarDocumento(fs, sets.old_document(), tables); };
  const RunOn undo = [&](FileSystem& fs) { DeshacerExportacion(fs, tables); };
  // What an earlier import left beside the document, before the run.
  enum class Earlier {
    kNone,
    kResultAndPage,  // a result and a page of a few bytes, without a record
    kImport,         // a real import's result, page and record of its slots
  };
  const struct {
    const char* what;
    RunOn run;
    std::vector<Path> dirs;
    Earlier earlier;
  } cases[] = {
      {"export over an earlier set", export_over, {tables}, Earlier::kNone},
      {"export over an earlier set, without hard links",
       WithoutHardLinks(export_over),
       {tables},
       Earlier::kNone},
      {"export into an empty directory", export_into_empty, {empty}, Earlier::kNone},
      {"undo of an export", undo, {tables}, Earlier::kNone},
      {"undo of an export, without hard links", WithoutHardLinks(undo), {tables}, Earlier::kNone},
      {"import over an earlier result", import, {tables, docs}, Earlier::kResultAndPage},
      {"import over an earlier result, without hard links",
       WithoutHardLinks(import),
       {tables, docs},
       Earlier::kResultAndPage},
      // The earlier import left the record of its slots too: it is read, and
      // goes in place with the new result and page, or stays as it was.
      {"import over an earlier import", import, {tables, docs}, Earlier::kImport},
      {"import, first result", import, {tables, docs}, Earlier::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An undo finds the new set exported over the old one.
    testing::Restore(tables, sets.old_files());
    if (std::string_view(c.what).starts_with("undo")) {
      ExportarDocumento(RealFileSystem(), sets.new_document(), tables);
    }
    // An earlier import left its result and its timetables page: both stay as
    // they were, or both are new.
    if (c.earlier == Earlier::kImport) {
      ImportarDocumento(RealFileSystem(), sets.old_document(), tables);
    } else if (c.earlier == Earlier::kResultAndPage) {
      testing::WriteFile(sets.result(), "earlier result");
      testing::WriteFile(PagePathFor(sets.result()), "earlier page");
    }
    const Walk walk = WalkFaults(c.run, c.dirs);
    EXPECT_GT(walk.points, 5);
    EXPECT_EQ(walk.survived, walk.points);
    Report(c.what, walk);
    std::filesystem::remove(sets.result());
    std::filesystem::remove(SlotsRecordPathFor(sets.result()));
  }
  // Nothing a failed run left behind stops the next one.
  ExportarDocumento(RealFileSystem(), sets.new_document(), tables);
  EXPECT_EQ(sets.Seen(), testing::SetSeen::kNew);
  sets.ExpectTidy();
}

}  // namespace
}  // namespace tvb
