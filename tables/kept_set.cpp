/*
 * Writes and reads the kept list through list_file under the first line "transvb kept 1", and
 * clears leftovers out of the kept folder. ParseLine accepts an entry only when its name is an
 * export table file and its kept name a temporary of one, so a single bad line makes the whole
 * list read as nullopt. ReadKeptSet turns such a list into an Error for the user, while
 * TidyKeptFolder takes it as a reason to remove nothing.
 */
#include "tables/kept_set.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "files/path_text.h"
#include "tables/internal/list_file.h"
#include "tables/table_set.h"

namespace tvb {
namespace {

constexpr std::string_view kFirstLine = "transvb kept 1\n";

// The tag that TemporaryPathFor() puts between a name and the suffix.
bool IsTag(std::string_view tag) {
  // A tag has at least one character, each a letter, a digit or '-'.
  return !tag.empty() && std::all_of(tag.begin(), tag.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
  });
}

std::optional<KeptFile> ParseLine(const std::array<std::string_view, 2>& fields) {
  const auto& [name, kept] = fields;
  if (!tables::IsExportTableFile(name) || !IsTemporaryOf(kept, &tables::IsExportTableFile)) {
    return std::nullopt;
  }
  return KeptFile{std::string(name), std::string(kept)};
}

}  // namespace

std::string InKeptFolder(std::string_view name) {
  return std::string(kKeptFolder) + "/" + std::string(name);
}

bool IsTemporaryOf(std::string_view name, bool (*of)(std::string_view)) {
  if (!name.ends_with(kTemporarySuffix)) return false;
  name.remove_suffix(kTemporarySuffix.size());
  // With the suffix removed, the last dot separates the tag from the name, which keeps its own
  // dots: "ASIGT.DBF.x7" gives tag "x7" and name "ASIGT.DBF".
  const std::size_t dot = name.rfind('.');
  return dot != name.npos && IsTag(name.substr(dot + 1)) && of(name.substr(0, dot));
}

bool IsKeptListName(std::string_view name) { return name == kKeptList; }

std::string FormatKeptList(const std::vector<KeptFile>& files) {
  return list_file::Write(kFirstLine, files, [](const KeptFile& file) {
    return std::array<std::string_view, 2>{file.name, file.kept};
  });
}

std::optional<std::vector<KeptFile>> ParseKeptList(std::string_view text) {
  return list_file::Read<KeptFile, 2>(text, kFirstLine, ParseLine);
}

std::optional<std::vector<KeptFile>> ReadKeptSet(FileSystem& fs, const Path& dir) {
  const Path list = PathIn(dir, InKeptFolder(kKeptList));
  // No folder or no list reads as nothing kept, since a folder without its list keeps nothing.
  if (!fs.IsDirectory(PathIn(dir, kKeptFolder)) || !fs.Exists(list)) return std::nullopt;
  std::optional<std::vector<KeptFile>> files = ParseKeptList(fs.ReadAll(list));
  if (!files) {
    throw Error("La lista de las tablas que guardó la última exportación (" + ShowPath(list) +
                    ") está dañada o no es de esta herramienta, así que no se pueden volver a "
                    "poner.",
                "Avise al responsable de informática y envíele ese archivo.");
  }
  return files;
}

void TidyKeptFolder(FileSystem& fs, const Path& dir) {
  const Path folder = PathIn(dir, kKeptFolder);
  if (!fs.IsDirectory(folder)) return;
  std::vector<std::string> listed;
  const Path list = PathIn(folder, kKeptList);
  if (fs.Exists(list)) {
    const std::optional<std::vector<KeptFile>> files = ParseKeptList(fs.ReadAll(list));
    // A list that does not parse leaves every file in place, as none can be told to be unlisted.
    if (!files) return;
    for (const KeptFile& file : *files) listed.push_back(file.kept);
  }
  for (const std::string& entry : fs.List(folder)) {
    // Files the list names are the kept set itself and stay.
    if (std::find(listed.begin(), listed.end(), entry) != listed.end()) continue;
    if (!IsTemporaryOf(entry, &tables::IsExportTableFile) &&
        !IsTemporaryOf(entry, &IsKeptListName)) {
      continue;  // not a name this tool makes
    }
    const Path path = PathIn(folder, entry);
    // A file some process holds is left for a later tidy.
    if (!fs.IsHeld(path)) RemoveQuietly(fs, path);
  }
}

}  // namespace tvb
