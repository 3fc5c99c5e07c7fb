// Reading a document file, and the error the user reads when it does not load:
// one wording for every reading of a document in this folder.
#pragma once

#include "files/file_system.h"
#include "xml/internal/load_error.h"

namespace tvb::xml {

// The document's bytes; an error names the document.
FileBytes ReadDocument(FileSystem& fs, const Path& path);
// The same, piece by piece (FileSystem::ReadPieces), with the same errors.
void ReadDocumentInPieces(FileSystem& fs, const Path& path, std::size_t piece,
                          const PieceReader& take);

// "No se pudo cargar el documento «…»: <reason> (línea L, columna C).", with
// what the user can do about it.
[[noreturn]] void FailLoading(const Path& path, const LoadError& error);

}  // namespace tvb::xml
