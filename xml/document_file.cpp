#include "xml/internal/document_file.h"

#include "text/error.h"

namespace tvb::xml {
namespace {

// What the user can do about a document that did not load.
std::string_view LoadAdvice(LoadFault fault) {
  switch (fault) {
    case LoadFault::kDocument:
      break;
    case LoadFault::kUnsupported:
      return "Brivo no escribe así sus documentos: vuelva a obtenerlo de Brivo, sin abrirlo ni "
             "guardarlo antes con otro programa, y vuelva a intentarlo.";
    case LoadFault::kMemory:
      return "Cierre otros programas para dejar memoria libre y vuelva a intentarlo; si se "
             "repite, avise al responsable de informática.";
    case LoadFault::kTool:
      return "Es un fallo de esta herramienta: avise al responsable de informática y envíele el "
             "documento.";
  }
  return "El archivo no es un documento XML válido: vuelva a obtenerlo de Brivo, sin abrirlo ni "
         "guardarlo antes con otro programa, y vuelva a intentarlo.";
}

}  // namespace

FileBytes ReadDocument(FileSystem& fs, const Path& path) {
  try {
    return fs.ReadBytes(path);
  } catch (const FileError& error) {
    throw FileError("No se pudo leer el documento " + ShowPath(path) + ": " + error.cause() + ".",
                    error.cause(), error.advice());
  }
}

void ReadDocumentInPieces(FileSystem& fs, const Path& path, std::size_t piece,
                          const PieceReader& take) {
  try {
    fs.ReadPieces(path, piece, take);
  } catch (const FileError& error) {
    throw FileError("No se pudo leer el documento " + ShowPath(path) + ": " + error.cause() + ".",
                    error.cause(), error.advice());
  }
}

void FailLoading(const Path& path, const LoadError& error) {
  throw Error("No se pudo cargar el documento " + ShowPath(path) + ": " + error.what() +
                  " (línea " + std::to_string(error.position.line) + ", columna " +
                  std::to_string(error.position.column) + ").",
              std::string(LoadAdvice(error.fault)));
}

}  // namespace tvb::xml
