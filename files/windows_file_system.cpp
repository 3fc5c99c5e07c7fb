// The file layer on Windows: wide-character Win32 calls on the UTF-16 form of
// every path (CreateFileW, ReadFile, WriteFile, FlushFileBuffers, MoveFileExW,
// DeleteFileW, GetFileAttributesW, FindFirstFileExW).
//
// Holding. A held file is open for reading and deletion, sharing only reading and
// deletion: an open by another program that does not share deletion (nearly
// every program's) makes the hold fail with "en uso", and while the file is held
// no other program can open it for writing, nor at all unless it shares deletion.
// Other runs of this tool open it in the same compatible way, so the holder also
// takes an exclusive lock on one byte far past any data (kHoldByte): reads and
// writes of the data never touch it, and another handle's try for it fails at
// once. A new file is held the same way from its creation.
//
// Renaming. Every handle of a held file shares deletion, so it can be renamed
// while held, and the hold follows it. Windows refuses to rename over a file
// that is open anywhere: the callers move an old file aside before putting
// another under its name. Renames by name are written through
// (MOVEFILE_WRITE_THROUGH); a rename through a handle has no such flag, so the
// callers' directory sync flushes the folder through a handle of its own, which
// commits its pending changes of names. There are no hard links to keep a file
// in view under two names: Link returns false and the callers rename aside
// instead.
//
// Removing. A held file that is removed keeps its name until its last handle
// closes; meanwhile that name can be neither created nor renamed onto.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "files/file_system.h"
#include "files/large_pages.h"
#include "files/path_text.h"
#include "files/platform.h"
#include "files/wide_text.h"

namespace tvb {
namespace {

constexpr std::uint64_t kHoldByte = std::uint64_t{1} << 62;
constexpr DWORD kShareHeld = FILE_SHARE_READ | FILE_SHARE_DELETE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;  // bytes per ReadFile/WriteFile

bool IsDirectoryAt(const Path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The system's own text for `code`, in the language of the system.
std::string SystemMessage(DWORD code) {
  wchar_t text[512];
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                     text, static_cast<DWORD>(std::size(text)), nullptr);
  std::string message = Utf8FromWide(std::wstring_view(text, length));
  while (!message.empty() &&
         (std::isspace(static_cast<unsigned char>(message.back())) != 0 || message.back() == '.')) {
    message.pop_back();
  }
  const std::string number = "error " + std::to_string(code) + " de Windows";
  return message.empty() ? number : message + " (" + number + ")";
}

// The problem of failure `code` of a call on `path`, where it is a common one.
FileProblem ProblemOf(DWORD code, const Path& path) {
  switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FileProblem::kNoSpace;
    case ERROR_ACCESS_DENIED:
      return IsDirectoryAt(path) ? FileProblem::kIsAFolder : FileProblem::kDenied;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return FileProblem::kMissing;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return FileProblem::kExists;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileProblem::kInUse;
    case ERROR_WRITE_PROTECT:
      return FileProblem::kReadOnly;
    case ERROR_NOT_READY:
      return FileProblem::kNotReady;
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_SECTOR_NOT_FOUND:
      return FileProblem::kInputOutput;
    case ERROR_DIRECTORY:
      return FileProblem::kNotAFolder;
    case ERROR_INVALID_NAME:
      return FileProblem::kBadName;
    case ERROR_FILENAME_EXCED_RANGE:
      return FileProblem::kTooLong;
    case ERROR_BAD_NETPATH:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
      return FileProblem::kNetwork;
    default:
      return FileProblem::kOther;
  }
}

// The cause of failure `code` of a call on `path`, in the user's words where it
// is a common one, else in the system's.
FileCause Cause(DWORD code, const Path& path) {
  const FileProblem problem = ProblemOf(code, path);
  if (problem == FileProblem::kOther) return {problem, SystemMessage(code)};
  return CauseOf(problem);
}

// A refusal to open or flush a folder that says the file system, or another
// program holding the folder open, does not let it be done: not that something
// went wrong with the files in it.
bool CannotFlushFolders(DWORD code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_INVALID_FUNCTION ||
         code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_PARAMETER ||
         code == ERROR_SHARING_VIOLATION;
}

bool IsInUse(DWORD code) { return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION; }

// A file that another program has open is a FileBusyError, whatever the call.
[[noreturn]] void Fail(const std::string& what, const Path& path, DWORD code) {
  const FileError error = OperationFailed(what, path, Cause(code, path));
  if (IsInUse(code)) throw FileBusyError(error.message(), error.cause(), error.advice());
  throw error;
}

[[noreturn]] void FailNotRegular(const Path& path, bool folder) {
  throw NotARegularFile(path, folder);
}

// Refuses an open file that is no regular file on disk: a device, a pipe or a
// folder (which opens only when asked for specially).
void RequireRegular(HANDLE handle, const Path& path) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK) FailNotRegular(path, false);
  if (!GetFileInformationByHandle(handle, &info)) Fail("abrir", path, GetLastError());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) FailNotRegular(path, true);
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) FailNotRegular(path, false);
}

// A failed open of `path` for `code`: a folder is refused as no regular file.
[[noreturn]] void FailOpening(const Path& path, DWORD code) {
  if (code == ERROR_ACCESS_DENIED && IsDirectoryAt(path)) FailNotRegular(path, true);
  Fail("abrir", path, code);
}

// A handle owned by one object and closed when it goes away.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&&) = delete;
  ~Handle() { Reset(); }
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Closes now and reports whether that succeeded.
  bool Reset() {
    if (!valid()) return true;
    const BOOL closed = CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    return closed != 0;
  }

 private:
  HANDLE handle_;
};

// A directory search, closed when it goes away.
class Search {
 public:
  Search(const Path& dir, WIN32_FIND_DATAW& entry)
      : search_(FindFirstFileExW((dir / L"*").c_str(), FindExInfoBasic, &entry,
                                 FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH)) {}
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  ~Search() {
    if (valid()) FindClose(search_);
  }
  bool valid() const { return search_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return search_; }

 private:
  HANDLE search_;
};

HANDLE OpenFile(const Path& path, DWORD access, DWORD share, DWORD disposition,
                DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

// Opens `path` to hold it: for reading and deletion, shared only with readers
// that share deletion. Where deletion is not granted (a read-only folder), for
// reading alone: the hold byte still keeps other runs of this tool out. On
// failure the handle is not valid and `error` tells why.
Handle OpenForHolding(const Path& path, DWORD& error) {
  Handle handle(OpenFile(path, GENERIC_READ | DELETE, kShareHeld, OPEN_EXISTING));
  if (handle.valid()) return handle;
  error = GetLastError();
  if (error != ERROR_ACCESS_DENIED || IsDirectoryAt(path)) return handle;
  Handle reading(OpenFile(path, GENERIC_READ, kShareHeld, OPEN_EXISTING));
  if (!reading.valid()) error = GetLastError();
  return reading;
}

// An open file and the hold byte, let go together: the lock first, as Windows
// releases the locks of a closed handle only at a moment of its choosing.
class HoldingHandle {
 public:
  explicit HoldingHandle(Handle handle) : handle_(std::move(handle)) {}
  HoldingHandle(HoldingHandle&& other) noexcept
      : handle_(std::move(other.handle_)), locked_(std::exchange(other.locked_, false)) {}
  HoldingHandle(const HoldingHandle&) = delete;
  HoldingHandle& operator=(const HoldingHandle&) = delete;
  ~HoldingHandle() { Unlock(); }
  HANDLE get() const { return handle_.get(); }

  // Takes the hold byte; false when another handle has it.
  bool TryLock(const Path& path) {
    OVERLAPPED at = HoldByte();
    if (LockFileEx(get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      locked_ = true;
      return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
    Fail("bloquear", path, error);
  }
  // Lets go of the byte and closes the file; false when closing failed.
  bool Close() {
    Unlock();
    return handle_.Reset();
  }

 private:
  static OVERLAPPED HoldByte() {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(kHoldByte);
    at.OffsetHigh = static_cast<DWORD>(kHoldByte >> 32);
    return at;
  }
  void Unlock() {
    if (!locked_) return;
    OVERLAPPED at = HoldByte();
    UnlockFileEx(get(), 0, 1, 0, &at);
    locked_ = false;
  }

  Handle handle_;
  bool locked_ = false;
};

// Reads the file from its start, as many bytes as it has now, into one buffer:
// one that grows meanwhile is read up to the size it had.
FileBytes ReadHandle(HANDLE handle, const Path& path) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size) || !SetFilePointerEx(handle, {}, nullptr, FILE_BEGIN)) {
    Fail("leer", path, GetLastError());
  }
  // A 32-bit program has 2 GB of addresses in all: a text of more than 1 GB
  // might still be read, but not worked on. A larger file is refused by name,
  // never cut to the size's low 32 bits or left to the allocator.
  constexpr std::uint64_t kLargestText =
      sizeof(void*) == 4 ? std::uint64_t{1} << 30 : std::numeric_limits<std::uint64_t>::max();
  if (static_cast<std::uint64_t>(size.QuadPart) >
      std::min<std::uint64_t>(kLargestText, std::numeric_limits<std::size_t>::max())) {
    throw OperationFailed(
        "leer", path,
        FileCause{FileProblem::kOther,
                  "es demasiado grande (" + std::to_string(size.QuadPart) + " bytes)"});
  }
  FileBytes out(static_cast<std::size_t>(size.QuadPart));
  std::size_t filled = 0;
  while (filled < out.size()) {
    const auto wanted = static_cast<DWORD>(std::min(out.size() - filled, kLargestTransfer));
    DWORD n = 0;
    if (!ReadFile(handle, out.data() + filled, wanted, &n, nullptr)) {
      Fail("leer", path, GetLastError());
    }
    if (n == 0) break;  // shrunk meanwhile
    filled += n;
  }
  out.Shrink(filled);
  return out;
}

// Reads the file from its start in pieces, each handed on before the next is read.
void ReadHandleInPieces(HANDLE handle, const Path& path, std::size_t piece,
                        const PieceReader& take) {
  if (!SetFilePointerEx(handle, {}, nullptr, FILE_BEGIN)) Fail("leer", path, GetLastError());
  std::string buffer(std::min(piece, kLargestTransfer), '\0');
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr)) {
      Fail("leer", path, GetLastError());
    }
    if (n == 0) return;
    take(std::string_view(buffer.data(), n));
  }
}

class WindowsHeldFile : public HeldFile {
 public:
  WindowsHeldFile(HoldingHandle file, Path path) : file_(std::move(file)), path_(std::move(path)) {}
  bool TryLock() { return file_.TryLock(path_); }
  FileBytes ReadBytes() override { return ReadHandle(file_.get(), path_); }
  // Marks this very file for deletion through its handle: no name is looked up.
  void Remove() override {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(file_.get(), FileDispositionInfo, &disposition,
                                    sizeof disposition)) {
      Fail("borrar", path_, GetLastError());
    }
  }
  // Renames this very file through its handle, opened for deletion.
  void MoveTo(const Path& to) override {
    const std::wstring& name = to.native();
    std::vector<char> bytes(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(bytes.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), rename->FileName);
    if (!SetFileInformationByHandle(file_.get(), FileRenameInfo, rename,
                                    static_cast<DWORD>(bytes.size()))) {
      Fail("renombrar", path_, GetLastError());
    }
    path_ = to;
  }

 private:
  HoldingHandle file_;
  Path path_;
};

class WindowsOutputFile : public OutputFile {
 public:
  WindowsOutputFile(Handle handle, Path path) : file_(std::move(handle)), path_(std::move(path)) {}
  bool TryLock() { return file_.TryLock(path_); }

  // Each write goes to the system as it comes: the writers gather small pieces
  // in an OutputBuffer (files/output_buffer.h) and hand over large ones.
  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kLargestTransfer));
      DWORD n = 0;
      if (!WriteFile(file_.get(), bytes.data(), wanted, &n, nullptr)) {
        Fail("escribir", path_, GetLastError());
      }
      if (n == 0) Fail("escribir", path_, ERROR_WRITE_FAULT);
      bytes.remove_prefix(n);
    }
  }
  void Sync() override {
    if (!FlushFileBuffers(file_.get())) Fail("escribir", path_, GetLastError());
  }
  void Close() override {
    if (!file_.Close()) Fail("cerrar", path_, GetLastError());
  }
  std::unique_ptr<HeldFile> Finish() override {
    Sync();
    return std::make_unique<WindowsHeldFile>(std::move(file_), path_);
  }

 private:
  HoldingHandle file_;
  Path path_;
};

class WindowsFileSystem : public FileSystem {
 public:
  bool Exists(const Path& path) override {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  }
  bool IsDirectory(const Path& path) override { return IsDirectoryAt(path); }
  FileBytes ReadBytes(const Path& path) override {
    Handle file(OpenFile(path, GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN));
    if (!file.valid()) FailOpening(path, GetLastError());
    RequireRegular(file.get(), path);
    return ReadHandle(file.get(), path);
  }
  void ReadPieces(const Path& path, std::size_t piece, const PieceReader& take) override {
    Handle file(OpenFile(path, GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN));
    if (!file.valid()) FailOpening(path, GetLastError());
    RequireRegular(file.get(), path);
    ReadHandleInPieces(file.get(), path, piece, take);
  }
  std::unique_ptr<HeldFile> Hold(const Path& path) override {
    DWORD error = ERROR_SUCCESS;
    Handle handle = OpenForHolding(path, error);
    if (!handle.valid()) {
      if (error == ERROR_SHARING_VIOLATION) throw FileInUse(path);
      FailOpening(path, error);
    }
    RequireRegular(handle.get(), path);
    auto held = std::make_unique<WindowsHeldFile>(HoldingHandle(std::move(handle)), path);
    if (!held->TryLock()) throw FileInUse(path);
    return held;
  }
  std::unique_ptr<OutputFile> Create(const Path& path) override {
    // Deletion too: the file is renamed into place through this handle.
    Handle handle(OpenFile(path, GENERIC_READ | GENERIC_WRITE | DELETE, kShareHeld, CREATE_NEW));
    if (!handle.valid()) Fail("crear", path, GetLastError());
    auto file = std::make_unique<WindowsOutputFile>(std::move(handle), path);
    if (!file->TryLock()) Fail("bloquear", path, ERROR_LOCK_VIOLATION);
    return file;
  }
  void Rename(const Path& from, const Path& to) override {
    if (!MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      Fail("renombrar", from, GetLastError());
    }
  }
  bool Link(const Path&, const Path&) override { return false; }
  void Remove(const Path& path) override {
    if (DeleteFileW(path.c_str())) return;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) Fail("borrar", path, error);
  }
  std::vector<std::string> List(const Path& dir) override {
    WIN32_FIND_DATAW entry{};
    const Search search(dir, entry);
    std::vector<std::string> names;
    if (!search.valid()) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND && IsDirectoryAt(dir)) return names;  // a bare drive
      Fail("leer la carpeta", dir, error);
    }
    do {
      const std::wstring_view name = entry.cFileName;
      if (name != L"." && name != L"..") names.push_back(PathToUtf8(Path(name)));
    } while (FindNextFileW(search.get(), &entry));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) Fail("leer la carpeta", dir, error);
    return names;
  }
  // Flushes the folder's own entries: the renames and removals in it reach the
  // disk. Where the folder cannot be flushed (a file system or share that does
  // not, a program holding it open) this does nothing: the renames by name,
  // written through, are then what is durable.
  void SyncDirectory(const Path& dir) override {
    Handle handle(
        OpenFile(dir, GENERIC_WRITE, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    if (handle.valid() && FlushFileBuffers(handle.get())) return;
    const DWORD error = GetLastError();
    if (!CannotFlushFolders(error)) Fail("sincronizar la carpeta", dir, error);
  }
  bool IsHeld(const Path& path) override {
    Handle handle(OpenFile(path, GENERIC_READ | DELETE, kShareAll, OPEN_EXISTING));
    if (!handle.valid()) return GetLastError() == ERROR_SHARING_VIOLATION;
    HoldingHandle probe(std::move(handle));
    return !probe.TryLock(path);
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static WindowsFileSystem fs;
  return fs;
}

// Large pages are only a hint, and Windows grants them only to programs with a
// special privilege: ordinary pages serve.
void PreferLargePages(const void*, std::size_t) {}

namespace platform {

std::uint64_t ProcessId() { return GetCurrentProcessId(); }

}  // namespace platform
}  // namespace tvb
