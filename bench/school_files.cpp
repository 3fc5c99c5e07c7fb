/*
 * Lays out one synthetic school's files under a directory and builds them in dependency order: the
 * document first, then the export that turns it into tables, then a solved timetable drawn from
 * the codes in those tables.
 */
#include "bench/school_files.h"

#include <filesystem>

#include "bench/school_document.h"
#include "bench/solved_timetable.h"
#include "export/export_run.h"
#include "import/import_run.h"
#include "tables/table_set.h"

namespace tvb::bench {

SchoolFiles SchoolFiles::In(const Path& dir) {
  const Path document = dir / "colegio.xml";
  const Path table_dir = dir / "VTEMP";
  return {document, table_dir, table_dir / DataFileName(tables::kSoluc.name),
          ResultPathFor(document)};
}

SchoolFiles GenerateSchool(std::size_t k, const Path& dir) {
  FileSystem& fs = RealFileSystem();
  const SchoolFiles files = SchoolFiles::In(dir);
  std::filesystem::create_directories(files.tables);
  fs.Remove(files.result);
  WriteFileAtomically(fs, files.document, SchoolDocument(k));
  ExportarDocumento(fs, files.document, files.tables);
  const std::size_t slots = SchoolSize::AtScale(k).slots;
  // Seeded with k, so the same scale always yields the same timetable.
  WriteFileAtomically(fs, files.soluc, SolvedTimetable(fs, files.tables, slots, /*seed=*/k));
  return files;
}

}  // namespace tvb::bench
