// What the copy keeps of the source: everything but the element replaced, byte for
// byte, whatever the source holds and however it writes it; the new content goes
// where the source had room for it, in the layout of the new content.
#include <gtest/gtest.h>

#include <string>

#include "tests/xml/xml_files.h"
#include "tests/xml_tree/document.h"
#include "xml/streamed_save.h"

namespace tvb::xml {
namespace {

using testing::TempDir;
using testing::Utf16Bytes;

// The content streamed into every copy: one value, in ANSI, with a character
// that ISO-8859-1 lacks (€).
void OneValue(StreamedSave& save) {
  // The literal is split after \xF1 because a hex escape runs on through every hex digit that
  // follows it, and 'a' is one; unsplit, it would be read as a different byte. Every expected copy
  // in kCases holds this one leaf. Where the copy is UTF-8 it appears as kNew, and in UTF-16 as
  // kNew16. In ISO-8859-1 the € is written &#8364;, and in Windows-1252 it keeps the source byte.
  save.Leaf("salida", "dato", "N",
            "Pe\xF1"
            "a \x80");
}

// The new SALIDAS holding that value, as the layout writes it in a root that
// holds no text, the value as the encoding of the copy writes it.
std::string NewOutputs(const std::string& value) {
  // Depth sets the indent: one tab for SALIDAS, a child of the root, and two for its salida. The
  // leading line break and tab start it on a line of its own after the root's last kept content,
  // and the cases append the root's end tag, with its own line break, after it. The value goes in
  // as given, so callers pass it already in the copy's encoding, with € as &#8364; for ISO-8859-1.
  return "\n\t<SALIDAS>\n\t\t<salida dato=\"N\">" + value + "</salida>\n\t</SALIDAS>";
}
// The expected new content for every copy written in UTF-8: each case with no encoding declared,
// with UTF-8 declared, or with a UTF-8 mark.
const std::string kNew = NewOutputs("Peña €");
// The same characters as kNew, in UTF-16 code units, for the UTF-16 cases. Those cases turn it
// into bytes with Utf16Bytes in the source's byte order, so kNew and kNew16 must be kept in step.
const std::u16string kNew16 =
    u"\n\t<SALIDAS>\n\t\t<salida dato=\"N\">Peña €</salida>\n\t</SALIDAS>";
// It names no encoding, so source and copy are both read as UTF-8 and no declaration is added.
// Compare the case with no declaration at all, where the copy gains one with encoding="UTF-8" and
// a line break.
const std::string kDeclaration = "<?xml version=\"1.0\"?>";

// One source file and the exact bytes expected of its copy; the label goes to SCOPED_TRACE so that
// a failure names its case.
struct KeptCase {
  const char* label;
  std::string source;
  std::string copy;
};

// Traced by these cases: a root holding only whitespace between elements gets the new SALIDAS on
// its own lines, before the whitespace in front of its end tag, so "\n</S>" stays "\n</S>" with
// kNew inserted before it. A root holding text gets the new SALIDAS inline, right before "</S>",
// with no line breaks inside it. With two SALIDAS, the first goes with all it holds, the second
// receives, and an empty "<SALIDAS />" is added last.
const KeptCase kCases[] = {
    {"comments and instructions, before the root, in it and after it",
     kDeclaration + "\n<!-- uno -->\n<?pi  datos ?>\n<S>\n <!--dos-->\n <?p?>\n <SALIDAS><a/>"
                    "</SALIDAS>\n</S>\n<!-- fin -->\n<?ultimo?>",
     kDeclaration + "\n<!-- uno -->\n<?pi  datos ?>\n<S>\n <!--dos-->\n <?p?>\n " + kNew +
         "\n</S>\n<!-- fin -->\n<?ultimo?>"},
    {"a document type with its internal subset, entities and a default attribute",
     kDeclaration + "\n<!DOCTYPE S [\n <!ENTITY e \"Peña\">\n <!ENTITY % p \"<!ENTITY f 'x'>\">"
                    "\n %p;\n <!ATTLIST t a CDATA \"def\">\n]>\n<S>\n <t>&e; &f;</t>\n "
                    "<SALIDAS>&e;</SALIDAS>\n</S>\n",
     kDeclaration +
         "\n<!DOCTYPE S [\n <!ENTITY e \"Peña\">\n <!ENTITY % p \"<!ENTITY f 'x'>\">"
         "\n %p;\n <!ATTLIST t a CDATA \"def\">\n]>\n<S>\n <t>&e; &f;</t>\n " +
         kNew + "\n</S>\n"},
    {"CDATA sections",
     kDeclaration + "<S>\n <t><![CDATA[ <no> & ]]></t>\n <SALIDAS><![CDATA[x]]></SALIDAS>\n</S>",
     kDeclaration + "<S>\n <t><![CDATA[ <no> & ]]></t>\n " + kNew + "\n</S>"},
    {"character and entity references as written, an empty SALIDAS",
     kDeclaration +
         "<S>\n <t a=\"&lt;&#34;\">&#233;&#x1F600;&amp;&gt;&apos;</t>\n <SALIDAS/>\n</S>",
     kDeclaration + "<S>\n <t a=\"&lt;&#34;\">&#233;&#x1F600;&amp;&gt;&apos;</t>\n " + kNew +
         "\n</S>"},
    {"whitespace that xml:space keeps, and blank lines",
     kDeclaration + "<S>\n  <t xml:space=\"preserve\">  a\n\t b  </t>\n\n  <SALIDAS/>\n\n</S>",
     kDeclaration + "<S>\n  <t xml:space=\"preserve\">  a\n\t b  </t>\n\n  " + kNew + "\n\n</S>"},
    {"attributes in single quotes, in their order, with blanks around '='",
     kDeclaration + "<S b='2' a=\"1\">\n <t z='&apos;\"' y = \"x\" />\n <SALIDAS/>\n</S>",
     kDeclaration + "<S b='2' a=\"1\">\n <t z='&apos;\"' y = \"x\" />\n " + kNew + "\n</S>"},
    {"CRLF line ends",
     kDeclaration + "\r\n<S>\r\n <t>a\r\nb</t>\r\n <SALIDAS>\r\n </SALIDAS>\r\n</S>\r\n",
     kDeclaration + "\r\n<S>\r\n <t>a\r\nb</t>\r\n " + kNew + "\r\n</S>\r\n"},
    {"UTF-8 with a byte order mark",
     "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>\n<S>\n <SALIDAS/>\n</S>\n",
     "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>\n<S>\n " + kNew + "\n</S>\n"},
    {"ISO-8859-1 declared",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- a\xF1o -->\n<S t=\"\xE9\">\n"
     " <t>\xD1"
     "and\xFA &#8364;</t>\n <SALIDAS/>\n</S>\n",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- a\xF1o -->\n<S t=\"\xE9\">\n"
     " <t>\xD1"
     "and\xFA &#8364;</t>\n " +
         NewOutputs("Pe\xF1"
                    "a &#8364;") +
         "\n</S>\n"},
    {"Windows-1252 declared, with bytes it leaves undefined",
     "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<!-- \x80\x81 -->\n<S>\n"
     " <t>\x80 \x9D</t>\n <?p \x8F?>\n <SALIDAS/>\n</S>\n",
     "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<!-- \x80\x81 -->\n<S>\n"
     " <t>\x80 \x9D</t>\n <?p \x8F?>\n " +
         NewOutputs("Pe\xF1"
                    "a \x80") +
         "\n</S>\n"},
    {"UTF-16 little-endian",
     Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!-- año -->\n<S>\n"
                u" <t>Ñandú 😀</t>\n <SALIDAS><a/></SALIDAS>\n</S>\n",
                true),
     Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!-- año -->\n<S>\n"
                u" <t>Ñandú 😀</t>\n " +
                    kNew16 + u"\n</S>\n",
                true)},
    {"UTF-16 big-endian without declaration: one is added after the mark",
     Utf16Bytes(u"<S>\n <t>Ñ</t>\n <SALIDAS/>\n</S>", false),
     Utf16Bytes(
         u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<S>\n <t>Ñ</t>\n " + kNew16 + u"\n</S>",
         false)},
    {"no declaration and no whitespace: a declaration, and the end tag on its own line",
     "<S><SALIDAS/></S>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<S>" + kNew + "\n</S>"},
    {"SALIDAS with attributes: the new one has none",
     kDeclaration +
         "<S>\n <SALIDAS tipo=\"x\" n='1'>\n  <listasal seq=\"AULAS\"/>\n </SALIDAS>\n</S>",
     kDeclaration + "<S>\n " + kNew + "\n</S>"},
    {"a root that holds text: the content goes inline, after all of it",
     kDeclaration + "<S>texto <SALIDAS/> y más\n</S>",
     kDeclaration + "<S>texto  y más\n<SALIDAS><salida dato=\"N\">Peña €</salida></SALIDAS></S>"},
    // The texts on both sides of the element left out meet: where they would read
    // otherwise, the first character after it goes as a reference.
    {"texts that would meet as ']]' and '>'", kDeclaration + "<S>a]]<SALIDAS/>>b</S>",
     kDeclaration + "<S>a]]&#62;b<SALIDAS><salida dato=\"N\">Peña €</salida></SALIDAS></S>"},
    {"texts that would meet as ']' and ']>'", kDeclaration + "<S>a]<SALIDAS/>]>b</S>",
     kDeclaration + "<S>a]&#93;>b<SALIDAS><salida dato=\"N\">Peña €</salida></SALIDAS></S>"},
    {"a carriage return and a line feed that would make one line end",
     kDeclaration + "<S>\r<SALIDAS/>\n<a/></S>", kDeclaration + "<S>\r&#10;<a/>" + kNew + "\n</S>"},
    {"the same in UTF-16", Utf16Bytes(u"<?xml version=\"1.0\"?><S>a]]<SALIDAS/>>b</S>", false),
     Utf16Bytes(u"<?xml version=\"1.0\"?><S>a]]&#62;b<SALIDAS><salida dato=\"N\">Peña "
                u"€</salida></SALIDAS></S>",
                false)},
    {"two SALIDAS: the second receives after its own content, an empty one goes last",
     kDeclaration + "<S>\n <SALIDAS><viejo/></SALIDAS>\n <OTRO/>\n <SALIDAS>\n  <listasal "
                    "seq=\"X\"/>\n </SALIDAS>\n <FIN/>\n</S>",
     kDeclaration + "<S>\n \n <OTRO/>\n <SALIDAS>\n  <listasal seq=\"X\"/>\n\t\t<salida "
                    "dato=\"N\">Peña €</salida>\n </SALIDAS>\n <FIN/>\n\t<SALIDAS />\n</S>"},
    {"two SALIDAS, the second written empty: it opens to receive",
     kDeclaration + "<S><SALIDAS/><SALIDAS a=\"1\"/></S>",
     kDeclaration + "<S><SALIDAS a=\"1\">\n\t\t<salida dato=\"N\">Peña €</salida>\n\t</SALIDAS>"
                    "\n\t<SALIDAS />\n</S>"},
};

// Each case gets its own directory, so the files of one case never meet the next.
TEST(KeptBytes, TheCopyIsTheSourceButForTheElementReplaced) {
  for (const KeptCase& c : kCases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // SavedReplacing writes the source, streams OneValue into the save and returns the copy's
    // bytes, which are compared whole, so a single byte of layout or encoding out of place fails
    // the case. The loads that follow read the files it leaves as fuente.xml and resultado.xml.
    EXPECT_EQ(testing::SavedReplacing(dir, c.source, OneValue), c.copy);
    // And it loads again, in the source's encoding.
    EXPECT_EQ(Document::Load(RealFileSystem(), dir / "resultado.xml").encoding(),
              Document::Load(RealFileSystem(), dir / "fuente.xml").encoding());
  }
}

}  // namespace
}  // namespace tvb::xml
