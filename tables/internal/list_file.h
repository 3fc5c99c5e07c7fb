// The small text files this tool keeps for itself in the table directory (the
// replacement's journal, the kept set's list), in one format: a first line that
// says what the file is ("transvb journal 1"), one line per entry with its fields
// separated by tabs, and a last line "end". A file that a kill cut short lacks its
// last line: it is not whole, and reads as nothing.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvb::list_file {

inline constexpr std::string_view kLastLine = "end\n";

// Whether `text` is a whole list file whose first line is `first_line`.
inline bool IsWhole(std::string_view text, std::string_view first_line) {
  return text.starts_with(first_line) && text.ends_with(kLastLine) &&
         text.size() >= first_line.size() + kLastLine.size();
}

// The bytes of a list file: `first_line`, then `fields(entry)` of every entry,
// then the last line.
template <typename Entry, typename Fields>
std::string Write(std::string_view first_line, const std::vector<Entry>& entries, Fields fields) {
  std::string text(first_line);
  for (const Entry& entry : entries) {
    const auto line = fields(entry);
    for (std::size_t i = 0; i < line.size(); ++i) text.append(i == 0 ? "" : "\t").append(line[i]);
    text.append("\n");
  }
  return text.append(kLastLine);
}

// The fields of `line`, when it has exactly N.
template <std::size_t N>
std::optional<std::array<std::string_view, N>> Fields(std::string_view line) {
  std::array<std::string_view, N> fields;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    const std::size_t tab = line.find('\t');
    if (tab == line.npos) return std::nullopt;
    fields[i] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  if (line.find('\t') != line.npos) return std::nullopt;
  fields[N - 1] = line;
  return fields;
}

// The entries of a whole list file whose first line is `first_line`, each made
// by `make(fields)` from a line of exactly N fields. nullopt when the file is not
// whole, a line has another number of fields, or `make` refuses one (nullopt).
template <typename Entry, std::size_t N, typename Make>
std::optional<std::vector<Entry>> Read(std::string_view text, std::string_view first_line,
                                       Make make) {
  if (!IsWhole(text, first_line)) return std::nullopt;
  text.remove_prefix(first_line.size());
  text.remove_suffix(kLastLine.size());
  std::vector<Entry> entries;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == text.npos) return std::nullopt;
    const std::optional<std::array<std::string_view, N>> fields = Fields<N>(text.substr(0, end));
    if (!fields) return std::nullopt;
    std::optional<Entry> entry = make(*fields);
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
    text.remove_prefix(end + 1);
  }
  return entries;
}

}  // namespace tvb::list_file
