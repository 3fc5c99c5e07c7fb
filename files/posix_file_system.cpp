// The file layer on POSIX systems: open/read/write/fsync/rename/link/unlink on
// byte paths, and a hold is an exclusive flock on an open descriptor.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "files/descriptor.h"
#include "files/file_system.h"
#include "files/large_pages.h"
#include "files/path_text.h"
#include "files/platform.h"

namespace tvb {
namespace {

// The cause of the last failed call, in the user's words where it is a common one.
FileCause Cause() { return CauseOf(std::error_code(errno, std::generic_category())); }

[[noreturn]] void Fail(const std::string& what, const Path& path) {
  throw OperationFailed(what, path, Cause());
}

bool LockOrBusy(int fd, const Path& path) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno == EWOULDBLOCK) return false;
  Fail("bloquear", path);
}

// Whether `path` still names the file open as `fd`.
bool StillNamed(int fd, const Path& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Opens `path` for reading without waiting (a named pipe with no writer would
// keep a plain open waiting), and only when it is a regular file.
Descriptor OpenRegular(const Path& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) Fail("abrir", path);
  if (!S_ISREG(st.st_mode)) throw NotARegularFile(path, S_ISDIR(st.st_mode));
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) Fail("abrir", path);
  return fd;
}

// Reads the file from its start, as many bytes as it has now, into one buffer:
// a large file is copied once, and one that grows meanwhile is read up to the
// size it had.
FileBytes ReadDescriptor(int fd, const Path& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) Fail("leer", path);
  const auto size = static_cast<std::size_t>(st.st_size);
  FileBytes out(size);
  PreferLargePages(out.data(), size);
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t n = ::pread(fd, out.data() + filled, size - filled, static_cast<off_t>(filled));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("leer", path);
    if (n == 0) break;  // shrunk meanwhile
    filled += static_cast<std::size_t>(n);
  }
  out.Shrink(filled);
  return out;
}

// Reads the file from its start in pieces, each handed on before the next is read.
void ReadDescriptorInPieces(int fd, const Path& path, std::size_t piece, const PieceReader& take) {
  std::string buffer(piece, '\0');
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer.data(), piece, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("leer", path);
    if (n == 0) return;
    take(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    at += n;
  }
}

class PosixHeldFile : public HeldFile {
 public:
  PosixHeldFile(int fd, Path path) : fd_(fd), path_(std::move(path)) {}
  FileBytes ReadBytes() override { return ReadDescriptor(fd_.get(), path_); }
  void Remove() override {
    if (!StillNamed(fd_.get(), path_)) return;
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) Fail("borrar", path_);
  }
  void MoveTo(const Path& to) override {
    if (::rename(path_.c_str(), to.c_str()) != 0) Fail("renombrar", path_);
    path_ = to;
  }

 private:
  Descriptor fd_;
  Path path_;
};

class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(int fd, Path path) : fd_(fd), path_(std::move(path)) {}
  ~PosixOutputFile() override = default;

  // Each write goes to the system as it comes: the writers gather small pieces
  // in an OutputBuffer (files/output_buffer.h) and hand over large ones.
  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail("escribir", path_);
      bytes.remove_prefix(static_cast<size_t>(n));
      written_ += static_cast<off_t>(n);
    }
    StartWriteBack();
  }
  void Sync() override {
    if (::fsync(fd_.get()) != 0) Fail("escribir", path_);
  }
  void Close() override {
    if (!fd_.Reset()) Fail("cerrar", path_);
  }
  std::unique_ptr<HeldFile> Finish() override {
    Sync();
    auto held = std::make_unique<PosixHeldFile>(fd_.get(), path_);
    static_cast<void>(fd_.Release());
    return held;
  }

 private:
  // Asks the system to start putting what is written on disk while the rest is
  // still being made, so that the sync before the file is put in place has
  // little left to wait for. Only a hint: the sync reports any failure.
  void StartWriteBack() {
#ifdef __linux__
    if (written_ - written_back_ < kWriteBackStep) return;
    ::sync_file_range(fd_.get(), written_back_, written_ - written_back_, SYNC_FILE_RANGE_WRITE);
    written_back_ = written_;
#endif
  }

  static constexpr off_t kWriteBackStep = off_t{8} << 20;
  Descriptor fd_;
  Path path_;
  off_t written_ = 0;       // bytes handed to the file
  off_t written_back_ = 0;  // bytes whose write-back was asked for
};

// A new file has its name a moment before its lock. Another run's clean-up that
// takes it for a stale temporary in that moment removes it: then the name is
// made again, once that run has let go of the file it took.
constexpr int kCreateAttempts = 1000;

class PosixFileSystem : public FileSystem {
 public:
  bool Exists(const Path& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  bool IsDirectory(const Path& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  FileBytes ReadBytes(const Path& path) override {
    const Descriptor fd = OpenRegular(path);
    return ReadDescriptor(fd.get(), path);
  }
  void ReadPieces(const Path& path, std::size_t piece, const PieceReader& take) override {
    const Descriptor fd = OpenRegular(path);
    ReadDescriptorInPieces(fd.get(), path, piece, take);
  }
  std::unique_ptr<HeldFile> Hold(const Path& path) override {
    Descriptor fd = OpenRegular(path);
    if (!LockOrBusy(fd.get(), path)) throw FileInUse(path);
    auto held = std::make_unique<PosixHeldFile>(fd.get(), path);
    static_cast<void>(fd.Release());
    return held;
  }
  std::unique_ptr<OutputFile> Create(const Path& path) override {
    for (int attempt = 1;; ++attempt) {
      Descriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
      if (fd.get() >= 0 && LockOrBusy(fd.get(), path) && StillNamed(fd.get(), path)) {
        auto file = std::make_unique<PosixOutputFile>(fd.get(), path);
        static_cast<void>(fd.Release());
        return file;
      }
      // A name that exists at the first try is the caller's error; at a later
      // one it is the file taken, which the other run is still removing.
      if (fd.get() < 0 && (attempt == 1 || errno != EEXIST)) Fail("crear", path);
      if (attempt == kCreateAttempts) {
        throw OperationFailed("crear", path,
                              {FileProblem::kOther, "otro proceso lo quita cada vez"});
      }
      ::sched_yield();
    }
  }
  void Rename(const Path& from, const Path& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) Fail("renombrar", from);
  }
  bool Link(const Path& from, const Path& to) override {
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    if (errno == EPERM || errno == EOPNOTSUPP) return false;
    Fail("enlazar", from);
  }
  void Remove(const Path& path) override {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail("borrar", path);
  }
  std::vector<std::string> List(const Path& dir) override {
    std::error_code ec;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      names.push_back(FileNameUtf8(it->path()));
    }
    if (ec) {
      errno = ec.value();
      Fail("leer la carpeta", dir);
    }
    return names;
  }
  void SyncDirectory(const Path& dir) override {
    Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) Fail("sincronizar la carpeta", dir);
  }
  bool IsHeld(const Path& path) override {
    try {
      const Descriptor fd = OpenRegular(path);
      return !LockOrBusy(fd.get(), path);
    } catch (const FileError&) {
      return false;
    }
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

namespace platform {

std::uint64_t ProcessId() { return static_cast<std::uint64_t>(::getpid()); }

}  // namespace platform
}  // namespace tvb
