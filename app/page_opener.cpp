/*
 * Opens the imported timetables page through the opener, and turns either kind of failure into an
 * error-box text.
 */
#include "app/page_opener.h"

#include "text/error.h"

namespace tvb::app {

std::optional<std::string> ShowTimetables(PageOpener& opener, const Path& page) {
  const std::string what = "No se pudo abrir la página de horarios " + ShowPath(page);
  // A missing page never reaches the opener; it gets its own cause and advice.
  if (!RealFileSystem().Exists(page)) {
    return Error(what + ": ya no existe; se ha borrado o movido después de la importación.",
                 "Vuelva a importar para escribirla de nuevo.")
        .what();
  }
  const std::optional<std::string> cause = opener.Open(page);
  // No cause means the system took the page, so nothing is reported.
  if (!cause) return std::nullopt;
  return Error(what + " en el navegador: " + *cause + ".",
               "Ábrala a mano: haga doble clic en el archivo, o arrástrelo a la ventana del "
               "navegador.")
      .what();
}

}  // namespace tvb::app
