// The journal that makes replacing a set of tables all or nothing, even when the
// process is killed half way. Before the first old file is touched, every move
// of the replacement is written to a small file in the table directory
// (TRANSVB.JOURNAL), synced, and held locked while the moves are made. Removing
// the journal, durably, after the last move is the moment the new set counts as
// written. A journal that nobody holds was left by a run that stopped half way:
// every move it lists is undone, which gives back the old set whole.
//
// The moves, listed each table's after the previous table's:
//   keep   the old table file gets a second name (a hard link), in the kept
//          folder: it stays in view until the new table replaces it, and can be
//          put back (where the file system has no hard links, it is renamed
//          aside like the next kind);
//   aside  an old file that the new set drops (a copy under other letter case,
//          an index) is renamed to a backup name, in the kept folder;
//   place  the new table's temporary, whole and synced, is renamed over the
//          table's file name;
//   restore a kept file (tables/kept_set.h) is renamed back under its table
//          name; undone, it goes back to the kept folder, never removed.
// Names are file names in the table directory, or "TRANSVB.ANTERIOR/NAME" in
// the kept folder. A journal names nothing but the seven export tables' own
// files, the list of the kept set and this tool's temporaries of them: one that
// names anything else was not written by this tool and is not followed.
//
// Making the moves, first come those that leave the tables in view as they are
// (the old files' second names, the list of the kept set taken away), then the
// directory is synced, then every move that changes what is in view is made
// back to back with nothing in between, so that a kill seldom finds a mixed set;
// the next run undoes it in any case.
//
// Undoing reads nothing but the list and the directory: a temporary still there
// was never placed and is removed; a new table in place goes back to its
// temporary name and is removed there; only then do the backups still there come
// back under their names, none over a file that is open (Windows refuses that)
// nor under a name that a removed but still open file keeps. Undoing twice does
// no harm, also where names ignore letter case, so a run killed while undoing is
// undone again by the next one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"

namespace tvb {

inline constexpr std::string_view kJournalName = "TRANSVB.JOURNAL";

struct JournalMove {
  enum class Kind { kKeep, kAside, kPlace, kRestore };
  Kind kind;
  std::string from;  // file names inside the table directory
  std::string to;
  bool operator==(const JournalMove&) const = default;
};

// The journal's bytes, and the moves read back from them. A journal that is not
// whole (its writer was killed before it was synced) reads as nullopt: no move
// had been made.
std::string FormatJournal(const std::vector<JournalMove>& moves);
std::optional<std::vector<JournalMove>> ParseJournal(std::string_view text);
// Whether `text` is a whole journal (its first and last lines are there), so
// that a journal that does not parse was not written by this tool.
bool IsWholeJournal(std::string_view text);

// One replacement under its journal.
class Journal {
 public:
  // Writes and syncs the journal of `moves` in `dir` and holds it. Throws
  // FileBusyError when another run is replacing tables there.
  Journal(FileSystem& fs, Path dir, std::vector<JournalMove> moves);
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  // Not committed: undoes the moves made and removes the journal. When that
  // fails too, the journal stays for the next run to finish the undoing.
  ~Journal();

  // The file that the run holds under `name` (a name as in a move), or null.
  using HeldUnder = std::function<HeldFile*(const std::string& name)>;
  // Makes every move, removes the journal durably, then the backups. The moves
  // that change what is in view go through the files the run holds, found by
  // `held_under`, where it holds them.
  void Commit(const HeldUnder& held_under);

 private:
  FileSystem& fs_;
  Path dir_;
  std::vector<JournalMove> moves_;
  std::unique_ptr<HeldFile> held_;
  bool committed_ = false;
};

// Undoes the replacement of a run that stopped half way, when its journal is
// left in `dir` and no live process holds it. Throws FileBusyError when another
// run is replacing tables now or a table to put back is held by another program,
// and Error, changing nothing, when the journal names files that are not the
// tables' own.
void UndoInterruptedReplace(FileSystem& fs, const Path& dir);

}  // namespace tvb
