// The box that tells a completed run: its text, the one button "Aceptar" and,
// on request, the run's report. A button "Mostrar detalles" opens the report
// below the buttons, in a read-only field of several lines with scroll bars and
// a fixed-pitch font, whose text can be selected and copied; "Ocultar detalles"
// closes it again. The system's message box has no room for details, so this is
// a dialog of its own, of the message box's class "#32770", modal to its owner.
#pragma once

#include <windows.h>

#include <string>

namespace tvb::app {

// Control identifiers, for tests and for programs that answer the box.
inline constexpr int kBoxTextId = 0xFFFF;  // the text, as in the system's message box
inline constexpr int kDetailsButtonId = 0x3E9;
inline constexpr int kDetailsFieldId = 0x3EA;

// Shows `text` with `details` (UTF-8; lines ended by "\n") under `caption` until
// the person presses "Aceptar", Escape or the close box. False, with nothing
// shown, when the box cannot be made.
bool ShowDetailsBox(HWND owner, const wchar_t* caption, const std::string& text,
                    const std::string& details);

}  // namespace tvb::app
