// The command line as a user meets it: what it prints, on which stream, and its
// exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "tables/table_builder.h"
#include "tables/table_directory.h"
#include "tables/table_set.h"
#include "tests/support/directory_snapshot.h"
#include "tests/support/school_document.h"
#include "tests/support/temp_dir.h"

namespace tvb {
namespace {

// What one run leaves behind: the exit status decoded from the value std::system returns, and the
// full text the run wrote to standard output and standard error.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The table directory's files but the record of runs, which every run but a dry
// one adds to.
testing::Snapshot TablesOf(const std::filesystem::path& dir) {
  testing::Snapshot files = testing::TakeSnapshot(dir);
  // Every run except a dry one adds to TRANSVB.LOG, and a failed export adds to it too, so it is
  // dropped by name. A before/after comparison then checks only the tables.
  files.erase("TRANSVB.LOG");
  return files;
}

// Each test gets its own temporary directory, dir_. Run's capture files, the document and the
// table folders all live there, so tests never see one another's files.
class TransvbTest : public ::testing::Test {
 protected:
  // Runs transvb with `args` (already quoted for the shell) and `env` in front.
  Outcome Run(const std::string& args, const std::string& env = "") {
    const auto out = dir_ / "out.txt";
    const auto err = dir_ / "err.txt";
    // The environment assignments go in front of the command, so they apply only to this process.
    // The redirections overwrite out.txt and err.txt on every run, so an Outcome holds only that
    // run's output.
    const std::string command =
        env + " " + TVB_TRANSVB + " " + args + " >" + out.string() + " 2>" + err.string();
    // std::system returns a wait status, not the exit code. A run ended by a signal becomes -1,
    // which matches none of the statuses 0, 1 or 2 that the tests expect.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::ReadFile(out), testing::ReadFile(err)};
  }
  // Writes a minimal school document with a single PROFESORES record and returns its path. Every
  // call rewrites the same colegio.xml.
  std::string Document() {
    testing::SchoolDocument school;
    // That one record is why the export reports one PROFT row, and "AIB" is the teacher code that
    // the SOLUC rows in the import test refer to.
    school.List("PROFESORES", {testing::Values({"E1", "01/09/2020", "Ana", "AIB"})});
    const auto path = dir_ / "colegio.xml";
    testing::WriteFile(path, school.Xml());
    return path.string();
  }
  testing::TempDir dir_;
};

TEST_F(TransvbTest, ExportPrintsTheRowsWrittenPerTable) {
  // The table folder must already exist: exporting into a missing folder fails with status 1, as a
  // case below shows.
  std::filesystem::create_directory(dir_ / "VTEMP");
  const Outcome o = Run("exportar " + Document() + " --tablas " + (dir_ / "VTEMP").string());
  EXPECT_EQ(o.status, 0) << o.err;
  // The padding and the singular "fila" against the plural "filas" are checked exactly. AULAT has
  // 0 rows because the document has no room list.
  EXPECT_NE(o.out.find("PROFT             1 fila\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("AULAT             0 filas\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("Proceso finalizado"), std::string::npos) << o.out;
  EXPECT_EQ(o.err, "");
}

TEST_F(TransvbTest, TableDirectoryComesFromTheOptionThenTheEnvironment) {
  std::filesystem::create_directories(dir_ / "env");
  std::filesystem::create_directories(dir_ / "wine" / "drive_c" / "VTEMP");
  const std::string doc = Document();
  // Without --tablas, VTEMP_DIR names the table folder.
  EXPECT_EQ(Run("exportar " + doc, "VTEMP_DIR=" + (dir_ / "env").string()).status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "env" / "PROFT.DBF"));
  // An empty VTEMP_DIR counts as unset, so the search falls through to drive_c/VTEMP under
  // WINEPREFIX.
  EXPECT_EQ(Run("exportar " + doc, "VTEMP_DIR= WINEPREFIX=" + (dir_ / "wine").string()).status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "wine" / "drive_c" / "VTEMP" / "PROFT.DBF"));
  std::filesystem::create_directories(dir_ / "opt");
  // --tablas wins even when VTEMP_DIR names another existing folder.
  EXPECT_EQ(Run("exportar " + doc + " --tablas " + (dir_ / "opt").string(),
                "VTEMP_DIR=" + (dir_ / "env").string())
                .status,
            0);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "opt" / "PROFT.DBF"));
  // With both variables empty, only HOME is left to search. This home has drive_c directly, not
  // under .wine, so no folder is found.
  EXPECT_EQ(
      Run("exportar " + doc, "VTEMP_DIR= WINEPREFIX= HOME=" + (dir_ / "wine").string()).status, 1)
      << "no .wine under that home";
}

// Each case checks the same four things: status 1, the expected message at the start of stderr, a
// final newline, and nothing on stdout. starts_with lets text after the message vary.
TEST_F(TransvbTest, FailuresGoToStandardErrorWithStatusOne) {
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"exportar " + (dir_ / "falta.xml").string() + " --tablas " + dir_.path().string(),
       "No existe archivo\nEl documento «" + (dir_ / "falta.xml").string() +
           "» no existe: compruebe su nombre y su carpeta y vuelva a intentarlo.\n"},
      {"importar " + (dir_ / "falta.xml").string() + " --tablas " + dir_.path().string(),
       "No existe archivo\nEl documento «" + (dir_ / "falta.xml").string() +
           "» no existe: compruebe su nombre y su carpeta y vuelva a intentarlo.\n"},
      {"comprobar " + (dir_ / "falta.xml").string() + " --tablas " + dir_.path().string(),
       "No existe archivo\nEl documento «" + (dir_ / "falta.xml").string() +
           "» no existe: compruebe su nombre y su carpeta y vuelva a intentarlo.\n"},
      // What happened, then on their own lines what was left as it was and what to do.
      {"importar " + Document() + " --tablas " + dir_.path().string(),
       "No existe la tabla SOLUC en «" + dir_.path().string() +
           "».\nNo se ha escrito el documento de resultado; si había uno de antes, sigue como "
           "estaba.\nVestrano escribe SOLUC al resolver el horario: resuélvalo en Vestrano y "
           "vuelva a importar.\n"},
      {"exportar " + Document() + " --tablas " + (dir_ / "no-hay").string(),
       "No existe la carpeta de tablas «" + (dir_ / "no-hay").string() +
           "».\nNo se ha cambiado ninguna tabla.\n"},
  };
  // The three commands share one message for a missing document. The import fails because dir_
  // holds no SOLUC table, and the last export fails because its folder is absent.
  for (const auto& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.status, 1) << c.args;
    EXPECT_TRUE(o.err.starts_with(c.message)) << c.args << ": " << o.err;
    // Checks that the whole of stderr ends in a newline, not just the expected prefix.
    EXPECT_EQ(o.err.back(), '\n') << c.args;
    EXPECT_EQ(o.out, "") << c.args;
  }
}

// The dry run: the report an export would give, or its error, and nothing written.
TEST_F(TransvbTest, CheckingADocumentChangesNothing) {
  const auto tables = dir_ / "VTEMP";
  std::filesystem::create_directory(tables);
  testing::WriteFile(tables / "PROFT.DBF", "old table");
  // A leftover temporary file is part of the snapshot, so the dry run must neither remove it nor
  // replace the table.
  testing::WriteFile(tables / "PROFT.DBF.1-1.tvbtmp", "left by a killed run");
  const testing::Snapshot before = testing::TakeSnapshot(tables);
  const std::string doc = Document();

  const Outcome ok = Run("comprobar " + doc + " --tablas " + tables.string());
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_NE(ok.out.find("PROFT             1 fila\n"), std::string::npos) << ok.out;
  EXPECT_NE(ok.out.find("nada se ha escrito"), std::string::npos) << ok.out;
  // The full snapshot is compared here, log included, which shows that comprobar does not write
  // TRANSVB.LOG.
  EXPECT_EQ(testing::TakeSnapshot(tables), before);

  // SALIDAS is never closed, so both commands fail while reading the document.
  testing::WriteFile(dir_ / "roto.xml", "<SERVICIO><SALIDAS></SERVICIO>");
  const std::string broken = (dir_ / "roto.xml").string();
  const Outcome check = Run("comprobar " + broken + " --tablas " + tables.string());
  const Outcome run = Run("exportar " + broken + " --tablas " + tables.string());
  EXPECT_EQ(check.status, 1);
  // A dry run reports exactly the error the real export gives.
  EXPECT_EQ(check.err, run.err);
  EXPECT_EQ(check.out, "");
  // The failed export adds to the log but leaves "old table" and the leftover file untouched.
  EXPECT_EQ(TablesOf(tables), before);
}

// comprobar --importar: the import's report with the checks of the timetable,
// or its error, and nothing written but the report file asked for.
TEST_F(TransvbTest, CheckingAnImportChangesNothing) {
  const auto tables = dir_ / "VTEMP";
  std::filesystem::create_directory(tables);
  const std::string doc = Document();
  // The import needs the tables an export writes, so one is run first.
  ASSERT_EQ(Run("exportar " + doc + " --tablas " + tables.string()).status, 0);
  // The teacher AIB in two rooms at once.
  TableBuilder soluc(tables::kSoluc);
  // Two SOLUC rows share teacher, day and hour and differ only in room, which makes a clash.
  for (const char* room : {"R1", "R2"}) {
    soluc.Append();
    soluc.Set(tables::soluc::PROF, "AIB");
    soluc.SetNumber(tables::soluc::DIA, 1);
    soluc.SetNumber(tables::soluc::HORA, 1);
    soluc.Set(tables::soluc::ASIG, "MATE");
    soluc.Set(tables::soluc::CODGRUPO, "1A");
    soluc.Set(tables::soluc::AULA, room);
  }
  testing::WriteFile(tables / "SOLUC.DBF", soluc.FileBytes(Today()));
  // Everything in the folder of the document and the tables but what the test
  // itself writes.
  const auto everything = [&] {
    testing::Snapshot files = testing::TakeSnapshot(dir_.path());
    for (const char* own : {"out.txt", "err.txt", "informe.txt"}) files.erase(own);
    return files;
  };
  const testing::Snapshot before = everything();

  const auto report = dir_ / "informe.txt";
  const Outcome ok = Run("comprobar " + doc + " --importar --tablas " + tables.string() +
                         " --informe " + report.string());
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_NE(ok.out.find("nada se ha escrito"), std::string::npos) << ok.out;
  // The second SOLUC row is named because it is the one that collides with the first.
  EXPECT_NE(ok.out.find("AVISO: profesores con dos clases distintas el mismo día a la misma "
                        "hora: 1 sesión a la vez que otra del mismo profesor (fila de SOLUC 2)"),
            std::string::npos)
      << ok.out;
  // The report path ends the output, after the verdict that the import can be done.
  EXPECT_TRUE(ok.out.ends_with("La importación se puede hacer\nInforme completo en «" +
                               report.string() + "»\n"))
      << ok.out;
  EXPECT_NE(testing::ReadFile(report).find("profesores con dos clases distintas"),
            std::string::npos);
  // The dry import left every file as it was, the log included.
  EXPECT_EQ(everything(), before);

  // Without SOLUC, the dry import fails without writing anything and prints the same error as a
  // real import.
  std::filesystem::remove(tables / "SOLUC.DBF");
  const testing::Snapshot without = everything();
  const Outcome check = Run("comprobar " + doc + " --importar --tablas " + tables.string());
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(everything(), without);
  const Outcome run = Run("importar " + doc + " --tablas " + tables.string());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(check.err, run.err);
}

TEST_F(TransvbTest, TheReportFileHoldsTheWholeReport) {
  std::filesystem::create_directory(dir_ / "VTEMP");
  testing::SchoolDocument school;
  std::vector<testing::Record> rooms;
  // Rooms R0 to R29 are named "AULA 0" to "AULA 29".
  for (int i = 0; i < 30; ++i)
    rooms.push_back(
        testing::Values({"R" + std::to_string(i), "Aula", "AULA " + std::to_string(i)}));
  school.List("AULAS", rooms);
  testing::WriteFile(dir_ / "aulas.xml", school.Xml());
  const auto report = dir_ / "informe.txt";
  const Outcome o = Run("exportar " + (dir_ / "aulas.xml").string() + " --tablas " +
                        (dir_ / "VTEMP").string() + " --informe " + report.string());
  EXPECT_EQ(o.status, 0) << o.err;
  // 29 rooms had to be given another code: the screen shows the first ten.
  EXPECT_NE(o.out.find("AULAS: 19 códigos más"), std::string::npos) << o.out;
  const std::string whole = testing::ReadFile(report);
  // The report file starts with the UTF-8 byte order mark.
  EXPECT_TRUE(whole.starts_with("\xEF\xBB\xBF")) << "UTF-8 with its mark, as Notepad reads it";
  // The file lists every renamed room, up to the last one.
  EXPECT_NE(whole.find("«AULA 29» → AU29 (AULA ya estaba dado)"), std::string::npos) << whole;
  // The file has no "more codes" summary line, because it is never shortened.
  EXPECT_EQ(whole.find("códigos más"), std::string::npos) << whole;
}

// Exports, imports and undos are recorded in TRANSVB.LOG, failures too, with
// the document's whole path; dry runs are not.
TEST_F(TransvbTest, EveryRunButADryOneIsRecorded) {
  const auto tables = dir_ / "VTEMP";
  std::filesystem::create_directory(tables);
  const std::string doc = Document();
  const std::string where = " --tablas " + tables.string();
  // Four runs, but comprobar is not recorded, so the log should hold three heads: the export, the
  // failed import and the undo.
  EXPECT_EQ(Run("exportar " + doc + where).status, 0);
  EXPECT_EQ(Run("comprobar " + doc + where).status, 0);
  EXPECT_EQ(Run("importar " + (dir_ / "falta.xml").string() + where).status, 1);
  EXPECT_EQ(Run("deshacer" + where).status, 0);

  std::string record = testing::ReadFile(tables / "TRANSVB.LOG");
  // Carriage returns are stripped so the search works whether the log's lines end in CRLF or in
  // LF.
  std::erase(record, '\r');
  std::vector<std::string> heads;
  // Each later head follows a newline and starts with "==== ". It is cut from just after that
  // newline up to the next one. ++at moves past the match so the same head is not found again.
  for (std::size_t at = 0; (at = record.find("\n==== ", at)) != std::string::npos; ++at) {
    heads.push_back(record.substr(at + 1, record.find('\n', at + 1) - at - 1));
  }
  // The first head has no newline before it. If the file starts with the byte order mark and then
  // "==== ", the head is read from byte 3 and placed first, which keeps the heads in order.
  if (record.starts_with("\xEF\xBB\xBF==== ")) {
    heads.insert(heads.begin(), record.substr(3, record.find('\n') - 3));
  }
  ASSERT_EQ(heads.size(), 3u) << record;
  // Only the first head is checked for the program name and its version.
  EXPECT_TRUE(heads[0].ends_with(" · transvb 1.4 · exportar")) << heads[0];
  EXPECT_TRUE(heads[1].ends_with(" · importar")) << heads[1];
  EXPECT_TRUE(heads[2].ends_with(" · deshacer")) << heads[2];
  EXPECT_NE(record.find("Documento: «" + doc + "»\nResultado: Proceso finalizado\nTablas escritas"),
            std::string::npos)
      << record;
  // The failed import is recorded with its error as the result.
  EXPECT_NE(record.find("Resultado: No existe archivo\nEl documento «"), std::string::npos)
      << record;
}

TEST_F(TransvbTest, BadUsageGivesStatusTwoAndTheUsage) {
  // No command, an unknown command, two documents, --tablas with no value, an unknown option, a
  // document given to deshacer, and --importar on any command but comprobar are each bad usage.
  for (const std::string args :
       {"", "exportar", "copiar a.xml", "exportar a.xml b.xml", "exportar a.xml --tablas",
        "exportar a.xml --otra", "deshacer a.xml", "importar a.xml --importar",
        "deshacer --importar"}) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 2) << args;
    EXPECT_NE(o.err.find("Uso: transvb exportar"), std::string::npos) << args;
  }
  // Help goes to stdout with status 0, unlike the usage printed for bad input.
  const Outcome help = Run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--tablas DIR"), std::string::npos);
  const Outcome version = Run("--version");
  EXPECT_EQ(version.status, 0);
  // The version is printed as "V-1.4", while the log heads write "transvb 1.4".
  EXPECT_NE(version.out.find("V-1.4"), std::string::npos);
}

// deshacer puts back what the last export replaced, and a second one returns.
TEST_F(TransvbTest, UndoPutsBackTheTablesTheLastExportReplaced) {
  const auto tables = dir_ / "VTEMP";
  std::filesystem::create_directory(tables);
  const std::string where = " --tablas " + tables.string();
  // With no earlier export, deshacer fails with status 1 and creates no table, though the failure
  // may still be written to the log.
  const Outcome nothing = Run("deshacer" + where);
  EXPECT_EQ(nothing.status, 1);
  EXPECT_NE(nothing.err.find("No hay nada que deshacer en «" + tables.string() + "»"),
            std::string::npos)
      << nothing.err;
  EXPECT_EQ(nothing.out, "");
  EXPECT_TRUE(TablesOf(tables).empty());

  testing::WriteFile(tables / "PROFT.DBF", "old table");
  // The lowercase index is restored alongside the table, and both are listed by name in the
  // report.
  testing::WriteFile(tables / "proft.mdx", "old index");
  ASSERT_EQ(Run("exportar " + Document() + where).status, 0);
  const testing::Snapshot exported = testing::TakeSnapshot(tables);
  const Outcome undo = Run("deshacer" + where);
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(undo.out, "Exportación deshecha en «" + tables.string() +
                          "».\nTablas puestas de nuevo como estaban:\n  PROFT.DBF\n  proft.mdx\n"
                          "Las tablas que había se han guardado: otro «transvb deshacer» las "
                          "vuelve a poner.\nProceso finalizado\n");
  EXPECT_EQ(undo.err, "");
  EXPECT_EQ(testing::ReadFile(tables / "PROFT.DBF"), "old table");
  EXPECT_EQ(testing::ReadFile(tables / "proft.mdx"), "old index");
  // AULAT.DBF did not exist before the export, so undoing removes it instead of restoring it.
  EXPECT_FALSE(std::filesystem::exists(tables / "AULAT.DBF"));
  // The second deshacer puts back the exported tables that the first one set aside.
  EXPECT_EQ(Run("deshacer" + where).status, 0);
  const testing::Snapshot again = testing::TakeSnapshot(tables);
  for (const auto& [name, bytes] : exported) {
    // Only top-level files are compared. Nested paths and the log, which grows with every run, are
    // skipped.
    if (name.find('/') == std::string::npos && name != "TRANSVB.LOG") {
      EXPECT_EQ(again.at(name), bytes) << name;
    }
  }
}

TEST(TableDirectoryTest, DialogStartsInTheBrivoFolder) {
  // The dialog starts in the brivo subfolder of the table directory, joined with a single slash.
  EXPECT_EQ(DialogStartDirectory("/x/VTEMP"), "/x/VTEMP/brivo");
}

}  // namespace
}  // namespace tvb
