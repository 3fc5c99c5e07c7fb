// Things that are no regular files among the tables: a folder, a named pipe, a
// link to an endless device under a table's name are found at once, never read
// nor waited on, and named in the error; under the name of a temporary they are
// left alone by the clean-up, which removes only the temporaries that the tool
// makes, and only while it holds them.
#include "tests/support/odd_files.h"

#include <gtest/gtest.h>

#include <functional>

#include "files/file_system.h"
#include "files/path_text.h"
#include "tables/table.h"
#include "tables/table_set_writer.h"
#include "tests/support/directory_snapshot.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_helpers.h"

namespace tvb {
namespace {

using testing::ErrorOf;
using testing::Snapshot;
using testing::TempDir;

// What to do about something odd under a file's name.
constexpr std::string_view kRename =
    "Cámbiele el nombre a lo que hay bajo ese nombre y vuelva a intentarlo; si no sabe qué es, "
    "avise al responsable de informática.";

TEST(OddFilesTest, NothingButARegularFileIsReadOrHeld) {
  FileSystem& fs = RealFileSystem();
  for (const testing::OddFile& odd : testing::OddFiles()) {
    SCOPED_TRACE(odd.what);
    TempDir dir;
    const Path path = dir / "soluc.dbf";
    odd.make(path);
    const std::string refused =
        "No se pudo abrir " + ShowPath(path) + ": " + odd.cause + ".\n" + std::string(kRename);
    EXPECT_FALSE(fs.Exists(path));
    EXPECT_FALSE(fs.IsHeld(path));
    EXPECT_EQ(ErrorOf<NotARegularFileError>([&] { fs.ReadAll(path); }), refused);
    EXPECT_EQ(ErrorOf<NotARegularFileError>([&] { fs.Hold(path); }), refused);
    EXPECT_EQ(ErrorOf<NotARegularFileError>([&] { Table::Open(fs, dir.path(), "SOLUC"); }),
              "La tabla SOLUC no se puede usar: " + ShowPath(path) + " " + odd.cause + ".\n" +
                  std::string(kRename));
  }
}

TEST(OddFilesTest, AnOddFileAmongTheTablesToReplaceStopsTheReplacementBeforeAnyChange) {
  FileSystem& fs = RealFileSystem();
  for (const testing::OddFile& odd : testing::OddFiles()) {
    SCOPED_TRACE(odd.what);
    TempDir dir;
    testing::WriteFile(dir / "PROFT.DBF", "old PROFT");
    testing::WriteFile(dir / "ASIGT.DBF", "old ASIGT");
    odd.make(dir / "proft.mdx");
    const Snapshot before = testing::TakeSnapshot(dir.path());
    EXPECT_EQ(ErrorOf<NotARegularFileError>([&] {
                TableSetWriter writer(fs, dir.path(), {"ASIGT", "PROFT"});
                writer.Replace({{"ASIGT", {"new ASIGT"}}, {"PROFT", {"new PROFT"}}});
              }),
              "La tabla PROFT no se puede usar: " + ShowPath(dir / "proft.mdx") + " " + odd.cause +
                  ".\n" + std::string(kRename));
    EXPECT_EQ(testing::TakeSnapshot(dir.path()), before);
  }
}

// The clean-up removes what a killed replacement left of the tables' own files,
// under the names it makes; everything else stays, whatever it is.
TEST(OddFilesTest, TheCleanUpRemovesOnlyTheTemporariesOfTheTables) {
  FileSystem& fs = RealFileSystem();
  TempDir dir;
  const char* const removed[] = {
      "ASIGNOMT.DBF.1234-56.tvbtmp",  // a new table
      "asigt.mdx.1234-57.tvbtmp",     // an index set aside
      "cursost.dbf.1-0.tvbtmp",       // an old table under other letter case
  };
  const char* const kept[] = {
      "SOLUC.DBF.1234-58.tvbtmp",  // not a table that a replacement writes
      "notas.txt.1234-59.tvbtmp",
      "ASIGT.DBF.tvbtmp",  // not a name the tool makes
      "ASIGT.DBF.12a-3.tvbtmp",
      "ASIGT.DBF.12-.tvbtmp",
      "ASIGT.DBF.1234-60.tmp",
      "Vestrano.ini.1234-61.tvbtmp",
      "ASIGT.DBF",
  };
  for (const char* name : removed) testing::WriteFile(dir / name, "left by a killed run");
  for (const char* name : kept) testing::WriteFile(dir / name, "not the tool's to remove");
  // Odd things under names that the tool makes: not its files, and no hang.
  Snapshot odd_ones;
  int n = 0;
  for (const testing::OddFile& odd : testing::OddFiles()) {
    const std::string name = "PROFT.DBF.99-" + std::to_string(++n) + ".tvbtmp";
    odd.make(dir / name);
    odd_ones[name] = std::string(testing::kNoRegularFile);
  }
  const Snapshot before = testing::TakeSnapshot(dir.path());
  RepairTableDirectory(fs, dir.path());
  Snapshot expected = before;
  for (const char* name : removed) expected.erase(name);
  EXPECT_EQ(testing::TakeSnapshot(dir.path()), expected);
  for (const auto& [name, what] : odd_ones) EXPECT_EQ(expected.at(name), what);
}

TEST(OddFilesTest, TemporaryNamesAreToldFromOthers) {
  const struct {
    const char* name;
    std::optional<std::string> target;
  } cases[] = {
      {"ASIGT.DBF.12-345.tvbtmp", "ASIGT.DBF"},
      {"asigt.mdx.0-0.tvbtmp", "asigt.mdx"},
      {"Vestrano.ini.7-1.tvbtmp", "Vestrano.ini"},
      {"a.b.c.1-2.tvbtmp", "a.b.c"},
      {"ASIGT.DBF.tvbtmp", std::nullopt},
      {".1-2.tvbtmp", std::nullopt},
      {"ASIGT.DBF.1-2", std::nullopt},
      {"ASIGT.DBF.-2.tvbtmp", std::nullopt},
      {"ASIGT.DBF.1--2.tvbtmp", std::nullopt},
      {"ASIGT.DBF.1-2-3.tvbtmp", std::nullopt},
      {"ASIGT.DBF.1 -2.tvbtmp", std::nullopt},
      {"ASIGT.DBF.1-2.TVBTMP", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TemporaryTarget(c.name), c.target) << c.name;
  // Every name the tool makes is one.
  const Path target = PathIn(PathFromUtf8("C:/VTEMP"), "ASIGNOMT.DBF");
  const Path made = TemporaryPathFor(target);
  EXPECT_EQ(TemporaryTarget(FileNameUtf8(made)), "ASIGNOMT.DBF") << PathToUtf8(made);
  EXPECT_EQ(ShowFile(made), ShowPath(target));
}

}  // namespace
}  // namespace tvb
