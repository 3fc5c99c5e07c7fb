// Reading an earlier result document from arbitrary bytes, as an import does
// before it replaces it. Only tvb::Error may come out. The streamed reading
// accepts what loading the whole document accepts (but for the tree's own limit
// on what entities add), so it refuses a document that loads only as no result;
// and the slots it reads, compared with themselves, have no change.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"
#include "fuzz/scratch.h"
#include "import/earlier_result.h"
#include "import/result_changes.h"
#include "tests/xml_tree/document.h"
#include "text/error.h"

namespace {

bool Says(const tvb::Error& error, std::string_view part) {
  return std::string_view(error.what()).find(part) != std::string_view::npos;
}

void CheckNoChangeAgainstItself(const tvb::ResultSlots& slots) {
  const tvb::ResultChanges changes = tvb::CompareResults(slots, slots, {});
  if (changes.added + changes.removed + changes.moved != 0 || !changes.per_teacher.empty()) {
    tvb::fuzz::Broken("a result compared with itself has changes");
  }
  if (changes.changed.size() != slots.slots().size()) {
    tvb::fuzz::Broken("not every slot is marked changed or not");
  }
  for (const bool changed : changes.changed) {
    if (changed) tvb::fuzz::Broken("a slot compared with itself is marked changed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const tvb::fuzz::ScratchDir dir;
  const auto path = dir / "ResultadoToviraanterior.xml";
  tvb::fuzz::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));
  bool loads = true;
  try {
    (void)tvb::xml::Document::Load(tvb::RealFileSystem(), path, "salida");
  } catch (const tvb::Error& error) {
    // The tree's limit on what entities add is its own: the reading builds none.
    if (Says(error, "se expanden más de lo admitido")) return 0;
    loads = false;
  }
  try {
    CheckNoChangeAgainstItself(tvb::ReadEarlierResult(tvb::RealFileSystem(), path));
    if (!loads) tvb::fuzz::Broken("the reading took a document that loading refuses");
  } catch (const tvb::Error& error) {
    if (loads && !Says(error, "no es un resultado de importación")) {
      tvb::fuzz::Broken(error.what());
    }
  }
  return 0;
}
