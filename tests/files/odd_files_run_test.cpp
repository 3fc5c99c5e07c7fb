// Exports and imports over a table directory where something that is no
// regular file has a table's name: the run that uses it ends at once with an
// error naming it, changes no table, writes no result and leaves no temporary;
// the run that does not use it is not stopped by it; and once it is gone the
// next run works.
#include <gtest/gtest.h>

#include "tests/reliability/table_sets.h"
#include "tests/support/odd_files.h"
#include "tests/support/test_helpers.h"

namespace tvb {
namespace {

using testing::SetSeen;
using testing::TableSets;

enum class Kind { kExport, kImport };

void RunOn(const TableSets& sets, Kind run) {
  if (run == Kind::kExport) {
    ExportarDocumento(RealFileSystem(), sets.new_document(), sets.tables());
  } else {
    ImportarDocumento(RealFileSystem(), sets.old_document(), sets.tables());
  }
}

std::string FailureOf(const TableSets& sets, Kind run) {
  return testing::ErrorOf([&] { RunOn(sets, run); });
}

struct OddName {
  const char* name;  // as it lies in the table directory
  const char* table;
  Kind stopped;  // the run that uses the file; the other one does not
  const char* outcome;
};

constexpr const char* kNoResult =
    "No se ha escrito el documento de resultado; si había uno de antes, sigue como estaba.";
constexpr const char* kNoTable = "No se ha cambiado ninguna tabla.";

constexpr OddName kOddNames[] = {
    {"soluc.dbf", "SOLUC", Kind::kImport, kNoResult},
    {"SOLUC.DBF", "SOLUC", Kind::kImport, kNoResult},
    {"proft.mdx", "PROFT", Kind::kExport, kNoTable},
    {"asignomt.mdx", "ASIGNOMT", Kind::kExport, kNoTable},
};

TEST(OddFilesRunTest, ARunThatUsesAnOddFileNamesItAndChangesNothing) {
  for (const testing::OddFile& odd : testing::OddFiles()) {
    for (const OddName& c : kOddNames) {
      SCOPED_TRACE(std::string(odd.what) + " as " + c.name);
      TableSets sets;
      const Path odd_path = sets.tables() / c.name;
      // SOLUC takes the odd thing's place, where a run would find it first.
      const Path soluc = sets.tables() / "SOLUC.DBF";
      const std::string soluc_bytes = testing::ReadFile(soluc);
      if (c.table == std::string_view("SOLUC")) std::filesystem::remove(soluc);
      odd.make(odd_path);
      const testing::Snapshot before = testing::TakeSnapshot(sets.tables());

      // What happened, what the run left as it was, what to do.
      EXPECT_EQ(FailureOf(sets, c.stopped),
                "La tabla " + std::string(c.table) + " no se puede usar: " + ShowPath(odd_path) +
                    " " + odd.cause + ".\n" + c.outcome +
                    "\nCámbiele el nombre a lo que hay bajo ese nombre y vuelva a intentarlo; si "
                    "no sabe qué es, avise al responsable de informática.");
      EXPECT_EQ(testing::TakeSnapshot(sets.tables()), before);
      EXPECT_FALSE(std::filesystem::exists(sets.result()));

      const Kind other = c.stopped == Kind::kExport ? Kind::kImport : Kind::kExport;
      EXPECT_EQ(FailureOf(sets, other), "(no error)");

      std::filesystem::remove(odd_path);
      testing::WriteFile(soluc, soluc_bytes);
      EXPECT_EQ(FailureOf(sets, c.stopped), "(no error)");
      EXPECT_EQ(FailureOf(sets, Kind::kExport), "(no error)");
      EXPECT_EQ(sets.Seen(), SetSeen::kNew);
      sets.ExpectTidy();
    }
  }
}

// Under the name of a temporary of the tables, an odd thing is no temporary of
// this tool: runs go on and leave it there.
TEST(OddFilesRunTest, AnOddFileUnderATemporarysNameStopsNoRun) {
  for (const testing::OddFile& odd : testing::OddFiles()) {
    SCOPED_TRACE(odd.what);
    TableSets sets;
    const Path odd_path = sets.tables() / "asignomt.mdx.4242-1.tvbtmp";
    odd.make(odd_path);
    EXPECT_EQ(FailureOf(sets, Kind::kImport), "(no error)");
    EXPECT_EQ(FailureOf(sets, Kind::kExport), "(no error)");
    EXPECT_EQ(FailureOf(sets, Kind::kExport), "(no error)");
    EXPECT_EQ(sets.Seen(), SetSeen::kNew);
    EXPECT_EQ(testing::TakeSnapshot(sets.tables()).at(FileNameUtf8(odd_path)),
              testing::kNoRegularFile);
  }
}

}  // namespace
}  // namespace tvb
