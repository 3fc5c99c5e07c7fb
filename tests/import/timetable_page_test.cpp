#include "import/timetable_page.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "import/import_run.h"
#include "import/page_from_tables.h"

namespace tvb {
namespace {

// The page as text, to look into.
std::string PageText(const TimetablePageData& data) {
  return std::string(TimetablePage(data).view());
}

std::size_t CountOf(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// The section of the timetable with anchor `id`, up to the next section.
std::string_view SectionOf(std::string_view page, std::string_view id) {
  const std::size_t start = page.find("id=\"" + std::string(id) + "\"");
  if (start == std::string_view::npos) return {};
  const std::size_t end = page.find("</section>", start);
  return page.substr(start, end - start);
}

// Two days, two periods; teacher P1 teaches MAT to 1A on Monday's first period
// and LEN to 1B on Tuesday's second, in rooms A1 and A2.
TimetablePageData SmallSchool() {
  TimetablePageData data;
  data.title = "colegio.xml";
  data.days = {"Lunes", "Martes"};
  data.periods = {{"1ª", "08:30", "09:25"}, {"2ª", "09:25", "10:20"}};
  data.teachers = {{"P1", "Ana Pérez"}, {"P2", "Luis Gil"}};
  data.groups = {{"1A", "1º A"}, {"1B", ""}};
  data.rooms = {{"A1", "Aula 1"}, {"A2", ""}};
  data.subjects = {{"MAT", "Matemáticas"}};
  data.slots = {{0, 0, "P1", "1A", "A1", "MAT"}, {1, 1, "P1", "1B", "A2", "LEN"}};
  return data;
}

// The cells of a timetable's grid, period by period and day by day.
std::vector<std::string> CellsOf(std::string_view section) {
  std::vector<std::string> cells;
  for (std::size_t at = section.find("<td"); at != std::string_view::npos;
       at = section.find("<td", at + 1)) {
    const std::size_t open_end = section.find('>', at) + 1;
    cells.emplace_back(section.substr(open_end, section.find("</td>", at) - open_end));
  }
  return cells;
}

TEST(TimetablePageTest, EveryTeacherGroupAndRoomHasItsTimetableWithItsCells) {
  const std::string page = PageText(SmallSchool());
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(CountOf(page, "<section class=\"horario\""), 6u);  // two of each kind
  EXPECT_EQ(CountOf(page, "<script"), 0u);
  EXPECT_EQ(CountOf(page, "<style>"), 1u);
  EXPECT_NE(page.find("<br><small>08:30–09:25</small>"), std::string::npos);

  struct Case {
    const char* id;
    const char* heading;
    std::vector<std::string> cells;  // Monday 1st, Tuesday 1st, Monday 2nd, Tuesday 2nd
  };
  const std::string kFree;  // an empty cell, which the style marks as free
  const Case cases[] = {
      {"profesor-1",
       "Profesor: Ana Pérez (P1)",
       {"<div class=\"clase\"><b>Matemáticas</b>1A · aula A1</div>", kFree, kFree,
        "<div class=\"clase\"><b>LEN</b>1B · aula A2</div>"}},
      {"profesor-2", "Profesor: Luis Gil (P2)", {kFree, kFree, kFree, kFree}},
      {"grupo-1",
       "Grupo: 1º A (1A)",
       {"<div class=\"clase\"><b>Matemáticas</b>aula A1 · prof. P1</div>", kFree, kFree, kFree}},
      {"grupo-2",
       "Grupo: 1B",
       {kFree, kFree, kFree, "<div class=\"clase\"><b>LEN</b>aula A2 · prof. P1</div>"}},
      {"aula-1",
       "Aula: Aula 1 (A1)",
       {"<div class=\"clase\"><b>Matemáticas</b>1A · prof. P1</div>", kFree, kFree, kFree}},
      {"aula-2",
       "Aula: A2",
       {kFree, kFree, kFree, "<div class=\"clase\"><b>LEN</b>1B · prof. P1</div>"}},
  };
  for (const Case& c : cases) {
    const std::string_view section = SectionOf(page, c.id);
    ASSERT_FALSE(section.empty()) << c.id;
    EXPECT_NE(section.find(c.heading), std::string_view::npos) << c.id;
    EXPECT_EQ(CellsOf(section), c.cells) << c.id;
    // The index links to it.
    EXPECT_NE(page.find("<a href=\"#" + std::string(c.id) + "\">"), std::string::npos) << c.id;
  }
}

TEST(TimetablePageTest, TwoClassesInOneCellAreBothShownAndMarkedAsAClash) {
  TimetablePageData data = SmallSchool();
  // P1 also in A2 with 1B at Monday's first period: a clash for P1 and for 1B's
  // room; LEN given by P2 to 1A in A1 at Tuesday's second... and a combined
  // class: MAT by P1 to 1B in A1 at Monday's first, like 1A.
  data.slots.push_back({0, 0, "P1", "1B", "A1", "MAT"});  // combined with the first
  data.slots.push_back({1, 1, "P2", "1A", "A2", "FIS"});  // A2 holds LEN by P1 too
  const std::string page = PageText(data);

  const std::vector<std::string> teacher = CellsOf(SectionOf(page, "profesor-1"));
  EXPECT_EQ(CountOf(teacher[0], "<div class=\"clase\">"), 2u);  // 1A and 1B together
  EXPECT_EQ(teacher[0].find("Choque"), std::string::npos);      // one class, two groups

  const std::vector<std::string> room = CellsOf(SectionOf(page, "aula-2"));
  EXPECT_NE(room[3].find("<span class=\"marca\">Choque</span>"), std::string::npos);
  EXPECT_NE(room[3].find("<b>LEN</b>"), std::string::npos);
  EXPECT_NE(room[3].find("<b>FIS</b>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"choque\">"), std::string::npos);
}

TEST(TimetablePageTest, HostileCodesAndNamesPrintAsThemselves) {
  TimetablePageData data;
  data.title = "<script>alert(1)</script>.xml";
  data.days = {"Lunes"};
  data.periods = {{"<i>1</i>", "8&9", ""}};
  data.teachers = {{"<b>", "\"Ana\" & 'Luis' </section>"}};
  data.subjects = {{"&amp", "<!-- x -->"}};
  data.slots = {{0, 0, "<b>", "G\x01", "</td>", "&amp"}};
  data.findings = {{"Choque de <b> & otro", {"<b>"}}};
  const std::string page = PageText(data);

  EXPECT_EQ(CountOf(page, "<script"), 0u);
  EXPECT_EQ(CountOf(page, "<b>"), CountOf(page, "</b>"));  // only the page's own bold
  EXPECT_EQ(CountOf(page, "<!-- x"), 0u);
  EXPECT_EQ(CountOf(page, "<i>"), 0u);
  EXPECT_EQ(CountOf(page, "</section>"), CountOf(page, "<section"));
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;.xml"), std::string::npos);
  EXPECT_NE(page.find("&quot;Ana&quot; &amp; &#39;Luis&#39; &lt;/section&gt; (&lt;b&gt;)"),
            std::string::npos);
  EXPECT_NE(page.find("<b>&lt;!-- x --&gt;</b>"), std::string::npos);
  EXPECT_NE(page.find("G\xEF\xBF\xBD"), std::string::npos);  // a control character
  EXPECT_NE(page.find("aula &lt;/td&gt;"), std::string::npos);
  EXPECT_NE(
      page.find("Choque de &lt;b&gt; &amp; otro — <a href=\"#profesor-1\">Profesor &lt;b&gt;</a>"),
      std::string::npos);
}

TEST(TimetablePageTest, ChangesAreMarkedOnlyWhenThereWasAnEarlierResult) {
  TimetablePageData data = SmallSchool();
  data.slots[1].changed = true;
  EXPECT_EQ(PageText(data).find("clase cambiada"), std::string::npos);
  data.compared = true;
  const std::string page = PageText(data);
  const std::vector<std::string> cells = CellsOf(SectionOf(page, "profesor-1"));
  EXPECT_EQ(cells[0].find("cambiada"), std::string::npos);
  EXPECT_NE(cells[3].find("<div class=\"clase cambiada\">"), std::string::npos);
}

TEST(TimetablePageTest, CodesTheTablesDoNotListStillGetATimetable) {
  TimetablePageData data = SmallSchool();
  data.slots.push_back({0, 1, "P9", "", "", "MAT"});    // a teacher PROFT lacks
  data.slots.push_back({5, 0, "P2", "1A", "A1", "X"});  // a day outside the grid: not drawn
  const std::string page = PageText(data);
  EXPECT_NE(SectionOf(page, "profesor-3").find("Profesor: P9"), std::string_view::npos);
  EXPECT_EQ(CellsOf(SectionOf(page, "profesor-2")), (std::vector<std::string>{"", "", "", ""}));
}

TEST(TimetablePageTest, DaysAreNamedInSpanish) {
  EXPECT_EQ(DayName(1), "Lunes");
  EXPECT_EQ(DayName(3), "Miércoles");
  EXPECT_EQ(DayName(7), "Domingo");
  EXPECT_EQ(DayName(9), "Día 9");
}

TEST(TimetablePageTest, ThePageIsNamedAfterTheResultAndNeverTakesItsName) {
  struct Case {
    const char* document;
    const char* page;
  };
  const Case cases[] = {
      {"/datos/colegio.xml", "/datos/ResultadoToviracolegio.html"},
      {"/datos/colegio", "/datos/ResultadoToviracolegio.html"},
      {"/datos/colegio.html", "/datos/ResultadoToviracolegio.html.html"},
      {"/datos/curso.2026.xml", "/datos/ResultadoToviracurso.2026.html"},
  };
  for (const Case& c : cases) {
    const Path result = ResultPathFor(Path(c.document));
    EXPECT_EQ(PagePathFor(result), Path(c.page)) << c.document;
    EXPECT_NE(PagePathFor(result), result) << c.document;
  }
}

}  // namespace
}  // namespace tvb
