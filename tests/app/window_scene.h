// The files that a test of the window works on, whichever view it drives: a
// program directory (where Vestrano.ini goes), an empty table directory and two
// documents, one that exports (horario.xml) and one that does not load
// (roto.xml). Each test's Scene adds its stand-ins for the view and the person.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/path_text.h"
#include "tables/table_set.h"
#include "tests/support/temp_dir.h"

namespace tvb::testing {

class WindowScene {
 public:
  WindowScene() {
    std::filesystem::create_directories(program_dir);
    std::filesystem::create_directories(tables);
    WriteFile(dir / "horario.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO><SALIDAS>"
              "<listasal seq=\"AULAS\"><listasal><salida dato=\"X_AULA\">1</salida>"
              "<salida dato=\"NOMBRE\">Aula 1</salida><salida dato=\"ABREV\">A1</salida>"
              "</listasal></listasal></SALIDAS></SERVICIO>\n");
    WriteFile(dir / "roto.xml", "<SERVICIO><SALIDAS>");
  }

  // What the person answers the file dialog with: "" cancels it; any other name
  // is a file of the scene.
  std::optional<Path> Picked(std::string_view name) const {
    if (name.empty()) return std::nullopt;
    return dir.path() / PathFromUtf8(std::string(name));
  }

  // Vestrano.ini beside the program, if it was written.
  std::optional<std::string> Ini() const {
    const Path ini = program_dir / "Vestrano.ini";
    if (!std::filesystem::exists(ini)) return std::nullopt;
    return ReadFile(ini);
  }

  // Whether an export has written its tables.
  bool Exported() const {
    for (const TableDef* table : tables::kExportTables) {
      if (!std::filesystem::exists(this->tables / DataFileName(table->name))) return false;
    }
    return true;
  }

  TempDir dir;
  Path program_dir = dir / "bin";
  Path tables = dir / "VTEMP";
};

}  // namespace tvb::testing
