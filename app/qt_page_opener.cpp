#include "app/qt_page_opener.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/qt_path.h"

namespace tvb::app {

// Qt tells no cause: only whether the desktop took the address.
std::optional<std::string> DesktopPageOpener::Open(const Path& page) {
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(page)))) return std::nullopt;
  return "el escritorio no tiene ningún programa para abrir páginas web";
}

}  // namespace tvb::app
