// The journal reads back only when it is whole: a run killed while writing it
// leaves a prefix, which must read as "no move was made". A whole journal that
// names anything but the export tables' own files is not followed.
#include <gtest/gtest.h>

#include "tables/kept_set.h"
#include "tables/table_set_journal.h"
#include "tests/reliability/table_sets.h"

namespace tvb {
namespace {

using Kind = JournalMove::Kind;

TEST(JournalTest, ReadsBackOnlyWhenWhole) {
  const std::vector<JournalMove> moves = {
      {Kind::kKeep, "ASIGT.DBF", "ASIGT.DBF.12-345.tvbtmp"},
      {Kind::kAside, "asigt.mdx", "asigt.mdx.12-346.tvbtmp"},
      {Kind::kPlace, "ASIGT.DBF.12-347.tvbtmp", "ASIGT.DBF"},
  };
  const std::string text = FormatJournal(moves);
  EXPECT_EQ(ParseJournal(text), moves);
  EXPECT_EQ(ParseJournal(FormatJournal({})), std::vector<JournalMove>{});
  for (std::size_t size = 0; size < text.size(); ++size) {
    EXPECT_EQ(ParseJournal(text.substr(0, size)), std::nullopt) << size;
  }
  // Names that would lead out of the table directory, or lines that do not parse.
  for (const std::string bad : {"../SOLUC.DBF", "a/b", "..", "", "x\ty"}) {
    EXPECT_EQ(ParseJournal(FormatJournal({{Kind::kPlace, "T.tvbtmp", bad}})), std::nullopt) << bad;
  }
  EXPECT_EQ(ParseJournal("transvb journal 1\nmove\ta\tb\nend\n"), std::nullopt);
}

// The kept set's list is read by the journal's reader: the same whole-file rule,
// and each line exactly its two names, a table file and a temporary of one.
TEST(JournalTest, TheKeptSetsListReadsBackOnlyWhenWholeLikeTheJournal) {
  const std::vector<KeptFile> files = {{"ASIGT.DBF", "ASIGT.DBF.12-345.tvbtmp"},
                                       {"asigt.mdx", "asigt.mdx.12-346.tvbtmp"}};
  const std::string text = FormatKeptList(files);
  EXPECT_EQ(text,
            "transvb kept 1\nASIGT.DBF\tASIGT.DBF.12-345.tvbtmp\n"
            "asigt.mdx\tasigt.mdx.12-346.tvbtmp\nend\n");
  EXPECT_EQ(ParseKeptList(text), files);
  EXPECT_EQ(ParseKeptList(FormatKeptList({})), std::vector<KeptFile>{});
  for (std::size_t size = 0; size < text.size(); ++size) {
    EXPECT_EQ(ParseKeptList(text.substr(0, size)), std::nullopt) << size;
  }
  const std::string bad[] = {
      "transvb kept 1\nASIGT.DBF\tASIGT.DBF.1-2.tvbtmp\tx\nend\n",  // a third field
      "transvb kept 1\nASIGT.DBF ASIGT.DBF.1-2.tvbtmp\nend\n",      // one field
      "transvb kept 1\nSOLUC.DBF\tSOLUC.DBF.1-2.tvbtmp\nend\n",     // not an export table
      "transvb journal 1\nend\n",                                   // a journal
  };
  for (const std::string& list : bad) EXPECT_EQ(ParseKeptList(list), std::nullopt) << list;
  EXPECT_EQ(ParseJournal("transvb kept 1\nend\n"), std::nullopt);
}

TEST(JournalTest, NamesOnlyTheExportTablesFilesAndTheToolsTemporariesOfThem) {
  const std::vector<JournalMove> own = {
      {Kind::kKeep, "cursost.dbf", "TRANSVB.ANTERIOR/cursost.dbf.12-345.tvbtmp"},
      {Kind::kAside, "TRANSVB.ANTERIOR/CONJUNTO", "TRANSVB.ANTERIOR/CONJUNTO.12-9.tvbtmp"},
      {Kind::kRestore, "TRANSVB.ANTERIOR/ASIGT.MDX.1-2.tvbtmp", "ASIGT.MDX"},
      {Kind::kPlace, "TRANSVB.ANTERIOR/CONJUNTO.12-10.tvbtmp", "TRANSVB.ANTERIOR/CONJUNTO"},
  };
  EXPECT_EQ(ParseJournal(FormatJournal(own)), own);
  const JournalMove foreign[] = {
      {Kind::kAside, "SOLUC.DBF", "SOLUC.DBF.1-2.tvbtmp"},              // not an export table
      {Kind::kPlace, "SOLUC.DBF.1-2.tvbtmp", "SOLUC.DBF"},              // removed when undone
      {Kind::kAside, "ASIGT.DBF", "otro.txt"},                          // not a temporary
      {Kind::kPlace, "ASIGT.DBF", "ASIGT.MDX"},                         // a table removed
      {Kind::kKeep, "ASIGT.DBF.1-2.tvbtmp", "ASIGT.DBF"},               // backwards
      {Kind::kRestore, "../ASIGT.DBF.1-2.tvbtmp", "ASIGT.DBF"},         // out of the directory
      {Kind::kAside, "ASIGT.DBF", "TRANSVB.ANTERIOR/../x.tvbtmp"},      // out of the folder
      {Kind::kAside, "ASIGT.DBF", "TRANSVB.ANTERIOR/ASIGT.DBF"},        // no temporary
      {Kind::kPlace, "ASIGT.DBF.1-2.tvbtmp", "TRANSVB.ANTERIOR/otro"},  // not the list
      {Kind::kAside, "ASIGT.DBF", "ASIGT.DBF.1/2.tvbtmp"},              // not a tag
  };
  for (const JournalMove& move : foreign) {
    const std::string text = FormatJournal({own[0], move});
    EXPECT_TRUE(IsWholeJournal(text));
    EXPECT_EQ(ParseJournal(text), std::nullopt) << move.from << " " << move.to;
  }
}

// A journal that was not written by this tool, left in the table directory, is
// an error naming it; every file stays as it is.
TEST(JournalTest, AForeignJournalIsAnErrorThatChangesNothing) {
  testing::TableSets sets;
  const std::string journals[] = {
      FormatJournal({{Kind::kPlace, "SOLUC.DBF.1-2.tvbtmp", "SOLUC.DBF"}}),
      "transvb journal 1\nplace\t../x.tvbtmp\tASIGT.DBF\nend\n",
      "transvb journal 1\naside\tASIGT.DBF\totro\nend\n",
  };
  for (const std::string& journal : journals) {
    SCOPED_TRACE(journal);
    testing::Restore(sets.tables(), sets.old_files());
    testing::WriteFile(sets.tables() / kJournalName, journal);
    const testing::Snapshot before = testing::TakeSnapshot(sets.tables());
    for (const bool export_run : {false, true}) {
      try {
        if (export_run) {
          ExportarDocumento(RealFileSystem(), sets.new_document(), sets.tables());
        } else {
          ImportarDocumento(RealFileSystem(), sets.old_document(), sets.tables());
        }
        ADD_FAILURE() << "the run followed the journal";
      } catch (const Error& e) {
        EXPECT_NE(e.message().find(ShowPath(sets.tables() / kJournalName)), std::string::npos)
            << e.what();
        // The secretary is not asked whose file it is, nor to remove it: she is
        // told whom to tell and what to send.
        EXPECT_EQ(e.advice(),
                  "Avise al responsable de informática y envíele ese archivo. Mientras siga en "
                  "la carpeta, no se puede exportar, importar ni deshacer.");
        EXPECT_TRUE(e.outcome_told()) << e.what();
      }
      EXPECT_EQ(testing::TakeSnapshot(sets.tables()), before);
    }
  }
  // A journal cut short by a kill while it was written is no error: no move was
  // made, and it goes.
  testing::Restore(sets.tables(), sets.old_files());
  testing::WriteFile(sets.tables() / kJournalName, "transvb journal 1\nplace\tSOL");
  ImportarDocumento(RealFileSystem(), sets.old_document(), sets.tables());
  EXPECT_FALSE(std::filesystem::exists(sets.tables() / kJournalName));
  EXPECT_EQ(sets.Seen(), testing::SetSeen::kOld);
}

}  // namespace
}  // namespace tvb
