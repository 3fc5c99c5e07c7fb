// Selecting a list's records and reading their values by position and by name.
#include "export/source_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/xml/xml_files.h"
#include "text/error.h"

namespace tvb {
namespace {

using testing::LoadLists;
using testing::TempDir;

// Puts the lists under SERVICIO and SALIDAS, the only path whose lists are selected.
std::string Servicio(const std::string& salidas) {
  return "<SERVICIO><SALIDAS>" + salidas + "</SALIDAS></SERVICIO>";
}

// A record whose value nodes hold `values` in order.
std::string RecordOf(const std::vector<std::string>& values) {
  std::string record = "<listasal>";
  for (const std::string& value : values) record += "<salida>" + value + "</salida>";
  return record + "</listasal>";
}

// `seq` is matched exactly, letter case included.
std::string ListOf(const std::string& seq, const std::string& records) {
  return "<listasal seq=\"" + seq + "\">" + records + "</listasal>";
}

// The first value of every record of the list.
std::vector<std::string> FirstValues(const SourceList& list) {
  // Reads position 0 of each record in list order. A record with no values would make the read
  // throw, as a missing position does.
  std::vector<std::string> values;
  for (std::size_t i = 0; i < list.size(); ++i) values.emplace_back(list[i].Value(0));
  return values;
}

// Only records directly inside a listasal whose seq is exactly MATERIAS count, and only if that
// list sits in SALIDAS under a SERVICIO root. Records of several lists with the same name join in
// document order, and any other list between them is skipped.
TEST(SourceList, SelectsOnlyTheExactPath) {
  struct Case {
    const char* label;
    std::string document;
    std::vector<std::string> expected;
  };
  const std::string records = RecordOf({"a", "1"}) + RecordOf({"b", "2"});
  const Case cases[] = {
      {"the list", Servicio(ListOf("MATERIAS", records)), {"a", "b"}},
      {"root not SERVICIO",
       "<OTRO><SALIDAS>" + ListOf("MATERIAS", records) + "</SALIDAS></OTRO>",
       {}},
      {"no SALIDAS", "<SERVICIO>" + ListOf("MATERIAS", records) + "</SERVICIO>", {}},
      {"seq in small letters", Servicio(ListOf("materias", records)), {}},
      {"records one level deeper",
       Servicio("<listasal seq=\"MATERIAS\"><grupo>" + records + "</grupo></listasal>"),
       {}},
      {"another list only", Servicio(ListOf("TAREAS", records)), {}},
      {"two lists of the same name, one after the other",
       Servicio(ListOf("MATERIAS", RecordOf({"a", "1"})) + ListOf("AULAS", RecordOf({"x", "9"})) +
                ListOf("MATERIAS", RecordOf({"b", "2"}) + RecordOf({"c", "3"}))),
       {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh directory for each case keeps each document apart.
    TempDir dir;
    const SourceDocument doc = LoadLists(dir, c.document);
    EXPECT_EQ(FirstValues(doc.List("MATERIAS")), c.expected);
  }
}

TEST(SourceList, EveryListNameHasItsSelection) {
  TempDir dir;
  const std::vector<std::string> names = {"MATERIAS", "TAREAS", "PROFESORES", "AULAS",
                                          "CURSOS",   "GRUPOS", "INTERVALOS"};
  std::string lists;
  for (const std::string& name : names) lists += ListOf(name, RecordOf({name}));
  const SourceDocument doc = LoadLists(dir, Servicio(lists));
  for (const std::string& name : names) {
    const SourceList list = doc.List(name);
    EXPECT_EQ(list.name(), name);
    EXPECT_EQ(FirstValues(list), std::vector<std::string>{name});
  }
  // A name outside the seven is refused with an Error rather than given an empty list.
  EXPECT_THROW(doc.List("OTRA"), Error);
}

// Records of zero, one and three values are all kept. Their length only matters when a missing
// position is read.
TEST(SourceList, RecordsOfAnyLengthAreRecords) {
  TempDir dir;
  const SourceDocument doc = LoadLists(
      dir,
      Servicio(ListOf("MATERIAS", "<listasal/>" + RecordOf({"solo"}) + RecordOf({"a", "b", "c"}))));
  const SourceList list = doc.List("MATERIAS");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Count(), 0u);
  EXPECT_EQ(list[1].Count(), 1u);
  EXPECT_EQ(list[2].Count(), 3u);
}

// Only salida elements directly inside the record are positions. The nested salida inside otro,
// the nota element, the comment and the loose text do not count, so c is position 2.
TEST(SourceList, OnlySalidaChildrenArePositions) {
  TempDir dir;
  const SourceDocument doc = LoadLists(
      dir,
      Servicio(ListOf("MATERIAS",
                      "<listasal><nota>x</nota><salida>a</salida><!-- c --><otro><salida>n"
                      "</salida></otro><salida>b</salida>texto<salida>c</salida></listasal>")));
  const SourceRecord record = doc.List("MATERIAS")[0];
  ASSERT_EQ(record.Count(), 3u);
  EXPECT_EQ(record.Value(0), "a");
  EXPECT_EQ(record.Value(1), "b");
  EXPECT_EQ(record.Value(2), "c");
}

// The value is all text below the node, CDATA and nested elements included, joined in order. Only
// blanks, tabs and line breaks at both ends are trimmed, and whitespace inside stays as written.
// The no-break space is not trimmed and comes out as one byte.
TEST(SourceList, ValueIsAllTextTrimmedAtBothEnds) {
  struct Case {
    const char* label;
    std::string node_content;
    std::string value;
  };
  const Case cases[] = {
      {"blanks, tabs and line breaks", " \t\r\n  Lengua  castellana \t\n", "Lengua  castellana"},
      {"line breaks and tabs as references", "&#13;&#10;&#9;x&#32;&#x9;", "x"},
      {"no-break space is not trimmed", "&#160;x", "\xA0x"},
      {"CDATA and nested text", "ab<![CDATA[ c<d ]]><i>e<b>f</b></i> g", "ab c<d ef g"},
      {"CDATA only, blanks inside", "<![CDATA[  \n  ]]>", ""},
      {"comments and instructions are not text", "a<!--b--><?pi c?>d", "ad"},
      {"whitespace between elements is text", "AB<b/> <b/>C", "AB C"},
      {"whitespace only between elements", "<b>x</b>\n <b>y</b>", "x\n y"},
      {"entities", "&lt;&amp;&gt;&quot;&apos;", "<&>\"'"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const SourceDocument doc =
        LoadLists(dir, Servicio(ListOf("MATERIAS", RecordOf({c.node_content, "x"}))));
    EXPECT_EQ(doc.List("MATERIAS")[0].Value(0), c.value);
  }
}

// The dato attribute comes back as written, with no trimming and no case folding. An absent
// attribute gives nullopt, an empty one gives an empty name, and a non-ASCII letter comes out as
// one byte.
TEST(SourceList, NameIsTheDatoAttributeAsWritten) {
  TempDir dir;
  const SourceDocument doc = LoadLists(
      dir, Servicio(ListOf("INTERVALOS",
                           "<listasal><salida dato=\"NOMBRE\">a</salida><salida dato=\"nombre\"/>"
                           "<salida dato=\" NOMBRE \"/><salida/><salida dato=\"AÑO\"/>"
                           "<salida dato=\"\"/></listasal>")));
  const SourceRecord record = doc.List("INTERVALOS")[0];
  EXPECT_EQ(record.Name(0), "NOMBRE");
  EXPECT_EQ(record.Name(1), "nombre");
  EXPECT_EQ(record.Name(2), " NOMBRE ");
  EXPECT_EQ(record.Name(3), std::nullopt);
  EXPECT_EQ(record.Name(4), "A\xD1O");
  EXPECT_EQ(record.Name(5), "");
}

TEST(SourceList, MissingPositionNamesListRecordAndPosition) {
  TempDir dir;
  const SourceDocument doc = LoadLists(
      dir, Servicio(ListOf("MATERIAS", RecordOf({"a", "b", "c", "d", "e"}) + RecordOf({"a", "b"})) +
                    ListOf("MATERIAS", RecordOf({"a", "b", "c"}))));
  // The list name outlives the text it was asked with.
  const SourceList list = doc.List(std::string("MATERIAS"));
  // Two records come from the first MATERIAS list and one from the second, so the second list's
  // record is numbered 3.
  ASSERT_EQ(list.size(), 3u);
  const SourceRecord third = list[2];
  EXPECT_EQ(third.Value(2), "c");
  for (auto read :
       {+[](const SourceRecord& r) { r.Value(4); }, +[](const SourceRecord& r) { r.Name(4); }}) {
    try {
      read(third);
      ADD_FAILURE() << "read a missing position";
    } catch (const Error& e) {
      // Record and position are counted from 1, position 5 is named by what it holds in MATERIAS,
      // and the record's actual value count is given.
      EXPECT_STREQ(e.what(),
                   "Al registro 3 de la lista MATERIAS le falta el valor 5 (minutos semanales): "
                   "tiene 3 valores.\nComplete ese registro en Brivo, vuelva a obtener el "
                   "documento y vuelva a exportar.");
    }
  }
}

}  // namespace
}  // namespace tvb
