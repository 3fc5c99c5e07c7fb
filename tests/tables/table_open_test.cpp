// Finding and holding a table: a missing table, a table that another program
// holds, and the lock that an open table keeps until it is closed.
#include <gtest/gtest.h>

#include <functional>

#include "files/path_text.h"
#include "tables/table.h"
#include "tests/support/directory_snapshot.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_helpers.h"
#include "tests/tables/dbf_bytes.h"
#include "text/error.h"

namespace tvb {
namespace {

using testing::TempDir;

std::string SmallTable() { return testing::DbfBytes(0x03, {{"PROF", 'C', 4}}, {" MGA "}); }

std::string OpenError(const Path& dir, std::string_view name) {
  return testing::ErrorOf([&] { Table::Open(RealFileSystem(), dir, name); });
}

// A missing table is named with what to do, which depends on whose table it
// is: the solved timetable is Vestrano's, the other tables the export's.
TEST(TableOpenTest, AMissingTableOrDirectoryIsNamed) {
  TempDir dir;
  const std::string in_dir = " en «" + PathToUtf8(dir.path()) + "».";
  const struct {
    const char* table;
    const char* advice;
  } cases[] = {
      {"SOLUC",
       "Vestrano escribe SOLUC al resolver el horario: resuélvalo en Vestrano y vuelva a "
       "importar."},
      {"PROFT",
       "Exporte primero el documento de Brivo (la exportación escribe las siete tablas que lee "
       "la importación) y vuelva a importar."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenError(dir.path(), c.table),
              "No existe la tabla " + std::string(c.table) + in_dir + "\n" + c.advice);
  }
  testing::WriteFile(dir / "SOLUC.MDX", "");
  testing::WriteFile(dir / "SOLUCX.DBF", SmallTable());
  EXPECT_EQ(OpenError(dir.path(), "SOLUC"),
            "No existe la tabla SOLUC" + in_dir + "\n" + cases[0].advice);
  const Path missing = dir / "nada";
  const std::string no_folder = OpenError(missing, "SOLUC");
  EXPECT_TRUE(no_folder.starts_with("No existe la tabla SOLUC: no existe la carpeta «" +
                                    PathToUtf8(missing) + "».\n"))
      << no_folder;
}

TEST(TableOpenTest, ATableHeldByAnotherProgramDoesNotOpen) {
  TempDir dir;
  testing::WriteFile(dir / "soluc.dbf", SmallTable());
  {
    testing::HoldingProcess other(dir / "soluc.dbf");
    EXPECT_THROW(Table::Open(RealFileSystem(), dir.path(), "SOLUC"), FileBusyError);
    EXPECT_EQ(OpenError(dir.path(), "SOLUC"),
              "La tabla SOLUC («" + PathToUtf8(dir / "soluc.dbf") +
                  "») está en uso por otro programa.\nCierre Vestrano, o el programa que la "
                  "tenga abierta, y vuelva a intentarlo.");
  }
  EXPECT_EQ(Table::Open(RealFileSystem(), dir.path(), "SOLUC").RowCount(), 1u);
}

// Each failure is told once: what could not be done, the table and its file,
// and the system's cause; then what to do about that cause.
TEST(TableOpenTest, AFailureToFindOrOpenATableSaysSoOnce) {
  TempDir dir;
  testing::WriteFile(dir / "soluc.dbf", SmallTable());
  const struct {
    int fail_at;  // the operation that fails: the listing, then the hold
    std::string message;
  } cases[] = {
      {1, "No se pudo leer la carpeta «" + PathToUtf8(dir.path()) + "»: error de entrada/salida."},
      {2, "No se pudo abrir la tabla SOLUC («" + PathToUtf8(dir / "soluc.dbf") +
              "»): error de entrada/salida."},
  };
  for (const auto& c : cases) {
    testing::FailAt fail(c.fail_at);
    testing::HookedFileSystem fs(std::ref(fail));
    try {
      Table::Open(fs, dir.path(), "SOLUC");
      ADD_FAILURE() << "opened";
    } catch (const FileError& error) {
      EXPECT_EQ(error.message(), c.message);
      EXPECT_EQ(error.advice(), AdviceFor(FileProblem::kInputOutput));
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
