// The record of runs: entries added in order as text for people, the oldest
// dropped when it would grow past its limit, and a failure that never fails the
// run it records.
#include "tables/run_log.h"

#include <gtest/gtest.h>

#include <string>

#include "files/text_file.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_helpers.h"

namespace tvb {
namespace {

// Every field except mode and report is fixed, so entries differ only where a test changes them;
// tests that need distinct entries overwrite when.
RunLogEntry Entry(const std::string& mode, const std::string& report) {
  return {"2026-12-13 09:30:12", "transvb 1.4", mode, "«C:\\VTEMP\\brivo\\colegio.xml»",
          "Proceso finalizado",  report};
}

// The record's text as its reader sees it: without the mark, with "\n" ends.
std::string Text(const Path& file) {
  // Checks the byte-order mark and line ends while copying. A CR is allowed only on Windows, where
  // every LF must follow one. Each CR is dropped so that expectations use plain \n on every
  // platform.
  std::string bytes = testing::ReadFile(file);
  EXPECT_TRUE(bytes.starts_with(kUtf8Mark)) << "no byte-order mark";
  std::string text;
  for (std::size_t i = kUtf8Mark.size(); i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      EXPECT_TRUE(testing::kWindows) << "CR in a record on this platform";
      continue;
    }
    if (testing::kWindows && bytes[i] == '\n') {
      EXPECT_EQ(bytes[i - 1], '\r') << "a line end without CR";
    }
    text += bytes[i];
  }
  return text;
}

TEST(RunLog, EntriesFollowOneAnotherAsTextForPeople) {
  testing::TempDir dir;
  ASSERT_FALSE(
      AppendRunLog(RealFileSystem(), dir.path(), Entry("exportar", "Tablas\n  PROFT 3\n")));
  ASSERT_FALSE(AppendRunLog(RealFileSystem(), dir.path(), Entry("importar", "")));
  // Each entry is a '====' line joining time, version and mode with ' · ', then the document and
  // result lines, the report as given, and one blank line. An empty report adds nothing between
  // the result line and the blank line.
  EXPECT_EQ(Text(dir / "TRANSVB.LOG"),
            "==== 2026-12-13 09:30:12 · transvb 1.4 · exportar\n"
            "Documento: «C:\\VTEMP\\brivo\\colegio.xml»\n"
            "Resultado: Proceso finalizado\n"
            "Tablas\n"
            "  PROFT 3\n"
            "\n"
            "==== 2026-12-13 09:30:12 · transvb 1.4 · importar\n"
            "Documento: «C:\\VTEMP\\brivo\\colegio.xml»\n"
            "Resultado: Proceso finalizado\n"
            "\n");
}

TEST(RunLog, ALineOfAReportNeverPassesForTheStartOfAnEntry) {
  const std::string entry = FormatRunLogEntry(Entry("exportar", "==== not an entry\n"));
  // A report line that looks like an entry start is indented by one space. So a doubled entry,
  // trimmed to a budget of exactly one entry, splits into two entries and keeps exactly one.
  EXPECT_NE(entry.find("\n ==== not an entry\n"), std::string::npos) << entry;
  EXPECT_EQ(NewestRunLogEntries(entry + entry, entry.size()), entry);
}

TEST(RunLog, TheOldestEntriesGoWhenTheRecordWouldPassItsLimit) {
  testing::TempDir dir;
  const std::string report(40 * 1024, 'x');
  std::string lines;
  // Each run adds about 40 000 bytes of report, so 30 runs pass kRunLogLimit. Older entries must
  // go, while the kept text stays above half the limit.
  for (int i = 0; i < 1000; ++i) lines += report.substr(0, 39) + "\n";  // 40 000 bytes
  for (int run = 0; run < 30; ++run) {
    RunLogEntry entry = Entry("exportar", lines);
    entry.when = "run " + std::to_string(run);
    ASSERT_FALSE(AppendRunLog(RealFileSystem(), dir.path(), entry));
  }
  const std::string text = Text(dir / "TRANSVB.LOG");
  EXPECT_LE(text.size(), kRunLogLimit);
  EXPECT_GT(text.size(), kRunLogLimit / 2);
  // Trimming keeps only whole entries, so the record starts on an entry line and ends with the
  // blank line that closes the newest one.
  EXPECT_TRUE(text.starts_with("==== run ")) << "a whole entry first";
  EXPECT_NE(text.find("==== run 29 ·"), std::string::npos) << "the newest kept";
  EXPECT_EQ(text.find("==== run 0 ·"), std::string::npos) << "the oldest dropped";
  EXPECT_TRUE(text.ends_with("\n\n"));
}

TEST(RunLog, AHugeReportIsCutAtALineEndAndSaysSo) {
  std::string report;
  while (report.size() < 2 * kRunLogEntryLimit) report += "  AULAS: «Aula ñ» → AU10\n";
  const std::string entry = FormatRunLogEntry(Entry("exportar", report));
  EXPECT_LT(entry.size(), kRunLogEntryLimit + 1024);
  EXPECT_NE(entry.find("→ AU10\n… (informe recortado aquí: faltan "), std::string::npos);
}

TEST(RunLog, KeepingTheNewestDropsTextBeforeTheFirstEntry) {
  const std::string entry = FormatRunLogEntry(Entry("deshacer", "Puestas\n"));
  // Loose text before the first entry is dropped even when there is room. An entry longer than the
  // budget yields an empty result rather than a cut entry, and empty input stays empty.
  EXPECT_EQ(NewestRunLogEntries("texto suelto\n" + entry, 10 * entry.size()), entry);
  EXPECT_EQ(NewestRunLogEntries(entry, entry.size() - 1), "") << "larger than the budget";
  EXPECT_EQ(NewestRunLogEntries("", 100), "");
}

TEST(RunLog, AFailureIsToldAndNeverThrown) {
  testing::TempDir dir;
  // Every write throws FileError as a full disk would. AppendRunLog must return a message naming
  // the record file instead of throwing, and leave no file behind.
  testing::HookedFileSystem full_disk([](const testing::FileOperation& op) {
    if (op.op == testing::Operation::kWrite) throw FileError("No queda espacio en el disco");
  });
  const auto failed = AppendRunLog(full_disk, dir.path(), Entry("exportar", "x\n"));
  ASSERT_TRUE(failed);
  EXPECT_NE(failed->find("No se pudo anotar la ejecución en «"), std::string::npos) << *failed;
  EXPECT_NE(failed->find("TRANSVB.LOG"), std::string::npos) << *failed;
  EXPECT_FALSE(std::filesystem::exists(dir / "TRANSVB.LOG"));

  // No table directory: nothing is made for the record's sake.
  EXPECT_FALSE(AppendRunLog(RealFileSystem(), dir / "falta", Entry("exportar", "")));
  EXPECT_FALSE(std::filesystem::exists(dir / "falta"));
}

TEST(RunLog, AnEarlierRecordWrittenInAnyLetterCaseIsKept) {
  testing::TempDir dir;
  // The earlier record has a lower-case name and CRLF ends. The new entry must go into that same
  // file after the old text. The Text check passes on every platform only if the whole file is
  // written back with the platform's line ends.
  testing::WriteFile(dir / "transvb.log", std::string(kUtf8Mark) + "==== antes\r\n\r\n");
  ASSERT_FALSE(AppendRunLog(RealFileSystem(), dir.path(), Entry("exportar", "")));
  const std::string text = Text(dir / "transvb.log");
  EXPECT_TRUE(text.starts_with("==== antes\n\n==== 2026-12-13")) << text;
}

}  // namespace
}  // namespace tvb
