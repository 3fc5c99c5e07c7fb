#include "files/console.h"

namespace tvb {

// A POSIX terminal shows UTF-8 as it is.
void UseUtf8Console() {}

}  // namespace tvb
