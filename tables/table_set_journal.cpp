#include "tables/table_set_journal.h"

#include <array>
#include <utility>

#include "files/path_text.h"
#include "tables/table.h"
#include "text/ansi.h"

namespace tvb {
namespace {

using Kind = JournalMove::Kind;

constexpr std::string_view kFirstLine = "transvb journal 1\n";
constexpr std::string_view kLastLine = "end\n";
constexpr std::array<std::pair<Kind, std::string_view>, 3> kKindNames = {
    {{Kind::kKeep, "keep"}, {Kind::kAside, "aside"}, {Kind::kPlace, "place"}}};

FileBusyError ChangingTables(const Path& dir) {
  return FileBusyError("Las tablas de " + ShowPath(dir) +
                       " están en uso: otro proceso las está cambiando ahora");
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

// A plain file name: nothing that could lead out of the table directory.
bool IsFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<JournalMove> ParseMove(std::string_view line) {
  const std::size_t first = line.find('\t');
  const std::size_t second = line.find('\t', first == line.npos ? line.npos : first + 1);
  if (second == line.npos || line.find('\t', second + 1) != line.npos) return std::nullopt;
  const std::optional<Kind> kind = KindNamed(line.substr(0, first));
  const std::string_view from = line.substr(first + 1, second - first - 1);
  const std::string_view to = line.substr(second + 1);
  if (!kind || !IsFileName(from) || !IsFileName(to)) return std::nullopt;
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
    if (old.kind != Kind::kPlace && AsciiUpper(old.from) == AsciiUpper(place.to) &&
        !fs.Exists(PathIn(dir, old.to))) {
      return false;
    }
  }
  return true;
}

// First every new table leaves its table name: one never placed is removed, one
// placed goes back to its temporary name and is removed there. Then the old files
// come back from aside. So no old file is renamed over a new one, which Windows
// refuses while the new one is held (as it is while it is undone), and no old
// file comes back under a name still taken by a removed file that some handle
// keeps open.
void Undo(FileSystem& fs, const Path& dir, const std::vector<JournalMove>& moves) {
  for (const JournalMove& move : moves) {
    if (move.kind != Kind::kPlace) continue;
    const Path temporary = PathIn(dir, move.from);
    if (!fs.Exists(temporary) && ShowsPlacedTable(fs, dir, moves, move)) {
      fs.Rename(PathIn(dir, move.to), temporary);
    }
    fs.Remove(temporary);
  }
  for (const JournalMove& move : moves) {
    const Path aside = PathIn(dir, move.to);
    if (move.kind == Kind::kPlace || !fs.Exists(aside)) continue;
    fs.Rename(aside, PathIn(dir, move.from));
    // A kept file that was never replaced: both names show one file, and the
    // rename did nothing.
    fs.Remove(aside);
  }
  fs.SyncDirectory(dir);
}

void Make(FileSystem& fs, const Path& dir, const JournalMove& move) {
  // Without hard links a kept file is renamed aside: the table is missing from
  // view until the new one is placed, and is put back all the same.
  const Path from = PathIn(dir, move.from);
  const Path to = PathIn(dir, move.to);
  if (move.kind != Kind::kKeep || !fs.Link(from, to)) fs.Rename(from, to);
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
    if (move.kind == Kind::kPlace && fs.Exists(file)) {
      held.push_back(HoldForReplacing(fs, file, PathToUtf8(file.stem())));
    }
  }
  return held;
}

}  // namespace

std::string FormatJournal(const std::vector<JournalMove>& moves) {
  std::string text(kFirstLine);
  for (const JournalMove& move : moves) {
    text.append(KindName(move.kind)).append("\t").append(move.from).append("\t");
    text.append(move.to).append("\n");
  }
  return text.append(kLastLine);
}

std::optional<std::vector<JournalMove>> ParseJournal(std::string_view text) {
  if (!text.starts_with(kFirstLine) || !text.ends_with(kLastLine)) return std::nullopt;
  text.remove_prefix(kFirstLine.size());
  text.remove_suffix(kLastLine.size());
  std::vector<JournalMove> moves;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == text.npos) return std::nullopt;
    std::optional<JournalMove> move = ParseMove(text.substr(0, end));
    if (!move) return std::nullopt;
    moves.push_back(std::move(*move));
    text.remove_prefix(end + 1);
  }
  return moves;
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

void Journal::Commit() {
  for (const JournalMove& move : moves_) Make(fs_, dir_, move);
  fs_.SyncDirectory(dir_);
  fs_.Remove(PathIn(dir_, kJournalName));
  fs_.SyncDirectory(dir_);
  committed_ = true;
  held_.reset();
  // The backups are still held by the writer of the set: on Windows their names
  // go when it lets go of them.
  for (const JournalMove& move : moves_) {
    if (move.kind != Kind::kPlace) RemoveQuietly(fs_, PathIn(dir_, move.to));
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
  if (const std::optional<std::vector<JournalMove>> moves = ParseJournal(text)) {
    const auto tables = HoldPlacedTables(fs, dir, *moves);
    Undo(fs, dir, *moves);
  }
  fs.Remove(path);
  fs.SyncDirectory(dir);
}

std::unique_ptr<HeldFile> HoldForReplacing(FileSystem& fs, const Path& file,
                                           std::string_view table) {
  return HoldTableFile(fs, file, table, "; no se ha cambiado ninguna tabla");
}

}  // namespace tvb
