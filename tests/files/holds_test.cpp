// Holds between this tool and a second process, both ways. A table that another
// process has open is "en uso", with the table named; what this tool holds (an
// open table, the tables a replacement is about to change, a new file being
// written) another program cannot open for writing, nor another run hold. A
// replacement holds each new table from its creation until it is in place, so
// another run's clean-up never takes one away.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "files/file_system.h"
#include "files/path_text.h"
#include "tables/table.h"
#include "tables/table_builder.h"
#include "tables/table_set.h"
#include "tables/table_set_writer.h"
#include "tests/files/table_directory_fixture.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_helpers.h"

namespace tvb {
namespace {

using testing::Holder;
using testing::TempDir;

using testing::kWindows;
constexpr auto ErrorOf = testing::ErrorOf<FileBusyError>;

std::string OneTeacher() {
  TableBuilder proft(tables::kProft);
  proft.Append();
  proft.Set(0, "MGA");
  return proft.FileBytes(std::chrono::year(2024) / 9 / 2);
}

struct HolderCase {
  const char* what;
  Holder holder;
  bool keeps_this_tool_out;
};

// A program that only reads keeps this tool out on Windows, where its share
// mode does not let the file be renamed; a POSIX reader takes no lock.
constexpr HolderCase kHolders[] = {
    {"another program", Holder::kAnotherProgram, true},
    {"a program that reads", Holder::kReader, kWindows},
    {"another run of this tool", Holder::kThisTool, true},
};

TEST(HoldsTest, ATableThatAnotherProcessHasOpenIsInUse) {
  FileSystem& fs = RealFileSystem();
  for (const HolderCase& c : kHolders) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const Path file = dir / "proft.dbf";
    testing::WriteFile(file, OneTeacher());
    {
      const testing::HoldingProcess other(file, c.holder);
      if (c.keeps_this_tool_out) {
        // One wording wherever the table is used, saying what to do.
        const std::string in_use = "La tabla PROFT (" + ShowPath(file) +
                                   ") está en uso por otro programa.\nCierre Vestrano, o el "
                                   "programa que la tenga abierta, y vuelva a intentarlo.";
        EXPECT_EQ(ErrorOf([&] { Table::Open(fs, dir.path(), "PROFT"); }), in_use);
        EXPECT_EQ(ErrorOf([&] { TableSetWriter writer(fs, dir.path(), {"PROFT"}); }), in_use);
        EXPECT_TRUE(fs.IsHeld(file));
      } else {
        EXPECT_EQ(Table::Open(fs, dir.path(), "PROFT").RowCount(), 1u);
      }
    }
    EXPECT_EQ(Table::Open(fs, dir.path(), "PROFT").RowCount(), 1u);  // let go with its process
    EXPECT_FALSE(fs.IsHeld(file));
  }
}

TEST(HoldsTest, WhatThisToolHoldsOtherProgramsCannotWrite) {
  FileSystem& fs = RealFileSystem();
  TempDir dir;
  const Path table = dir / "PROFT.DBF";
  const Path index = dir / "proft.mdx";
  const Path created = dir / "NUEVO.DBF";
  testing::WriteFile(table, OneTeacher());
  testing::WriteFile(index, "index");
  const struct {
    const char* what;
    std::function<std::shared_ptr<void>()> hold;
    std::vector<Path> held;
  } cases[] = {
      {"an open table",
       [&] { return std::make_shared<Table>(Table::Open(fs, dir.path(), "PROFT")); },
       {table}},
      {"the files of a table about to be replaced",
       [&] {
         return std::make_shared<TableSetWriter>(fs, dir.path(),
                                                 std::vector<std::string_view>{"PROFT"});
       },
       {table, index}},
      {"a new file being written",
       [&] { return std::shared_ptr<void>(fs.Create(created)); },
       {created}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      const std::shared_ptr<void> holder = c.hold();
      for (const Path& file : c.held) {
        EXPECT_FALSE(testing::AnotherProgramCanWrite(file)) << PathToUtf8(file);
        EXPECT_THROW(testing::HoldingProcess(file, Holder::kThisTool), std::runtime_error);
      }
    }
    for (const Path& file : c.held) {
      EXPECT_TRUE(testing::AnotherProgramCanWrite(file)) << PathToUtf8(file);
    }
  }
}

// Arguments: directory, `at`. A replacement that stops just before its `at`-th
// file operation, telling the test so ('s'), until the test lets it go on; exits
// with 0 when it succeeded, without stopping when it had fewer operations.
int ReplaceStopped(const std::vector<std::string>& args, testing::ParentLink& parent) {
  int seen = 0;
  const int at = std::stoi(args.at(1));
  testing::HookedFileSystem fs([&](const testing::FileOperation&) {
    if (++seen != at) return;
    parent.Tell('s');
    parent.AwaitGo();
  });
  try {
    testing::ReplaceWithNewSet(fs, PathFromUtf8(args.at(0)));
  } catch (const Error& error) {
    std::fprintf(stderr, "the stopped replacement failed: %s\n", error.what());
    return 1;
  }
  return 0;
}
const testing::RoleRegistration kReplaceStopped("replace-stopped", &ReplaceStopped);

// Over old tables, and where no table is yet (nothing the replacement holds
// keeps the other run's repair from its journal).
TEST(HoldsTest, AnotherRunsRepairNeverTakesTheFilesOfAReplacementUnderWay) {
  FileSystem& fs = RealFileSystem();
  const testing::Snapshot only_soluc = {{"SOLUC.DBF", testing::kOldSet.at("SOLUC.DBF")}};
  for (const testing::Snapshot* start : {&testing::kOldSet, &only_soluc}) {
    SCOPED_TRACE(start == &only_soluc ? "no table yet" : "over old tables");
    TempDir dir;
    int stops = 0;
    for (int at = 1;; ++at) {
      SCOPED_TRACE("replacement stopped before operation " + std::to_string(at));
      testing::PutSet(dir.path(), *start);
      testing::OtherProcess replacement("replace-stopped",
                                        {PathToUtf8(dir.path()), std::to_string(at)});
      const bool stopped = replacement.Hear().has_value();
      if (stopped) {
        ++stops;
        try {
          RepairTableDirectory(fs, dir.path());
        } catch (const FileBusyError&) {
          // The replacement is putting its tables in place under its journal.
        }
        replacement.LetGo();
      }
      const testing::Ending ending = replacement.Wait();
      EXPECT_FALSE(ending.killed);
      EXPECT_EQ(ending.code, 0);
      EXPECT_EQ(testing::InView(testing::TakeSnapshot(dir.path())), testing::kNewSet);
      if (!stopped) break;
    }
    EXPECT_GT(stops, 20);
    std::printf("a replacement stopped at %d moments for another run's repair\n", stops);
  }
}

}  // namespace
}  // namespace tvb
