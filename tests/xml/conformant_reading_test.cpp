// Documents read as a conformant XML processor reads them: each fixture is a
// case once loaded although not well-formed, or read otherwise than XML reads
// it, with the refusal or the values it must give. A refusal is the same where
// the import copies the document with its SALIDAS replaced.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "export/source_list.h"
#include "tests/xml/test_reader.h"
#include "tests/xml/xml_files.h"
#include "tests/xml_tree/document.h"
#include "text/error.h"
#include "xml/streamed_save.h"

namespace tvb::xml {
namespace {

using testing::LoadBytes;
using testing::ReadFile;
using testing::TempDir;

// A source document whose one MATERIAS record holds `values`, after `prolog`.
std::string Materias(const std::string& prolog, const std::string& values) {
  return prolog + "<SERVICIO><SALIDAS><listasal seq=\"MATERIAS\"><listasal>" + values +
         "</listasal></listasal></SALIDAS></SERVICIO>";
}

// One document that must be refused: label feeds SCOPED_TRACE, document is the whole source text,
// and reason is looked for as a substring of the error message, so it need not be the whole
// message.
struct Refused {
  const char* label;
  std::string document;
  std::string reason;  // with the place, where it is worth checking
};

// Loading the document, and copying it with its SALIDAS replaced, both refuse
// it for `reason`; no copy is left.
void ExpectRefused(const TempDir& dir, const Refused& c) {
  // Holds the tree load's message so that the list reader's message can be compared with it in
  // full; it stays empty if the load wrongly succeeds.
  std::string refusal;
  try {
    LoadBytes(dir, c.document);
    ADD_FAILURE() << "loaded";
  } catch (const Error& e) {
    refusal = e.what();
    EXPECT_NE(refusal.find(c.reason), std::string::npos) << e.what();
  }
  // The export's reading of its lists, which builds no tree, refuses it alike.
  try {
    // LoadLists reads the same bytes by the export's own path. Its message must equal the tree
    // load's exactly, file name and place included, so both readers report one and the same error.
    testing::LoadLists(dir, c.document);
    ADD_FAILURE() << "lists loaded";
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), refusal);
  }
  try {
    // The callback writes a single empty leaf in place of SALIDAS. What it writes does not matter,
    // since the source itself is what must be refused.
    testing::SavedReplacing(dir, c.document,
                            [](StreamedSave& save) { save.Leaf("e", "", "", ""); });
    ADD_FAILURE() << "copied";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
  }
  // A refused copy must leave no resultado.xml behind, not even a partial one.
  EXPECT_FALSE(std::filesystem::exists(dir / "resultado.xml"));
}

TEST(ConformantReading, NotWellFormedDocumentsAreRefused) {
  const std::string two_values = "<salida>k</salida><salida>x</salida>";
  // Column example for the first case: the 54-character prefix plus "<salida>" reaches column 62,
  // "F " fills 63 and 64, and the ampersand is at 65, so the column given, 66, is the space after
  // it. The undefined entity and U+0001 cases give 63, the ampersand that opens their reference.
  const Refused cases[] = {
      {"a bare ampersand", Materias("", "<salida>F & Q</salida><salida>x</salida>"),
       "marcado o carácter no válido (línea 1, columna 66)"},
      {"an undefined entity", Materias("", "<salida>&nbsp;</salida><salida>x</salida>"),
       "referencia a una entidad no declarada (línea 1, columna 63)"},
      {"an attribute given twice",
       Materias("", "<salida dato=\"A\" dato=\"B\">a</salida><salida>x</salida>"),
       "atributo repetido en un elemento"},
      {"a reference to U+0001", Materias("", "<salida>&#1;</salida>" + two_values),
       "referencia a un carácter que XML no admite (línea 1, columna 63)"},
      {"a reference to U+FFFE", Materias("", "<salida>&#xFFFE;</salida>" + two_values),
       "referencia a un carácter que XML no admite"},
      {"a reference to a surrogate", Materias("", "<salida>&#xD800;</salida>" + two_values),
       "referencia a un carácter que XML no admite"},
      {"a reference to U+0000", Materias("", "<salida>a&#0;b</salida>" + two_values),
       "referencia a un carácter que XML no admite"},
      {"'<' in an attribute value", Materias("", "<salida dato=\"a<b\">a</salida>" + two_values),
       "marcado o carácter no válido"},
      {"'--' inside a comment", Materias("", "<!-- a -- b -->" + two_values),
       "marcado o carácter no válido"},
      {"']]>' in text", Materias("", "<salida>a]]>b</salida>" + two_values),
       "marcado o carácter no válido"},
      {"text after the root", Materias("", two_values) + "fin",
       "texto o marcado después del elemento raíz"},
      {"markup after the root", Materias("", two_values) + "<OTRO/>",
       "texto o marcado después del elemento raíz"},
      {"a declaration that is not first", Materias(" <?xml version=\"1.0\"?>", two_values),
       "la declaración XML no está al principio del documento (línea 1, columna 2)"},
      {"a declaration without version", Materias("<?xml encoding=\"UTF-8\"?>", two_values),
       "declaración XML mal formada"},
      {"a declaration out of order",
       Materias("<?xml encoding=\"UTF-8\" version=\"1.0\"?>", two_values),
       "declaración XML mal formada"},
      {"an unparsed entity in content",
       Materias("<!DOCTYPE SERVICIO [<!NOTATION n SYSTEM \"n\"><!ENTITY u SYSTEM \"u\" NDATA n>]>",
                "<salida>&u;</salida>" + two_values),
       "referencia a una entidad no analizable"},
      {"a recursive entity",
       Materias("<!DOCTYPE SERVICIO [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>",
                "<salida>&a;</salida>" + two_values),
       "referencia recursiva a una entidad"},
  };
  // Each case gets a fresh TempDir, so a copy left by one case cannot satisfy or spoil the next
  // case's check that no resultado.xml exists.
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    ExpectRefused(dir, c);
  }
}

TEST(ConformantReading, NothingOutsideTheDocumentIsRead) {
  // One directory serves all cases because fuera.xml and fuera.dtd must exist beside the document.
  // The refusals then show that those files are present but not read, rather than missing.
  TempDir dir;
  testing::WriteFile(dir / "fuera.xml", "<salida>de fuera</salida>");
  testing::WriteFile(dir / "fuera.dtd", "<!ENTITY centro 'de la DTD'>");
  const std::string two_values = "<salida>k</salida><salida>x</salida>";
  // In the first case the DOCTYPE prolog takes 52 characters and the Materias prefix 54 more, so
  // the reference &f; starts at column 107.
  const Refused cases[] = {
      {"an external entity in content",
       Materias("<!DOCTYPE SERVICIO [<!ENTITY f SYSTEM \"fuera.xml\">]>", "&f;" + two_values),
       "referencia a la entidad externa «fuera.xml», que no se lee (línea 1, columna 107)"},
      {"an external entity in an attribute",
       Materias("<!DOCTYPE SERVICIO [<!ENTITY f SYSTEM \"fuera.xml\">]>",
                "<salida dato=\"&f;\">a</salida>" + two_values),
       "referencia a una entidad externa en el valor de un atributo"},
      {"an entity the external DTD would declare",
       Materias("<!DOCTYPE SERVICIO SYSTEM \"fuera.dtd\">",
                "<salida>&centro;</salida>" + two_values),
       "referencia a la entidad «centro», cuya declaración queda fuera de lo que se lee"},
      {"an entity declared after an unread parameter entity",
       Materias("<!DOCTYPE SERVICIO [<!ENTITY % p SYSTEM \"fuera.dtd\"> %p; <!ENTITY c 'x'>]>",
                "<salida>&c;</salida>" + two_values),
       "referencia a la entidad «c», cuya declaración queda fuera de lo que se lee"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectRefused(dir, c);
  }
  // The external subset alone is left unread, and the document loads.
  const SourceDocument doc = testing::LoadLists(
      dir, Materias("<!DOCTYPE SERVICIO SYSTEM \"fuera.dtd\">", "<salida>k</salida><salida>v</salida>"));
  // With only an external subset and no entity that needs it, the load succeeds and the record
  // keeps both values in order, index 1 holding "v".
  EXPECT_EQ(doc.List("MATERIAS")[0].Value(1), "v");
}

// Entities that expand past all measure end the loading with an error, in text
// (the classic "billion laughs") and in elements, before they fill memory.
TEST(ConformantReading, EntityAmplificationEndsWithAnError) {
  std::string laughs = "<!DOCTYPE SERVICIO [<!ENTITY l0 \"ja\">";
  std::string nodes = "<!DOCTYPE SERVICIO [<!ENTITY l0 \"<x/><x/>\">";
  // Each level ln holds ten references to l(n-1), so &l9; expands to 10^9 copies of l0. That is a
  // billion "ja" strings in the text prolog and two billion empty x elements in the element
  // prolog, since its l0 holds two.
  for (int level = 1; level <= 9; ++level) {
    const std::string ref = "&l" + std::to_string(level - 1) + ";";
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += ref;
    laughs += "<!ENTITY l" + std::to_string(level) + " \"" + ten + "\">";
    nodes += "<!ENTITY l" + std::to_string(level) + " \"" + ten + "\">";
  }
  // The same refusal is required whether the expansion ends in text or in elements.
  for (const std::string& prolog : {laughs + "]>", nodes + "]>"}) {
    TempDir dir;
    // The clock spans the whole of ExpectRefused, so the bound covers the tree load, the list load
    // and the copy attempt together.
    const auto start = std::chrono::steady_clock::now();
    ExpectRefused(dir, {"", Materias(prolog, "<salida>&l9;</salida><salida>x</salida>"),
                        "las referencias a entidades se expanden más de lo admitido"});
    // Ended early: a billion expansions would take minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  }
}

struct ReadCase {
  const char* label;
  std::string document;
  // Compared one by one after the count matches, so both missing and extra values fail.
  std::vector<std::string> values;  // the record's values, in order
};

// Expected readings: markup inside an entity contributes its text, so "<b>x</b> <i>y</i>" gives "x
// y". An entity whose text is a salida element adds a value of its own. Processing instructions
// whose target is salida are not values.
TEST(ConformantReading, ValuesAreWhatXmlReads) {
  const ReadCase cases[] = {
      {"an internal entity",
       Materias("<!DOCTYPE SERVICIO [<!ENTITY centro \"IES Peña\">]>",
                "<salida>k</salida><salida>&centro;</salida>"),
       {"k",
        "IES Pe\xF1"
        "a"}},
      {"an entity holding markup",
       Materias("<!DOCTYPE SERVICIO [<!ENTITY e \"<b>x</b> <i>y</i>\">]>",
                "<salida>&e;</salida><salida>z</salida>"),
       {"x y", "z"}},
      {"an entity holding a value node",
       Materias("<!DOCTYPE SERVICIO [<!ENTITY v \"<salida>dos</salida>\">]>",
                "<salida>uno</salida>&v;"),
       {"uno", "dos"}},
      {"an internal parameter entity",
       Materias("<!DOCTYPE SERVICIO [<!ENTITY % d \"<!ENTITY e 'pe'>\"> %d;]>",
                "<salida>&e;</salida><salida>x</salida>"),
       {"pe", "x"}},
      {"an instruction named as a value node",
       Materias("", "<?salida nota?><salida>a</salida><?salida?><salida>b</salida>"),
       {"a", "b"}},
      {"whitespace between the elements of a value",
       Materias("", "<salida>AB<b/> <b/>C</salida><salida>\n <i>x</i>\n <i>y</i>\n</salida>"),
       {"AB C", "x\n y"}},
      {"an entity no declaration gives, with parameter entities",
       Materias("<!DOCTYPE SERVICIO [<!ENTITY % p \"<!ENTITY a 'b'>\"> %p;]>",
                "<salida>x&nada;y</salida><salida>&a;</salida>"),
       {"xy", "b"}},
  };
  // In the whitespace case, text between child elements is kept but the whitespace before the
  // first child and after the last is dropped, so "\n <i>x</i>\n <i>y</i>\n" gives "x\n y".
  // Because the internal subset uses %p;, the undeclared &nada; is not refused and contributes
  // nothing, giving "xy".
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const SourceDocument doc = testing::LoadLists(dir, c.document);
    const SourceRecord record = doc.List("MATERIAS")[0];
    // ASSERT stops the case before Value(i) could index past the record's end.
    ASSERT_EQ(record.Count(), c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(record.Value(i), c.values[i]);
  }
}

// The ATTLIST gives salida a default for dato. The first salida has no dato and must report the
// default ORDEN as its name, while the second's explicit NOMBRE takes precedence.
TEST(ConformantReading, DeclaredDefaultAttributesAreSupplied) {
  TempDir dir;
  const SourceDocument doc =
      testing::LoadLists(dir,
                "<!DOCTYPE SERVICIO [<!ATTLIST salida dato CDATA \"ORDEN\">]><SERVICIO><SALIDAS>"
                "<listasal seq=\"INTERVALOS\"><listasal><salida>3</salida><salida dato=\"NOMBRE\">x"
                "</salida></listasal></listasal></SALIDAS></SERVICIO>");
  const SourceRecord record = doc.List("INTERVALOS")[0];
  EXPECT_EQ(record.Name(0), "ORDEN");
  EXPECT_EQ(record.Name(1), "NOMBRE");
}

// The result keeps all that the source has outside SALIDAS as written: the
// document type, the instruction named SALIDAS, entity references and an
// element whose default attribute the document type supplies; it loads again.
TEST(ConformantReading, TheResultOfSuchADocumentLoadsAgain) {
  TempDir dir;
  // Holds each construct the copy must pass through unchanged: an internal entity, a parameter
  // entity, a default attribute declared for CABECERA, a reference to the undeclared &nada;, and a
  // processing instruction whose target is SALIDAS, which must not be taken for the SALIDAS
  // element.
  const std::string kept =
      "<!DOCTYPE SERVICIO [<!ENTITY centro \"IES Peña\"><!ENTITY % p \"<!ENTITY a 'b'>\"> %p;"
      "<!ATTLIST CABECERA tipo CDATA \"centro\">]><SERVICIO><CABECERA>&centro; y &nada;"
      "</CABECERA><?SALIDAS nota?>";
  const std::string saved =
      testing::SavedReplacing(dir, kept + "<SALIDAS><listasal seq=\"AULAS\"/></SALIDAS></SERVICIO>",
                              [](StreamedSave& save) {
                                save.Open("listasal", "seq", "AULAS");
                                save.Open("listasal", "", "");
                                save.Leaf("salida", "dato", "N", "1");
                              });
  // find returning 0 means the result begins with the UTF-8 declaration followed by kept byte for
  // byte, so the references stay unexpanded and no default attribute is written out.
  EXPECT_EQ(saved.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + kept), 0u) << saved;
  const SourceDocument again = SourceDocument::Load(RealFileSystem(), dir / "resultado.xml");
  EXPECT_EQ(again.List("AULAS")[0].Value(0), "1");
  // xmllint is run only where the shell finds it, since std::system gives 0 only when command -v
  // succeeds. xmllint --noout then exits with 0 only if it reports no error.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    const std::string check =
        "xmllint --noout '" + (dir / "resultado.xml").string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0);
  }
}

}  // namespace
}  // namespace tvb::xml
