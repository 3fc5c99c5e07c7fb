// The scale of the screen a window of the Win32 view is on. The program
// declares itself aware of each monitor's scale, so Windows draws nothing of its
// windows bigger for it: the view lays out and draws at the window's own pixels
// per inch, and again when the window moves to a screen of another scale
// (WM_DPICHANGED); lengths scale as layout::ScaledLength scales them. The calls
// that know a monitor's scale came with Windows 10; where they are missing, the
// screen's scale stands for every monitor.
#pragma once

#include <windows.h>

namespace tvb::app {

// The pixels per inch at which `window` is drawn: GetDpiForWindow, or the
// screen's where that is missing.
int WindowDpi(HWND window);

// GetSystemMetrics at `dpi`.
int MetricForDpi(int index, int dpi);

// The window rectangle around the client rectangle `client` of a window of
// `style` and `ex_style` at `dpi`.
RECT FrameAround(RECT client, DWORD style, DWORD ex_style, int dpi);

// The font of message boxes at `dpi`.
LOGFONTW MessageFontForDpi(int dpi);

// Keeps the dialog manager from scaling `dialog` and its controls on a change of
// scale by itself (as it does on Windows 10 since 1703): the dialog lays itself
// out at its scale, and would be scaled twice.
void LayOutDialogOurselves(HWND dialog);

// The pixels per inch of the screen, as programs unaware of monitors see it.
int ScreenDpi();

}  // namespace tvb::app
