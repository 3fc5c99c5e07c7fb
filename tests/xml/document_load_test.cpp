// Loading documents: the encodings read, and the errors that name the file, the
// reason and the line and column.
#include <expat.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "export/source_list.h"
#include "tests/xml/xml_files.h"
#include "tests/xml_tree/document.h"
#include "text/error.h"
#include "xml/internal/parse_reasons.h"

namespace tvb::xml {
namespace {

using testing::LoadBytes;
using testing::TempDir;
using testing::Utf16Bytes;

// A document whose one MATERIAS record holds `value` at position 1.
#define SERVICIO_WITH(value)                                                                 \
  "<SERVICIO><SALIDAS><listasal seq=\"MATERIAS\"><listasal><salida>k</salida><salida>" value \
  "</salida></listasal></listasal></SALIDAS></SERVICIO>"

// ñ, €, é are Windows-1252 characters; ő and Č are not but decompose to o and C;
// 中 has nothing to fall back on.
#define MIXED_VALUE "Año € café ő Č 中"
// These are the bytes expected from every case in ReadsEveryAcceptedEncoding, whatever the file's
// encoding. The 8-bit files write the characters their character set lacks as character
// references, so every file carries the same text and must give the same Windows-1252 value.
constexpr std::string_view kMixedAnsi = "A\xF1o \x80 caf\xE9 o C ?";

struct EncodingCase {
  const char* label;
  std::string bytes;
  // The encoding that Document::encoding() must report after detection by mark and declaration.
  Encoding encoding;
};

TEST(DocumentLoad, ReadsEveryAcceptedEncoding) {
  const EncodingCase cases[] = {
      {"UTF-8 without declaration", SERVICIO_WITH(MIXED_VALUE), Encoding::kUtf8},
      {"UTF-8 with byte order mark", "\xEF\xBB\xBF" SERVICIO_WITH(MIXED_VALUE), Encoding::kUtf8},
      {"UTF-8 declared in small letters",
       "<?xml version='1.0' encoding='utf-8'?>" SERVICIO_WITH(MIXED_VALUE), Encoding::kUtf8},
      {"UTF-16 LE",
       Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" SERVICIO_WITH(MIXED_VALUE), true),
       Encoding::kUtf16LE},
      {"UTF-16 BE without declaration", Utf16Bytes(u"" SERVICIO_WITH(MIXED_VALUE), false),
       Encoding::kUtf16BE},
      {"ISO-8859-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" SERVICIO_WITH(
           "A\xF1o &#8364; caf\xE9 &#337; &#268; &#20013;"),
       Encoding::kLatin1},
      {"latin1 alias",
       "<?xml version=\"1.0\" encoding=\"latin1\"?>" SERVICIO_WITH(
           "A\xF1o &#x20AC; caf\xE9 &#337; &#268; &#20013;"),
       Encoding::kLatin1},
      {"Windows-1252",
       "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>" SERVICIO_WITH(
           "A\xF1o \x80 caf\xE9 &#337; &#268; &#20013;"),
       Encoding::kWindows1252},
      {"cp1252 alias",
       "<?xml version=\"1.0\" encoding=\"cp1252\" standalone=\"yes\"?>" SERVICIO_WITH(
           "A\xF1o \x80 caf\xE9 &#337; &#268; &#20013;"),
       Encoding::kWindows1252},
  };
  // Each case is read twice. The tree load must report the encoding it detected, and the list
  // reader must give the converted value at position 1.
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const Document doc = LoadBytes(dir, c.bytes);
    EXPECT_EQ(doc.encoding(), c.encoding);
    const SourceDocument lists = testing::LoadLists(dir, c.bytes);
    const SourceList materias = lists.List("MATERIAS");
    ASSERT_EQ(materias.size(), 1u);
    EXPECT_EQ(materias[0].Value(1), kMixedAnsi);
  }
}

struct FailureCase {
  const char* label;
  std::string bytes;
  std::string reason_and_place;
};

TEST(DocumentLoad, FailureNamesReasonLineAndColumn) {
  std::u16string lone_surrogate = u"<a>x";
  lone_surrogate += char16_t{0xD800};
  lone_surrogate += u"</a>";
  std::u16string lone_low = u"<a>\n";
  lone_low += char16_t{0xDC00};
  lone_low += u"</a>";
  // Columns count characters from 1 and point at the offending spot. In "<a>ñññ</b>" the
  // mismatching name b is at column 9, not at byte 12, where the two-byte ñ would put it. In the
  // Windows-1252 case each é is one column, so b lands on 8. A CR LF pair ends a single line, and
  // a UTF-8 byte order mark takes no column.
  const FailureCase cases[] = {
      {"empty file", "", "el archivo está vacío (línea 1, columna 1)"},
      {"only blanks", "  \n ", "el documento no tiene elemento raíz (línea 2, columna 2)"},
      {"unsupported encoding", "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><a/>",
       "la codificación «EUC-JP» no se admite (se admiten UTF-8, UTF-16, ISO-8859-1 y "
       "Windows-1252) (línea 1, columna 31)"},
      {"UTF-16 declared without mark", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
       "se declara UTF-16 pero el documento no empieza con la marca de orden de bytes"},
      {"UTF-16 bytes without mark", Utf16Bytes(u"<a/>", true).substr(2),
       "el documento está en UTF-16 sin marca de orden de bytes"},
      {"mismatching end tag", "<SERVICIO>\n  <SALIDAS>\n  </SALIDA>\n</SERVICIO>",
       "etiqueta de cierre que no corresponde (línea 3, columna 5)"},
      {"columns count characters", "<a>ñññ</b>",
       "etiqueta de cierre que no corresponde (línea 1, columna 9)"},
      {"CR LF ends one line", "<a>\r\n<b>\r\n</c>",
       "etiqueta de cierre que no corresponde (línea 3, columna 3)"},
      {"columns of a Windows-1252 file",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>\xE9\xE9</b>",
       "etiqueta de cierre que no corresponde (línea 2, columna 8)"},
      {"element left open", "<SERVICIO>\n<SALIDAS>",
       "el documento termina sin cerrar todos sus elementos (línea 2, columna 10)"},
      {"attribute without value", "<a b='1' c></a>",
       "marcado o carácter no válido (línea 1, columna 11)"},
      {"two root elements", "<a/><b/>",
       "texto o marcado después del elemento raíz (línea 1, columna 5)"},
      {"declaration after the root", "<a/><?xml version=\"1.0\"?>",
       "texto o marcado después del elemento raíz (línea 1, columna 5)"},
      {"declaration after a comment", "<!-- c --><?xml version=\"1.0\"?><a/>",
       "la declaración XML no está al principio del documento (línea 1, columna 11)"},
      {"UTF-8 mark, another encoding declared",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>",
       "se declara la codificación «ISO-8859-1» pero el documento empieza con la marca de orden "
       "de bytes de UTF-8 (línea 1, columna 31)"},
      {"US-ASCII declared", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><a/>",
       "la codificación «US-ASCII» no se admite"},
      {"UTF-16 declared as UTF-8",
       Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", false),
       "la codificación declarada no es la del documento (línea 1, columna 31)"},
      {"UTF-16 declared as Windows-1252",
       Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a/>", true),
       "se declara la codificación «windows-1252» pero el documento está en UTF-16 (línea 1, "
       "columna 31)"},
      {"UTF-16 declaring an encoding not read",
       Utf16Bytes(u"<?xml version=\"1.0\" "
                  u"encoding=\"EUC-JP\"?><a/>",
                  true),
       "la codificación «EUC-JP» no se admite"},
      {"malformed UTF-8", "<a>x\xC3(</a>", "secuencia UTF-8 no válida (línea 1, columna 5)"},
      {"null character", std::string("<a>\0</a>", 8),
       "carácter nulo en el documento (línea 1, columna 4)"},
      {"columns after a byte order mark", "\xEF\xBB\xBF<a>x\x01</a>",
       "carácter no permitido en XML (U+0001) (línea 1, columna 5)"},
      {"UTF-16 cut in a character", Utf16Bytes(u"<a/>", true) + "x",
       "el archivo UTF-16 termina a mitad de un carácter (línea 1, columna 5)"},
      {"UTF-16 lone high surrogate", Utf16Bytes(lone_surrogate, false),
       "secuencia UTF-16 no válida (línea 1, columna 5)"},
      {"UTF-16 lone low surrogate", Utf16Bytes(lone_low, true),
       "secuencia UTF-16 no válida (línea 2, columna 1)"},
  };
  // Encoding messages point at column 31, where the name starts after `<?xml version="1.0"
  // encoding="`. The case without a mark drops the first two bytes that Utf16Bytes writes. The cut
  // case appends one byte, which is half a code unit after the four characters of "<a/>", hence
  // column 5.
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    std::string refusal;
    try {
      LoadBytes(dir, c.bytes, "a.xml");
      ADD_FAILURE() << "loaded";
    } catch (const Error& e) {
      refusal = e.what();
      // Every refusal starts with the full path of the file in «», so the user sees which document
      // failed.
      const std::string prefix =
          "No se pudo cargar el documento «" + (dir / "a.xml").string() + "»: ";
      EXPECT_EQ(refusal.substr(0, prefix.size()), prefix);
      EXPECT_NE(refusal.find(c.reason_and_place), std::string::npos) << e.what();
    }
    // The export's reading of its lists refuses it alike.
    try {
      testing::LoadLists(dir, c.bytes, "a.xml");
      ADD_FAILURE() << "lists loaded";
    } catch (const Error& e) {
      // The list reader's message must match the tree load's exactly, prefix included.
      EXPECT_EQ(e.what(), refusal);
    }
  }
}

// The whole message: the reason in Spanish, with line and column, then what to
// do about a document that is not well-formed.
TEST(DocumentLoad, WholeMessageOfAParseError) {
  TempDir dir;
  try {
    // The message is exactly the prefix, the reason with its place and a full stop, then, on a new
    // line, the advice given for any document that is not well-formed.
    LoadBytes(dir, "<SERVICIO>\n<SALIDAS>\n  </SALIDA>", "a.xml");
    FAIL() << "loaded";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "No se pudo cargar el documento «" + (dir / "a.xml").string() +
                  "»: etiqueta de cierre que no corresponde (línea 3, columna 5).\n"
                  "El archivo no es un documento XML válido: vuelva a obtenerlo de Brivo, sin "
                  "abrirlo ni guardarlo antes con otro programa, y vuelva a intentarlo.");
  }
}

// Every error the parser can give has its own Spanish wording, never the
// parser's English, and those that a document causes send the user back to
// Brivo; the others are the tool's or the machine's.
TEST(DocumentLoad, EveryParserErrorIsToldInSpanish) {
  std::set<std::string> reasons;
  int codes = 0;
  // Codes 1 to 99 are probed. XML_ErrorString returns null for a code this expat does not know, so
  // only the codes it names are counted.
  for (int code = 1; code < 100; ++code) {
    const XML_LChar* english = XML_ErrorString(static_cast<XML_Error>(code));
    if (english == nullptr) continue;
    ++codes;
    SCOPED_TRACE(english);
    const ParseFailure failure = ExpatError(code);
    EXPECT_FALSE(failure.reason.empty());
    // Each reason must differ from expat's English text and must not be the numbered fallback,
    // which ExpatError gives only for a code its table lacks (checked with 1000 below).
    EXPECT_NE(failure.reason, english);
    EXPECT_EQ(failure.reason.find("error del analizador XML número"), std::string::npos)
        << "code " << code << " is missing from the table";
    reasons.insert(failure.reason);
  }
  EXPECT_GE(codes, 43);  // every code up to the entity amplification limit of expat 2.4
  // Equal sizes mean the set kept every reason, so no two codes share a wording.
  EXPECT_EQ(reasons.size(), static_cast<std::size_t>(codes)) << "two codes share a wording";
  // A sample from each fault kind: document errors such as a tag mismatch, running out of memory,
  // and states that only the tool's own use of the parser can cause.
  const struct {
    XML_Error code;
    LoadFault fault;
  } faults[] = {
      {XML_ERROR_TAG_MISMATCH, LoadFault::kDocument},
      {XML_ERROR_UNDEFINED_ENTITY, LoadFault::kDocument},
      {XML_ERROR_NO_MEMORY, LoadFault::kMemory},
      {XML_ERROR_UNEXPECTED_STATE, LoadFault::kTool},
      {XML_ERROR_SUSPENDED, LoadFault::kTool},
  };
  for (const auto& f : faults) EXPECT_EQ(ExpatError(f.code).fault, f.fault) << f.code;
  EXPECT_EQ(ExpatError(1000).reason, "error del analizador XML número 1000");
}

TEST(DocumentLoad, UnreadableFileIsAnErrorNamingIt) {
  TempDir dir;
  // The file is never written, so the load must fail and the message must contain the full path
  // that was asked for.
  const Path missing = dir / "no-esta.xml";
  try {
    Document::Load(RealFileSystem(), missing);
    FAIL() << "loaded";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tvb::xml
