// A deeply nested document is copied as it is, and its SALIDAS replaced, in a
// file that grows linearly with it. (A 2 MB document nested 300,000 levels deep
// once made a result file of about 90 GB, when the kept part was laid out anew.)
#include <gtest/gtest.h>

#include <string>

#include "export/source_list.h"
#include "tests/xml/xml_files.h"
#include "tests/xml_tree/document.h"
#include "xml/streamed_save.h"

namespace tvb::xml {
namespace {

TEST(DeepDocument, IsCopiedAsItIs) {
  constexpr std::size_t kDepth = 5000;
  std::string nested;
  for (std::size_t i = 0; i < kDepth; ++i) nested += "<x>";
  nested += "fondo";
  for (std::size_t i = 0; i < kDepth; ++i) nested += "</x>";
  const std::string head = "<?xml version=\"1.0\"?><SERVICIO><ENTRADAS>" + nested + "</ENTRADAS>";
  testing::TempDir dir;
  const std::string saved =
      testing::SavedReplacing(dir, head + "<SALIDAS><listasal seq=\"AULAS\"/></SALIDAS></SERVICIO>",
                              [](StreamedSave& save) {
                                save.Open("listasal", "seq", "AULAS");
                                save.Open("listasal", "", "");
                                save.Leaf("salida", "dato", "N", "1");
                              });
  EXPECT_EQ(saved.substr(0, head.size()), head);
  const SourceDocument again = SourceDocument::Load(RealFileSystem(), dir / "resultado.xml");
  EXPECT_EQ(again.List("AULAS")[0].Value(0), "1");
}

}  // namespace
}  // namespace tvb::xml
