/*
 * Measures one scale by driving child processes. MeasureScale has this program generate the school
 * and sums the exported tables' record counts and sizes. For export and then import, it gives
 * Measure the tool's command and its floor's command. Measure warms the cache with one untimed
 * run, then alternates tool and floor runs, keeping medians of wall and processor time and the
 * highest memory peak. MeasurePage times the import's timetables page alone. Any child that exits
 * nonzero throws with its output, so a failed run stops the whole measurement instead of entering
 * a median.
 */
#include "bench/measurement.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/child_process.h"
#include "bench/floors.h"
#include "bench/page_timing.h"
#include "bench/school_files.h"
#include "tables/table_set.h"

namespace tvb::bench {
namespace {

// Used for the 64 MiB allowance in MemoryLimit.
constexpr std::uint64_t kMiB = 1024 * 1024;

// Returns the child's timing, output and peak. A nonzero exit status throws with the first two
// arguments and the child's output, so argv needs at least two elements, which every caller here
// passes.
ChildRun MustRun(const std::vector<std::string>& argv) {
  ChildRun run = RunChild(argv);
  if (run.exit_status != 0) {
    throw std::runtime_error("Falló " + argv[0] + " " + argv[1] + ":\n" + run.output);
  }
  return run;
}

// The record count of a dBase file, from its header.
std::uint64_t RecordCount(const Path& table) {
  std::ifstream in(table, std::ios::binary);
  std::array<unsigned char, 8> header{};
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) {
    throw std::runtime_error("No se pudo leer " + table.string());
  }
  // Bytes 4 to 7 of the header hold the record count, little-endian: bytes 0x10 0x27 0x00 0x00
  // give 0x2710 = 10000. Byte 7 is widened before the shift by 24 so a high bit there is not
  // shifted into the sign of an int.
  return header[4] | header[5] << 8 | header[6] << 16 | std::uint64_t{header[7]} << 24;
}

struct TableTotals {
  std::uint64_t rows = 0, bytes = 0;
};

// Sums rows and file sizes over the export's tables in `dir`. A missing or short file throws from
// RecordCount or file_size.
TableTotals ExportedTables(const Path& dir) {
  TableTotals totals;
  for (const TableDef* def : tables::kExportTables) {
    const Path table = dir / DataFileName(def->name);
    totals.rows += RecordCount(table);
    totals.bytes += std::filesystem::file_size(table);
  }
  return totals;
}

// Takes the vector by value, so sorting leaves the caller's alone. An odd count picks the middle,
// {3, 1, 2} gives 2. An even count averages the two middles, {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
// It needs at least one value, which the repeat count, parsed as at least 1, provides.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs the tool and its floor `repeats` times, alternately, after one run of the
// tool that warms the file cache; fills the times and peak of `figures`.
void Measure(const BenchSettings& settings, const std::vector<std::string>& tool,
             const std::vector<std::string>& floor, Figures& figures) {
  // The warm-up run is untimed so that the first measured run does not pay for cold reads that the
  // later runs skip.
  MustRun(tool);
  std::vector<double> times, cpu_times, floors, floor_cpu_times;
  // Each tool run is followed by a floor run, so both see much the same load on the machine as it
  // drifts during the benchmark.
  for (int i = 0; i < settings.repeats; ++i) {
    const ChildRun run = MustRun(tool);
    times.push_back(run.seconds);
    cpu_times.push_back(run.cpu_seconds);
    // Memory keeps the highest peak of the measured runs, not a median. The warm-up run's peak is
    // not counted.
    figures.peak_bytes = std::max(figures.peak_bytes, run.peak_bytes);
    // The floor child prints its timing as one line. FromLine parses it back, and Total() gives
    // the wall and processor seconds kept here.
    const Duration least = FromLine(MustRun(floor).output).Total();
    floors.push_back(least.wall);
    floor_cpu_times.push_back(least.cpu);
  }
  figures.seconds = Median(times);
  figures.cpu_seconds = Median(cpu_times);
  figures.floor_seconds = Median(floors);
  figures.floor_cpu_seconds = Median(floor_cpu_times);
}

// The page of an import timed alone, `repeats` times in child processes.
void MeasurePage(const BenchSettings& settings, const SchoolFiles& files, Figures& figures) {
  std::vector<double> times, cpu_times;
  for (int i = 0; i < settings.repeats; ++i) {
    // Each repeat is a fresh child running this program's `pagina` subcommand. page_bytes is
    // overwritten each time, keeping the last repeat's count.
    const PageTiming timing = PageTimingFromLine(
        MustRun({settings.self.string(), "pagina", files.document.string(), files.tables.string()})
            .output);
    figures.page_bytes = timing.bytes;
    times.push_back(timing.time.wall);
    cpu_times.push_back(timing.time.cpu);
  }
  figures.page_seconds = Median(times);
  figures.page_cpu_seconds = Median(cpu_times);
}

}  // namespace

std::uint64_t Figures::MemoryLimit() const {
  // For example, a 10 MiB source and a 12 MiB result give 4 × 12 + 64 = 112 MiB.
  return 4 * std::max(source_bytes, result_document_bytes) + 64 * kMiB;
}

std::vector<Figures> MeasureScale(const BenchSettings& settings, std::size_t k, std::ostream& log) {
  // Each scale gets its own directory under the work directory: k1, k10, k100.
  const Path dir = settings.work / std::string("k").append(std::to_string(k));
  log << "k = " << k << ": generando el colegio en " << dir.string() << std::endl;
  MustRun({settings.self.string(), "generar", std::to_string(k), dir.string()});
  const SchoolFiles files = SchoolFiles::In(dir);
  const std::string transvb = settings.transvb.string();
  const std::string self = settings.self.string();
  // The tables the generator wrote give the export's row count and the byte count passed to the
  // export floor.
  const TableTotals tables = ExportedTables(files.tables);

  Figures exported{"exportar", k};
  exported.rows = tables.rows;
  exported.source_bytes = std::filesystem::file_size(files.document);
  exported.output_bytes = tables.bytes;
  log << "k = " << k << ": exportar" << std::endl;
  Measure(
      settings, {transvb, "exportar", files.document.string(), "--tablas", files.tables},
      {self, "suelo-exportar", files.document.string(), std::to_string(tables.bytes), files.tables},
      exported);

  const std::vector<std::string> import = {transvb, "importar", files.document.string(), "--tablas",
                                           files.tables};
  // One untimed import first, so that the solved timetable and result document exist. Their record
  // count and size set `rows` and `output_bytes`, and the import floor is given that size.
  MustRun(import);
  Figures imported{"importar", k};
  imported.rows = RecordCount(files.soluc);
  imported.source_bytes = exported.source_bytes;
  imported.output_bytes = std::filesystem::file_size(files.result);
  log << "k = " << k << ": importar" << std::endl;
  Measure(settings, import,
          {self, "suelo-importar", files.document.string(), files.soluc.string(),
           std::to_string(imported.output_bytes), files.tables},
          imported);
  log << "k = " << k << ": página de horarios" << std::endl;
  MeasurePage(settings, files, imported);

  // The result document's size is known only after the import has run, so both operations' memory
  // limits get it here, at the end.
  exported.result_document_bytes = imported.result_document_bytes = imported.output_bytes;
  return {exported, imported};
}

}  // namespace tvb::bench
