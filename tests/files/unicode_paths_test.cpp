// Folder and file names beyond ASCII, as a school's own names are: created,
// listed, found without regard to case, replaced whole, shown in messages and
// used as a table directory, every character kept (on Windows the names reach
// the system as UTF-16; a narrow conversion would garble them).
#include <gtest/gtest.h>

#include <algorithm>

#include "files/file_system.h"
#include "files/path_text.h"
#include "tables/table.h"
#include "tables/table_builder.h"
#include "tables/table_set.h"
#include "tables/table_set_writer.h"
#include "tests/support/directory_snapshot.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"

namespace tvb {
namespace {

using testing::TempDir;

// Two nested folders, so that the table directory's whole path, not only its last name, carries
// characters beyond ASCII; "€" lies outside Latin-1 as well.
constexpr std::string_view kFolders[] = {"José Núñez", "Año €"};
constexpr std::string_view kFile = "Horario Ődőn.xml";

class UnicodePathsTest : public ::testing::Test {
 protected:
  // scratch_ is declared before dir_, so it is built first and its path is ready here;
  // create_directories makes both folder levels at once.
  UnicodePathsTest() : dir_(PathIn(PathIn(scratch_.path(), kFolders[0]), kFolders[1])) {
    std::filesystem::create_directories(dir_);
  }

  // The names in `dir_` as the system lists them, apart from this layer.
  std::vector<std::string> NamesOnDisk() const {
    std::vector<std::string> names;
    // Lists through std::filesystem rather than fs_, so a name that this layer garbled on the way
    // in still shows here, even if fs_ reads it back unchanged.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(FileNameUtf8(entry.path()));
    }
    // Sorted so that comparisons do not depend on the order in which the system lists entries.
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir scratch_;
  Path dir_;
  FileSystem& fs_ = RealFileSystem();
};

TEST_F(UnicodePathsTest, AFileIsCreatedListedFoundAndReplacedUnderItsOwnName) {
  const Path file = PathIn(dir_, kFile);
  WriteFileAtomically(fs_, file, "primero");
  EXPECT_EQ(fs_.List(dir_), std::vector<std::string>{std::string(kFile)});
  EXPECT_EQ(NamesOnDisk(), std::vector<std::string>{std::string(kFile)});
  EXPECT_TRUE(fs_.Exists(file));
  EXPECT_EQ(fs_.ReadAll(file), "primero");

  // Only the ASCII letters change case in this query; "Ődőn" is given exactly as stored.
  const std::optional<Path> found = FindIgnoringCase(fs_, dir_, "HORARIO Ődőn.XML");
  ASSERT_TRUE(found);
  EXPECT_EQ(FileNameUtf8(*found), kFile);
  EXPECT_EQ(*found, file);

  WriteFileAtomically(fs_, file, "segundo");
  // One file with the second text shows that the whole replacement left no temporary beside it.
  EXPECT_EQ(testing::TakeSnapshot(dir_), (testing::Snapshot{{std::string(kFile), "segundo"}}));
  {
    // The hold lasts until this block ends, so it is let go before the Rename below.
    const std::unique_ptr<HeldFile> held = fs_.Hold(file);
    EXPECT_TRUE(fs_.IsHeld(file));
    EXPECT_EQ(held->ReadAll(), "segundo");
  }
  fs_.Rename(file, PathIn(dir_, "Año 2024 – Ődőn.xml"));
  EXPECT_EQ(NamesOnDisk(), std::vector<std::string>{"Año 2024 – Ődőn.xml"});
  fs_.Remove(PathIn(dir_, "Año 2024 – Ődőn.xml"));
  EXPECT_TRUE(NamesOnDisk().empty());
}

TEST_F(UnicodePathsTest, MessagesShowThePathWithEveryCharacter) {
  const std::string shown = ShowPath(PathIn(dir_, kFile));
  // ShowPath wraps the path in « and », and starts from the scratch folder's own path.
  EXPECT_TRUE(shown.starts_with("«" + PathToUtf8(scratch_.path()))) << shown;
  for (std::string_view part : {kFolders[0], kFolders[1], kFile}) {
    EXPECT_NE(shown.find(part), std::string::npos) << shown;
  }
  EXPECT_TRUE(shown.ends_with(std::string(kFile) + "»")) << shown;
  try {
    fs_.ReadAll(PathIn(dir_, kFile));
    ADD_FAILURE() << "read a missing file";
  } catch (const FileError& e) {
    EXPECT_EQ(e.message(), "No se pudo abrir " + shown + ": no existe.");
  }
}

TEST_F(UnicodePathsTest, ATableDirectoryWithSuchANameWorksAsAnyOther) {
  TableBuilder proft(tables::kProft);
  proft.Append();
  proft.Set(0, "JNÚ");
  const std::string bytes = proft.FileBytes(std::chrono::year(2024) / 9 / 2);
  // The old table sits under a lower-case name; after the replacement only the upper-case
  // PROFT.DBF and TRANSVB.ANTERIOR are listed, so the old file no longer lies in the directory
  // under its own name.
  testing::WriteFile(PathIn(dir_, "proft.dbf"), "old");
  {
    TableSetWriter writer(fs_, dir_, {"PROFT"});
    writer.Replace({{"PROFT", {bytes}}});
  }
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"PROFT.DBF", "TRANSVB.ANTERIOR"}));
  const Table table = Table::Open(fs_, dir_, "PROFT");
  EXPECT_EQ(table.RowCount(), 1u);
  // The Table just opened still holds its file, so another program cannot write to it.
  EXPECT_FALSE(testing::AnotherProgramCanWrite(PathIn(dir_, "PROFT.DBF")));  // held while open
}

TEST_F(UnicodePathsTest, AnotherProcessGetsTheNameWhole) {
  const Path file = PathIn(dir_, kFile);
  testing::WriteFile(file, "x");
  // The other process receives the path as text; if the name arrived garbled, it would hold some
  // other file and IsHeld would be false.
  const testing::HoldingProcess other(file, testing::Holder::kThisTool);
  EXPECT_TRUE(fs_.IsHeld(file));
  EXPECT_THROW(fs_.Hold(file), FileBusyError);
}

}  // namespace
}  // namespace tvb
