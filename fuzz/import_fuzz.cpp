// A whole import with an arbitrary solved timetable: the other tables come from an
// export of the sample school, made once; each input becomes SOLUC.DBF. Only
// tvb::Error may come out. A failed import leaves no result file and no temporary;
// a successful one leaves a result document that loads again and is, before and
// after its new SALIDAS, the sample document's own bytes, with the timetables
// page and the record of its slots beside it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "export/export_run.h"
#include "files/file_system.h"
#include "fuzz/scratch.h"
#include "import/import_run.h"
#include "import/page_from_tables.h"
#include "import/slots_record.h"
#include "tests/xml_tree/document.h"
#include "text/error.h"

namespace {

// The sample school exported once into `dir`/VTEMP.
class ExportedSample {
 public:
  ExportedSample() {
    std::filesystem::create_directories(tables());
    std::filesystem::copy_file(std::filesystem::path(TVB_SAMPLES_DIR) / "colegio.xml", document());
    tvb::ExportarDocumento(tvb::RealFileSystem(), document(), tables());
    const std::string bytes = tvb::fuzz::ReadBytes(document());
    const std::string_view end_tag = "</SALIDAS>";
    before_ = bytes.substr(0, bytes.find("<SALIDAS>"));
    after_ = bytes.substr(bytes.rfind(end_tag) + end_tag.size());
  }
  std::filesystem::path document() const { return dir_ / "colegio.xml"; }
  // The sample's bytes before its SALIDAS, and from its end on.
  const std::string& before() const { return before_; }
  const std::string& after() const { return after_; }
  std::filesystem::path tables() const { return dir_ / "VTEMP"; }
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  tvb::fuzz::ScratchDir dir_;
  std::string before_, after_;
};

std::size_t CountFiles(const std::filesystem::path& dir) {
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
  return files;
}

// The files in view in the table directory: not the folder where the export
// keeps the set it replaced.
std::size_t CountTableFiles(const std::filesystem::path& dir) {
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_directory()) ++files;
  }
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const ExportedSample sample;
  const auto result = tvb::ResultPathFor(sample.document());
  const auto page = tvb::PagePathFor(result);
  const auto record = tvb::SlotsRecordPathFor(result);
  std::filesystem::remove(result);
  std::filesystem::remove(page);
  std::filesystem::remove(record);
  tvb::fuzz::WriteBytes(sample.tables() / "SOLUC.DBF",
                        std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const tvb::ImportReport report =
        tvb::ImportarDocumento(tvb::RealFileSystem(), sample.document(), sample.tables());
    if (report.result != result) tvb::fuzz::Broken("the result file is not where expected");
    if (report.page != page || !std::filesystem::exists(page)) {
      tvb::fuzz::Broken("the timetables page is not beside the result");
    }
    if (!std::filesystem::exists(record)) tvb::fuzz::Broken("no record beside the result");
  } catch (const tvb::Error&) {
    // Neither a result, nor a page, nor a record.
    if (CountFiles(sample.path()) != 2) tvb::fuzz::Broken("a failed import left a file");
  }
  if (std::filesystem::exists(result)) {
    try {
      (void)tvb::xml::Document::Load(tvb::RealFileSystem(), result);
    } catch (const tvb::Error& error) {
      tvb::fuzz::Broken(error.what());
    }
    const std::string written = tvb::fuzz::ReadBytes(result);
    if (!written.starts_with(sample.before()) || !written.ends_with(sample.after())) {
      tvb::fuzz::Broken("the result is not the sample's own bytes outside SALIDAS");
    }
  }
  if (CountTableFiles(sample.tables()) != 8) tvb::fuzz::Broken("the import changed the tables");
  return 0;
}
