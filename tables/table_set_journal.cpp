#include "tables/table_set_journal.h"

#include <array>
#include <set>
#include <utility>

#include "files/path_text.h"
#include "tables/kept_set.h"
#include "tables/internal/list_file.h"
#include "tables/table.h"
#include "tables/table_set.h"
#include "text/ansi.h"

namespace tvb {
namespace {

using Kind = JournalMove::Kind;

constexpr std::string_view kFirstLine = "transvb journal 1\n";
constexpr std::array<std::pair<Kind, std::string_view>, 4> kKindNames = {
    {{Kind::kKeep, "keep"},
     {Kind::kAside, "aside"},
     {Kind::kPlace, "place"},
     {Kind::kRestore, "restore"}}};

// Moves that put a file under a table's name (or the kept set's list).
bool IsPlacing(Kind kind) { return kind == Kind::kPlace || kind == Kind::kRestore; }

FileBusyError ChangingTables(const Path& dir) {
  return FileBusyError("Las tablas de " + ShowPath(dir) +
                           " están en uso: TransVestranoBrivo las está cambiando ahora en otra "
                           "ventana o en otro equipo.",
                       "están en uso", "Espere a que termine y vuelva a intentarlo.");
}

std::string_view KindName(Kind kind) {
  for (const auto& [k, name] : kKindNames) {
    if (k == kind) return name;
  }
  return "";
}

std::optional<Kind> KindNamed(std::string_view name) {
  for (const auto& [k, n] : kKindNames) {
    if (n == name) return k;
  }
  return std::nullopt;
}

// A name under which a table (or the kept set's list) is seen: a file of the
// seven export tables in the table directory, or the list in the kept folder.
bool IsStandingName(std::string_view name) {
  const std::string folder = InKeptFolder("");
  if (!name.starts_with(folder)) return tables::IsExportTableFile(name);
  return IsKeptListName(name.substr(folder.size()));
}

// One of this tool's temporaries of such a name, in the table directory or in
// the kept folder. Nothing that leads elsewhere.
bool IsTemporaryName(std::string_view name) {
  const std::string folder = InKeptFolder("");
  if (!name.starts_with(folder)) return IsTemporaryOf(name, &tables::IsExportTableFile);
  name.remove_prefix(folder.size());
  return IsTemporaryOf(name, &IsKeptListName) || IsTemporaryOf(name, &tables::IsExportTableFile);
}

// Old files go from their names to temporaries; new and kept ones the other way.
bool IsOwnMove(Kind kind, std::string_view from, std::string_view to) {
  if (IsPlacing(kind)) return IsTemporaryName(from) && IsStandingName(to);
  return IsStandingName(from) && IsTemporaryName(to);
}

std::optional<JournalMove> ParseMove(const std::array<std::string_view, 3>& fields) {
  const auto& [kind_name, from, to] = fields;
  const std::optional<Kind> kind = KindNamed(kind_name);
  if (!kind || !IsOwnMove(*kind, from, to)) return std::nullopt;
  return JournalMove{*kind, std::string(from), std::string(to)};
}

// Whether the file under the name of `place` is the new table that it put there.
// Nothing else can be there while every old file that had that name (in any
// letter case) is still aside; once one is back, undoing has already moved the
// new table away. On a file system that ignores case the name also shows the old
// file put back under other letter case, which must stay.
bool ShowsPlacedTable(FileSystem& fs, const Path& dir, const std::vector<JournalMove>& moves,
                      const JournalMove& place) {
  if (!fs.Exists(PathIn(dir, place.to))) return false;
  for (const JournalMove& old : moves) {
    if (!IsPlacing(old.kind) && AsciiUpper(old.from) == AsciiUpper(place.to) &&
        !fs.Exists(PathIn(dir, old.to))) {
      return false;
    }
  }
  return true;
}

// The directories that the moves touch: the table directory, and the kept
// folder when a move goes in or out of it.
std::vector<Path> Directories(const Path& dir, const std::vector<JournalMove>& moves) {
  std::vector<Path> dirs = {dir};
  const std::string folder = InKeptFolder("");
  for (const JournalMove& move : moves) {
    if (move.from.starts_with(folder) || move.to.starts_with(folder)) {
      dirs.push_back(PathIn(dir, kKeptFolder));
      break;
    }
  }
  return dirs;
}

void SyncDirectories(FileSystem& fs, const std::vector<Path>& dirs) {
  for (const Path& d : dirs) fs.SyncDirectory(d);
}

// First every new table leaves its table name: one never placed is removed, one
// placed goes back to its temporary name and is removed there, a kept file put
// back goes back to the kept folder. Then the old files come back from aside.
// So no old file is renamed over a new one, which Windows refuses while the new
// one is held (as it is while it is undone), and no old file comes back under a
// name still taken by a removed file that some handle keeps open.
void Undo(FileSystem& fs, const Path& dir, const std::vector<JournalMove>& moves) {
  for (const JournalMove& move : moves) {
    if (!IsPlacing(move.kind)) continue;
    const Path source = PathIn(dir, move.from);
    if (!fs.Exists(source) && ShowsPlacedTable(fs, dir, moves, move)) {
      fs.Rename(PathIn(dir, move.to), source);
    }
    if (move.kind == Kind::kPlace) fs.Remove(source);
  }
  for (const JournalMove& move : moves) {
    const Path aside = PathIn(dir, move.to);
    if (IsPlacing(move.kind) || !fs.Exists(aside)) continue;
    fs.Rename(aside, PathIn(dir, move.from));
    // A kept file that was never replaced: both names show one file, and the
    // rename did nothing.
    fs.Remove(aside);
  }
  SyncDirectories(fs, Directories(dir, moves));
}

// Whether making `move` changes nothing that the timetabling program sees: a
// move inside the kept folder, or a kept table that gets a second name.
bool LeavesViewAsItIs(const JournalMove& move) {
  const std::string folder = InKeptFolder("");
  return move.from.starts_with(folder) && move.to.starts_with(folder);
}

// Makes the moves that leave the tables in view as they are; returns which
// moves are done.
std::vector<bool> MakeUnseenMoves(FileSystem& fs, const Path& dir,
                                  const std::vector<JournalMove>& moves) {
  std::vector<bool> done(moves.size(), false);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const JournalMove& move = moves[i];
    const Path from = PathIn(dir, move.from);
    const Path to = PathIn(dir, move.to);
    if (move.kind == Kind::kKeep) {
      done[i] = fs.Link(from, to);
    } else if (!IsPlacing(move.kind) && LeavesViewAsItIs(move)) {
      fs.Rename(from, to);
      done[i] = true;
    }
  }
  return done;
}

// The moves that change what is in view, back to back: nothing else happens
// between them. Without hard links a kept file is renamed aside here: the
// table is missing from view until the new one is placed. A file the run holds
// is renamed through its hold, the quicker way on Windows.
void MakeSeenMoves(FileSystem& fs, const Path& dir, const std::vector<JournalMove>& moves,
                   const std::vector<bool>& done, const Journal::HeldUnder& held_under) {
  struct Rename {
    HeldFile* held;
    Path from, to;
  };
  std::vector<Rename> renames;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (done[i]) continue;
    renames.push_back(
        {held_under(moves[i].from), PathIn(dir, moves[i].from), PathIn(dir, moves[i].to)});
  }
  for (const Rename& rename : renames) {
    if (rename.held) {
      rename.held->MoveTo(rename.to);
    } else {
      fs.Rename(rename.from, rename.to);
    }
  }
}

std::unique_ptr<OutputFile> CreateJournal(FileSystem& fs, const Path& dir) {
  try {
    return fs.Create(PathIn(dir, kJournalName));
  } catch (const FileError&) {
    if (fs.Exists(PathIn(dir, kJournalName))) throw ChangingTables(dir);
    throw;
  }
}

// Holds the tables that undoing puts back, so that none is replaced under a
// program that is reading it.
std::vector<std::unique_ptr<HeldFile>> HoldPlacedTables(FileSystem& fs, const Path& dir,
                                                        const std::vector<JournalMove>& moves) {
  std::vector<std::unique_ptr<HeldFile>> held;
  for (const JournalMove& move : moves) {
    const Path file = PathIn(dir, move.to);
    if (IsPlacing(move.kind) && fs.Exists(file)) {
      held.push_back(HoldTableFile(fs, file, PathToUtf8(file.stem())));
    }
  }
  return held;
}

// A journal that is whole but names other files: this tool does not follow it,
// and no run can go on while it is there. Whose it is, is for the IT person to
// find out; the user is told whom to ask and what to send.
Error Untrusted(const Path& journal) {
  return Error("En la carpeta de tablas hay un archivo " + std::string(kJournalName) + " (" +
                   ShowPath(journal) +
                   ") que nombra archivos que no son las tablas de la exportación, así que no "
                   "se ha seguido.",
               "Avise al responsable de informática y envíele ese archivo. Mientras siga en la "
               "carpeta, no se puede exportar, importar ni deshacer.");
}

}  // namespace

std::string FormatJournal(const std::vector<JournalMove>& moves) {
  return list_file::Write(kFirstLine, moves, [](const JournalMove& move) {
    return std::array<std::string_view, 3>{KindName(move.kind), move.from, move.to};
  });
}

bool IsWholeJournal(std::string_view text) { return list_file::IsWhole(text, kFirstLine); }

std::optional<std::vector<JournalMove>> ParseJournal(std::string_view text) {
  return list_file::Read<JournalMove, 3>(text, kFirstLine, ParseMove);
}

Journal::Journal(FileSystem& fs, Path dir, std::vector<JournalMove> moves)
    : fs_(fs), dir_(std::move(dir)), moves_(std::move(moves)) {
  std::unique_ptr<OutputFile> file = CreateJournal(fs_, dir_);
  try {
    file->Write(FormatJournal(moves_));
    // Held from its creation: another run never finds it let go and undoes it.
    held_ = file->Finish();
    fs_.SyncDirectory(dir_);
  } catch (const Error&) {
    file.reset();
    held_.reset();
    RemoveQuietly(fs_, PathIn(dir_, kJournalName));
    throw;
  }
}

Journal::~Journal() {
  if (committed_) return;
  try {
    Undo(fs_, dir_, moves_);
    fs_.Remove(PathIn(dir_, kJournalName));
    fs_.SyncDirectory(dir_);
  } catch (const Error&) {
    // The journal stays; the next run in this directory finishes the undoing.
  }
}

void Journal::Commit(const HeldUnder& held_under) {
  const std::vector<Path> dirs = Directories(dir_, moves_);
  const std::vector<bool> done = MakeUnseenMoves(fs_, dir_, moves_);
  // The old files' second names are durable before the first table is replaced.
  SyncDirectories(fs_, dirs);
  MakeSeenMoves(fs_, dir_, moves_, done, held_under);
  SyncDirectories(fs_, dirs);
  fs_.Remove(PathIn(dir_, kJournalName));
  fs_.SyncDirectory(dir_);
  committed_ = true;
  held_.reset();
  // The backups are still held by the writer of the set: on Windows their names
  // go when it lets go of them. Files moved to the kept folder stay there.
  const std::string folder = InKeptFolder("");
  for (const JournalMove& move : moves_) {
    if (!IsPlacing(move.kind) && !move.to.starts_with(folder)) {
      RemoveQuietly(fs_, PathIn(dir_, move.to));
    }
  }
}

void UndoInterruptedReplace(FileSystem& fs, const Path& dir) {
  const Path path = PathIn(dir, kJournalName);
  if (!fs.Exists(path)) return;
  std::unique_ptr<HeldFile> held;
  try {
    held = fs.Hold(path);
  } catch (const FileBusyError&) {
    throw ChangingTables(dir);
  } catch (const FileError&) {
    if (!fs.Exists(path)) return;  // its run finished meanwhile
    throw;
  }
  const std::string text = held->ReadAll();
  // Opened just before its run removed it: that run finished, or another began.
  if (!fs.Exists(path)) return;
  if (fs.ReadAll(path) != text) throw ChangingTables(dir);
  const std::optional<std::vector<JournalMove>> moves = ParseJournal(text);
  if (moves) {
    const auto tables = HoldPlacedTables(fs, dir, *moves);
    Undo(fs, dir, *moves);
  } else if (IsWholeJournal(text)) {
    throw Untrusted(path);
  }
  fs.Remove(path);
  fs.SyncDirectory(dir);
}

}  // namespace tvb
