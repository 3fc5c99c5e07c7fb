// The operations of the file layer on the system's own file system: what they
// do, what they report in the user's words when they fail, and the environment
// read the same way on every platform.
#include "files/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "files/environment.h"
#include "files/path_text.h"
#include "tables/table_directory.h"
#include "tests/support/directory_snapshot.h"
#include "tests/support/environment.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_helpers.h"

namespace tvb {
namespace {

using testing::TempDir;

using testing::kWindows;
constexpr auto ErrorOf = testing::ErrorOf<FileError>;

TEST(FileSystemTest, FailuresNameThePathAndTheCause) {
  TempDir dir;
  FileSystem& fs = RealFileSystem();
  testing::WriteFile(dir / "hay.dbf", "x");
  std::filesystem::create_directory(dir / "carpeta");
  const Path missing = dir / "nada.dbf";
  // The first line says what failed, on which file and why; the next what to do.
  const struct {
    const char* what;
    std::function<void()> operation;
    std::string message;
    FileProblem problem;
  } cases[] = {
      {"reading a missing file", [&] { fs.ReadAll(missing); },
       "No se pudo abrir " + ShowPath(missing) + ": no existe.", FileProblem::kMissing},
      {"holding a missing file", [&] { fs.Hold(missing); },
       "No se pudo abrir " + ShowPath(missing) + ": no existe.", FileProblem::kMissing},
      {"creating a file that exists", [&] { fs.Create(dir / "hay.dbf"); },
       "No se pudo crear " + ShowPath(dir / "hay.dbf") + ": ya existe.", FileProblem::kExists},
      {"renaming a missing file", [&] { fs.Rename(missing, dir / "otro.dbf"); },
       "No se pudo renombrar " + ShowPath(missing) + ": no existe.", FileProblem::kMissing},
      {"listing a missing folder", [&] { fs.List(dir / "no-hay"); },
       "No se pudo leer la carpeta " + ShowPath(dir / "no-hay") + ": no existe.",
       FileProblem::kMissing},
      // A sync that did nothing would pass for one that made the renames durable.
      {"syncing a missing folder", [&] { fs.SyncDirectory(dir / "no-hay"); },
       "No se pudo sincronizar la carpeta " + ShowPath(dir / "no-hay") + ": no existe.",
       FileProblem::kMissing},
      {"making a folder where a file is", [&] { fs.MakeDirectory(dir / "hay.dbf"); },
       "No se pudo crear la carpeta " + ShowPath(dir / "hay.dbf") + ": ya existe.",
       FileProblem::kExists},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf(c.operation), c.message + "\n" + std::string(AdviceFor(c.problem))) << c.what;
  }
  // Opening a folder fails on Windows, reading it on POSIX: either way it is named.
  const std::string folder = ErrorOf([&] { fs.ReadAll(dir / "carpeta"); });
  EXPECT_NE(folder.find(ShowPath(dir / "carpeta") + ": es una carpeta"), std::string::npos)
      << folder;
  EXPECT_NO_THROW(fs.Remove(missing));  // nothing to remove is no failure
  fs.Rename(dir / "hay.dbf", dir / "movido.dbf");
  EXPECT_NO_THROW(fs.SyncDirectory(dir.path()));
}

TEST(FileSystemTest, FilesAndFoldersAreToldApart) {
  TempDir dir;
  FileSystem& fs = RealFileSystem();
  testing::WriteFile(dir / "a.dbf", "");
  std::filesystem::create_directory(dir / "b");
  EXPECT_TRUE(fs.Exists(dir / "a.dbf"));
  EXPECT_FALSE(fs.IsDirectory(dir / "a.dbf"));
  EXPECT_FALSE(fs.Exists(dir / "b"));
  EXPECT_TRUE(fs.IsDirectory(dir / "b"));
  EXPECT_FALSE(fs.Exists(dir / "c"));
  EXPECT_FALSE(fs.IsDirectory(dir / "c"));
  std::vector<std::string> names = fs.List(dir.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.dbf", "b"}));
}

TEST(FileSystemTest, WrittenBytesReadBackWhole) {
  TempDir dir;
  FileSystem& fs = RealFileSystem();
  // Pieces smaller and larger than any buffer, and one of a buffer's usual size.
  const std::vector<std::string> pieces = {
      "cabecera", std::string(200000, 'a'), "x", std::string(65536, 'b'), std::string(70000, 'c'),
      ""};
  std::string whole;
  {
    std::unique_ptr<OutputFile> file = fs.Create(dir / "T.DBF");
    for (const std::string& piece : pieces) {
      file->Write(piece);
      whole += piece;
    }
    file->Sync();
    file->Close();
  }
  EXPECT_EQ(fs.ReadAll(dir / "T.DBF"), whole);
  const std::unique_ptr<HeldFile> held = fs.Hold(dir / "T.DBF");
  EXPECT_EQ(held->ReadAll(), whole);
  EXPECT_EQ(held->ReadAll(), whole);  // from the start again
  fs.Create(dir / "E.DBF")->Close();
  EXPECT_EQ(fs.ReadAll(dir / "E.DBF"), "");

  // Piece by piece: the same bytes in order, no piece larger than asked, from the
  // system's file system and from one that reads whole and hands on in pieces.
  testing::HookedFileSystem whole_reader([](const testing::FileOperation&) {});
  for (FileSystem* reader : {&fs, static_cast<FileSystem*>(&whole_reader)}) {
    for (const std::size_t piece : {std::size_t{1} << 16, std::size_t{7}}) {
      std::string read;
      std::size_t largest = 0;
      reader->ReadPieces(dir / "T.DBF", piece, [&](std::string_view bytes) {
        read += bytes;
        largest = std::max(largest, bytes.size());
      });
      EXPECT_EQ(read, whole);
      EXPECT_LE(largest, piece);
    }
    std::size_t pieces_of_empty = 0;
    reader->ReadPieces(dir / "E.DBF", 8, [&](std::string_view) { ++pieces_of_empty; });
    EXPECT_EQ(pieces_of_empty, 0u);
  }
  EXPECT_THROW(fs.ReadPieces(dir / "no-existe.xml", 8, [](std::string_view) {}), FileError);
}

// A file larger than one text can hold in this program is refused by name. Only
// a 32-bit build has such a limit below what a disk holds (about 1 GB), and a
// size past 4 GB there must not be read as its low 32 bits, a small file. The
// files are made by extending a short one: under Wine on Linux they take no
// room on the disk.
TEST(FileSystemTest, AFileLargerThanTheProgramCanHoldIsRefusedByName) {
  if (sizeof(std::size_t) > 4) GTEST_SKIP() << "a 64-bit program holds any file a disk has";
  TempDir dir;
  FileSystem& fs = RealFileSystem();
  const Path path = dir / "GRANDE.XML";
  for (const std::uintmax_t size : {std::uintmax_t{3} << 29, (std::uintmax_t{1} << 32) + 16}) {
    testing::WriteFile(path, "<centro/>");
    std::filesystem::resize_file(path, size);
    const std::string refused = "No se pudo leer " + ShowPath(path) + ": es demasiado grande (" +
                                std::to_string(size) + " bytes).\n";
    const std::string read = ErrorOf([&] { fs.ReadAll(path); });
    EXPECT_TRUE(read.starts_with(refused)) << read;
    const std::string held = ErrorOf([&] { fs.Hold(path)->ReadAll(); });
    EXPECT_TRUE(held.starts_with(refused)) << held;
    fs.Remove(path);
  }
}

TEST(FileSystemTest, ANewFileIsHeldFromItsCreationUntilClosed) {
  TempDir dir;
  FileSystem& fs = RealFileSystem();
  const Path path = dir / "NUEVO.DBF";
  std::unique_ptr<OutputFile> file = fs.Create(path);
  EXPECT_TRUE(fs.IsHeld(path));
  EXPECT_THROW(testing::HoldingProcess(path, testing::Holder::kThisTool), std::runtime_error);
  file->Write("datos");
  file->Close();
  EXPECT_FALSE(fs.IsHeld(path));
  EXPECT_EQ(fs.ReadAll(path), "datos");
}

// Finished, a new file is handed over still held: at no moment between its
// creation and its placing can another run hold it, or remove it by holding it.
TEST(FileSystemTest, AFinishedFileStaysHeldUntilLetGo) {
  TempDir dir;
  FileSystem& fs = RealFileSystem();
  const Path path = dir / "NUEVO.DBF";
  std::unique_ptr<OutputFile> file = fs.Create(path);
  file->Write("datos");
  std::unique_ptr<HeldFile> held = file->Finish();
  file.reset();
  EXPECT_TRUE(fs.IsHeld(path));
  EXPECT_THROW(testing::HoldingProcess(path, testing::Holder::kThisTool), std::runtime_error);
  EXPECT_EQ(held->ReadAll(), "datos");
  fs.Rename(path, dir / "PUESTO.DBF");  // placed while held
  EXPECT_TRUE(fs.IsHeld(dir / "PUESTO.DBF"));
  held.reset();
  EXPECT_FALSE(fs.IsHeld(dir / "PUESTO.DBF"));
  EXPECT_EQ(testing::TakeSnapshot(dir.path()), (testing::Snapshot{{"PUESTO.DBF", "datos"}}));
}

// A held file removes itself, not whatever has its name by then: a file renamed
// over it meanwhile (POSIX; Windows renames over no open file) stays.
TEST(FileSystemTest, AHeldFileRemovesItselfOnly) {
  TempDir dir;
  FileSystem& fs = RealFileSystem();
  const Path path = dir / "a.tvbtmp";
  testing::WriteFile(path, "retenido");
  {
    const std::unique_ptr<HeldFile> held = fs.Hold(path);
    held->Remove();
    EXPECT_EQ(held->ReadAll(), "retenido");
  }
  EXPECT_TRUE(fs.List(dir.path()).empty());
  if (kWindows) return;
  testing::WriteFile(path, "retenido");
  testing::WriteFile(dir / "otro", "otro");
  {
    const std::unique_ptr<HeldFile> held = fs.Hold(path);
    fs.Rename(dir / "otro", path);
    held->Remove();
  }
  EXPECT_EQ(testing::TakeSnapshot(dir.path()), (testing::Snapshot{{"a.tvbtmp", "otro"}}));
}

TEST(FileSystemTest, AHeldFileCanBeRenamedAndTheHoldFollowsIt) {
  TempDir dir;
  FileSystem& fs = RealFileSystem();
  testing::WriteFile(dir / "a.dbf", "contenido");
  {
    const std::unique_ptr<HeldFile> held = fs.Hold(dir / "a.dbf");
    fs.Rename(dir / "a.dbf", dir / "b.dbf");
    EXPECT_FALSE(fs.Exists(dir / "a.dbf"));
    EXPECT_TRUE(fs.IsHeld(dir / "b.dbf"));
    EXPECT_EQ(held->ReadAll(), "contenido");
  }
  EXPECT_FALSE(fs.IsHeld(dir / "b.dbf"));
}

TEST(FileSystemTest, RenameReplacesAFileThatNoOneHasOpen) {
  TempDir dir;
  FileSystem& fs = RealFileSystem();
  testing::WriteFile(dir / "nuevo", "nuevo");
  testing::WriteFile(dir / "viejo", "viejo");
  fs.Rename(dir / "nuevo", dir / "viejo");
  EXPECT_EQ(testing::TakeSnapshot(dir.path()), (testing::Snapshot{{"viejo", "nuevo"}}));
}

// On Windows the name of a removed file that is still open stays until the
// last handle closes; then it is free as on POSIX.
TEST(FileSystemTest, ARemovedHeldFileIsGoneOnceLetGo) {
  TempDir dir;
  FileSystem& fs = RealFileSystem();
  const Path path = dir / "a.dbf";
  testing::WriteFile(path, "x");
  {
    const std::unique_ptr<HeldFile> held = fs.Hold(path);
    fs.Remove(path);
    EXPECT_EQ(held->ReadAll(), "x");
  }
  EXPECT_FALSE(fs.Exists(path));
  EXPECT_TRUE(fs.List(dir.path()).empty());
  fs.Create(path)->Close();
  EXPECT_TRUE(fs.Exists(path));
}

TEST(FileSystemTest, LinkGivesASecondNameOrChangesNothing) {
  TempDir dir;
  FileSystem& fs = RealFileSystem();
  testing::WriteFile(dir / "a", "uno");
  const bool linked = fs.Link(dir / "a", dir / "b");
  EXPECT_TRUE(!kWindows || !linked) << "Windows has no hard links here";
  if (linked) {
    fs.Remove(dir / "a");
    EXPECT_EQ(testing::TakeSnapshot(dir.path()), (testing::Snapshot{{"b", "uno"}}));
  } else {
    EXPECT_EQ(testing::TakeSnapshot(dir.path()), (testing::Snapshot{{"a", "uno"}}));
  }
}

TEST(FileSystemTest, AnAtomicFileReplacesWholeOrNotAtAll) {
  TempDir dir;
  FileSystem& fs = RealFileSystem();
  const Path target = dir / "resultado.xml";
  WriteFileAtomically(fs, target, "primero");
  WriteFileAtomically(fs, target, "segundo");
  {
    AtomicFile abandoned(fs, target);
    abandoned.Write("a medias");
  }
  EXPECT_EQ(testing::TakeSnapshot(dir.path()), (testing::Snapshot{{"resultado.xml", "segundo"}}));
}

// A file that goes in place together with another: until settled, letting it go
// puts the earlier file back, or removes the new one where there was none.
TEST(FileSystemTest, AnUnsettledAtomicFileGoesBackAsItWasUnlessSettled) {
  TempDir dir;
  FileSystem& fs = RealFileSystem();
  const Path page = dir / "horarios.html";
  const auto commit = [&](std::string_view bytes, bool settle) {
    AtomicFile file(fs, page);
    file.Write(bytes);
    file.CommitUnsettled();
    EXPECT_EQ(testing::ReadFile(page), bytes);  // in place already
    if (settle) file.Settle();
  };
  commit("primera", false);
  EXPECT_EQ(testing::TakeSnapshot(dir.path()), testing::Snapshot{});
  commit("primera", true);
  commit("segunda", false);
  EXPECT_EQ(testing::TakeSnapshot(dir.path()), (testing::Snapshot{{"horarios.html", "primera"}}));
  commit("segunda", true);
  EXPECT_EQ(testing::TakeSnapshot(dir.path()), (testing::Snapshot{{"horarios.html", "segunda"}}));
}

// Every failure of an atomic replacement is told as the saving of the file the
// user knows, with the cause, and leaves the earlier file and nothing else.
TEST(FileSystemTest, AnAtomicFileThatFailsNamesTheFileNotItsTemporary) {
  TempDir dir;
  const Path target = dir / "Vestrano.ini";
  testing::WriteFile(target, "anterior");
  int points = 0;
  for (int n = 1;; ++n) {
    testing::FailAt fail(n);
    testing::HookedFileSystem fs(std::ref(fail));
    try {
      AtomicFile file(fs, target);
      file.Write("nuevo");
      file.Commit();
      break;  // fewer points than n
    } catch (const FileError& error) {
      ++points;
      EXPECT_EQ(error.message(),
                "No se pudo guardar " + ShowPath(target) + ": " + fail.cause() + ".");
      EXPECT_FALSE(error.advice().empty());
    }
    EXPECT_EQ(testing::TakeSnapshot(dir.path()), (testing::Snapshot{{"Vestrano.ini", "anterior"}}));
  }
  EXPECT_GE(points, 4);  // create, write, sync, rename
  EXPECT_EQ(testing::TakeSnapshot(dir.path()), (testing::Snapshot{{"Vestrano.ini", "nuevo"}}));
}

TEST(FileSystemTest, NamesAreFoundWithoutRegardToCase) {
  TempDir dir;
  FileSystem& fs = RealFileSystem();
  testing::WriteFile(dir / "soluc.dbf", "");
  testing::WriteFile(dir / "SOLUCX.DBF", "");
  const std::optional<Path> soluc = FindIgnoringCase(fs, dir.path(), "SOLUC.DBF");
  ASSERT_TRUE(soluc);
  EXPECT_EQ(FileNameUtf8(*soluc), "soluc.dbf");  // the name as the folder has it
  EXPECT_FALSE(FindIgnoringCase(fs, dir.path(), "SOLUC.MDX"));
  // Two names that differ in case only, where the file system keeps both: the
  // exact one wins, and both are found.
  testing::WriteFile(dir / "Asigt.dbf", "");
  testing::WriteFile(dir / "ASIGT.DBF", "");
  const std::vector<Path> all = FindAllIgnoringCase(fs, dir.path(), "asigt.DBF");
  if (all.size() == 2) {
    EXPECT_EQ(FileNameUtf8(*FindIgnoringCase(fs, dir.path(), "ASIGT.DBF")), "ASIGT.DBF");
    EXPECT_EQ(FileNameUtf8(*FindIgnoringCase(fs, dir.path(), "Asigt.dbf")), "Asigt.dbf");
  } else {
    EXPECT_EQ(all.size(), 1u);
  }
}

TEST(EnvironmentTest, VariablesReadAsSetAndAnUnsetOneAsNone) {
  const std::string value = "C:\\Año €\\José Núñez";
  {
    const testing::ScopedVariable set("TVB_PRUEBA", value);
    EXPECT_EQ(EnvironmentVariable("TVB_PRUEBA"), value);
  }
  EXPECT_EQ(EnvironmentVariable("TVB_PRUEBA"), std::nullopt);
  const testing::ScopedVariable empty("TVB_PRUEBA", "");
  EXPECT_EQ(EnvironmentVariable("TVB_PRUEBA"), "");
}

TEST(EnvironmentTest, TheTableDirectoryComesFromTheEnvironment) {
  const std::string chosen = kWindows ? "D:\\Horarios\\Año €" : "/srv/Horarios/Año €";
  {
    const testing::ScopedVariable vtemp("VTEMP_DIR", chosen);
    EXPECT_EQ(DefaultTableDirectory(), PathFromUtf8(chosen));
  }
  const testing::ScopedVariable vtemp("VTEMP_DIR", "");  // empty: as if unset
  if (kWindows) {
    EXPECT_EQ(DefaultTableDirectory(), PathFromUtf8("C:\\VTEMP"));
    return;
  }
  {
    const testing::ScopedVariable prefix("WINEPREFIX", "/home/José/.wine-horarios");
    EXPECT_EQ(PathToUtf8(DefaultTableDirectory()), "/home/José/.wine-horarios/drive_c/VTEMP");
  }
  const testing::ScopedVariable prefix("WINEPREFIX", std::nullopt);
  const testing::ScopedVariable home("HOME", "/home/Núñez");
  EXPECT_EQ(PathToUtf8(DefaultTableDirectory()), "/home/Núñez/.wine/drive_c/VTEMP");
}

}  // namespace
}  // namespace tvb
