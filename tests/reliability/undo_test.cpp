// The undo: every export keeps the set it replaced, byte for byte, and the undo
// puts it back, keeping what it replaces in turn, so undoing twice returns to
// where it was. With nothing kept it is an error that changes nothing.
#include <gtest/gtest.h>

#include "export/undo_run.h"
#include "tables/kept_set.h"
#include "tests/reliability/table_sets.h"

namespace tvb {
namespace {

using testing::SetSeen;
using testing::Snapshot;

// The table directory's own files, byte for byte: no kept folder.
Snapshot InView(const Path& dir) {
  Snapshot files;
  for (auto& [name, bytes] : testing::TakeSnapshot(dir)) {
    if (name.find('/') == std::string::npos) files.emplace(name, std::move(bytes));
  }
  return files;
}

std::vector<std::string> Undo(const Path& dir) {
  return DeshacerExportacion(RealFileSystem(), dir).put_back;
}

TEST(UndoTest, UndoingPutsBackTheReplacedSetByteForByteAndUndoingAgainReturns) {
  testing::TableSets sets;
  const Snapshot old_files = InView(sets.tables());
  ExportarDocumento(RealFileSystem(), sets.new_document(), sets.tables());
  const Snapshot new_files = InView(sets.tables());
  // The old set's index and its copy under other letter case come back too.
  const std::vector<std::string> put_back = Undo(sets.tables());
  EXPECT_EQ(InView(sets.tables()), old_files);
  EXPECT_NE(std::find(put_back.begin(), put_back.end(), "ASIGT.MDX"), put_back.end());
  EXPECT_NE(std::find(put_back.begin(), put_back.end(), "cursost.dbf"), put_back.end());
  EXPECT_EQ(put_back.size(), 8u);  // seven tables and one index
  sets.ExpectTidy();
  Undo(sets.tables());
  EXPECT_EQ(InView(sets.tables()), new_files);
  Undo(sets.tables());
  EXPECT_EQ(InView(sets.tables()), old_files);
  // An export after an undo keeps what the undo put back.
  ExportarDocumento(RealFileSystem(), sets.new_document(), sets.tables());
  Undo(sets.tables());
  EXPECT_EQ(InView(sets.tables()), old_files);
  sets.ExpectTidy();
  // Only the kept set and its list stay in the kept folder.
  const auto kept = ReadKeptSet(RealFileSystem(), sets.tables());
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sets.tables() / kKeptFolder),
                          std::filesystem::directory_iterator()),
            static_cast<long>(kept->size() + 1));
}

TEST(UndoTest, AFirstExportKeepsAnEmptySetAndUndoingItRemovesTheTables) {
  testing::TempDir docs;
  testing::TempDir tables;
  testing::WriteFile(docs.path() / "A.xml", testing::School("A", "90"));
  testing::WriteFile(tables.path() / "SOLUC.DBF", "not an export table");
  ExportarDocumento(RealFileSystem(), docs.path() / "A.xml", tables.path());
  const Snapshot exported = InView(tables.path());
  EXPECT_EQ(exported.size(), 8u);
  EXPECT_TRUE(Undo(tables.path()).empty());
  EXPECT_EQ(InView(tables.path()), (Snapshot{{"SOLUC.DBF", "not an export table"}}));
  Undo(tables.path());
  EXPECT_EQ(InView(tables.path()), exported);
}

TEST(UndoTest, WithNothingKeptTheUndoIsAnErrorThatChangesNothing) {
  testing::TableSets sets;
  // Tables there, but no export has kept anything: the folder is gone, or it
  // is there without the kept set's list (a set never kept whole).
  for (const bool folder_without_list : {false, true}) {
    testing::Restore(sets.tables(), sets.old_files());
    std::filesystem::remove_all(sets.tables() / kKeptFolder);
    if (folder_without_list) {
      std::filesystem::create_directory(sets.tables() / kKeptFolder);
      testing::WriteFile(sets.tables() / kKeptFolder / "ASIGT.DBF", "not a kept file");
    }
    const Snapshot before = testing::TakeSnapshot(sets.tables());
    try {
      Undo(sets.tables());
      ADD_FAILURE() << "the undo succeeded";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("No hay nada que deshacer"), std::string::npos)
          << e.what();
    }
    EXPECT_EQ(testing::TakeSnapshot(sets.tables()), before);
  }
}

// The kept set's list is the tool's: one that names other files is an error.
TEST(UndoTest, AKeptListNamingOtherFilesIsAnErrorThatChangesNothing) {
  testing::TableSets sets;
  ExportarDocumento(RealFileSystem(), sets.new_document(), sets.tables());
  for (const std::string list :
       {"transvb kept 1\nSOLUC.DBF\tSOLUC.DBF.1-2.tvbtmp\nend\n",
        "transvb kept 1\nASIGT.DBF\t../SOLUC.DBF\nend\n", "transvb kept 1\nASIGT.DBF\t"}) {
    testing::WriteFile(sets.tables() / kKeptFolder / kKeptList, list);
    const Snapshot before = testing::TakeSnapshot(sets.tables());
    EXPECT_THROW(Undo(sets.tables()), Error) << list;
    EXPECT_EQ(testing::TakeSnapshot(sets.tables()), before) << list;
  }
  // An export replaces such a list with its own.
  ExportarDocumento(RealFileSystem(), sets.new_document(), sets.tables());
  Undo(sets.tables());
  EXPECT_EQ(sets.Seen(), SetSeen::kNew);
}

// A file where the kept folder goes stops the export before any change.
TEST(UndoTest, AFileUnderTheKeptFolderNameStopsTheExport) {
  testing::TableSets sets;
  std::filesystem::remove_all(sets.tables() / kKeptFolder);
  testing::WriteFile(sets.tables() / kKeptFolder, "a file of someone else");
  const Snapshot before = testing::TakeSnapshot(sets.tables());
  try {
    ExportarDocumento(RealFileSystem(), sets.new_document(), sets.tables());
    ADD_FAILURE() << "exported";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(ShowPath(sets.tables() / kKeptFolder)), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(testing::TakeSnapshot(sets.tables()), before);
}

}  // namespace
}  // namespace tvb
