// Copying a document with streamed content in place of its SALIDAS: the layout,
// the encodings and their declarations, and that a copy is whole or absent.
#include "xml/streamed_save.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "export/source_list.h"
#include "tests/xml/xml_files.h"
#include "tests/xml_tree/document.h"
#include "text/ansi.h"
#include "text/error.h"

namespace tvb::xml {
namespace {

using testing::ReadFile;
using testing::SavedReplacing;
using testing::TempDir;
using testing::Utf16Bytes;
using testing::Utf16Text;

// Streams nothing.
void Nothing(StreamedSave&) {}

// A save of the SALIDAS of fuente.xml in `dir` into resultado.xml.
StreamedSave SaveOf(const TempDir& dir) {
  // Constructing the save already reads the whole source. Tests below expect a fault anywhere in
  // it, or a missing or entity-made SALIDAS, to be thrown by this call alone, with no file left
  // beside the source.
  return StreamedSave(RealFileSystem(), dir / "fuente.xml", "SALIDAS", dir / "resultado.xml",
                      "salida");
}

// The file names in the directory, kept as a set so the order of iteration does not matter; tests
// compare it whole to show that no temporary or partial copy stays.
std::set<std::string> Entries(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(StreamedSave, WritesTheLayoutAndKeepsTheRestOfTheDocument) {
  TempDir dir;
  // The old SALIDAS goes with all it holds, but the blanks before it and the line break after it
  // stay, hence the line "  \n". The new one comes after <PIE/>, the root's last element, and
  // ahead of the root's closing line break, indented one tab per level.
  const std::string saved =
      SavedReplacing(dir,
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE SERVICIO>\n"
                     "<!-- exportado por Brivo -->\n"
                     "<SERVICIO version=\"2\">\n"
                     "  <CABECERA><centro>IES Ñandú</centro></CABECERA>\n"
                     "  <SALIDAS><listasal seq=\"MATERIAS\"><listasal><salida dato=\"A\">1"
                     "</salida></listasal></listasal></SALIDAS>\n"
                     "  <nota>Hola <b>mundo</b><i/> y <![CDATA[más]]></nota>\n"
                     "  <?brivo fin?>\n"
                     "  <PIE/>\n"
                     "</SERVICIO>\n",
                     [](StreamedSave& save) {
                       // An empty attribute name writes the element with no attribute at all.
                       save.Open("ERROR", "", "");
                       save.Leaf("salida", "dato", "CN_ERROR", "0");
                       save.Close();
                       save.Open("listasal", "seq", "EMP_1");
                       // The value is given as Windows-1252 bytes and comes out in the source's
                       // UTF-8.
                       save.Leaf("salida", "dato", "X_EMPLEADO", "A\xF1o");
                       // Empty text makes the leaf self-closing, with a blank before "/>".
                       save.Leaf("salida", "dato", "F_TOMAPOS", "");
                       // Opened and closed with nothing inside, it too is written as one empty
                       // tag.
                       save.Open("listasal", "seq", "TRAMO_1");
                       save.Close();
                       save.Close();
                     });
  EXPECT_EQ(saved,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE SERVICIO>\n"
            "<!-- exportado por Brivo -->\n"
            "<SERVICIO version=\"2\">\n"
            "  <CABECERA><centro>IES Ñandú</centro></CABECERA>\n"
            "  \n"
            "  <nota>Hola <b>mundo</b><i/> y <![CDATA[más]]></nota>\n"
            "  <?brivo fin?>\n"
            "  <PIE/>"
            "\n\t<SALIDAS>\n"
            "\t\t<ERROR>\n"
            "\t\t\t<salida dato=\"CN_ERROR\">0</salida>\n"
            "\t\t</ERROR>\n"
            "\t\t<listasal seq=\"EMP_1\">\n"
            "\t\t\t<salida dato=\"X_EMPLEADO\">Año</salida>\n"
            "\t\t\t<salida dato=\"F_TOMAPOS\" />\n"
            "\t\t\t<listasal seq=\"TRAMO_1\" />\n"
            "\t\t</listasal>\n"
            "\t</SALIDAS>\n"
            "</SERVICIO>\n");
}

TEST(StreamedSave, WithTwoSalidasTheOlderRemainingOneReceives) {
  TempDir dir;
  // The first SALIDAS goes away. The second holds no whitespace, so it receives the new element on
  // a line of its own after its child, and its end tag moves to a line indented one tab. An empty
  // "<SALIDAS />" is added before the root's end tag. The source has no declaration, so the copy
  // gains one for UTF-8.
  EXPECT_EQ(SavedReplacing(dir,
                           "<RAIZ><SALIDAS><viejo/></SALIDAS><OTRO/>"
                           "<SALIDAS><listasal seq=\"X\"/></SALIDAS><FIN/></RAIZ>",
                           [](StreamedSave& save) {
                             // Open and Close with nothing between give "<ERROR />", not a start
                             // tag and an end tag.
                             save.Open("ERROR", "", "");
                             save.Close();
                           }),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<RAIZ><OTRO/><SALIDAS><listasal seq=\"X\"/>\n"
            "\t\t<ERROR />\n"
            "\t</SALIDAS><FIN/>\n"
            "\t<SALIDAS />\n"
            "</RAIZ>");
}

TEST(StreamedSave, RootWithoutSalidasIsAnErrorNamingTheFileAndWritesNothing) {
  // Only a child of the root named exactly SALIDAS counts: not a lowercase one, not one nested in
  // another element, and not an instruction whose target is SALIDAS.
  for (const char* source :
       {"<SERVICIO><salidas/><x><SALIDAS/></x></SERVICIO>", "<SERVICIO><?SALIDAS?></SERVICIO>"}) {
    SCOPED_TRACE(source);
    TempDir dir;
    testing::WriteFile(dir / "a.xml", source);
    try {
      StreamedSave(RealFileSystem(), dir / "a.xml", "SALIDAS", dir / "r.xml", "salida");
      FAIL() << "replaced";
    } catch (const MissingChildError& e) {
      // The catch is by this type alone, so an error of any other type escapes and fails the test.
      // The message names the root, the file and the element looked for.
      EXPECT_EQ(std::string(e.what()), "El elemento raíz «SERVICIO» del documento «" +
                                           (dir / "a.xml").string() +
                                           "» no tiene ningún elemento «SALIDAS».");
    }
    // Only the source remains: there is no r.xml and no temporary beside it.
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"a.xml"}));
  }
}

// A source that is not well-formed only after SALIDAS is refused as loading
// refuses it, before anything is written: no copy is put in place.
TEST(StreamedSave, ASourceFoundNotWellFormedLateLeavesNoCopy) {
  const struct {
    const char* label;
    std::string source;
    std::string reason;
  } cases[] = {
      {"after the root", "<S><SALIDAS/></S>\n<!-- -- -->",
       "marcado o carácter no válido (línea 2, columna 8)"},
      {"text after the root", "<S><SALIDAS/></S>fin", "texto o marcado después del elemento raíz"},
      {"in the root, after SALIDAS", "<S><SALIDAS/><a>&#1;</a></S>",
       "referencia a un carácter que XML no admite (línea 1, columna 17)"},
      {"after the SALIDAS that receives", "<S><SALIDAS/><SALIDAS/><b></S>",
       "etiqueta de cierre que no corresponde"},
      {"cut short", "<S><SALIDAS/>", "el documento termina sin cerrar todos sus elementos"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // A target that already exists, to show that a refused save leaves it as it was.
    testing::WriteFile(dir / "resultado.xml", "anterior");
    testing::WriteFile(dir / "fuente.xml", c.source);
    try {
      // Whichever of these calls throws, the lines after it never run; the test asks only that one
      // of them throws and that the target is untouched.
      StreamedSave save = SaveOf(dir);
      save.Leaf("salida", "dato", "N", "x");
      save.Commit();
      ADD_FAILURE() << "saved";
    } catch (const Error& e) {
      const std::string what = e.what();
      // Every case's message starts with the same load failure naming the source, and carries the
      // case's reason after it.
      EXPECT_EQ(
          what.find("No se pudo cargar el documento «" + (dir / "fuente.xml").string() + "»: "), 0u)
          << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
    EXPECT_EQ(ReadFile(dir / "resultado.xml"), "anterior");
    // No temporary is left either.
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"fuente.xml", "resultado.xml"}));
  }
}

// A source of megabytes: the copy lets go of what it has copied once the content
// begins, so a second SALIDAS far past the first, and the rest of the source
// after it, must still come out whole; and a fault past the first megabytes is
// found, at its line, before anything is written.
TEST(StreamedSave, ASourceOfMegabytesIsCopiedWholeAndItsLateFaultsFound) {
  std::string filler;  // 3 MB of lines
  // Each line is 37 bytes, since 100000 + i always has six digits, so 90000 lines make 3,330,000
  // bytes.
  for (int i = 0; i < 90000; ++i) {
    filler += "<listasal dato=\"" + std::to_string(100000 + i) + "\">x</listasal>\n";
  }
  // 3 << 20 is 3,145,728 bytes of comment, so the first SALIDAS starts past three megabytes; the
  // head spans three lines, each ended by a line break.
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<S>\n<!-- " +
                           std::string(3 << 20, 'b') + " -->\n";
  // Another filler between the two SALIDAS, so the one that receives lies megabytes after the one
  // left out.
  const std::string between = "<OTRO>" + filler + "</OTRO>\n";
  {
    TempDir dir;
    // The first SALIDAS, holding the filler, is left out. The second, written empty, opens to
    // receive the leaf, and an empty SALIDAS is added before the root's end tag.
    const std::string saved = SavedReplacing(
        dir, head + "<SALIDAS>" + filler + "</SALIDAS>\n" + between + "<SALIDAS/>\n</S>\n",
        [](StreamedSave& save) { save.Leaf("salida", "dato", "N", "nuevo"); });
    // The line break after the SALIDAS left out stays, as the source has it.
    const std::string expected = head + "\n" + between +
                                 "<SALIDAS>\n\t\t<salida dato=\"N\">nuevo</salida>\n\t</SALIDAS>\n"
                                 "\t<SALIDAS />\n</S>\n";
    // Compared as a truth: a failing comparison of megabytes would print them.
    EXPECT_TRUE(saved == expected)
        << saved.substr(0, 200) << " … " << saved.substr(saved.size() - 400);
  }
  {
    TempDir dir;
    // The fault's line: the head's three, the filler's, </SALIDAS>'s, then <b></S>.
    const std::size_t line = 3 + 90000 + 1 + 1;
    testing::WriteFile(dir / "fuente.xml", head + "<SALIDAS>" + filler + "</SALIDAS>\n<b></S>\n");
    try {
      // Construction alone must throw here; no Leaf or Commit is needed to find the fault.
      SaveOf(dir);
      ADD_FAILURE() << "read";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("(línea " + std::to_string(line) + ", columna 6)"),
                std::string::npos)
          << e.what();
    }
    // Only the source is left: no copy and no temporary.
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"fuente.xml"}));
  }
}

// A SALIDAS that an entity reference stands for is not the source's own text to
// leave out or to open: the copy refuses it, and says so.
TEST(StreamedSave, ASalidasAnEntityStandsForIsRefused) {
  // In the first root the only SALIDAS comes from &e;. In the second, a literal SALIDAS comes
  // first and the entity's is a second one. Both are refused.
  for (const char* root : {"<S>&e;</S>", "<S><SALIDAS/>&e;</S>"}) {
    SCOPED_TRACE(root);
    TempDir dir;
    testing::WriteFile(dir / "fuente.xml",
                       std::string("<!DOCTYPE S [<!ENTITY e \"<SALIDAS/>\">]>") + root);
    try {
      SaveOf(dir);
      ADD_FAILURE() << "copied";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("el elemento «SALIDAS» sale de una referencia a una "
                                           "entidad, y esta herramienta no sabe reemplazarlo ahí"),
                std::string::npos)
          << e.what();
      // advice() carries a second text beside what(), checked here for its own sentence.
      EXPECT_NE(e.advice().find("Brivo no escribe así sus documentos"), std::string::npos);
    }
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"fuente.xml"}));
  }
}

// A source document in some encoding with content besides SALIDAS.
#define KEPT_DOCUMENT(centro)                     \
  "<!-- c --><SERVICIO><CABECERA><centro>" centro \
  "</centro></CABECERA><SALIDAS><listasal "       \
  "seq=\"MATERIAS\"/></SALIDAS><?pi x?></SERVICIO>"

// One encoding the round-trip tests run in: the source to copy, the encoding the copy must load
// as, and the bytes it must start with and hold.
struct EncodingCase {
  const char* label;
  std::string source;
  Encoding encoding;
  std::string start;               // the file's first bytes: mark, declaration, comment
  std::vector<std::string> holds;  // bytes the file holds somewhere
};

// The holds trace kValues through each encoding. In ISO-8859-1, €, Š and œ have no byte and become
// references such as &#8364;, while U+0081 keeps its byte 0x81. In Windows-1252 those three keep
// their bytes and U+0081 becomes &#129;; in UTF-8 it is the two bytes C2 81. The UTF-16 BE source
// has no declaration, so its copy starts with an added one and a line break.
std::vector<EncodingCase> EncodingCases() {
  return {
      {"UTF-8",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" KEPT_DOCUMENT("Ñandú"),
       Encoding::kUtf8,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- c -->",
       {"<centro>Ñandú</centro>", "<!-- c -->", "<?pi x?>", "Año € Šœ café", "\xC2\x81"}},
      {"UTF-16 LE",
       Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" KEPT_DOCUMENT("Ñandú"), true),
       Encoding::kUtf16LE,
       Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><!-- c -->", true),
       {Utf16Text(u"<centro>Ñandú</centro>", true), Utf16Text(u"Año € Šœ café", true)}},
      {"UTF-16 BE",
       Utf16Bytes(u"" KEPT_DOCUMENT("Ñandú"), false),
       Encoding::kUtf16BE,
       Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!-- c -->", false),
       {Utf16Text(u"<centro>Ñandú</centro>", false), Utf16Text(u"Año € Šœ café", false)}},
      {"ISO-8859-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" KEPT_DOCUMENT("\xD1"
                                                                       "and\xFA"),
       Encoding::kLatin1,
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- c -->",
       {"<centro>\xD1"
        "and\xFA</centro>",
        "A\xF1o &#8364; &#352;&#339; caf\xE9", "\x81"}},
      {"Windows-1252",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" KEPT_DOCUMENT("\xD1"
                                                                         "and\xFA"),
       Encoding::kWindows1252,
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?><!-- c -->",
       {"<centro>\xD1"
        "and\xFA</centro>",
        "A\xF1o \x80 \x8A\x9C caf\xE9", "&#129;"}},
  };
}

// ASCII text as UTF-16.
std::u16string Widened(std::string_view ascii) {
  // Gives one code unit per char, of equal value; the roots passed in are plain ASCII.
  return std::u16string(ascii.begin(), ascii.end());
}

// Values as the tables give them: Windows-1252 text.
const std::vector<std::string> kValues = {
    "A\xF1o \x80 \x8A\x9C caf\xE9", "<&>\"'", "\x81", "a\r\nb", "", "  blancos  "};
// A tab, a line feed, blanks and quotes in an attribute value; the round trip expects the reloaded
// Name of every leaf to equal it exactly.
const std::string kNameWithBlanks = "a\tb\nc \"d\"";

// One MATERIAS list whose single unnamed record holds one leaf per value, all with the same name;
// the round trip reads this back as one record of kValues.size() values.
void StreamMaterias(StreamedSave& save) {
  save.Open("listasal", "seq", "MATERIAS");
  save.Open("listasal", "", "");
  for (const std::string& value : kValues) save.Leaf("salida", "dato", kNameWithBlanks, value);
  save.Close();
  save.Close();
}

TEST(StreamedSave, RoundTripsInTheEncodingLoaded) {
  for (const EncodingCase& c : EncodingCases()) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string saved = SavedReplacing(dir, c.source, StreamMaterias);
    EXPECT_EQ(saved.substr(0, c.start.size()), c.start);
    for (const std::string& part : c.holds) EXPECT_NE(saved.find(part), std::string::npos) << part;

    // The copy must load in the encoding it was written in; for example, a big-endian source with
    // no declaration must still load as UTF-16 BE.
    EXPECT_EQ(Document::Load(RealFileSystem(), dir / "resultado.xml").encoding(), c.encoding);
    const SourceDocument reloaded = SourceDocument::Load(RealFileSystem(), dir / "resultado.xml");
    const SourceList materias = reloaded.List("MATERIAS");
    ASSERT_EQ(materias.size(), 1u);
    const SourceRecord record = materias[0];
    ASSERT_EQ(record.Count(), kValues.size());
    for (std::size_t i = 0; i < kValues.size(); ++i) {
      // Compared with the value as Trim leaves it, so "  blancos  " is expected back without its
      // outer blanks. The inner "\r\n" of "a\r\nb" and the empty value must come back as they
      // went.
      EXPECT_EQ(record.Value(i), std::string(Trim(kValues[i])));
      EXPECT_EQ(record.Name(i), kNameWithBlanks);
    }
  }
}

// A leaf made from a shape is byte for byte the leaf written from its parts, in
// every encoding, whether its names and value are plain ASCII or not.
TEST(StreamedSave, ALeafShapeWritesWhatTheLeafWrites) {
  struct Leaf {
    const char* name;
    const char* attribute;
    const char* value;
    const char* text;
  };
  // Plain names and values, an empty value and an empty text, quotes, a tab, < and & to escape,
  // names beyond ASCII, and a leaf with no attribute.
  const Leaf leaves[] = {
      {"salida", "dato", "X_ACTIVIDAD", "156"},
      {"salida", "dato", "X_TRAMO", ""},
      {"salida", "dato", "a \"b\"\tc", "x < y & \xF1"},
      {"a\xF1o", "d\xE1to", "\xE9", "texto"},
      {"ERROR", "", "", "  blancos  "},
  };
  for (const EncodingCase& c : EncodingCases()) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string by_parts = SavedReplacing(dir, c.source, [&](StreamedSave& save) {
      for (const Leaf& leaf : leaves) save.Leaf(leaf.name, leaf.attribute, leaf.value, leaf.text);
    });
    const std::string by_shape = SavedReplacing(dir, c.source, [&](StreamedSave& save) {
      for (const Leaf& leaf : leaves) {
        save.Leaf(StreamedSave::LeafShape(leaf.name, leaf.attribute, leaf.value), leaf.text);
      }
    });
    EXPECT_EQ(by_shape, by_parts);
  }
}

// A record made from its shape is byte for byte what Open, a Leaf of each shape
// and Close write: in every encoding, at any depth, inline or on lines, whether
// its value and texts are plain ASCII or not.
TEST(StreamedSave, ARecordWritesWhatItsPartsWrite) {
  // Three records of six texts each: plain, partly empty, and with characters to escape or that
  // some encodings lack. The i-th text goes with the i-th shape.
  const std::vector<std::vector<std::string_view>> records = {
      {"156", "1", "I1", "R1", "M1", "G1"},
      {"", "1", "", "", "M1", ""},
      {"x < y", "\xF1", "a\tb", "\x81", "  ", "&"},
  };
  // Each record's seq value is TRAMO_ followed by this value, such as TRAMO_12 for the second
  // record.
  const std::string values[] = {"1", "12", "a\xF1\"<"};
  // Three receivers. In a root without whitespace, content goes on lines of its own; in a root
  // holding text, it goes inline. In the third, the first SALIDAS is left out and the second's own
  // whitespace lays the content out.
  const std::string roots[] = {"<S><SALIDAS/></S>", "<S>texto<SALIDAS/></S>",
                               "<S><SALIDAS/><SALIDAS>\n <a/>\n</SALIDAS></S>"};
  for (const EncodingCase& c : EncodingCases()) {
    for (const std::string& root : roots) {
      SCOPED_TRACE(std::string(c.label) + " " + root);
      // The root in the case's encoding: UTF-16 through Utf16Bytes in the case's byte order, and
      // the 8-bit ones with a declaration, which they need because a source without one is read as
      // UTF-8.
      const std::string source = c.encoding == Encoding::kUtf16LE ? Utf16Bytes(Widened(root), true)
                                 : c.encoding == Encoding::kUtf16BE
                                     ? Utf16Bytes(Widened(root), false)
                                 : c.encoding == Encoding::kLatin1
                                     ? "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + root
                                 : c.encoding == Encoding::kWindows1252
                                     ? "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + root
                                     : root;
      // A function rather than a vector, so that each use below gets a fresh vector of six shapes
      // named A to F.
      const auto shapes = [] {
        return std::vector<StreamedSave::LeafShape>{
            {"salida", "dato", "A"}, {"salida", "dato", "B"}, {"salida", "dato", "C"},
            {"salida", "dato", "D"}, {"salida", "dato", "E"}, {"salida", "dato", "F"}};
      };
      TempDir dir;
      const std::string by_parts = SavedReplacing(dir, source, [&](StreamedSave& save) {
        for (std::size_t r = 0; r < records.size(); ++r) {
          save.Open("listasal", "seq", "TRAMO_" + values[r]);
          for (std::size_t i = 0; i < records[r].size(); ++i) save.Leaf(shapes()[i], records[r][i]);
          save.Close();
        }
      });
      const std::string by_record = SavedReplacing(dir, source, [&](StreamedSave& save) {
        // Built once for all records: element listasal, attribute seq, the value prefix TRAMO_ and
        // the six shapes. Record must then write exactly what the Open, Leaf and Close calls in
        // by_parts write.
        const StreamedSave::RecordShape shape("listasal", "seq", "TRAMO_", shapes());
        for (std::size_t r = 0; r < records.size(); ++r) save.Record(shape, values[r], records[r]);
      });
      EXPECT_EQ(by_record, by_parts);
    }
  }
}

// A zero status from std::system here means the shell found xmllint.
bool HaveXmllint() { return std::system("command -v xmllint >/dev/null 2>&1") == 0; }

TEST(StreamedSave, SavedFilesAreWellFormedForXmllint) {
  if (!HaveXmllint()) GTEST_SKIP() << "xmllint is not installed (Debian: libxml2-utils)";
  for (const EncodingCase& c : EncodingCases()) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    SavedReplacing(dir, c.source, [](StreamedSave& save) {
      StreamMaterias(save);
      // A control code XML cannot hold, which the save writes as '?', so the file must still pass
      // the check.
      save.Leaf("salida", "dato", "control", "a\x01z");
    });
    // The path is quoted for the shell. With --noout, xmllint only checks the file, and it exits
    // with 0 when the file is well-formed.
    const std::string command = "xmllint --noout '" + (dir / "resultado.xml").string() + "'";
    // On failure the file is printed so its fault can be seen.
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "resultado.xml");
  }
}

TEST(StreamedSave, DeclarationStatesTheEncodingWritten) {
  struct Case {
    const char* label;
    std::string source;
    std::string start;
  };
  // A declaration the source has is kept as written, quotes, alias and standalone included. One is
  // added only when there is none, after a mark if there is one, and followed by a line break. So
  // "\xEF\xBB\xBF\n<S>" becomes the mark, the declaration, the added "\n" and then the source's
  // own "\n".
  const Case cases[] = {
      {"none: one is added", "<S><SALIDAS/></S>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<S>"},
      {"UTF-8 implied: kept", "<?xml version=\"1.0\"?><S><SALIDAS/></S>",
       "<?xml version=\"1.0\"?><S>"},
      {"an alias: kept",
       "<?xml version='1.0' encoding='latin1' standalone='yes' ?><S><SALIDAS/></S>",
       "<?xml version='1.0' encoding='latin1' standalone='yes' ?><S>"},
      {"UTF-8 with mark: kept",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><S><SALIDAS/></S>",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><S>"},
      {"UTF-8 with mark, no declaration: one is added after the mark",
       "\xEF\xBB\xBF\n<S><SALIDAS/></S>",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<S>"},
      {"UTF-16 implied: kept",
       Utf16Bytes(u"<?xml version=\"1.0\" standalone=\"yes\"?><S><SALIDAS/></S>", true),
       Utf16Bytes(u"<?xml version=\"1.0\" standalone=\"yes\"?><S>", true)},
      {"UTF-16 BE declared by name: kept",
       Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"UTF-16BE\"?><S><SALIDAS/></S>", false),
       Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"UTF-16BE\"?><S>", false)},
      {"UTF-16 without declaration: one is added", Utf16Bytes(u"<S><SALIDAS/></S>", true),
       Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<S>", true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // Only the start of each copy is compared, up to the length of the expected prefix.
    EXPECT_EQ(SavedReplacing(dir, c.source, Nothing).substr(0, c.start.size()), c.start);
  }
}

// New content in an 8-bit encoding: a character it lacks is a reference in text
// and attribute values, and an error in a name.
TEST(StreamedSave, CharactersAnEightBitEncodingLacks) {
  const struct {
    const char* label;
    std::string declaration;
    std::string leaves[2];  // <salida dato="€">€Š</salida>, then U+0081 for both
  } cases[] = {
      {"ISO-8859-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
       {"<salida dato=\"&#8364;\">&#8364;&#352;</salida>", "<salida dato=\"\x81\">\x81</salida>"}},
      // Windows-1252 leaves 0x81 undefined: U+0081 has no byte in it.
      {"Windows-1252",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
       {"<salida dato=\"\x80\">\x80\x8A</salida>", "<salida dato=\"&#129;\">&#129;</salida>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string saved =
        SavedReplacing(dir, c.declaration + "<S><SALIDAS/></S>", [](StreamedSave& save) {
          save.Open("listasal", "", "");
          // The value and text are Windows-1252 bytes for € and Š. In ISO-8859-1 they become
          // &#8364; and &#352;; in Windows-1252 they keep their bytes.
          save.Leaf("salida", "dato", "\x80", "\x80\x8A");
          // U+0081 has the byte 0x81 in ISO-8859-1, so there it is written as that same byte.
          save.Leaf("salida", "dato", "\x81", "\x81");
        });
    for (const std::string& leaf : c.leaves) EXPECT_NE(saved.find(leaf), std::string::npos) << leaf;
  }
  TempDir dir;
  testing::WriteFile(dir / "fuente.xml",
                     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><S><SALIDAS/></S>");
  // A save of its own outside the loop, used directly so that the throw of a single Leaf can be
  // caught.
  StreamedSave save = SaveOf(dir);
  try {
    save.Leaf("\x8A", "", "", "x");  // Š, a name character that Latin-1 lacks
    ADD_FAILURE() << "written";
  } catch (const Error& e) {
    // A name cannot hold a reference, so the error is thrown by Leaf itself and names the code
    // point it could not write.
    EXPECT_NE(std::string(e.what()).find("U+0160"), std::string::npos) << e.what();
  }
}

TEST(StreamedSave, ControlCodesXmlCannotHoldBecomeQuestionMarks) {
  TempDir dir;
  const std::string saved = SavedReplacing(dir, "<S><SALIDAS/></S>", [](StreamedSave& save) {
    // The length 3 keeps the NUL in the string; built from the literal alone, the string would
    // stop before it. NUL, 0x01 and 0x1F each become one '?', in the value as in the text.
    save.Leaf("salida", "dato", std::string("n\0o", 3), std::string("a\x01z\x1F", 4));
  });
  EXPECT_NE(saved.find("<salida dato=\"n?o\">a?z?</salida>"), std::string::npos);
}

TEST(StreamedSave, ElementsLeftOpenAreEndedAtCommit) {
  TempDir dir;
  // Two listasal elements are left open; the copy must still load, with the leaf as the first
  // value of the first AULAS record.
  SavedReplacing(dir, "<SERVICIO><SALIDAS/><FIN/></SERVICIO>", [](StreamedSave& save) {
    save.Open("listasal", "seq", "AULAS");
    save.Open("listasal", "", "");
    save.Leaf("salida", "dato", "N", "a1");
  });
  const SourceDocument reloaded = SourceDocument::Load(RealFileSystem(), dir / "resultado.xml");
  EXPECT_EQ(reloaded.List("AULAS")[0].Value(0), "a1");
}

TEST(StreamedSave, MisuseIsAnError) {
  // Run once with the receiver empty and once with a second SALIDAS that has content.
  for (const char* source : {"<S><SALIDAS/></S>", "<S><SALIDAS/><SALIDAS><a/></SALIDAS></S>"}) {
    SCOPED_TRACE(source);
    TempDir dir;
    testing::WriteFile(dir / "fuente.xml", source);
    StreamedSave save = SaveOf(dir);
    EXPECT_THROW(save.Close(), Error);  // closing the receiver is not the caller's
    // The first Commit completes normally; after it, each further call checked here is an error.
    save.Commit();
    EXPECT_THROW(save.Commit(), Error);
    EXPECT_THROW(save.Leaf("salida", "dato", "N", "x"), Error);
  }
}

TEST(StreamedSave, WithoutCommitAnEarlierFileIsIntactAndNoTemporaryStays) {
  TempDir dir;
  testing::WriteFile(dir / "resultado.xml", "anterior");
  testing::WriteFile(dir / "fuente.xml", "<S><SALIDAS/></S>");
  {
    // The save goes out of scope here without Commit, after writing to its temporary.
    StreamedSave save = SaveOf(dir);
    save.Leaf("salida", "dato", "N", "x");
  }
  EXPECT_EQ(ReadFile(dir / "resultado.xml"), "anterior");
  // The temporary has been removed and the earlier file kept.
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"fuente.xml", "resultado.xml"}));
}

TEST(StreamedSave, ContentReachesTheTemporaryBeforeCommitAndReplacesTheTarget) {
  TempDir dir;
  testing::WriteFile(dir / "resultado.xml", "anterior");
  testing::WriteFile(dir / "fuente.xml", "<SERVICIO><SALIDAS/></SERVICIO>");
  StreamedSave save = SaveOf(dir);
  save.Open("listasal", "seq", "GRUPOS");
  // Each text is at least 47 bytes, "grupo 0" and 40 x's, so the 5000 texts alone pass 235,000
  // bytes. The 100,000 asked of the temporary shows content reaching disk while the save is still
  // open.
  constexpr int kRecords = 5000;
  for (int i = 0; i < kRecords; ++i) {
    save.Open("listasal", "", "");
    save.Leaf("salida", "dato", "X_UNIDAD", "grupo " + std::to_string(i) + std::string(40, 'x'));
    save.Close();
  }
  std::uintmax_t written = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    // The temporary is found by its suffix, since its full name is not known here.
    if (entry.path().string().ends_with(kTemporarySuffix)) written = entry.file_size();
  }
  EXPECT_GT(written, 100'000u);
  // The target still holds its old bytes until Commit.
  EXPECT_EQ(ReadFile(dir / "resultado.xml"), "anterior");

  save.Commit();
  // After Commit the temporary is gone and the target holds the copy.
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"fuente.xml", "resultado.xml"}));
  const SourceDocument reloaded = SourceDocument::Load(RealFileSystem(), dir / "resultado.xml");
  const SourceList grupos = reloaded.List("GRUPOS");
  ASSERT_EQ(grupos.size(), static_cast<std::size_t>(kRecords));
  // The last record, index 4999, shows that nothing was cut off.
  EXPECT_EQ(grupos[kRecords - 1].Value(0), "grupo 4999" + std::string(40, 'x'));
}

// The content of the SALIDAS that receives decides the layout of the new content
// in it, as for an element the tree reads: inline where it holds text (whitespace
// alone counts as text), on lines of their own where whitespace only separates
// elements; then before the whitespace in front of the end tag, unless that
// comes from an entity.
TEST(StreamedSave, TheReceiversContentDecidesTheLayout) {
  struct Case {
    const char* label;
    std::string source;  // the content of the second SALIDAS
    std::string saved;   // that SALIDAS as saved
  };
  // Traced: with "<a/>" alone there is no whitespace, so "\n\t\t<e />" follows it and "\n\t" goes
  // before the end tag. With "\n  <a/>\n  <b>x</b>\n", the leaf goes before the final "\n" and the
  // end tag stays where it was. With text, "<e />" is put right before "</SALIDAS>" with no line
  // breaks.
  const Case cases[] = {
      {"whitespace only between elements", "\n  <a/>\n  <b>x</b>\n",
       "<SALIDAS>\n  <a/>\n  <b>x</b>\n\t\t<e />\n</SALIDAS>"},
      {"no whitespace", "<a/>", "<SALIDAS><a/>\n\t\t<e />\n\t</SALIDAS>"},
      {"whitespace before the text it goes with", " <b/>texto <i/> ",
       "<SALIDAS> <b/>texto <i/> <e /></SALIDAS>"},
      {"whitespace alone", " \n ", "<SALIDAS> \n <e /></SALIDAS>"},
      {"whitespace before a CDATA section", "\n <a/> <![CDATA[ c ]]>",
       "<SALIDAS>\n <a/> <![CDATA[ c ]]><e /></SALIDAS>"},
      {"whitespace around a comment", "\n <!-- c -->\n <a/>\n",
       "<SALIDAS>\n <!-- c -->\n <a/>\n\t\t<e />\n</SALIDAS>"},
      {"whitespace from an entity", "\n <a/>&nl;", "<SALIDAS>\n <a/>&nl;\n\t\t<e />\n\t</SALIDAS>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // The first SALIDAS, written empty, is left out, so the second receives. The internal subset
    // defines nl as a line-feed reference for the entity case. A Leaf with no attribute and empty
    // text writes "<e />".
    const std::string saved = SavedReplacing(
        dir,
        "<!DOCTYPE S [<!ENTITY nl \"&#10;\">]><S><SALIDAS/><SALIDAS>" + c.source + "</SALIDAS></S>",
        [](StreamedSave& save) { save.Leaf("e", "", "", ""); });
    EXPECT_NE(saved.find(c.saved), std::string::npos) << saved;
  }
}

}  // namespace
}  // namespace tvb::xml
