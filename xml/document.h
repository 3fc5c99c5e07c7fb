// An XML exchange document, loaded whole into the tool's own tree. The parser
// stays inside this folder: no type of it appears in its headers.
//
// Loading reads the document as a conformant XML 1.0 processor does: every
// document that is not well-formed is refused, internal entities are expanded and
// declared default attributes supplied, and no external entity or DTD is read (a
// reference to an external entity is an error). It accepts UTF-8 (with or without
// byte order mark), UTF-16 with byte order mark, and the declared encodings
// ISO-8859-1 and Windows-1252; any other encoding, a file that is not
// well-formed, unreadable or empty is an error naming the file, the reason, and
// the line and column.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "files/file_system.h"

namespace tvb::xml {

enum class Encoding { kUtf8, kUtf16LE, kUtf16BE, kLatin1, kWindows1252 };

class SourceList;

// The lists of a source document that the export reads, under /SERVICIO/SALIDAS.
inline constexpr std::string_view kSourceListNames[] = {"MATERIAS", "TAREAS", "PROFESORES", "AULAS",
                                                        "CURSOS",   "GRUPOS", "INTERVALOS"};

class Document {
 public:
  static Document Load(FileSystem& fs, const Path& path);

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  const Path& path() const;
  // The encoding the file was read in.
  Encoding encoding() const;

  // The records of the list named `seq` under /SERVICIO/SALIDAS, in document
  // order: `seq` is one of MATERIAS, TAREAS, PROFESORES, AULAS, CURSOS, GRUPOS,
  // INTERVALOS.
  SourceList List(std::string_view seq) const;
  // Whether the document has a list named `seq` under /SERVICIO/SALIDAS, records
  // or none.
  bool HoldsList(std::string_view seq) const;

 private:
  struct Impl;
  explicit Document(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tvb::xml
