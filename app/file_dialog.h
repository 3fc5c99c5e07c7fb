// The rules of a standard file dialog, as the window's logic (app/MainForm.h)
// gives them to a view: the view shows its toolkit's dialog with them and
// returns the person's choice; what the dialog offers, and where, is the
// form's to decide.
#pragma once

#include <string>

#include "files/file_system.h"

namespace tvb::app {

struct FileDialogRules {
  enum class Purpose { kOpen, kSave };

  Purpose purpose = Purpose::kOpen;  // kSave asks before it replaces a file
  std::string title;                 // "Archivo XML"
  std::string filter;                // the one filter as shown: "*.xml", "Texto (*.txt)"
  std::string extension;             // "xml": the filter lists *.xml; added to a bare name
  Path folder;                       // where the dialog opens; empty: the system's choice
  Path offered;                      // the name offered (full path or bare name), or empty
};

}  // namespace tvb::app
