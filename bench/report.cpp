/*
 * Turns the figures of every scale into the Markdown report. PrintReport writes the machine line,
 * then tables of processor time, all figures, the import's page, and growth from k = 10 to k =
 * 100, and ends with the list of targets. Lookups by operation and scale go through Find, so
 * growth rows, the growth table or target lines are left out when k = 10 or k = 100 was not
 * measured. ThisMachine and LoadAverage read /proc to record the cores, processor and load around
 * the runs.
 */
#include "bench/report.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace tvb::bench {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// snprintf cuts the output to fit the 64-byte buffer, null included.
std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Mib(3145728) gives "3.0", and Ms(0.01234) gives "12.3".
std::string Mib(double bytes) { return Format("%.1f", bytes / kMiB); }
std::string Ms(double seconds) { return Format("%.1f", seconds * 1000); }

// Returns a copy of the first entry that matches both operation and scale, or nothing if that pair
// was not measured.
std::optional<Figures> Find(const std::vector<Figures>& figures, std::string_view operation,
                            std::size_t k) {
  for (const Figures& f : figures) {
    if (f.operation == operation && f.k == k) return f;
  }
  return std::nullopt;
}

// The bold marks a missed target when the Markdown is rendered.
std::string Verdict(bool met) { return met ? "cumple" : "**no cumple**"; }

void PrintFigures(std::ostream& out, const std::vector<Figures>& figures) {
  out << "| operación | k | filas | origen (MiB) | salida (MiB) | tiempo (ms) | suelo (ms) "
         "| razón | filas/s | memoria pico (MiB) | límite (MiB) |\n"
      << "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|\n";
  for (const Figures& f : figures) {
    out << "| " << f.operation << " | " << f.k << " | " << f.rows << " | "
        << Mib(static_cast<double>(f.source_bytes)) << " | "
        << Mib(static_cast<double>(f.output_bytes)) << " | " << Ms(f.seconds) << " | "
        << Ms(f.floor_seconds) << " | " << Format("%.2f", f.Ratio()) << " | "
        << Format("%.0f", f.RowsPerSecond()) << " | " << Mib(static_cast<double>(f.peak_bytes))
        << " | " << Mib(static_cast<double>(f.MemoryLimit())) << " |\n";
  }
}

// Processor time (user and system): less disturbed than wall time by other work
// on the machine, so it tells what the tool costs when the machine is shared.
void PrintProcessorTime(std::ostream& out, const std::vector<Figures>& figures) {
  out << "| operación | k | cpu (ms) | cpu del suelo (ms) | razón de cpu |\n"
      << "|---|--:|--:|--:|--:|\n";
  for (const Figures& f : figures) {
    out << "| " << f.operation << " | " << f.k << " | " << Ms(f.cpu_seconds) << " | "
        << Ms(f.floor_cpu_seconds) << " | " << Format("%.2f", f.CpuRatio()) << " |\n";
  }
  out << "\n";
}

// Every import writes the timetables page; its processor time, timed alone,
// against the rest of the import's.
void PrintPage(std::ostream& out, const std::vector<Figures>& figures) {
  out << "| página de horarios | k | tamaño (MiB) | tiempo (ms) | cpu (ms) | cpu del resto de "
         "importar (ms) | razón de cpu | objetivo ≤ 0.3 |\n"
      << "|---|--:|--:|--:|--:|--:|--:|---|\n";
  for (const Figures& f : figures) {
    // Only imports have page timings filled in, so export rows are skipped.
    if (f.operation != "importar") continue;
    out << "| importar | " << f.k << " | " << Mib(static_cast<double>(f.page_bytes)) << " | "
        << Ms(f.page_seconds) << " | " << Ms(f.page_cpu_seconds) << " | "
        << Ms(f.cpu_seconds - f.page_cpu_seconds) << " | " << Format("%.2f", f.PageCpuShare())
        << " | " << Verdict(f.PageCpuShare() <= kMaxPageShare) << " |\n";
  }
  out << "\n";
}

void PrintGrowth(std::ostream& out, const std::vector<Figures>& figures) {
  // The whole table, header included, is left out unless both export scales exist. Import rows are
  // still checked one at a time.
  if (!Find(figures, "exportar", 10) || !Find(figures, "exportar", 100)) return;
  out << "| operación | tiempo k=10 (ms) | tiempo k=100 (ms) | crecimiento | crecimiento del "
         "suelo | objetivo ≤ 12 |\n"
      << "|---|--:|--:|--:|--:|---|\n";
  for (const std::string_view operation : {"exportar", "importar"}) {
    const auto small = Find(figures, operation, 10);
    const auto large = Find(figures, operation, 100);
    if (!small || !large) continue;
    // Growth is the large time over the small. With a tenfold scale, linear work gives 10, so the
    // target of 12 leaves 20% above linear. The floor's growth beside it shows what the machine
    // alone does.
    const double growth = large->seconds / small->seconds;
    out << "| " << operation << " | " << Ms(small->seconds) << " | " << Ms(large->seconds) << " | "
        << Format("%.2f", growth) << " | "
        << Format("%.2f", large->floor_seconds / small->floor_seconds) << " | "
        << Verdict(growth <= kMaxGrowth) << " |\n";
  }
  out << "\n";
}

// The speed target is judged on processor time, the wall time beside it.
void PrintTargets(std::ostream& out, const std::vector<Figures>& figures) {
  for (const std::string_view operation : {"exportar", "importar"}) {
    // Only k = 100 is judged here. Other scales get no line.
    if (const auto large = Find(figures, operation, 100)) {
      out << "- Razón de cpu al suelo de " << operation
          << " en k = 100 ≤ 2.0: " << Format("%.2f", large->CpuRatio()) << ", "
          << Verdict(large->CpuRatio() <= kMaxRatio)
          << " (razón de tiempo: " << Format("%.2f", large->Ratio()) << ").\n";
    }
  }
  bool memory_met = true;
  // Every measured operation at every scale must stay within its own limit, and one miss fails the
  // line. With no figures at all, it reads as met.
  for (const Figures& f : figures) memory_met = memory_met && f.peak_bytes <= f.MemoryLimit();
  out << "- Memoria pico ≤ 4 × max(documento origen, documento resultado) + 64 MiB en "
         "todas las medidas: "
      << Verdict(memory_met) << ".\n";
}

std::string FirstLineOf(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string ProcessorName() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);) {
    // In lines such as "model name\t: name", skipping two characters past the colon drops the
    // colon and the space. With no such line, "desconocido" is reported.
    if (line.starts_with("model name")) return line.substr(line.find(':') + 2);
  }
  return "desconocido";
}

}  // namespace

std::string LoadAverage() {
  // Keeps only the first three fields, the 1, 5 and 15 minute averages.
  std::istringstream in(FirstLineOf("/proc/loadavg"));
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

Machine ThisMachine() {
  Machine machine;
  // sysconf's count of online processors is cast to unsigned for printing.
  machine.cores = static_cast<unsigned>(::sysconf(_SC_NPROCESSORS_ONLN));
  machine.processor = ProcessorName();
  return machine;
}

void PrintReport(std::ostream& out, const Machine& machine, const std::vector<Figures>& figures) {
  out << "\nMáquina: " << machine.cores << " núcleos (" << machine.processor
      << "); carga media (1, 5, 15 min) al empezar " << machine.load_before << ", al terminar "
      << machine.load_after << ". Tiempos: mediana de " << machine.repeats
      << " ejecuciones; memoria: la mayor.\n\n";
  PrintProcessorTime(out, figures);
  PrintFigures(out, figures);
  out << "\n";
  PrintPage(out, figures);
  PrintGrowth(out, figures);
  PrintTargets(out, figures);
}

}  // namespace tvb::bench
