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
// the line and column. Comments, processing instructions, the declaration and the
// document type are kept, so that a saved document loses nothing of what was
// loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/file_system.h"

namespace tvb::xml {

enum class Encoding { kUtf8, kUtf16LE, kUtf16BE, kLatin1, kWindows1252 };

class SourceList;
class Document;

// An element of a loaded document, as the document hands it out to receive new
// content. Valid while its document lives and the element stays in it.
class Element {
 public:
  Element() = default;

 private:
  friend class Document;
  friend class StreamedSave;
  Element(const void* document, std::uint32_t node) : document_(document), node_(node) {}
  const void* document_ = nullptr;  // the document it belongs to
  std::uint32_t node_ = 0;
};

// The lists of a source document that the export reads, under /SERVICIO/SALIDAS.
inline constexpr std::string_view kSourceListNames[] = {"MATERIAS", "TAREAS", "PROFESORES", "AULAS",
                                                        "CURSOS",   "GRUPOS", "INTERVALOS"};

class Document {
 public:
  static Document Load(FileSystem& fs, const Path& path);
  // Loads the document as Load() does, for ReplaceRootChild(`replaced`): the
  // content of the first child element of the root named `replaced` is read and
  // checked like the rest but not kept, which spares the memory and time of
  // building what the replacement removes. The lists under it are not there.
  static Document LoadForReplacing(FileSystem& fs, const Path& path, std::string_view replaced);

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  const Path& path() const;
  // The encoding the file was read in; a save writes the same one.
  Encoding encoding() const;

  // The records of the list named `seq` under /SERVICIO/SALIDAS, in document
  // order: `seq` is one of MATERIAS, TAREAS, PROFESORES, AULAS, CURSOS, GRUPOS,
  // INTERVALOS.
  SourceList List(std::string_view seq) const;
  // Whether the document has a list named `seq` under /SERVICIO/SALIDAS, records
  // or none.
  bool HoldsList(std::string_view seq) const;

  // Replaces the root's outputs element: removes the first child element of the
  // root named `name`, appends a new empty element of that name as the root's last
  // child, and returns the first child element of the root named `name` again
  // (the new one, unless the root had two). Throws when the document has no root
  // element or the root no such child; the message names the file.
  Element ReplaceRootChild(std::string_view name);

 private:
  friend class StreamedSave;
  struct Impl;
  explicit Document(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tvb::xml
