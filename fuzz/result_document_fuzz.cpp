// The result document written for an arbitrary source document, as the import
// writes it: the source copied as it is read, with SALIDAS replaced by a status
// block and one teacher with one slot whose values need escaping. Only
// tvb::Error may come out.
//
// The copy accepts what loading accepts, and refuses what loading refuses, but
// for a root without SALIDAS and a SALIDAS that an entity reference stands for
// (the copy cannot leave those out) and the tree's own limit on what entities
// add. A copy loads again, in the encoding of its source. And the copy is the
// source's own bytes: copied again with no content streamed in, it is the source
// without the SALIDAS left out (found apart from the tool, by expat alone) and
// with nothing added but the layout's few pieces: a declaration where the source
// has none, the empty new SALIDAS, a blank that opens "<SALIDAS/>"; and where the
// texts on both sides of the SALIDAS left out would meet as "]]>" or as one line
// end, the character after it goes as a reference. (The first finding of this
// target: such texts made a result that could not be read again.)
#include <expat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/file_system.h"
#include "fuzz/scratch.h"
#include "import/result_document.h"
#include "tests/xml_tree/document.h"
#include "text/ansi.h"
#include "text/error.h"
#include "xml/streamed_save.h"

namespace {

using tvb::xml::Encoding;

// Values with markup characters, a CDATA end, a character outside Latin-1 (€) and
// one of the bytes that Windows-1252 leaves undefined.
void WriteResult(const std::filesystem::path& source, const std::filesystem::path& target) {
  tvb::ResultDocument result(tvb::RealFileSystem(), source, target);
  result.Status(1);
  result.BeginTeacher(1, "E<1>&\"'", "01/09/2020");
  result.Slot(1, {"156", "1", "I1 ]]>", "R\x80", "M\t\r\n", "G\x9D"});
  result.EndTeacher();
  result.Commit();
}

bool Says(const tvb::Error& error, std::string_view part) {
  return std::string_view(error.what()).find(part) != std::string_view::npos;
}

// The bytes [first, second) of the first child element of the root named SALIDAS,
// as expat alone reads the document; nullopt where it does not read it or finds
// none written in the document's own bytes.
std::optional<std::pair<std::size_t, std::size_t>> OutputsElement(const std::string& bytes) {
  struct Reading {
    XML_Parser parser = nullptr;
    const std::string* bytes = nullptr;
    int depth = 0;
    bool found = false, inside = false, from_entity = false;
    std::pair<std::size_t, std::size_t> range;
  } reading;
  const std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(
      XML_ParserCreate(nullptr), XML_ParserFree);
  reading.parser = parser.get();
  reading.bytes = &bytes;
  XML_SetUserData(parser.get(), &reading);
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_ALWAYS);
  XML_SetUnknownEncodingHandler(
      parser.get(),
      [](void*, const XML_Char* name, XML_Encoding* info) -> int {
        if (tvb::AsciiUpper(name) != "WINDOWS-1252") return XML_STATUS_ERROR;
        for (int byte = 0; byte < 256; ++byte) {
          info->map[byte] =
              static_cast<int>(tvb::AnsiToCodePoint(static_cast<unsigned char>(byte)));
        }
        return XML_STATUS_OK;
      },
      nullptr);
  XML_SetElementHandler(
      parser.get(),
      [](void* data, const XML_Char* name, const XML_Char**) {
        auto& r = *static_cast<Reading*>(data);
        if (++r.depth != 2 || r.found || std::string_view(name) != "SALIDAS") return;
        r.found = r.inside = true;
        r.range.first = static_cast<std::size_t>(XML_GetCurrentByteIndex(r.parser));
        // An element an entity reference stands for is reported at the reference.
        const std::size_t at = r.range.first;
        const std::string& b = *r.bytes;
        r.from_entity = !(b[at] == '<' || (b[at] == '\0' && at + 1 < b.size() && b[at + 1] == '<'));
      },
      [](void* data, const XML_Char*) {
        auto& r = *static_cast<Reading*>(data);
        if (r.depth-- == 2 && r.inside) {
          r.inside = false;
          r.range.second = static_cast<std::size_t>(XML_GetCurrentByteIndex(r.parser) +
                                                    XML_GetCurrentByteCount(r.parser));
        }
      });
  const bool read = XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()),
                              XML_TRUE) == XML_STATUS_OK;
  if (!read || !reading.found || reading.from_entity) return std::nullopt;
  return reading.range;
}

// `ascii` in the bytes of `encoding`.
std::string Encoded(std::string_view ascii, Encoding encoding) {
  if (encoding != Encoding::kUtf16LE && encoding != Encoding::kUtf16BE) return std::string(ascii);
  std::string bytes;
  for (const char c : ascii) {
    bytes += encoding == Encoding::kUtf16LE ? c : '\0';
    bytes += encoding == Encoding::kUtf16LE ? '\0' : c;
  }
  return bytes;
}

// `bytes` without [range.first, range.second). Where the texts before and after
// would then read otherwise ("]]>", or a carriage return and a line feed that
// make one line end), the first character after goes as a reference.
std::string WithoutElement(const std::string& bytes, std::pair<std::size_t, std::size_t> range,
                           Encoding encoding) {
  std::string before = bytes.substr(0, range.first), after = bytes.substr(range.second);
  const std::size_t unit = Encoded(" ", encoding).size();
  const auto ends = [&](std::string_view ascii) {
    return std::string_view(before).ends_with(Encoded(ascii, encoding));
  };
  const auto starts = [&](std::string_view ascii) {
    return std::string_view(after).starts_with(Encoded(ascii, encoding));
  };
  const char* reference = nullptr;
  if (ends("]]") && starts(">")) reference = "&#62;";
  if (ends("]") && starts("]>")) reference = "&#93;";
  if (ends("\r") && starts("\n")) reference = "&#10;";
  if (reference) after = Encoded(reference, encoding) + after.substr(unit);
  return before + after;
}

// What the copy may add to the source, in its encoding.
std::vector<std::string> AddedPieces(Encoding encoding) {
  const char* name = encoding == Encoding::kUtf8          ? "UTF-8"
                     : encoding == Encoding::kLatin1      ? "ISO-8859-1"
                     : encoding == Encoding::kWindows1252 ? "windows-1252"
                                                          : "UTF-16";
  std::vector<std::string> pieces;
  for (const std::string& ascii :
       {"<?xml version=\"1.0\" encoding=\"" + std::string(name) + "\"?>\n",
        std::string("\n\t<SALIDAS />\n"), std::string("\n\t<SALIDAS />"),
        std::string("<SALIDAS />"), std::string(" ")}) {
    pieces.push_back(Encoded(ascii, encoding));
  }
  return pieces;
}

// Whether `copy` is `source` with at most `left` of `pieces` put in.
bool IsWithPieces(std::string_view copy, std::string_view source,
                  const std::vector<std::string>& pieces, int left) {
  if (copy == source) return true;
  if (left == 0 || copy.size() <= source.size()) return false;
  std::size_t same = 0;
  while (same < source.size() && copy[same] == source[same]) ++same;
  for (const std::string& piece : pieces) {
    const std::size_t from = same > piece.size() ? same - piece.size() : 0;
    for (std::size_t at = from; at <= same; ++at) {
      if (copy.substr(at, piece.size()) == piece &&
          IsWithPieces(copy.substr(at + piece.size()), source.substr(at), pieces, left - 1)) {
        return true;
      }
    }
  }
  return false;
}

void CheckTheCopyKeepsTheSource(const std::filesystem::path& source,
                                const std::filesystem::path& target, Encoding encoding) {
  {
    tvb::xml::StreamedSave save(tvb::RealFileSystem(), source, "SALIDAS", target, "salida");
    save.Commit();
  }
  const std::string bytes = tvb::fuzz::ReadBytes(source);
  const std::optional<std::pair<std::size_t, std::size_t>> outputs = OutputsElement(bytes);
  if (!outputs) return;  // expat alone does not read it as the tool does
  const std::string rest = WithoutElement(bytes, *outputs, encoding);
  if (!IsWithPieces(tvb::fuzz::ReadBytes(target), rest, AddedPieces(encoding), 3)) {
    tvb::fuzz::Broken("the copy is not the source's own bytes outside SALIDAS");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const tvb::fuzz::ScratchDir dir;
  tvb::fuzz::EmptyDirectory(dir.path());
  const auto source = dir / "fuente.xml";
  tvb::fuzz::WriteBytes(source, std::string_view(reinterpret_cast<const char*>(data), size));
  std::optional<Encoding> loaded;
  try {
    loaded = tvb::xml::Document::Load(tvb::RealFileSystem(), source).encoding();
  } catch (const tvb::Error& error) {
    // The tree's limit on what entities add is its own: the copy builds nothing.
    if (Says(error, "se expanden más de lo admitido")) return 0;
  }
  try {
    WriteResult(source, dir / "uno.xml");
  } catch (const tvb::Error& error) {
    if (loaded && !Says(error, "no tiene ningún elemento «SALIDAS»") &&
        !Says(error, "sale de una referencia a una entidad")) {
      tvb::fuzz::Broken(error.what());
    }
    if (std::filesystem::exists(dir / "uno.xml")) tvb::fuzz::Broken("a failed copy left a file");
    return 0;
  }
  if (!loaded) tvb::fuzz::Broken("the copy took a document that loading refuses");
  try {
    if (tvb::xml::Document::Load(tvb::RealFileSystem(), dir / "uno.xml").encoding() != *loaded) {
      tvb::fuzz::Broken("the result is not in the encoding of its source");
    }
    CheckTheCopyKeepsTheSource(source, dir / "dos.xml", *loaded);
  } catch (const tvb::Error& error) {
    tvb::fuzz::Broken(error.what());
  }
  return 0;
}
