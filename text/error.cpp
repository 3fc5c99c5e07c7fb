#include "text/error.h"

namespace tvb {

std::string InternalErrorMessage(const std::string& detail, const std::string& tables) {
  return "Error interno: " + detail +
         "\nNo se ha cambiado nada. Envíe TRANSVB.LOG, de la carpeta " + tables +
         ", a quien le dé soporte.";
}

}  // namespace tvb
