// The window TMForm drawn with plain Win32 (Windows): a fixed dialog-style
// window whose client area holds the panels and labels of app/window_layout.h,
// painted double-buffered, and the three owner-drawn buttons, all at the scale
// of the screen the window is on (app/win32_dpi.h); the dialogs of
// app/win32_dialogs.h; the embedding of app/win32_embedding.h. It draws and
// reports; what clicks, the first showing and the closing do is decided by the
// form it is connected to (app/MainForm.h).
#pragma once

#include <windows.h>

#include <optional>

#include "app/main_form_view.h"
#include "app/win32_dialogs.h"
#include "app/win32_embedding.h"
#include "app/win32_page_opener.h"
#include "app/win32_paint.h"
#include "app/window_layout.h"

namespace tvb::app {

// The control identifiers of the buttons.
inline constexpr int kBExportarId = 101;
inline constexpr int kBImportarId = 102;
inline constexpr int kBCloseId = 103;
// The control identifier of a button of the window's layout.
int ControlId(layout::ButtonId id);

class Win32MainWindow final : public MainFormView {
 public:
  // Creates the window, hidden, in the middle of the screen. Throws Error when
  // Windows refuses.
  explicit Win32MainWindow(HINSTANCE instance);
  Win32MainWindow(const Win32MainWindow&) = delete;
  Win32MainWindow& operator=(const Win32MainWindow&) = delete;
  ~Win32MainWindow() override;

  HWND handle() const { return window_; }
  // Shows the window; its first showing is reported from the message loop.
  void Show(int show_command);
  // Runs the message loop until the window has closed; the program's exit code.
  int RunMessageLoop();

  void Connect(TMForm* form) override { form_ = form; }
  void Embed(std::uintptr_t parent) override;
  std::optional<Path> PickFile(const FileDialogRules& rules) override {
    return Win32Dialogs::PickFile(Owner(), rules);
  }
  void ShowMessage(const RunMessage& message) override {
    Win32Dialogs::ShowMessage(Owner(), message, opener_);
  }
  void ShowError(const std::string& text) override { Win32Dialogs::ShowError(Owner(), text); }
  void SetBusy(bool busy) override;
  void Close() override { CloseWindow(); }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateButtons();
  void ApplyScale(int dpi);
  void ScaleChanged(int dpi, const RECT* suggested);
  void Paint();
  void Command(int id);
  void FollowParent();
  void CloseWindow();
  void Destroyed();
  HWND Owner() const { return destroying_ ? nullptr : window_; }
  template <typename Call>
  void Report(Call call);

  HINSTANCE instance_;
  ShellPageOpener opener_;           // "Ver horarios"
  FontSet fonts_{layout::kBaseDpi};  // at the window's scale once it is made
  HWND window_ = nullptr;
  TMForm* form_ = nullptr;
  std::optional<Embedding> embedding_;
  HWND focused_ = nullptr;  // the button that had the focus when the window lost it
  HCURSOR cursor_before_busy_ = nullptr;
  bool busy_ = false;
  bool shown_ = false;
  bool closing_ = false;     // the form has heard of the closing
  bool destroying_ = false;  // the window is going
  bool ending_ = false;      // the view itself is going: no more reports
};

}  // namespace tvb::app
