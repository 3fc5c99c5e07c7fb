// The console the command line writes to. The tool's messages are UTF-8; a
// Windows console shows them only when told so (its code page is otherwise the
// OEM one, where "Núñez" comes out garbled). Pipes and files get the bytes as they are.
#pragma once

namespace tvb {

// Makes the console show UTF-8 output; does nothing where that is the rule.
void UseUtf8Console();

}  // namespace tvb
