// The files that a test of the window works on, whichever view it drives: a
// program directory (where Vestrano.ini goes), an empty table directory and two
// documents, one that exports (horario.xml) and one that does not load
// (roto.xml); and the person's answers to the file dialog. Each test's Scene
// adds its stand-in for the view.
#pragma once

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_dialog.h"
#include "app/page_opener.h"
#include "files/path_text.h"
#include "tables/table_set.h"
#include "tests/support/temp_dir.h"

namespace tvb::testing {

// The person at the file dialog, whichever view shows it: each dialog is
// answered with the next answer, a cancel when none is left.
struct PersonAtTheDialog {
  std::deque<std::optional<Path>> answers;
  std::function<void()> while_open;  // what happens while a dialog is open
  int dialogs_opened = 0;

  std::optional<Path> Answer() {
    ++dialogs_opened;
    if (while_open) while_open();
    if (answers.empty()) return std::nullopt;
    std::optional<Path> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
};

// The system's opener of the timetables page, played by the test so that no
// browser starts: it keeps each page it is handed, from whichever thread, and
// refuses with kRefusal while `refuse` is set.
class PageOpenerStandIn final : public app::PageOpener {
 public:
  static constexpr const char* kRefusal = "no hay ningún programa asociado a las páginas web";

  std::atomic<bool> refuse = false;

  std::optional<std::string> Open(const Path& page) override {
    const std::lock_guard lock(mutex_);
    opened_.push_back(page);
    if (refuse) return kRefusal;
    return std::nullopt;
  }
  std::vector<Path> opened() const {
    const std::lock_guard lock(mutex_);
    return opened_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Path> opened_;
};

// The rules of the "Guardar informe" dialog as the form gives them to a view,
// offering the report in `folder`.
inline app::FileDialogRules SaveReportRules(const Path& folder) {
  return {.purpose = app::FileDialogRules::Purpose::kSave,
          .title = "Guardar informe",
          .filter = "Texto (*.txt)",
          .extension = "txt",
          .folder = folder,
          .offered = PathFromUtf8("Informe de exportación.txt")};
}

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

  // What the person answers the next file dialogs with, one name each: ""
  // cancels the dialog; any other name is a file of the scene.
  void Answer(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      if (name.empty()) {
        person.answers.emplace_back();
      } else {
        person.answers.emplace_back(dir.path() / PathFromUtf8(name));
      }
    }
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
  PersonAtTheDialog person;
};

}  // namespace tvb::testing
