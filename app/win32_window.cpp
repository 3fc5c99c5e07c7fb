#include "app/win32_window.h"

#include "app/MainForm.h"
#include "app/win32_dpi.h"
#include "app/win32_text.h"
#include "app/window_layout.h"
#include "text/error.h"

namespace tvb::app {
namespace {

constexpr wchar_t kWindowClass[] = L"TMForm";
// Posted as the window is first shown: the form hears of it from the loop.
constexpr UINT kFirstShown = WM_APP + 1;
// Checks the parent window of an embedded window.
constexpr UINT_PTR kParentTimer = 1;
constexpr UINT kParentCheckMilliseconds = 100;

// A dialog-style window: caption and close box, fixed size.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle =
    WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

const layout::Button* ButtonWithId(int id) {
  for (const layout::Button& button : layout::kButtons) {
    if (ControlId(button.id) == id) return &button;
  }
  return nullptr;
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW kind{};
  kind.cbSize = sizeof(kind);
  kind.lpfnWndProc = procedure;
  kind.hInstance = instance;
  kind.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  kind.lpszClassName = kWindowClass;
  if (RegisterClassExW(&kind) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw Error("No se pudo registrar la clase de la ventana (error " +
                std::to_string(GetLastError()) + ")");
  }
}

// The client area at `dpi`.
SIZE ClientSize(int dpi) {
  return {layout::ScaledLength(layout::kClientWidth, dpi),
          layout::ScaledLength(layout::kClientHeight, dpi)};
}

// The window's outer rectangle around the client area at `dpi`, in the middle
// of the screen.
RECT CentredFrame(int dpi) {
  const SIZE client = ClientSize(dpi);
  const RECT frame = FrameAround({0, 0, client.cx, client.cy}, kStyle, kExStyle, dpi);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  return {left, top, left + width, top + height};
}

}  // namespace

Win32MainWindow::Win32MainWindow(HINSTANCE instance) : instance_(instance) {
  RegisterWindowClass(instance_, Procedure);
  // Made first, then laid out at the scale of the screen it is on.
  CreateWindowExW(kExStyle, kWindowClass, WideFromUtf8(layout::kCaption).c_str(), kStyle, 0, 0, 0,
                  0, nullptr, nullptr, instance_, this);
  if (window_ == nullptr) {
    throw Error("No se pudo crear la ventana (error " + std::to_string(GetLastError()) + ")");
  }
  CreateButtons();
  const int dpi = WindowDpi(window_);
  ApplyScale(dpi);
  const RECT frame = CentredFrame(dpi);
  SetWindowPos(window_, nullptr, frame.left, frame.top, frame.right - frame.left,
               frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

Win32MainWindow::~Win32MainWindow() {
  ending_ = true;
  form_ = nullptr;
  if (window_ != nullptr) DestroyWindow(window_);
}

void Win32MainWindow::CreateButtons() {
  // In tab order, so that the Tab key walks them so; placed by ApplyScale.
  for (const layout::Button& button : layout::kButtons) {
    CreateWindowExW(0, L"BUTTON", WideFromUtf8(button.text).c_str(),
                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 0, 0, 0, window_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(button.id))), instance_,
                    nullptr);
  }
}

// Fonts and buttons at `dpi`; the caller sizes the window.
void Win32MainWindow::ApplyScale(int dpi) {
  fonts_ = FontSet(dpi);
  for (const layout::Button& button : layout::kButtons) {
    const layout::Rect r = layout::Scaled(layout::InWindow(button.panel, button.rect), dpi);
    const HWND control = GetDlgItem(window_, ControlId(button.id));
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.For(layout::kWindowFont)),
                 FALSE);
    MoveWindow(control, r.left, r.top, r.width, r.height, FALSE);
  }
  InvalidateRect(window_, nullptr, TRUE);
}

// The window is now on a screen of another scale: laid out again, in the
// rectangle Windows suggests, or over the middle of the parent it is embedded in.
void Win32MainWindow::ScaleChanged(int dpi, const RECT* suggested) {
  if (dpi == fonts_.dpi()) return;
  ApplyScale(dpi);
  if (embedding_) {
    embedding_->FollowParent();
  } else if (suggested != nullptr) {
    SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Win32MainWindow::Show(int show_command) {
  ShowWindow(window_, show_command);
  UpdateWindow(window_);
}

int Win32MainWindow::RunMessageLoop() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The dialog manager's keys: Tab between the buttons, Alt+S for "&Salir".
    if (window_ != nullptr && IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

void Win32MainWindow::Embed(std::uintptr_t parent) {
  embedding_.emplace(window_, parent, RunningUnderWine());
  SetTimer(window_, kParentTimer, kParentCheckMilliseconds, nullptr);
}

void Win32MainWindow::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    cursor_before_busy_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  } else {
    SetCursor(cursor_before_busy_ != nullptr ? cursor_before_busy_
                                             : LoadCursorW(nullptr, IDC_ARROW));
  }
}

LRESULT CALLBACK Win32MainWindow::Procedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<Win32MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return self->Handle(message, wparam, lparam);
}

LRESULT Win32MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painting covers the whole client area
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (const layout::Button* button = ButtonWithId(static_cast<int>(item.CtlID))) {
        PaintButton(item, *button, fonts_);
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED) Command(LOWORD(wparam));
      return 0;
    case DM_GETDEFID:
      // Return clicks the button that has the focus.
      if (ButtonWithId(GetDlgCtrlID(GetFocus())) != nullptr && IsChild(window_, GetFocus())) {
        return MAKELRESULT(GetDlgCtrlID(GetFocus()), DC_HASDEFID);
      }
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE && IsChild(window_, GetFocus())) focused_ = GetFocus();
      break;
    case WM_SETFOCUS:
      // The focus goes on to a button: the one that had it, else the first in tab order.
      SetFocus(focused_ != nullptr && IsWindow(focused_)
                   ? focused_
                   : GetNextDlgTabItem(window_, nullptr, FALSE));
      return 0;
    case WM_SETCURSOR:
      if (!busy_) break;
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      return TRUE;
    case WM_SHOWWINDOW:
      if (wparam && !shown_) {
        shown_ = true;
        PostMessageW(window_, kFirstShown, 0, 0);
      }
      break;
    case kFirstShown:
      Report([this] { form_->FormShow(); });
      return 0;
    case WM_TIMER:
      if (wparam == kParentTimer) FollowParent();
      return 0;
    case WM_DPICHANGED:
      ScaleChanged(LOWORD(wparam), reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_DPICHANGED_AFTERPARENT:  // a child of a window that moved to another screen
      ScaleChanged(WindowDpi(window_), nullptr);
      return 0;
    case WM_CLOSE:
      CloseWindow();
      return 0;
    case WM_DESTROY:
      Destroyed();
      return 0;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void Win32MainWindow::Paint() {
  const Painting painting(window_);
  const SIZE size = ClientSize(fonts_.dpi());
  const MemoryDc buffer(painting.dc());
  const GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(painting.dc(), size.cx, size.cy));
  const Selection selected(buffer.get(), bitmap.get());
  PaintClient(buffer.get(), fonts_);
  BitBlt(painting.dc(), 0, 0, size.cx, size.cy, buffer.get(), 0, 0, SRCCOPY);
}

void Win32MainWindow::Command(int id) {
  switch (id) {
    case kBExportarId:
      Report([this] { form_->BExportarClick(); });
      break;
    case kBImportarId:
      Report([this] { form_->BImportarClick(); });
      break;
    case kBCloseId:
      CloseWindow();
      break;
  }
}

// Under Wine the popup follows the parent; a parent that is gone closes the window.
void Win32MainWindow::FollowParent() {
  if (embedding_ && !embedding_->FollowParent()) CloseWindow();
}

// The form hears of the closing while the window still stands, so that an error
// box it shows has an owner; then the window goes.
void Win32MainWindow::CloseWindow() {
  if (window_ == nullptr || destroying_) return;
  if (!closing_) {
    closing_ = true;
    KillTimer(window_, kParentTimer);
    Report([this] { form_->FormClose(); });
  }
  if (window_ != nullptr) DestroyWindow(window_);
}

// Destroyed without CloseWindow: with the parent it was a child of.
void Win32MainWindow::Destroyed() {
  destroying_ = true;
  if (!closing_) {
    closing_ = true;
    KillTimer(window_, kParentTimer);
    Report([this] { form_->FormClose(); });
  }
  if (!ending_) PostQuitMessage(0);
}

// Passes an event on to the form, if one is connected. Nothing may leave a
// window procedure by an exception: a failure is shown in the error box.
template <typename Call>
void Win32MainWindow::Report(Call call) {
  if (form_ == nullptr) return;
  try {
    call();
  } catch (const std::exception& error) {
    ShowError(error.what());
  }
}

int ControlId(layout::ButtonId id) {
  switch (id) {
    case layout::ButtonId::kBExportar:
      return kBExportarId;
    case layout::ButtonId::kBImportar:
      return kBImportarId;
    case layout::ButtonId::kBClose:
      break;
  }
  return kBCloseId;
}

}  // namespace tvb::app
