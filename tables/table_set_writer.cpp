#include "tables/table_set_writer.h"

#include <algorithm>
#include <optional>

#include "files/path_text.h"
#include "tables/kept_set.h"
#include "tables/table.h"
#include "tables/table_directory.h"
#include "tables/table_set.h"
#include "tables/table_set_journal.h"
#include "text/ansi.h"
#include "text/error.h"

namespace tvb {
namespace {

// Whether `file` is the table file or the index of `table`, in any letter case.
bool BelongsTo(std::string_view file, std::string_view table) {
  const std::string upper = AsciiUpper(file);
  return upper == DataFileName(table) || upper == IndexFileName(table);
}

// The new tables written whole beside the old ones, each synced and held from
// its creation until it is put in place; removed again unless it was.
class Temporaries {
 public:
  explicit Temporaries(FileSystem& fs) : fs_(fs) {}
  Temporaries(const Temporaries&) = delete;
  Temporaries& operator=(const Temporaries&) = delete;
  ~Temporaries() {
    if (!placed_) {
      for (const Path& path : paths_) RemoveQuietly(fs_, path);
    }
    held_.clear();
  }
  // The temporary written at `path`, held, or null.
  HeldFile* HeldAt(const Path& path) const {
    for (const auto& [written, held] : held_) {
      if (written == path) return held.get();
    }
    return nullptr;
  }
  // Writes `pieces` to a temporary beside `target`, the data file of a table;
  // returns its file name. Errors name the table, never the temporary.
  std::string Write(const Path& target, const std::vector<std::string_view>& pieces) {
    const Path path = TemporaryPathFor(target);
    try {
      std::unique_ptr<OutputFile> file = fs_.Create(path);
      paths_.push_back(path);
      for (std::string_view piece : pieces) file->Write(piece);
      held_.emplace_back(path, file->Finish());
    } catch (const FileError& error) {
      throw FileError("No se pudo escribir la tabla " + PathToUtf8(target.stem()) + " (" +
                          ShowPath(target) + "): " + error.cause() + ".",
                      error.cause(), error.advice());
    }
    return FileNameUtf8(path);
  }
  void MarkPlaced() { placed_ = true; }

 private:
  FileSystem& fs_;
  std::vector<Path> paths_;
  std::vector<std::pair<Path, std::unique_ptr<HeldFile>>> held_;
  bool placed_ = false;
};

// Whether `entry` is a temporary that a replacement of the export's tables
// makes: a new table, or an old table file or index set aside.
bool IsTemporaryOfTheTables(std::string_view entry) {
  const std::optional<std::string> target = TemporaryTarget(entry);
  return target && tables::IsExportTableFile(*target);
}

// Removes the temporaries that runs killed half way left. Each is removed only
// while this run holds it, so one that a live run holds (it is writing or
// placing it) is passed over, as is anything that cannot be held or removed
// (a folder under such a name): none of them is a table, and none stops a run.
void RemoveStaleTemporaries(FileSystem& fs, const Path& dir) {
  for (const std::string& entry : fs.List(dir)) {
    if (!IsTemporaryOfTheTables(entry)) continue;
    try {
      fs.Hold(PathIn(dir, entry))->Remove();
    } catch (const Error&) {
      // Held by a live run, or no file: left alone.
    }
  }
}

}  // namespace

void RepairTableDirectory(FileSystem& fs, const Path& dir) {
  UndoInterruptedReplace(fs, dir);
  RemoveStaleTemporaries(fs, dir);
}

TableSetWriter::TableSetWriter(FileSystem& fs, Path dir, const std::vector<std::string_view>& names)
    : fs_(fs), dir_(std::move(dir)) {
  if (!fs_.IsDirectory(dir_)) throw NoTableDirectory(dir_);
  RepairTableDirectory(fs_, dir_);
  TidyKeptFolder(fs_, dir_);
  for (std::string_view name : names) {
    for (const std::string& file_name : {DataFileName(name), IndexFileName(name)}) {
      for (const Path& file : FindAllIgnoringCase(fs_, dir_, file_name)) {
        held_.push_back({FileNameUtf8(file), HoldTableFile(fs_, file, name)});
      }
    }
  }
}

TableSetWriter::~TableSetWriter() = default;

Journal::HeldUnder TableSetWriter::HeldOldUnder() {
  return [this](const std::string& name) -> HeldFile* {
    for (const HeldOldFile& old : held_) {
      if (old.name == name) return old.held.get();
    }
    return nullptr;
  };
}

template <typename Replacement>
auto TableSetWriter::Explained(Replacement replace) -> decltype(replace()) {
  try {
    return replace();
  } catch (Error& error) {
    // A journal still there: its moves could not all be undone at once.
    if (fs_.Exists(PathIn(dir_, kJournalName))) {
      error.TellOutcome(
          "Puede que algunas tablas hayan quedado a medio cambiar: TransVestranoBrivo las dejará "
          "como estaban antes la próxima vez que se use con esta carpeta.");
    }
    throw;
  }
}

void TableSetWriter::Replace(const std::vector<NewTable>& tables) {
  Explained([&] { DoReplace(tables); });
}

std::vector<std::string> TableSetWriter::RestoreKept() {
  return Explained([&] { return DoRestoreKept(); });
}

namespace {

// The moves that take the kept set's list away and put `list` (a temporary in
// the kept folder) in its place; the first one is made before any other move,
// the second after every other one.
struct ListMoves {
  std::optional<JournalMove> aside;
  JournalMove place;
};

ListMoves MovesOfList(FileSystem& fs, const Path& dir, const std::string& list) {
  ListMoves moves{std::nullopt,
                  {JournalMove::Kind::kPlace, InKeptFolder(list), InKeptFolder(kKeptList)}};
  const Path standing = PathIn(dir, InKeptFolder(kKeptList));
  if (fs.Exists(standing)) {
    moves.aside = JournalMove{JournalMove::Kind::kAside, InKeptFolder(kKeptList),
                              InKeptFolder(FileNameUtf8(TemporaryPathFor(standing)))};
  }
  return moves;
}

// A fresh name in the kept folder for the table file `name`.
std::string KeptNameFor(const Path& dir, const std::string& name) {
  return FileNameUtf8(TemporaryPathFor(PathIn(dir, InKeptFolder(name))));
}

// The journal's moves: the list taken away first, `middle`, the list last.
std::vector<JournalMove> Around(const ListMoves& list, std::vector<JournalMove> middle) {
  std::vector<JournalMove> moves;
  if (list.aside) moves.push_back(*list.aside);
  moves.insert(moves.end(), middle.begin(), middle.end());
  moves.push_back(list.place);
  return moves;
}

// Writes the list of `kept` to the kept folder, then makes `moves` under one
// journal with the kept set's list taken away first and the new one put in
// place last. Once committed, the earlier list goes, and with
// `drop_earlier_set` the files it named.
void CommitKeeping(FileSystem& fs, const Path& dir, Temporaries& temporaries,
                   std::vector<JournalMove> moves, const std::vector<KeptFile>& kept,
                   bool drop_earlier_set, const Journal::HeldUnder& held_old) {
  const std::string text = FormatKeptList(kept);
  const std::string list =
      temporaries.Write(PathIn(dir, InKeptFolder(kKeptList)), {std::string_view(text)});
  const ListMoves list_moves = MovesOfList(fs, dir, list);
  std::vector<Path> dropped;
  if (list_moves.aside) {
    dropped.push_back(PathIn(dir, list_moves.aside->to));
    // A list that is not the tool's names nothing to drop; the new one replaces it.
    const auto earlier = drop_earlier_set
                             ? ParseKeptList(fs.ReadAll(PathIn(dir, InKeptFolder(kKeptList))))
                             : std::nullopt;
    for (const KeptFile& file : earlier.value_or(std::vector<KeptFile>{})) {
      dropped.push_back(PathIn(dir, InKeptFolder(file.kept)));
    }
  }
  Journal journal(fs, dir, Around(list_moves, std::move(moves)));
  journal.Commit([&](const std::string& name) {
    HeldFile* held = temporaries.HeldAt(PathIn(dir, name));
    return held ? held : held_old(name);
  });
  temporaries.MarkPlaced();
  for (const Path& path : dropped) RemoveQuietly(fs, path);
}

}  // namespace

void TableSetWriter::DoReplace(const std::vector<NewTable>& tables) {
  fs_.MakeDirectory(PathIn(dir_, kKeptFolder));
  Temporaries temporaries(fs_);
  std::vector<JournalMove> moves;
  std::vector<KeptFile> kept;
  for (const NewTable& table : tables) {
    const std::string dbf = DataFileName(table.name);
    const std::string temporary = temporaries.Write(PathIn(dir_, dbf), table.pieces);
    // The old files first, to the kept folder, then the new table over the old
    // one's name.
    for (const HeldOldFile& old : held_) {
      if (!BelongsTo(old.name, table.name)) continue;
      const auto kind = old.name == dbf ? JournalMove::Kind::kKeep : JournalMove::Kind::kAside;
      kept.push_back({old.name, KeptNameFor(dir_, old.name)});
      moves.push_back({kind, old.name, InKeptFolder(kept.back().kept)});
    }
    moves.push_back({JournalMove::Kind::kPlace, temporary, dbf});
  }
  // The set kept before goes once this one is kept.
  CommitKeeping(fs_, dir_, temporaries, std::move(moves), kept, true, HeldOldUnder());
}

std::vector<std::string> TableSetWriter::DoRestoreKept() {
  const std::optional<std::vector<KeptFile>> restored = ReadKeptSet(fs_, dir_);
  if (!restored) {
    throw Error("No hay nada que deshacer en " + ShowPath(dir_) +
                ": ninguna exportación ha guardado aún las tablas que reemplazó.");
  }
  std::vector<JournalMove> moves;
  std::vector<KeptFile> kept;
  for (const HeldOldFile& old : held_) {
    // A file that a kept one replaces under the same name stays in view until then.
    const bool replaced = std::any_of(restored->begin(), restored->end(),
                                      [&](const KeptFile& file) { return file.name == old.name; });
    const auto kind = replaced ? JournalMove::Kind::kKeep : JournalMove::Kind::kAside;
    kept.push_back({old.name, KeptNameFor(dir_, old.name)});
    moves.push_back({kind, old.name, InKeptFolder(kept.back().kept)});
  }
  std::vector<std::string> names;
  for (const KeptFile& file : *restored) {
    moves.push_back({JournalMove::Kind::kRestore, InKeptFolder(file.kept), file.name});
    names.push_back(file.name);
  }
  // The files of the set kept before are the ones put back: nothing else goes.
  Temporaries temporaries(fs_);
  CommitKeeping(fs_, dir_, temporaries, std::move(moves), kept, false, HeldOldUnder());
  return names;
}

}  // namespace tvb
