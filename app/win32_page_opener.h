// The timetables page opened by the shell (Windows, and Wine, whose shell hands
// it to the desktop's browser): ShellExecuteW with the verb "open" on the
// page's wide path, as a double click in the Explorer opens it.
#pragma once

#include "app/page_opener.h"

namespace tvb::app {

class ShellPageOpener final : public PageOpener {
 public:
  std::optional<std::string> Open(const Path& page) override;
};

}  // namespace tvb::app
