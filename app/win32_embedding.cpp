#include "app/win32_embedding.h"

#include <algorithm>

#include "app/main_form_view.h"
#include "app/win32_dpi.h"
#include "app/window_layout.h"

namespace tvb::app {
namespace {

constexpr LONG_PTR kFrameStyles = WS_POPUP | WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                  WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_BORDER | WS_DLGFRAME;
constexpr LONG_PTR kFrameExStyles =
    WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_APPWINDOW;

void SetStyle(HWND window, LONG_PTR style) {
  SetWindowLongPtrW(window, GWL_STYLE,
                    (GetWindowLongPtrW(window, GWL_STYLE) & ~kFrameStyles) | style);
  SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) & ~kFrameExStyles);
}

// Where a window of `size` puts its top-left corner in the middle of `area`,
// never above or left of it.
POINT CentredIn(const RECT& area, SIZE size) {
  const int free_width = area.right - area.left - size.cx;
  const int free_height = area.bottom - area.top - size.cy;
  return {area.left + std::max(free_width / 2, 0), area.top + std::max(free_height / 2, 0)};
}

}  // namespace

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

HWND WindowOfHandle(std::uintptr_t handle) {
  const auto pattern = static_cast<std::int32_t>(static_cast<std::uint32_t>(handle));
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(pattern));
}

Embedding::Embedding(HWND window, std::uintptr_t parent, bool popup)
    : window_(window), parent_(WindowOfHandle(parent)), popup_(popup) {
  if (parent > UINT32_MAX || !IsWindow(parent_) || parent_ == window_) {
    throw NoSuchWindowError(parent);
  }
  if (popup_) {
    SetStyle(window_, WS_POPUP);
    SetWindowLongPtrW(window_, GWLP_HWNDPARENT,
                      reinterpret_cast<LONG_PTR>(GetAncestor(parent_, GA_ROOT)));
  } else {
    SetStyle(window_, WS_CHILD);
    // Windows refuses a child whose scale awareness differs from its parent's
    // (the timetabling program knows nothing of monitors' scales): the window
    // then lies over the parent as an owned popup, as under Wine.
    if (SetParent(window_, parent_) == nullptr) {
      popup_ = true;
      SetStyle(window_, WS_POPUP);
      SetWindowLongPtrW(window_, GWLP_HWNDPARENT,
                        reinterpret_cast<LONG_PTR>(GetAncestor(parent_, GA_ROOT)));
    }
  }
  Place();
}

bool Embedding::FollowParent() {
  if (!IsWindow(parent_)) return false;
  Place();
  return true;
}

void Embedding::Place() {
  RECT area{};
  GetClientRect(parent_, &area);
  // A popup lies over the parent's client area, in screen coordinates.
  if (popup_) MapWindowPoints(parent_, nullptr, reinterpret_cast<POINT*>(&area), 2);
  // Borderless, the window is its client area, at its own scale.
  const int dpi = WindowDpi(window_);
  const SIZE size{layout::ScaledLength(layout::kClientWidth, dpi),
                  layout::ScaledLength(layout::kClientHeight, dpi)};
  const POINT corner = CentredIn(area, size);
  RECT now{};
  GetWindowRect(window_, &now);
  if (!popup_) MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&now), 2);
  const bool placed = now.left == corner.x && now.top == corner.y &&
                      now.right - now.left == size.cx && now.bottom - now.top == size.cy;
  if (placed) return;
  SetWindowPos(window_, nullptr, corner.x, corner.y, size.cx, size.cy,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace tvb::app
