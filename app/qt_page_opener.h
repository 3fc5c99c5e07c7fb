// The timetables page opened by the desktop's opener (Linux): Qt hands a local
// file's address to the desktop, which starts the person's default browser.
#pragma once

#include "app/page_opener.h"

namespace tvb::app {

class DesktopPageOpener final : public PageOpener {
 public:
  std::optional<std::string> Open(const Path& page) override;
};

}  // namespace tvb::app
