// Replacing files under the rules of the platform: a set of tables put in place
// over old files (in other letter case, with an index, where none was), over and
// over; a replacement stopped by a table that another program has open; a file
// replaced whole over one that no one has open, and over one that another
// program has open.
#include <gtest/gtest.h>

#include <functional>

#include "files/file_system.h"
#include "tables/table.h"
#include "tables/table_set_journal.h"
#include "tests/files/table_directory_fixture.h"
#include "tests/support/other_process.h"
#include "tests/support/test_helpers.h"

namespace tvb {
namespace {

using testing::Holder;
using testing::Snapshot;
using testing::TempDir;

using testing::kWindows;

TEST(ReplacementTest, ANewSetTakesThePlaceOfTheOldOneTimeAfterTime) {
  TempDir dir;
  FileSystem& fs = RealFileSystem();
  testing::PutSet(dir.path(), testing::kOldSet);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    {
      TableSetWriter writer(fs, dir.path(), testing::kReplaced);
      writer.Replace(testing::NewTables());
      // In place before the writer lets go of the old files; another run's
      // repair meanwhile leaves everything as it is.
      for (const auto& [name, bytes] : testing::kNewSet) {
        EXPECT_EQ(fs.ReadAll(dir / name), bytes) << name;
      }
      RepairTableDirectory(fs, dir.path());
    }
    EXPECT_EQ(testing::InView(testing::TakeSnapshot(dir.path())), testing::kNewSet);
    EXPECT_EQ(testing::KeptSet(dir.path()), testing::OldTablesReplaced());
    // The next round starts again from old tables under other letter case and
    // an index.
    testing::PutSet(dir.path(), testing::kOldSet);
  }
}

TEST(ReplacementTest, ATableThatAnotherProgramHasOpenStopsTheReplacementBeforeAnyChange) {
  FileSystem& fs = RealFileSystem();
  const struct {
    const char* file;
    Holder holder;
    const char* table;
  } cases[] = {
      {"PROFT.DBF", Holder::kAnotherProgram, "PROFT"},
      {"asigt.mdx", Holder::kThisTool, "ASIGT"},
      {"cursost.dbf", Holder::kReader, "CURSOST"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.holder == Holder::kReader && !kWindows) continue;  // a POSIX reader takes no lock
    TempDir dir;
    testing::PutSet(dir.path(), testing::kOldSet);
    {
      const testing::HoldingProcess other(dir / c.file, c.holder);
      try {
        testing::ReplaceWithNewSet(fs, dir.path());
        ADD_FAILURE() << "replaced";
      } catch (const FileBusyError& e) {
        EXPECT_STREQ(e.what(), TableInUse(c.table, dir / c.file).what());
      }
    }
    // Read once the other process has let go: what it holds, nothing else reads.
    EXPECT_EQ(testing::TakeSnapshot(dir.path()), testing::kOldSet);
  }
}

// A file replaced whole (the result document, the ini file) is not held while
// it is in place. On Windows a file that another program has open cannot be
// moved aside, so it is not replaced and the error says why; a POSIX program's
// lock does not stop a rename.
TEST(ReplacementTest, AFileReplacedWholeOverOneThatAnotherProgramHasOpen) {
  FileSystem& fs = RealFileSystem();
  TempDir dir;
  const Path target = dir / "resultado.xml";
  testing::WriteFile(target, "anterior");
  {
    const testing::HoldingProcess other(target, Holder::kAnotherProgram);
    try {
      WriteFileAtomically(fs, target, "nuevo");
      EXPECT_FALSE(kWindows) << "replaced a file another program has open";
    } catch (const FileError& e) {
      EXPECT_TRUE(kWindows) << e.what();
      EXPECT_EQ(std::string(e.what()), "No se pudo guardar " + ShowPath(target) +
                                           ": está en uso por otro programa.\nCiérrelo en el "
                                           "programa que lo tenga abierto y vuelva a "
                                           "intentarlo.");
    }
  }
  const Snapshot expected = {{"resultado.xml", kWindows ? "anterior" : "nuevo"}};
  EXPECT_EQ(testing::TakeSnapshot(dir.path()), expected);
  WriteFileAtomically(fs, target, "otra vez");
  EXPECT_EQ(testing::TakeSnapshot(dir.path()), (Snapshot{{"resultado.xml", "otra vez"}}));
}

}  // namespace
}  // namespace tvb
