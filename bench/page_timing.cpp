/*
 * Times the writing of the timetables page alone and carries the result between processes as one
 * line of text. TimePage checks the import and opens its tables before the timed block, so only
 * building and writing the page are measured. The scratch page is removed afterwards. ToLine and
 * PageTimingFromLine read and write the same three fields in the same order.
 */
#include "bench/page_timing.h"

#include <sstream>
#include <stdexcept>

#include "import/import_run.h"
#include "import/page_from_tables.h"
#include "import/slot_lookups.h"

namespace tvb::bench {

PageTiming TimePage(const Path& document, const Path& tables) {
  FileSystem& fs = RealFileSystem();
  const ImportReport report = ComprobarImportacion(fs, document, tables);
  ImportTables opened = ImportTables::Open(fs, tables);
  const Path scratch = tables / "pagina-medida.html";
  PageTiming timing;
  timing.time = Measured([&] {
    AtomicFile page(fs, scratch);
    WriteTimetablePage(PageDataFor(report.placed, opened, report.checks, report.changes, "colegio.xml"),
                       [&](std::string_view bytes) {
                         // Sums every chunk handed to the page file. Chunks of 4096 and 100 bytes
                         // give 4196.
                         timing.bytes += bytes.size();
                         page.Write(bytes);
                       });
    page.Commit();
  });
  opened.Close();
  fs.Remove(scratch);
  return timing;
}

std::string ToLine(const PageTiming& timing) {
  std::ostringstream line;
  // Nine significant digits keep the times from being rounded coarsely on their way through text.
  line.precision(9);
  line << timing.bytes << ' ' << timing.time.wall << ' ' << timing.time.cpu;
  return line.str();
}

PageTiming PageTimingFromLine(std::string_view line) {
  std::istringstream in{std::string(line)};
  PageTiming timing;
  if (!(in >> timing.bytes >> timing.time.wall >> timing.time.cpu)) {
    throw std::runtime_error("Medida de la página ilegible: " + std::string(line));
  }
  return timing;
}

}  // namespace tvb::bench
