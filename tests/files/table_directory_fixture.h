// A table directory as the timetabling program leaves it, and the new set that
// a replacement puts there: PROFT replaced, ASIGT replaced and its index
// dropped, CURSOST replaced where the old file has a lower-case name, AULAT new,
// SOLUC left alone. The tables' bytes are short texts: the writer moves files
// and never reads them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tables/kept_set.h"
#include "tables/table_set_writer.h"
#include "tests/support/directory_snapshot.h"
#include "tests/support/temp_dir.h"

namespace tvb::testing {

inline const Snapshot kOldSet = {
    {"ASIGT.DBF", "old ASIGT"},
    {"asigt.mdx", "old index of ASIGT"},
    {"cursost.dbf", "old CURSOST"},
    {"PROFT.DBF", "old PROFT"},
    {"SOLUC.DBF", "the timetabling program's SOLUC"},
};

inline const Snapshot kNewSet = {
    {"ASIGT.DBF", "new ASIGT"},
    {"AULAT.DBF", "new AULAT"},
    {"CURSOST.DBF", "new CURSOST"},
    {"PROFT.DBF", "new PROFT"},
    {"SOLUC.DBF", "the timetabling program's SOLUC"},
};

inline const std::vector<std::string_view> kReplaced = {"PROFT", "ASIGT", "CURSOST", "AULAT"};

// The new tables, each given in two pieces.
inline std::vector<NewTable> NewTables() {
  std::vector<NewTable> tables;
  for (std::string_view name : kReplaced) {
    for (const auto& [file, bytes] : kNewSet) {
      if (file == std::string(name) + ".DBF") {
        const std::string_view whole = bytes;
        tables.push_back({name, {whole.substr(0, 4), whole.substr(4)}});
      }
    }
  }
  return tables;
}

// Makes `dir` hold exactly `set`. A name that differs from an earlier one only
// in letter case is reached through another name: a file system that ignores
// case may keep the old case when a name is only recased.
inline void PutSet(const std::filesystem::path& dir, const Snapshot& set) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::filesystem::remove_all(entry.path());
  }
  for (const auto& [name, bytes] : set) {
    const std::filesystem::path on_the_way = PathIn(dir, name + ".on-the-way");
    std::filesystem::create_directories(on_the_way.parent_path());
    WriteFile(on_the_way, bytes);
    std::filesystem::rename(on_the_way, PathIn(dir, name));
  }
}

// The set kept in `dir`'s kept folder, under the names the files had; empty
// when nothing is kept.
inline Snapshot KeptSet(const std::filesystem::path& dir) {
  Snapshot kept;
  const std::filesystem::path folder = PathIn(dir, kKeptFolder);
  if (!std::filesystem::exists(PathIn(folder, kKeptList))) return kept;
  const auto files = ParseKeptList(ReadFile(PathIn(folder, kKeptList)));
  EXPECT_TRUE(files.has_value());
  for (const KeptFile& file : files.value_or(std::vector<KeptFile>{})) {
    kept[file.name] = ReadFile(PathIn(folder, file.kept));
  }
  return kept;
}

// The old set's files that a replacement takes away: all but SOLUC.
inline Snapshot OldTablesReplaced() {
  Snapshot replaced = kOldSet;
  replaced.erase("SOLUC.DBF");
  return replaced;
}

inline void ReplaceWithNewSet(FileSystem& fs, const std::filesystem::path& dir) {
  TableSetWriter writer(fs, dir, kReplaced);
  writer.Replace(NewTables());
}

}  // namespace tvb::testing
