// Every result document the tool writes can be loaded again. A source holding a
// character that XML forbids is refused when loaded (once, a name with U+FFFF was
// saved as "?", which broke the result); so is a name holding a C1 control, read
// from one of the five bytes that Windows-1252 leaves undefined, which is no name
// character. Elsewhere such a byte is copied as the source has it. A name given
// to the save must be an XML name.
#include <gtest/gtest.h>

#include <string>

#include "tests/xml/xml_files.h"
#include "tests/xml_tree/document.h"
#include "text/error.h"
#include "xml/streamed_save.h"

namespace tvb::xml {
namespace {

using testing::LoadBytes;
using testing::SavedReplacing;
using testing::TempDir;
using testing::Utf16Bytes;

struct ForbiddenCase {
  const char* label;
  std::string bytes;
  std::string reason_and_place;
};

TEST(SavedNames, CharactersXmlForbidsAreRefusedOnLoading) {
  std::u16string fuzzed = u"<SIO \uFFFF=\"\"><SALIDAS></SALIDAS></SIO>";  // as found
  const ForbiddenCase cases[] = {
      {"UTF-16 name with U+FFFF", Utf16Bytes(fuzzed, false),
       "carácter no permitido en XML (U+FFFF) (línea 1, columna 6)"},
      {"UTF-8 control code in text", "<a>\n x\x01</a>",
       "carácter no permitido en XML (U+0001) (línea 2, columna 3)"},
      {"UTF-8 U+FFFE in a name", "<a\xEF\xBF\xBE/>",
       "carácter no permitido en XML (U+FFFE) (línea 1, columna 3)"},
      {"ISO-8859-1 control code", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\x1F</a>",
       "carácter no permitido en XML (U+001F) (línea 1, columna 47)"},
      {"Windows-1252 vertical tab", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a\x0B/>",
       "carácter no permitido en XML (U+000B) (línea 1, columna 48)"},
      {"Windows-1252 undefined byte in a name",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?><S a\x81=\"1\"/>",
       "marcado o carácter no válido (línea 1, columna 50)"},
  };
  for (const ForbiddenCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    try {
      LoadBytes(dir, c.bytes);
      ADD_FAILURE() << "loaded";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason_and_place), std::string::npos) << e.what();
    }
    try {
      SavedReplacing(dir, c.bytes, [](xml::StreamedSave&) {});
      ADD_FAILURE() << "copied";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason_and_place), std::string::npos) << e.what();
    }
  }
}

// The bytes of a Windows-1252 document (`body` after its declaration) saved
// with nothing streamed into it, once the saved file is found to load again in
// Windows-1252.
std::string SavedAgainInWindows1252(const std::string& body) {
  TempDir dir;
  const std::string saved = SavedReplacing(
      dir, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + body, [](StreamedSave&) {});
  EXPECT_EQ(Document::Load(RealFileSystem(), dir / "resultado.xml").encoding(),
            Encoding::kWindows1252);
  return saved;
}

// Found by fuzzing: an undefined byte written as '?' before a '>' ended the
// instruction early, and the result could not be read again.
TEST(SavedNames, AnUndefinedByteInAnInstructionOrCommentComesBackAsItWas) {
  const std::string instruction = "<?SALIDAS a,>\x9D>><b/>c?>";
  const std::string comment = "<!--x\x81-\x8D-->";
  const std::string saved =
      SavedAgainInWindows1252("\n" + instruction + comment + "<S><SALIDAS/></S>");
  EXPECT_NE(saved.find(instruction), std::string::npos) << saved;
  EXPECT_NE(saved.find(comment), std::string::npos) << saved;
}

TEST(SavedNames, AWindows1252UndefinedByteInTextIsKeptAsTheSourceHasIt) {
  const std::string saved =
      SavedAgainInWindows1252("<S a=\"\x81\"><e>\x9D&#157;</e><?p \x8F?><SALIDAS/></S>");
  for (const std::string part : {"<S a=\"\x81\">", "<e>\x9D&#157;</e>", "<?p \x8F?>"}) {
    EXPECT_NE(saved.find(part), std::string::npos) << part << " in " << saved;
  }
}

TEST(SavedNames, NamesGivenToTheSaveMustBeXmlNames) {
  const std::string bad[] = {"", "1a", "a b", "a<b", "\x81", "-x"};
  for (const std::string& name : bad) {
    SCOPED_TRACE(name);
    TempDir dir;
    SavedReplacing(dir, "<S><SALIDAS/></S>", [&](StreamedSave& save) {
      EXPECT_THROW(save.Open(name, "", ""), Error);
      EXPECT_THROW(save.Open("listasal", name.empty() ? " " : name, "v"), Error);
      EXPECT_THROW(save.Leaf(name, "dato", "v", "t"), Error);
      EXPECT_THROW(StreamedSave::LeafShape(name, "dato", "v"), Error);
    });
  }
  TempDir dir;
  const std::string saved = SavedReplacing(dir, "<S><SALIDAS/></S>", [](StreamedSave& save) {
    save.Leaf("a\xF1o", "x-y.z", "v", "t");  // año: a name beyond ASCII
  });
  EXPECT_NE(saved.find("<año x-y.z=\"v\">t</año>"), std::string::npos);
}

}  // namespace
}  // namespace tvb::xml
