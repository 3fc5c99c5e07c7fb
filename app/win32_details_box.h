// The box that tells how a run ended (app/run_message.h): the information or
// warning icon, the system's own text on its first line and the tool's note on
// a line of its own below it, and the one answering button "Aceptar". Where the
// run left a report, a button "Mostrar detalles" opens it below the buttons, in
// a read-only field of several lines with scroll bars and a fixed-pitch font,
// whose text can be selected and copied ("Ocultar detalles" closes it again),
// and a button "Guardar informe…" keeps it in a file: the standard save dialog,
// then the message's save_report; an error of that is shown in the error box
// and the box stays. Where the run wrote a timetables page, a button
// "Ver horarios" opens it with the page opener (app/page_opener.h); a failure
// of that is shown in the error box, and the box stays. Everything is laid out
// and drawn at the scale of the screen the box is on. The system's message box
// has room for none of this, so this is a dialog of its own, of the message
// box's class "#32770", modal to its owner.
#pragma once

#include <windows.h>

#include "app/page_opener.h"
#include "app/run_message.h"

namespace tvb::app {

// Control identifiers, for tests and for programs that answer the box.
inline constexpr int kBoxIconId = 0x14;    // the icon, as in the system's message box
inline constexpr int kBoxTextId = 0xFFFF;  // the text, as in the system's message box
inline constexpr int kBoxNoteId = 0x3EB;
inline constexpr int kDetailsButtonId = 0x3E9;
inline constexpr int kDetailsFieldId = 0x3EA;
inline constexpr int kSaveButtonId = 0x3EC;
inline constexpr int kPageButtonId = 0x3ED;

// Shows `message` under `caption` until the person presses "Aceptar", Escape
// or the close box; "Ver horarios" opens the page with `opener`. False, with
// nothing shown, when the box cannot be made.
bool ShowRunBox(HWND owner, const wchar_t* caption, const RunMessage& message, PageOpener& opener);

}  // namespace tvb::app
