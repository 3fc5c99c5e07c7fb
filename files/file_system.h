// The one file layer of the core. Every open, read, write, sync, rename, remove,
// directory listing and lock of the core goes through a FileSystem, so that tests
// can make any single operation fail (disk full, I/O error) and check that nothing
// is lost. RealFileSystem() is the operating system's: POSIX calls on Linux
// (posix_file_system.cpp), wide-character Win32 calls on Windows
// (windows_file_system.cpp); the rest of this layer (file_system.cpp) is the same
// on both. Paths are UTF-8 inside the tool (files/path_text.h) and reach the
// system in its own form, UTF-16 on Windows.
//
// A file is held for the life of the object that holds it, and a file held by
// another process is reported at once, never waited for. On POSIX a hold is an
// exclusive flock. On Windows it is the share mode: a file that another program
// has open is in use, and one held here cannot be opened by other programs
// (readers that share deletion aside), never for writing; an exclusive lock on
// one byte far past the data makes the hold visible to other runs of this tool.
// Windows cannot replace a file that is open anywhere, and removing an open file
// takes its name away only when the last handle closes: callers move an old file
// aside before putting another under its name, and never reuse a removed name
// while they hold the file.
//
// Only regular files are read or held: a folder, a named pipe or a device under
// a file's name is an error naming it, found without waiting and without reading
// a byte of it. A file is read up to the size it had when opened.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "text/error.h"

namespace tvb {

using Path = std::filesystem::path;
class Fingerprinter;
struct Fingerprint;

// Why a file operation failed, as far as the user can act on it.
enum class FileProblem {
  kOther,        // none of the below: the system's own text says what
  kNoSpace,      // the disk is full
  kQuota,        // the user's share of the disk is used up
  kDenied,       // no permission
  kMissing,      // the file or a folder of its path does not exist
  kExists,       // a file is already there
  kInUse,        // another program has it open
  kReadOnly,     // the disk takes no changes
  kNotReady,     // the disk or the drive is not there or not ready
  kInputOutput,  // the device failed to read or write
  kNotAFolder,   // a part of the path is no folder
  kIsAFolder,    // a folder where a file was wanted
  kBadName,      // the name has characters the system does not take
  kTooLong,      // the path is too long
  kNetwork,      // the network folder cannot be reached
};

// The cause of a failed operation: the problem, and its text for the user.
struct FileCause {
  FileProblem problem = FileProblem::kOther;
  std::string text;  // "no queda espacio en el disco"
};

// The cause of `problem` in the user's words. kOther has no words of its own.
FileCause CauseOf(FileProblem problem);
// The cause of a system error, by its portable condition; the system's own text
// where it is none of the known problems.
FileCause CauseOf(std::error_code error);
// What the user can do about `problem`: one or two sentences.
std::string_view AdviceFor(FileProblem problem);

// A file or directory operation failed; the message names the path and the cause.
// The cause alone ("no queda espacio en el disco") is kept for callers that name
// the file in their own words (a table, the result file), and so is the advice.
class FileError : public Error {
 public:
  // A message that says it all; its cause is the whole message.
  explicit FileError(const std::string& message) : Error(message), cause_(message) {}
  FileError(std::string message, std::string cause, std::string advice = {})
      : Error(std::move(message), std::move(advice)), cause_(std::move(cause)) {}
  const std::string& cause() const { return cause_; }

 private:
  std::string cause_;
};

// The file is held (locked) by another process.
class FileBusyError : public FileError {
 public:
  using FileError::FileError;
};

// What is under the name is no regular file (a folder, a named pipe, a device):
// it is never read nor held, as reading it could wait for ever or never end.
class NotARegularFileError : public FileError {
 public:
  using FileError::FileError;
};

// The whole contents of a file as read: storage that nothing set before the
// read filled it, so that a large file costs its reading and no more.
class FileBytes {
 public:
  FileBytes() = default;
  // Room for `size` bytes, to be filled by the reader.
  explicit FileBytes(std::size_t size);
  // A copy of `bytes`.
  explicit FileBytes(std::string_view bytes);

  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data_.get(), size_}; }
  // Keeps the first `size` bytes only: a file that shrank while it was read.
  void Shrink(std::size_t size) {
    if (size < size_) size_ = size;
  }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
};

// An existing file held open under an exclusive lock until destroyed.
class HeldFile {
 public:
  virtual ~HeldFile() = default;
  // The whole contents, read through the held descriptor: as many bytes as the
  // file had when this read began.
  virtual FileBytes ReadBytes() = 0;
  // The same as text, for a small file.
  std::string ReadAll() { return std::string(ReadBytes().view()); }
  // Removes the file from its directory, where its name still shows this file
  // (a file that took the name meanwhile stays). On Windows the name goes when
  // the hold is let go.
  virtual void Remove() = 0;
  // Renames the file to `to` through the hold, which follows it, replacing a
  // file there (on Windows only one that no process has open). Windows renames
  // through a handle in a fraction of the time a rename by name takes, which
  // first opens the file: the moves of a table set, made back to back, use this.
  virtual void MoveTo(const Path& to) = 0;
};

// A new file being written. It is held from creation, as a HeldFile is, until it
// is closed, finished or destroyed; destroying it without Close() closes it and
// ignores errors.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Makes what is written durable (fsync, FlushFileBuffers).
  virtual void Sync() = 0;
  virtual void Close() = 0;
  // Syncs, and hands the file over still held: the same descriptor and lock, so
  // that no other process can take or remove it in between. The OutputFile is
  // spent.
  virtual std::unique_ptr<HeldFile> Finish() = 0;
};

// Takes the pieces of a file read piece by piece (FileSystem::ReadPieces).
using PieceReader = std::function<void(std::string_view piece)>;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Whether a regular file is there (not a folder, pipe or device).
  virtual bool Exists(const Path& path) = 0;
  virtual bool IsDirectory(const Path& path) = 0;
  // The whole file, as many bytes as it had when opened. Opening never waits:
  // anything but a regular file is a NotARegularFileError.
  virtual FileBytes ReadBytes(const Path& path) = 0;
  // The same as text, for a small file.
  std::string ReadAll(const Path& path) { return std::string(ReadBytes(path).view()); }
  // The same bytes handed to `take` in order, in pieces of at most `piece` bytes,
  // for a file read once that need not be held whole. The system's file systems
  // read piece by piece; any other reads the file whole and hands it on in pieces.
  virtual void ReadPieces(const Path& path, std::size_t piece, const PieceReader& take);
  // Throws FileBusyError when another process holds the file, and
  // NotARegularFileError, never waiting, for anything but a regular file.
  virtual std::unique_ptr<HeldFile> Hold(const Path& path) = 0;
  // Creates a new file, held from the moment it has its name; fails if it exists.
  virtual std::unique_ptr<OutputFile> Create(const Path& path) = 0;
  // Replaces `to` atomically where it exists (on Windows only when no process
  // has `to` open). A held file can be renamed: the hold follows it.
  virtual void Rename(const Path& from, const Path& to) = 0;
  // Gives the file `from` the further name `to` (a hard link); fails when `to`
  // exists. Both names then show the same file. Returns false, changing nothing,
  // where the file system has no hard links.
  virtual bool Link(const Path& from, const Path& to) = 0;
  virtual void Remove(const Path& path) = 0;
  // Names of the entries of `dir`, without "." and "..".
  virtual std::vector<std::string> List(const Path& dir) = 0;
  // Makes renames and removals in `dir` durable: the folder's own sync (POSIX)
  // or flush (Windows; a no-op where the file system cannot flush a folder).
  virtual void SyncDirectory(const Path& dir) = 0;
  // True when some live process holds the file (its lock; on Windows also an
  // open that keeps it from being held here). A probe for tests and diagnostics:
  // it takes the lock for a moment, so another run could find the file held
  // meanwhile; the runs never decide by it, they hold.
  virtual bool IsHeld(const Path& path) = 0;
  // Creates the directory `dir` where it does not exist yet.
  virtual void MakeDirectory(const Path& dir);
};

FileSystem& RealFileSystem();

// The entry of `dir` whose name (UTF-8) equals `name` without regard to ASCII
// letter case, as Windows finds files ("soluc.dbf" is "SOLUC.DBF"). An exact match
// wins; the path found carries the name as the directory lists it.
std::optional<Path> FindIgnoringCase(FileSystem& fs, const Path& dir, std::string_view name);

// Every entry of `dir` whose name equals `name` without regard to ASCII letter case.
std::vector<Path> FindAllIgnoringCase(FileSystem& fs, const Path& dir, std::string_view name);

// The name of a fresh temporary file beside `target`, ending in kTemporarySuffix:
// "ASIGT.DBF.<process>-<number>.tvbtmp".
Path TemporaryPathFor(const Path& target);
inline constexpr std::string_view kTemporarySuffix = ".tvbtmp";

// The name of the file that the temporary named `name` stands for ("ASIGT.DBF"
// for "ASIGT.DBF.12-345.tvbtmp"); nullopt when TemporaryPathFor never makes
// such a name.
std::optional<std::string> TemporaryTarget(std::string_view name);

// How messages show `path`: as ShowPath does, and a temporary as the file it
// stands for, the only one the user knows.
std::string ShowFile(const Path& path);

// The error of operation `what` ("abrir", "escribir") on `path` that failed for
// `cause`: "No se pudo escribir «C:\VTEMP\ASIGT.DBF»: no queda espacio en el disco.",
// with the advice for its problem.
FileError OperationFailed(std::string_view what, const Path& path, const FileCause& cause);
// "El archivo «…» está en uso por otro programa.", with what to do.
FileBusyError FileInUse(const Path& path);
// What is under `path` is a folder, a named pipe or a device, refused by an open.
NotARegularFileError NotARegularFile(const Path& path, bool folder);

// A file that replaces `target` whole or not at all: bytes go to a temporary file
// beside it, held from its creation, and Commit() syncs it and renames it over
// `target`. Destroyed without Commit(), or when Commit() fails at any step, the
// temporary is removed and `target` is as before. Errors name `target` ("No se
// pudo guardar «…»"), never the temporary.
class AtomicFile {
 public:
  AtomicFile(FileSystem& fs, Path target);
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  void Write(std::string_view bytes);
  // Keeps the fingerprint of the bytes written from here on (files/fingerprint.h),
  // for a file that a record describes; call before the first Write().
  void KeepFingerprint();
  // Of the bytes written, where KeepFingerprint() was called.
  Fingerprint fingerprint() const;
  void Commit();
  // Commit() for a file that goes in place together with another: the earlier
  // file keeps a second name until Settle(), and destroyed before that, this
  // file puts the earlier one back (or removes itself where there was none).
  void CommitUnsettled();
  void Settle();
  const Path& temporary() const { return temporary_; }

 private:
  void Replace();
  void RemoveEarlier();
  // After a failed commit: the earlier file back in place, its backup name gone.
  void PutBack(bool renamed, const std::optional<Path>& earlier);

  FileSystem& fs_;
  Path target_;
  Path temporary_;
  std::unique_ptr<OutputFile> file_;  // while written
  std::unique_ptr<HeldFile> held_;    // from the sync until it is in place
  std::optional<Path> earlier_;       // the earlier file's second name, while it has one
  // The fingerprint of the bytes written, where one is kept.
  std::unique_ptr<Fingerprinter> fingerprinter_;
  bool committed_ = false;
  bool settled_ = true;
};

// Removes `path` where it exists, ignoring errors: for clean-up on paths where a
// failure can only leave a stray file behind.
void RemoveQuietly(FileSystem& fs, const Path& path);

// Writes `bytes` to `target` through an AtomicFile.
void WriteFileAtomically(FileSystem& fs, const Path& target, std::string_view bytes);

// Displays a path to the user (UTF-8, every character kept): «C:\VTEMP\SOLUC.DBF».
std::string ShowPath(const Path& path);

}  // namespace tvb
