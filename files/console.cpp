/*
 * Sets the Windows console's output code page to UTF-8; other platforms skip it.
 */
#include "files/console.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tvb {

void UseUtf8Console() {
#ifdef _WIN32
  SetConsoleOutputCP(CP_UTF8);
#endif
}

}  // namespace tvb
