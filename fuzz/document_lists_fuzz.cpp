// Loading a document's lists from arbitrary bytes, as the export loads them, and
// walking its seven lists: every record, every value and every "dato" name.
// The lists' reading, which builds no tree, must refuse exactly what loading
// the document into a tree refuses, in the same words. Only tvb::Error may come out, and a
// position past a record's last value must be refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "export/source_list.h"
#include "files/file_system.h"
#include "fuzz/scratch.h"
#include "tests/xml_tree/document.h"
#include "text/error.h"

namespace {

void WalkRecord(const tvb::SourceRecord& record) {
  for (std::size_t position = 0; position < record.Count(); ++position) {
    (void)record.Value(position);
    (void)record.Name(position);
  }
  try {
    (void)record.Value(record.Count());
    tvb::fuzz::Broken("a value past the last one was read");
  } catch (const tvb::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const tvb::fuzz::ScratchDir dir;
  const auto path = dir / "fuente.xml";
  tvb::fuzz::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));
  std::string tree_refusal = "(loaded)";
  try {
    (void)tvb::xml::Document::Load(tvb::RealFileSystem(), path, "salida");
  } catch (const tvb::Error& error) {
    tree_refusal = error.what();
  }
  std::string lists_refusal = "(loaded)";
  try {
    const auto document = tvb::SourceDocument::Load(tvb::RealFileSystem(), path);
    for (const std::string_view name : tvb::kSourceListNames) {
      const tvb::SourceList list = document.List(name);
      for (std::size_t i = 0; i < list.size(); ++i) WalkRecord(list[i]);
    }
  } catch (const tvb::Error& error) {
    lists_refusal = error.what();
  }
  if (lists_refusal != tree_refusal) {
    tvb::fuzz::Broken("the lists' reading and the tree refuse the document differently");
  }
  return 0;
}
