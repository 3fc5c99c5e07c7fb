// Reading a document's elements as they go by: what a handler is handed, and
// what it is not.
#include "xml/element_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/xml/xml_files.h"
#include "text/error.h"

namespace tvb::xml {
namespace {

using testing::TempDir;

// Writes down every call as text: "<name" (with "@attr=value" for the asked
// attribute), ">" for an end, and text in brackets. Elements named "skip" want
// nothing, those named "v" their text, the rest their elements.
class Recorder final : public ElementHandler {
 public:
  Content Start(std::string_view name, const Attributes& attributes) override {
    calls += "<" + std::string(name);
    if (const auto at = attributes.Find("a")) calls += "@a=" + std::string(*at);
    if (name == "throw") throw std::runtime_error("from the handler");
    if (name == "skip") return Content::kNothing;
    return name == "v" || in_value_ > 0 ? (++in_value_, Content::kText) : Content::kElements;
  }
  void End() override {
    calls += ">";
    if (in_value_ > 0) --in_value_;
  }
  void Text(std::string_view text) override { calls += "[" + std::string(text) + "]"; }
  std::string calls;

 private:
  int in_value_ = 0;
};

std::string Read(const TempDir& dir, const std::string& document) {
  testing::WriteFile(dir / "d.xml", document);
  Recorder recorder;
  ReadElements(RealFileSystem(), dir / "d.xml", recorder);
  return recorder.calls;
}

TEST(ElementReader, HandsOverWhatTheHandlerWants) {
  struct Case {
    const char* label;
    std::string document;
    std::string calls;
  };
  const Case cases[] = {
      {"elements without their text", "<r a=\"1\" b=\"2\">x<e/> y</r>", "<r@a=1<e>>"},
      {"an element that wants nothing, and all inside it",
       "<r><skip a=\"s\"><e>t</e><skip/></skip><e/></r>", "<r<skip@a=s<e>>"},
      {"all text of a value, its elements' and CDATA too",
       "<r><v> a<b>b</b><![CDATA[<c>]]>&amp;</v></r>", "<r<v[ a]<b[b]>[<c>&]>>"},
      {"references expanded, defaults supplied",
       "<!DOCTYPE r [<!ENTITY e \"<v>x</v>\"><!ATTLIST e a CDATA \"d\">]><r>&e;<e/></r>",
       "<r<v[x]><e@a=d>>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    std::string calls = Read(dir, c.document);
    // Text may come in pieces: join them.
    for (std::size_t at; (at = calls.find("][")) != std::string::npos;) calls.erase(at, 2);
    EXPECT_EQ(calls, c.calls);
  }
}

// What is passed over is checked all the same, as Document::Load checks it.
TEST(ElementReader, RefusesWhatItPassesOverAsTheTreeDoes) {
  const std::string cases[] = {
      "<r><skip><a></b></skip></r>",
      "<r><skip>&nada;</skip></r>",
      "<r><skip/></r><tras/>",
      "<!DOCTYPE r [<!ENTITY a \"jajajajaja\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
      "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]><r><skip>&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;"
      "&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;</skip></r>",
  };
  for (const std::string& document : cases) {
    SCOPED_TRACE(document);
    TempDir dir;
    std::string refusal;
    try {
      testing::LoadBytes(dir, document, "d.xml");
      ADD_FAILURE() << "loaded";
    } catch (const Error& e) {
      refusal = e.what();
    }
    try {
      Read(dir, document);
      ADD_FAILURE() << "read";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), refusal);
    }
  }
}

TEST(ElementReader, AnExceptionOfTheHandlerComesOutAsItIs) {
  TempDir dir;
  EXPECT_THROW(Read(dir, "<r><throw/></r>"), std::runtime_error);
}

}  // namespace
}  // namespace tvb::xml
