// The part of the file layer that is the same on every platform: names found
// without regard to case, temporaries, the atomic file and how paths are shown.
#include "files/file_system.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "files/fingerprint.h"
#include "files/path_text.h"
#include "files/platform.h"
#include "text/ansi.h"

namespace tvb {

FileBytes::FileBytes(std::size_t size)
    : data_(std::make_unique_for_overwrite<char[]>(size)), size_(size) {}

FileBytes::FileBytes(std::string_view bytes) : FileBytes(bytes.size()) {
  if (!bytes.empty()) std::memcpy(data_.get(), bytes.data(), bytes.size());
}

void RemoveQuietly(FileSystem& fs, const Path& path) {
  try {
    fs.Remove(path);
  } catch (const Error&) {
    // The file stays behind; nothing more can be done here.
  }
}

void FileSystem::MakeDirectory(const Path& dir) {
  std::error_code error;
  std::filesystem::create_directory(dir, error);
  if (!error && !std::filesystem::is_directory(dir, error)) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (error) throw OperationFailed("crear la carpeta", dir, CauseOf(error));
}

FileCause CauseOf(FileProblem problem) {
  switch (problem) {
    case FileProblem::kOther:
      break;
    case FileProblem::kNoSpace:
      return {problem, "no queda espacio en el disco"};
    case FileProblem::kQuota:
      return {problem, "se ha agotado la cuota de disco"};
    case FileProblem::kDenied:
      return {problem, "permiso denegado"};
    case FileProblem::kMissing:
      return {problem, "no existe"};
    case FileProblem::kExists:
      return {problem, "ya existe"};
    case FileProblem::kInUse:
      return {problem, "está en uso por otro programa"};
    case FileProblem::kReadOnly:
      return {problem, "el disco es de solo lectura"};
    case FileProblem::kNotReady:
      return {problem, "el disco no está preparado"};
    case FileProblem::kInputOutput:
      return {problem, "error de entrada/salida"};
    case FileProblem::kNotAFolder:
      return {problem, "una parte de la ruta no es una carpeta"};
    case FileProblem::kIsAFolder:
      return {problem, "es una carpeta"};
    case FileProblem::kBadName:
      return {problem, "el nombre no es válido"};
    case FileProblem::kTooLong:
      return {problem, "la ruta es demasiado larga"};
    case FileProblem::kNetwork:
      return {problem, "no se puede llegar a la carpeta de red"};
  }
  return {FileProblem::kOther, "error del sistema"};
}

FileCause CauseOf(std::error_code error) {
  struct Known {
    std::errc condition;
    FileProblem problem;
  };
  static constexpr Known kKnown[] = {
      {std::errc::no_space_on_device, FileProblem::kNoSpace},
      {std::errc::permission_denied, FileProblem::kDenied},
      {std::errc::operation_not_permitted, FileProblem::kDenied},
      {std::errc::no_such_file_or_directory, FileProblem::kMissing},
      {std::errc::file_exists, FileProblem::kExists},
      {std::errc::device_or_resource_busy, FileProblem::kInUse},
      {std::errc::text_file_busy, FileProblem::kInUse},
      {std::errc::read_only_file_system, FileProblem::kReadOnly},
      {std::errc::no_such_device, FileProblem::kNotReady},
      {std::errc::no_such_device_or_address, FileProblem::kNotReady},
      {std::errc::io_error, FileProblem::kInputOutput},
      {std::errc::not_a_directory, FileProblem::kNotAFolder},
      {std::errc::is_a_directory, FileProblem::kIsAFolder},
      {std::errc::filename_too_long, FileProblem::kTooLong},
      {std::errc::network_down, FileProblem::kNetwork},
      {std::errc::network_unreachable, FileProblem::kNetwork},
      {std::errc::host_unreachable, FileProblem::kNetwork},
  };
  for (const Known& known : kKnown) {
    if (error == known.condition) return CauseOf(known.problem);
  }
#ifdef EDQUOT
  if (error == std::error_code(EDQUOT, std::generic_category())) {
    return CauseOf(FileProblem::kQuota);
  }
#endif
  if (error == std::errc::too_many_files_open ||
      error == std::errc::too_many_files_open_in_system) {
    return {FileProblem::kOther, "hay demasiados archivos abiertos"};
  }
  if (error == std::errc::not_enough_memory) return {FileProblem::kOther, "memoria insuficiente"};
  // The system's text, in its language, with its number for whoever looks it up.
  return {FileProblem::kOther,
          error.message() + " (error " + std::to_string(error.value()) + " del sistema)"};
}

std::string_view AdviceFor(FileProblem problem) {
  switch (problem) {
    case FileProblem::kOther:
    case FileProblem::kExists:
      break;
    case FileProblem::kNoSpace:
      return "Libere espacio en ese disco y vuelva a intentarlo.";
    case FileProblem::kQuota:
      return "Libere espacio, o pida más al responsable de informática, y vuelva a intentarlo.";
    case FileProblem::kDenied:
      return "Su usuario no tiene permiso para usar ese archivo o esa carpeta: pídalo al "
             "responsable de informática y vuelva a intentarlo.";
    case FileProblem::kMissing:
      return "Compruebe que la carpeta sigue ahí (un disco de red o una memoria USB "
             "desconectados no la muestran) y vuelva a intentarlo.";
    case FileProblem::kInUse:
      return "Ciérrelo en el programa que lo tenga abierto y vuelva a intentarlo.";
    case FileProblem::kReadOnly:
      return "Quite la protección contra escritura de ese disco, o use otra carpeta, y vuelva a "
             "intentarlo.";
    case FileProblem::kNotReady:
      return "Compruebe que el disco o la memoria USB está conectado y vuelva a intentarlo.";
    case FileProblem::kInputOutput:
      return "El disco ha fallado al leer o escribir: vuelva a intentarlo y, si se repite, avise "
             "al responsable de informática (el disco o la memoria USB pueden estar dañados).";
    case FileProblem::kNotAFolder:
    case FileProblem::kBadName:
      return "Compruebe la ruta del archivo; si no ve el fallo, avise al responsable de "
             "informática.";
    case FileProblem::kIsAFolder:
      return "Ahí hay una carpeta con ese nombre: cámbiele el nombre y vuelva a intentarlo.";
    case FileProblem::kTooLong:
      return "Use una carpeta con una ruta más corta y vuelva a intentarlo.";
    case FileProblem::kNetwork:
      return "Compruebe la conexión con la carpeta de red y vuelva a intentarlo.";
  }
  return "Vuelva a intentarlo; si el error se repite, avise al responsable de informática.";
}

std::string ShowPath(const Path& path) { return "«" + PathToUtf8(path) + "»"; }

std::vector<Path> FindAllIgnoringCase(FileSystem& fs, const Path& dir, std::string_view name) {
  std::vector<Path> found;
  const std::string wanted = AsciiUpper(name);
  for (const std::string& entry : fs.List(dir)) {
    if (AsciiUpper(entry) == wanted) found.push_back(PathIn(dir, entry));
  }
  return found;
}

// Looks through the listing rather than asking for `name` itself: a file system
// that ignores case (Windows) would answer for "soluc.dbf" under the name asked.
std::optional<Path> FindIgnoringCase(FileSystem& fs, const Path& dir, std::string_view name) {
  std::vector<Path> all = FindAllIgnoringCase(fs, dir, name);
  for (const Path& path : all) {
    if (FileNameUtf8(path) == name) return path;
  }
  if (all.empty()) return std::nullopt;
  return all.front();
}

Path TemporaryPathFor(const Path& target) {
  std::random_device random;
  const std::string tag =
      std::to_string(platform::ProcessId()) + "-" + std::to_string(random() % 1000000);
  return PathIn(target.parent_path(),
                FileNameUtf8(target) + "." + tag + std::string(kTemporarySuffix));
}

namespace {

// Whether `text` is a number as TemporaryPathFor writes one: decimal digits.
bool IsDecimal(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::optional<std::string> TemporaryTarget(std::string_view name) {
  if (!name.ends_with(kTemporarySuffix)) return std::nullopt;
  name.remove_suffix(kTemporarySuffix.size());
  const std::size_t tag = name.rfind('.');
  if (tag == std::string_view::npos || tag == 0) return std::nullopt;
  const std::string_view numbers = name.substr(tag + 1);
  const std::size_t dash = numbers.find('-');
  if (dash == std::string_view::npos || !IsDecimal(numbers.substr(0, dash)) ||
      !IsDecimal(numbers.substr(dash + 1))) {
    return std::nullopt;
  }
  return std::string(name.substr(0, tag));
}

std::string ShowFile(const Path& path) {
  if (const std::optional<std::string> target = TemporaryTarget(FileNameUtf8(path))) {
    return ShowPath(PathIn(path.parent_path(), *target));
  }
  return ShowPath(path);
}

FileError OperationFailed(std::string_view what, const Path& path, const FileCause& cause) {
  return FileError(
      "No se pudo " + std::string(what) + " " + ShowFile(path) + ": " + cause.text + ".",
      cause.text, std::string(AdviceFor(cause.problem)));
}

FileBusyError FileInUse(const Path& path) {
  const FileCause cause = CauseOf(FileProblem::kInUse);
  return FileBusyError("El archivo " + ShowFile(path) + " " + cause.text + ".", cause.text,
                       std::string(AdviceFor(cause.problem)));
}

NotARegularFileError NotARegularFile(const Path& path, bool folder) {
  const std::string cause = folder ? "es una carpeta, no un archivo" : "no es un archivo normal";
  return NotARegularFileError(
      "No se pudo abrir " + ShowFile(path) + ": " + cause + ".", cause,
      "Cámbiele el nombre a lo que hay bajo ese nombre y vuelva a intentarlo; si no sabe qué "
      "es, avise al responsable de informática.");
}

namespace {

// An error of the atomic file, told as the saving of `target` failing: the
// temporary is the tool's business, not the user's.
[[noreturn]] void FailSaving(const Path& target, const FileError& error) {
  const std::string message = "No se pudo guardar " + ShowPath(target) + ": " + error.cause() + ".";
  if (dynamic_cast<const FileBusyError*>(&error) != nullptr) {
    throw FileBusyError(message, error.cause(), error.advice());
  }
  throw FileError(message, error.cause(), error.advice());
}

}  // namespace

AtomicFile::AtomicFile(FileSystem& fs, Path target)
    : fs_(fs), target_(std::move(target)), temporary_(TemporaryPathFor(target_)) {
  try {
    file_ = fs_.Create(temporary_);
  } catch (const FileError& error) {
    FailSaving(target_, error);
  }
}

AtomicFile::~AtomicFile() {
  if (committed_ && !settled_) PutBack(true, earlier_);
  if (committed_) return;
  file_.reset();
  RemoveQuietly(fs_, temporary_);
  held_.reset();
}

void AtomicFile::KeepFingerprint() { fingerprinter_ = std::make_unique<Fingerprinter>(); }

Fingerprint AtomicFile::fingerprint() const {
  return fingerprinter_ ? fingerprinter_->Finish() : Fingerprint{};
}

void AtomicFile::Write(std::string_view bytes) {
  if (fingerprinter_) fingerprinter_->Add(bytes);
  try {
    file_->Write(bytes);
  } catch (const FileError& error) {
    FailSaving(target_, error);
  }
}

void AtomicFile::Commit() {
  try {
    Replace();
  } catch (const FileError& error) {
    FailSaving(target_, error);
  }
  RemoveEarlier();
}

void AtomicFile::CommitUnsettled() {
  settled_ = false;
  try {
    Replace();
  } catch (const FileError& error) {
    FailSaving(target_, error);
  }
}

void AtomicFile::Settle() {
  settled_ = true;
  RemoveEarlier();
}

void AtomicFile::RemoveEarlier() {
  if (earlier_) RemoveQuietly(fs_, *earlier_);
  earlier_.reset();
}

void AtomicFile::Replace() {
  // Held until in place: nothing else can take or remove it in between.
  held_ = file_->Finish();
  file_.reset();
  const Path dir = target_.parent_path().empty() ? Path(".") : target_.parent_path();
  // The earlier file keeps a second name until the new one is durably in place,
  // so that a failure at any step can put it back. Without hard links it is
  // renamed aside for that while, which also frees its name on Windows, where no
  // file is renamed over one that is open.
  std::optional<Path> earlier;
  if (fs_.Exists(target_)) {
    // A name of its own: temporary names are drawn at random, and one that met
    // the new file's, or a leftover, would fail the link.
    do {
      earlier = TemporaryPathFor(target_);
    } while (*earlier == temporary_ || fs_.Exists(*earlier));
    if (!fs_.Link(target_, *earlier)) fs_.Rename(target_, *earlier);
  }
  earlier_ = earlier;
  bool renamed = false;
  try {
    fs_.Rename(temporary_, target_);
    renamed = true;
    fs_.SyncDirectory(dir);
  } catch (const Error&) {
    held_.reset();  // Windows puts nothing back over a file that is open
    PutBack(renamed, earlier);
    earlier_.reset();
    throw;
  }
  committed_ = true;
  held_.reset();
}

void AtomicFile::PutBack(bool renamed, const std::optional<Path>& earlier) {
  try {
    if (earlier) {
      // A second name of a target never replaced: the rename does nothing.
      fs_.Rename(*earlier, target_);
      fs_.Remove(*earlier);
    } else if (renamed) {
      fs_.Remove(target_);
    }
  } catch (const Error&) {
    // Nothing more can be done; the error that stopped the commit is reported.
  }
}

void FileSystem::ReadPieces(const Path& path, std::size_t piece, const PieceReader& take) {
  const FileBytes bytes = ReadBytes(path);
  for (std::size_t at = 0; at < bytes.view().size(); at += piece)
    take(bytes.view().substr(at, piece));
}

void WriteFileAtomically(FileSystem& fs, const Path& target, std::string_view bytes) {
  AtomicFile file(fs, target);
  file.Write(bytes);
  file.Commit();
}

}  // namespace tvb
