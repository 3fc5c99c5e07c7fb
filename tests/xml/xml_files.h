// Small document files for the xml/ tests, written into a scratch directory.
#pragma once

#include <string>
#include <string_view>

#include "export/source_list.h"
#include "files/file_system.h"
#include "tests/support/temp_dir.h"
#include "tests/xml_tree/document.h"
#include "xml/streamed_save.h"

namespace tvb::testing {

// Writes `bytes` as `name` in `dir` and loads it into a tree, its value nodes
// "salida" as the source lists read them.
inline xml::Document LoadBytes(const TempDir& dir, std::string_view bytes,
                               std::string_view name = "fuente.xml") {
  WriteFile(dir / name, bytes);
  return xml::Document::Load(RealFileSystem(), dir / name, "salida");
}

// Writes `bytes` as `name` in `dir` and loads its lists as the export does.
inline SourceDocument LoadLists(const TempDir& dir, std::string_view bytes,
                                std::string_view name = "fuente.xml") {
  WriteFile(dir / name, bytes);
  return SourceDocument::Load(RealFileSystem(), dir / name);
}

// Writes `source` as fuente.xml in `dir`, copies it to resultado.xml with its
// SALIDAS replaced by what `content` streams into the save, and returns the
// copy's bytes.
template <typename Content>
std::string SavedReplacing(const TempDir& dir, std::string_view source, Content content) {
  WriteFile(dir / "fuente.xml", source);
  xml::StreamedSave save(RealFileSystem(), dir / "fuente.xml", "SALIDAS", dir / "resultado.xml",
                         "salida");
  content(save);
  save.Commit();
  return ReadFile(dir / "resultado.xml");
}

// UTF-16 text as bytes, with the byte order mark.
inline std::string Utf16Bytes(std::u16string_view text, bool little_endian) {
  std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char hi = static_cast<char>(unit >> 8);
    const char lo = static_cast<char>(unit & 0xFF);
    bytes += little_endian ? lo : hi;
    bytes += little_endian ? hi : lo;
  }
  return bytes;
}

// UTF-16 text as bytes, without the byte order mark.
inline std::string Utf16Text(std::u16string_view text, bool little_endian) {
  return Utf16Bytes(text, little_endian).substr(2);
}

}  // namespace tvb::testing
