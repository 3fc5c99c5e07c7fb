// Placing the Win32 window inside a window of the timetabling program, which
// names it by its handle.
//
// On Windows the window becomes a borderless child of that window (SetParent),
// centred in its client area. Under Wine a child window of another process is
// placed but never drawn, so there the window becomes a borderless popup owned
// by the caller's top-level window, over the middle of the given window's client
// area. Either way the window follows the parent as it moves or changes size,
// and the parent is watched: once it is gone, the window closes as if closed by
// hand.
#pragma once

#include <windows.h>

#include <cstdint>

namespace tvb::app {

// True when the program runs under Wine (its ntdll exports wine_get_version).
bool RunningUnderWine();

// The window of a handle given as its 32-bit pattern. Handles are 32-bit values
// shared by 32-bit and 64-bit programs, widened by sign extension.
HWND WindowOfHandle(std::uintptr_t handle);

class Embedding {
 public:
  // Embeds `window` in the window `parent` names, as a child or, when `popup`
  // or when Windows refuses the child, as an owned popup. Throws Error (NoSuchWindowError),
  // changing nothing, when `parent` names no window.
  Embedding(HWND window, std::uintptr_t parent, bool popup);

  // Keeps the window in the middle of the parent as it moves or changes size;
  // false once the parent window is gone.
  bool FollowParent();

  bool popup() const { return popup_; }
  HWND parent() const { return parent_; }

 private:
  void Place();

  HWND window_;
  HWND parent_;
  bool popup_;
};

}  // namespace tvb::app
