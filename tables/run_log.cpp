#include "tables/run_log.h"

#include <algorithm>
#include <ctime>

#include "files/text_file.h"

namespace tvb {
namespace {

constexpr std::string_view kEntryMark = "==== ";

// The record's text without its mark and with "\n" line ends.
std::string Normalised(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t from = 0; from < bytes.size();) {
    std::size_t cr = bytes.find("\r\n", from);
    if (cr == std::string_view::npos) cr = bytes.size();
    text.append(bytes.substr(from, cr - from));
    from = cr + 1;  // the "\n" starts the next part
  }
  return text;
}

// A body line that could pass for the start of an entry is moved right by one.
void AddBody(std::string& entry, std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (line.starts_with('=')) entry += ' ';
    entry += line;
    entry += '\n';
    start = end + 1;
  }
}

// The report cut at a line end within the entry's limit, saying what is left out.
std::string Bounded(std::string_view report) {
  if (report.size() <= kRunLogEntryLimit) return std::string(report);
  std::size_t cut = report.rfind('\n', kRunLogEntryLimit);
  cut = cut == std::string_view::npos ? 0 : cut + 1;
  return std::string(report.substr(0, cut)) + "… (informe recortado aquí: faltan " +
         std::to_string(report.size() - cut) + " bytes)\n";
}

}  // namespace

std::string FormatRunLogEntry(const RunLogEntry& entry) {
  std::string text =
      std::string(kEntryMark) + entry.when + " · " + entry.program + " · " + entry.mode + "\n";
  if (!entry.document.empty()) AddBody(text, "Documento: " + entry.document);
  AddBody(text, "Resultado: " + entry.outcome);
  AddBody(text, Bounded(entry.report));
  text += '\n';
  return text;
}

std::string NewestRunLogEntries(std::string_view record, std::size_t budget) {
  // Entries start at the record's start or after a line end; walk back from the
  // newest while they fit.
  std::size_t keep_from = record.size();
  std::size_t end = record.size();
  while (end > 0) {
    std::size_t start = end;
    for (;;) {
      const std::size_t found =
          start == 0 ? std::string_view::npos : record.rfind(kEntryMark, start - 1);
      if (found == std::string_view::npos) {
        start = std::string_view::npos;
        break;
      }
      start = found;
      if (start == 0 || record[start - 1] == '\n') break;
    }
    if (start == std::string_view::npos) break;  // text before the first entry
    if (record.size() - start > budget) break;
    keep_from = start;
    end = start;
  }
  return std::string(record.substr(keep_from));
}

std::string RunLogTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::optional<std::string> AppendRunLog(FileSystem& fs, const Path& tables,
                                        const RunLogEntry& entry) noexcept {
  Path target = tables / std::string(kRunLogName);
  try {
    // No table directory, no record: it is not made for the record's sake.
    if (!fs.IsDirectory(tables)) return std::nullopt;
    const std::string added = FormatRunLogEntry(entry);
    std::string record;
    if (const auto found = FindIgnoringCase(fs, tables, kRunLogName)) {
      target = *found;
      record = Normalised(fs.ReadAll(target));
    }
    if (record.size() + added.size() > kRunLogLimit) {
      record = NewestRunLogEntries(record, kRunLogLimit - std::min(added.size(), kRunLogLimit));
    }
    WriteTextFileForPeople(fs, target, record + added);
    return std::nullopt;
  } catch (const std::exception& error) {
    try {
      // One line of the report: the cause alone, without the advice of an error box.
      const auto* file_error = dynamic_cast<const FileError*>(&error);
      return "No se pudo anotar la ejecución en " + ShowPath(target) + ": " +
             (file_error != nullptr ? file_error->cause() + "." : std::string(error.what()));
    } catch (...) {
      return std::string("No se pudo anotar la ejecución en TRANSVB.LOG");
    }
  } catch (...) {
    return std::string("No se pudo anotar la ejecución en TRANSVB.LOG");
  }
}

}  // namespace tvb
