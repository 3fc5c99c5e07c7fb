// The record of runs: TRANSVB.LOG in the table directory, beside the journal
// (TRANSVB.JOURNAL) and the kept set (TRANSVB.ANTERIOR). Every export, import
// and undo, from the window or the command line, adds one entry: when, which
// program and version, the mode, the document, how the run ended (the system's
// own words or the error) and the run's whole report. Dry runs add nothing.
//
// The file is text for people (files/text_file.h): UTF-8 with a byte-order mark,
// CR LF on Windows. It stays near kLimit bytes: when an entry would take it
// past, the oldest entries go. Each entry starts with a line "==== " so that
// entries can be told apart when the oldest are dropped. Adding an entry never
// fails a run: a failure is handed back as text for a warning, and the file is
// written whole through a temporary file, so that it is never half there.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_system.h"

namespace tvb {

inline constexpr std::string_view kRunLogName = "TRANSVB.LOG";

struct RunLogEntry {
  std::string when;      // "2026-12-13 09:30:12", local time
  std::string program;   // "TransVestranoBrivo 1.4", "transvb 1.4"
  std::string mode;      // "exportar", "importar", "deshacer"
  std::string document;  // the document as shown to the user, or empty
  std::string outcome;   // "Proceso finalizado (3 avisos)", or the error
  std::string report;    // the run's whole report, "\n" lines; may be empty
};

// About how large the record may grow, and how much of one report an entry
// keeps (the rest is cut with a line that says so).
inline constexpr std::size_t kRunLogLimit = 1024 * 1024;
inline constexpr std::size_t kRunLogEntryLimit = 256 * 1024;

// The entry as the record holds it ("\n" lines).
std::string FormatRunLogEntry(const RunLogEntry& entry);

// The newest whole entries of `record` (the file's text without its mark and
// with "\n" line ends) that fit in `budget` bytes, oldest first. Text before
// the first entry, and an entry larger than the budget, are dropped.
std::string NewestRunLogEntries(std::string_view record, std::size_t budget);

// The local date and time now, as entries give it.
std::string RunLogTimeNow();

// Adds `entry` to the record of the table directory `tables`. Never throws:
// on failure, the reason for the user ("No se pudo anotar la ejecución en
// …/TRANSVB.LOG: …"); nothing when the entry is in place.
std::optional<std::string> AppendRunLog(FileSystem& fs, const Path& tables,
                                        const RunLogEntry& entry) noexcept;

}  // namespace tvb
