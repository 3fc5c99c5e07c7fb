// The button "Ver horarios" of the box that ends an import (app/run_message.h):
// the timetables page the import wrote, opened in the person's default browser
// by the system's opener. One opener per platform: the shell's on Windows and
// under Wine (app/win32_page_opener.h), the desktop's on Linux
// (app/qt_page_opener.h); tests put a fake in its place, so that no browser
// starts.
#pragma once

#include <optional>
#include <string>

#include "files/file_system.h"

namespace tvb::app {

class PageOpener {
 public:
  virtual ~PageOpener() = default;

  // Hands `page` to the system's opener: nothing when the system took it, else
  // the cause in Spanish ("no hay ningún programa para abrir páginas web").
  virtual std::optional<std::string> Open(const Path& page) = 0;
};

// What "Ver horarios" does, whichever view shows the button: `page` opened with
// `opener`. Nothing when it opened; else the text for the error box, which
// names the file and tells the person to open it by hand. A page that is no
// longer there is not handed to the opener.
std::optional<std::string> ShowTimetables(PageOpener& opener, const Path& page);

}  // namespace tvb::app
