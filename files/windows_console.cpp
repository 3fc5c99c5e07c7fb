#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "files/console.h"

namespace tvb {

// The console's output code page; its input and the pipes are left alone.
void UseUtf8Console() { SetConsoleOutputCP(CP_UTF8); }

}  // namespace tvb
