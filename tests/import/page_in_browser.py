"""Checks the timetables page as Chromium read it (page_in_browser.sh).

argv: the work folder (dom.html, VTEMP/, page-N.txt) and the PDF's page count.
Every teacher of PROFT, group of GRUPOST and room of AULAT has its timetable;
every slot of SOLUC that the import placed is in the right cell of its
teacher's, group's and room's timetable; each timetable is printed on a page of
its own."""
import sys
from html.parser import HTMLParser
from pathlib import Path

from dbfread import DBF

work, pages = Path(sys.argv[1]), int(sys.argv[2])


class Timetables(HTMLParser):
    """Sections of class "horario": id -> heading and grid of cells, each cell
    the texts of its classes."""

    def __init__(self):
        super().__init__()
        self.sections, self.section, self.in_h2 = {}, None, False
        self.cell, self.klass = None, None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "section" and a.get("class") == "horario":
            self.section = {"heading": "", "rows": []}
            self.sections[a["id"]] = self.section
        elif self.section is None:
            return
        elif tag == "h2":
            self.in_h2 = True
        elif tag == "tr":
            self.section["rows"].append([])
        elif tag == "td":
            self.cell = []
            self.section["rows"][-1].append(self.cell)
        elif tag == "div" and "clase" in a.get("class", "").split():
            self.klass = ""
            self.cell.append(self.klass)

    def handle_endtag(self, tag):
        if tag == "section":
            self.section = None
        elif tag == "h2":
            self.in_h2 = False
        elif tag == "div" and self.klass is not None:
            self.klass = None

    def handle_data(self, data):
        if self.section is None:
            return
        if self.in_h2:
            self.section["heading"] += data
        elif self.klass is not None:
            self.cell[-1] += data


def rows(name):
    return list(DBF(str(work / "VTEMP" / f"{name}.DBF"), encoding="cp1252", char_decode_errors="strict"))


def text(value):
    return "" if value is None else str(value).rstrip()


parser = Timetables()
parser.feed((work / "dom.html").read_text(encoding="utf-8"))
sections = parser.sections
failures = []

# The grid: days and periods in the order the grid first names them.
days, periods = [], []
for row in rows("DIASHORAST"):
    if text(row["DIA"]) not in days:
        days.append(text(row["DIA"]))
    if int(text(row["HORA"])) not in periods:
        periods.append(int(text(row["HORA"])))

subject_names = {text(r["COD"]): text(r["NOMBRE"]) for r in rows("ASIGNOMT")}
kinds = {
    "profesor": ("Profesor", [text(r["ABREV"]) for r in rows("PROFT")], "PROF"),
    "grupo": ("Grupo", [text(r["ABREV"]) for r in rows("GRUPOST")], "CODGRUPO"),
    "aula": ("Aula", [text(r["ABREV"]) for r in rows("AULAT")], "AULA"),
}
# The slots placed, in the import's order: teacher by teacher of PROFT, each
# teacher's rows in table order. A code they name that its table lacks has a
# timetable too, after the table's.
teacher_order = {code: i for i, code in reversed(list(enumerate(kinds["profesor"][1])))}
placed = sorted((r for r in rows("SOLUC") if text(r["PROF"]) in teacher_order and int(r["DIA"] or 0) != 0),
                key=lambda r: teacher_order[text(r["PROF"])])
# Days on which no class is placed are not drawn.
days = [d for d in days if any(str(s["DIA"]) == d and s["HORA"] in periods for s in placed)] or days
for _, codes, field in kinds.values():
    for slot in placed:
        if text(slot[field]) and text(slot[field]) not in codes:
            codes.append(text(slot[field]))
checked = 0
for anchor, (word, codes, field) in kinds.items():
    for index, code in enumerate(codes):
        section = sections.get(f"{anchor}-{index + 1}")
        if section is None or not section["heading"].startswith(f"{word}:") or f"{code}" not in section["heading"]:
            failures.append(f"{word} {code}: no timetable ({section and section['heading']!r})")
            continue
        grid = [r for r in section["rows"] if r]  # the header row has no cells
        if len(grid) != len(periods) or any(len(r) != len(days) for r in grid):
            failures.append(f"{word} {code}: grid {len(grid)}x{len(grid[0]) if grid else 0}")
            continue
        mine = [s for s in placed if text(s[field]) == code and str(s["DIA"]) in days and s["HORA"] in periods]
        drawn = sum(len(cell) for r in grid for cell in r)
        if drawn != len(mine):
            failures.append(f"{word} {code}: {drawn} classes drawn, {len(mine)} placed")
        for slot in mine:
            cell = grid[periods.index(slot["HORA"])][days.index(str(slot["DIA"]))]
            subject = text(slot["ASIG"])
            shown = subject_names.get(subject) or subject
            if not any(k.startswith(shown) for k in cell):
                failures.append(f"{word} {code}: {shown} missing on day {slot['DIA']} period {slot['HORA']}")
            checked += 1
expected_sections = sum(len(codes) for _, codes, _ in kinds.values())
if len(sections) != expected_sections:
    failures.append(f"{len(sections)} timetables, expected {expected_sections}")

# Printing: after the index, every page holds one timetable's heading, and each
# timetable's heading is on one page.
headings = []
for p in range(1, pages + 1):
    page_text = (work / f"page-{p}.txt").read_text(encoding="utf-8")
    found = [line.strip() for line in page_text.splitlines()
             if line.strip().startswith(("Profesor:", "Grupo:", "Aula:"))]
    headings.append(found)
first = next((i for i, h in enumerate(headings) if h), pages)
for i in range(first, pages):
    if len(headings[i]) != 1:
        failures.append(f"page {i + 1} holds {len(headings[i])} timetables")
if pages - first != expected_sections:
    failures.append(f"{pages - first} pages of timetables for {expected_sections} timetables")

if failures:
    print("\n".join(failures[:40]), file=sys.stderr)
    sys.exit(1)
print(f"{len(sections)} horarios, {checked} clases comprobadas, {pages} páginas en PDF")
