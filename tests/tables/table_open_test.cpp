// Finding and holding a table: a missing table, a table that another program
// holds, and the lock that an open table keeps until it is closed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "files/path_text.h"
#include "tables/table.h"
#include "tests/support/directory_snapshot.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_dir.h"
#include "tests/tables/dbf_bytes.h"
#include "text/error.h"

namespace tvb {
namespace {

using testing::TempDir;

std::string SmallTable() { return testing::DbfBytes(0x03, {{"PROF", 'C', 4}}, {" MGA "}); }

std::string OpenError(const Path& dir, std::string_view name) {
  try {
    Table::Open(RealFileSystem(), dir, name);
  } catch (const Error& error) {
    return error.what();
  }
  return "(opened)";
}

TEST(TableOpenTest, AMissingTableOrDirectoryIsNamed) {
  TempDir dir;
  EXPECT_EQ(OpenError(dir.path(), "SOLUC"),
            "No existe la tabla SOLUC en «" + PathToUtf8(dir.path()) + "»");
  testing::WriteFile(dir / "SOLUC.MDX", "");
  testing::WriteFile(dir / "SOLUCX.DBF", SmallTable());
  EXPECT_EQ(OpenError(dir.path(), "SOLUC"),
            "No existe la tabla SOLUC en «" + PathToUtf8(dir.path()) + "»");
  const Path missing = dir / "nada";
  EXPECT_EQ(OpenError(missing, "SOLUC"),
            "No existe la tabla SOLUC: no existe la carpeta «" + PathToUtf8(missing) + "»");
}

TEST(TableOpenTest, ATableHeldByAnotherProgramDoesNotOpen) {
  TempDir dir;
  testing::WriteFile(dir / "soluc.dbf", SmallTable());
  {
    testing::HoldingProcess other(dir / "soluc.dbf");
    EXPECT_THROW(Table::Open(RealFileSystem(), dir.path(), "SOLUC"), FileBusyError);
    EXPECT_EQ(OpenError(dir.path(), "SOLUC"),
              "La tabla SOLUC («" + PathToUtf8(dir / "soluc.dbf") +
                  "») está en uso por otro programa: cierre Vestrano, o el programa que la tenga "
                  "abierta, y vuelva a intentarlo");
  }
  EXPECT_EQ(Table::Open(RealFileSystem(), dir.path(), "SOLUC").RowCount(), 1u);
}

// Each failure is told once: what could not be done, the table and its file,
// and the system's cause.
TEST(TableOpenTest, AFailureToFindOrOpenATableSaysSoOnce) {
  TempDir dir;
  testing::WriteFile(dir / "soluc.dbf", SmallTable());
  const struct {
    int fail_at;  // the operation that fails: the listing, then the hold
    std::string message;
  } cases[] = {
      {1, "No se pudo leer la carpeta «" + PathToUtf8(dir.path()) + "»: " + std::strerror(EIO)},
      {2, "No se pudo abrir la tabla SOLUC («" + PathToUtf8(dir / "soluc.dbf") +
              "»): " + std::strerror(EIO)},
  };
  for (const auto& c : cases) {
    testing::FailAt fail(c.fail_at);
    testing::HookedFileSystem fs(std::ref(fail));
    try {
      Table::Open(fs, dir.path(), "SOLUC");
      ADD_FAILURE() << "opened";
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

TEST(TableOpenTest, AnOpenTableIsHeldUntilClosed) {
  TempDir dir;
  const Path file = dir / "PROFT.DBF";
  testing::WriteFile(file, SmallTable());
  FileSystem& fs = RealFileSystem();
  {
    Table table = Table::Open(fs, dir.path(), "PROFT");
    EXPECT_TRUE(fs.IsHeld(file));
    EXPECT_THROW(Table::Open(fs, dir.path(), "PROFT"), FileBusyError);
    Table moved = std::move(table);
    EXPECT_TRUE(fs.IsHeld(file));
    EXPECT_EQ(moved.Text(0, 0), "MGA");
    moved.Close();
    EXPECT_FALSE(fs.IsHeld(file));
    EXPECT_EQ(moved.name(), "PROFT");
    try {
      static_cast<void>(moved.RowCount());
      ADD_FAILURE() << "a closed table was read";
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), "La tabla PROFT está cerrada");
    }
    moved.Close();  // closing twice changes nothing
  }
  {
    const Table table = Table::Open(fs, dir.path(), "PROFT");
    EXPECT_TRUE(fs.IsHeld(file));
  }
  EXPECT_FALSE(fs.IsHeld(file));  // released by the destructor
}

}  // namespace
}  // namespace tvb
