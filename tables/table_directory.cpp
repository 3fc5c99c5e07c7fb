/*
 * Finds where the tables are kept from the environment: VTEMP_DIR when set and not empty,
 * otherwise a fixed folder on Windows, or elsewhere drive_c/VTEMP inside the Wine prefix. Also
 * gives the file dialog's starting folder and the error for a missing directory.
 */
#include "tables/table_directory.h"

#include <optional>
#include <string>

#include "files/environment.h"
#include "files/path_text.h"

namespace tvb {
namespace {

// The value of environment variable `name` where it is set and not empty.
std::optional<Path> PathFromEnvironment(std::string_view name) {
  const std::optional<std::string> value = EnvironmentVariable(name);
  // An empty value counts as unset, so VTEMP_DIR= falls through to the default.
  if (!value || value->empty()) return std::nullopt;
  return PathFromUtf8(*value);
}

}  // namespace

Path DefaultTableDirectory() {
  if (std::optional<Path> dir = PathFromEnvironment("VTEMP_DIR")) return *dir;
#ifdef _WIN32
  return PathFromUtf8("C:\\VTEMP");
#else
  if (std::optional<Path> prefix = PathFromEnvironment("WINEPREFIX")) {
    return *prefix / "drive_c" / "VTEMP";
  }
  const std::optional<std::string> home = EnvironmentVariable("HOME");
  // With HOME unset, the path is taken relative to the current directory.
  return PathFromUtf8(home.value_or(".")) / ".wine" / "drive_c" / "VTEMP";
#endif
}

Path DialogStartDirectory(const Path& tables) { return tables / "brivo"; }

Error NoTableDirectory(const Path& tables) {
  return Error("No existe la carpeta de tablas " + ShowPath(tables) + ".",
               "Es la carpeta donde Vestrano guarda sus tablas (normalmente C:\\VTEMP): "
               "compruebe que el disco donde está sigue conectado; si la carpeta es otra, avise "
               "al responsable de informática.");
}

}  // namespace tvb
