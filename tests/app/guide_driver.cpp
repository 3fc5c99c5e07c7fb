// Plays the person at the window TransVestranoBrivo.exe, one step per call,
// for the pictures of the school's guide (tools/guide_pictures.sh). Each step
// waits for what it needs, wakes the windows it shows so that they are painted
// afresh, and prints the part of the screen that shows them as
// "LEFT TOP WIDTH HEIGHT". A step that cannot be done says why on standard
// error and ends with status 1; bad usage ends with status 2.
//
// Usage: guide_driver STEP [ARGUMENT]
//   window          the window, once it is up
//   export          presses the export button; the window and the dialog
//                   "Archivo XML" over it
//   choose PATH     types PATH as the dialog's file name and presses "Abrir"
//   details TEXT    the window and the box showing TEXT, with its details opened
//   box TEXT        the box showing TEXT alone, the window moved out of its way
//   error           the error box alone, the window moved out of its way; the
//                   box's text on standard error
//   accept          presses "Aceptar" in the box that is up
//   close           closes the window
//
// Under Wine on a virtual display without a window manager, a window that
// lies wholly inside another window of its program is never shown painted;
// the boxes of the pictures therefore reach beyond the window (the opened
// details, the file dialog), or the window is moved away (the error box).
#include <windows.h>
// windows.h first.
#include <dlgs.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "files/wide_text.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTimeout = std::chrono::seconds(60);
constexpr std::wstring_view kMainCaption = L"Exportar e importar datos entre Vestrano y Brivo";
constexpr std::wstring_view kBoxCaption = L"TransVestranoBrivo";
constexpr std::wstring_view kDialogTitle = L"Archivo XML";
// The controls of the window and of its box of a completed run.
constexpr int kBExportarId = 101;
constexpr int kDetailsButtonId = 0x3E9;
constexpr int kDetailsFieldId = 0x3EA;

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The stored text of a window of another process, read without a message.
std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

BOOL CALLBACK Collect(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::vector<HWND> Descendants(HWND parent) {
  std::vector<HWND> windows;
  EnumChildWindows(parent, Collect, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

HWND MainWindow() {
  for (HWND window : TopLevelWindows()) {
    if (IsWindowVisible(window) && TextOf(window).starts_with(kMainCaption)) return window;
  }
  return nullptr;
}

bool IsDialog(HWND window) { return IsWindowVisible(window) && ClassOf(window) == L"#32770"; }

HWND DialogTitled(std::wstring_view title) {
  for (HWND window : TopLevelWindows()) {
    if (IsDialog(window) && TextOf(window) == title) return window;
  }
  return nullptr;
}

// The box of the tool that shows `text`.
HWND BoxShowing(std::wstring_view text) {
  for (HWND window : TopLevelWindows()) {
    if (!IsDialog(window) || TextOf(window) != kBoxCaption) continue;
    for (HWND control : Descendants(window)) {
      if (ClassOf(control) == L"Static" && TextOf(control) == text) return window;
    }
  }
  return nullptr;
}

// The text of a box: its static controls that hold text.
std::wstring BoxText(HWND box) {
  std::wstring text;
  for (HWND control : Descendants(box)) {
    if (ClassOf(control) == L"Static" && !TextOf(control).empty()) text += TextOf(control);
  }
  return text;
}

template <typename Find>
HWND WaitFor(Find find) {
  const auto deadline = Clock::now() + kTimeout;
  for (;;) {
    if (const HWND found = find()) return found;
    if (Clock::now() >= deadline) return nullptr;
    Sleep(100);
  }
}

template <typename Done>
bool WaitUntil(Done done) {
  const auto deadline = Clock::now() + kTimeout;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    Sleep(100);
  }
  return true;
}

void Click(HWND window, int id) {
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

// Paints `window` and its controls again: a window that came up while nothing
// else changed on the virtual screen may not have been painted yet.
void Wake(HWND window) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Wakes `windows` and prints the smallest rectangle that holds them all.
int Show(const std::vector<HWND>& windows) {
  RECT all{};
  for (HWND window : windows) {
    if (window == nullptr) continue;
    Wake(window);
    RECT r{};
    GetWindowRect(window, &r);
    UnionRect(&all, &all, &r);
  }
  std::printf("%ld %ld %ld %ld\n", all.left, all.top, all.right - all.left, all.bottom - all.top);
  return 0;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "guide_driver: %s\n", why.c_str());
  return 1;
}

// The file-name field of the file dialog: the Edit inside the ComboBoxEx32 of
// id cmb13, or the Edit edt1 of older dialogs.
HWND FileNameField(HWND dialog) {
  for (HWND control : Descendants(dialog)) {
    if (GetDlgCtrlID(control) != cmb13) continue;
    if (ClassOf(control) == L"Edit") return control;
    for (HWND inner : Descendants(control)) {
      if (ClassOf(inner) == L"Edit") return inner;
    }
  }
  for (HWND control : Descendants(dialog)) {
    if (GetDlgCtrlID(control) == edt1 && ClassOf(control) == L"Edit") return control;
  }
  return nullptr;
}

int ShowWindowStep() {
  const HWND main = WaitFor(MainWindow);
  if (main == nullptr) return Fail("the window did not come up");
  Sleep(500);  // its first painting
  return Show({main});
}

int ExportStep() {
  const HWND main = WaitFor(MainWindow);
  if (main == nullptr) return Fail("the window did not come up");
  Click(main, kBExportarId);
  const HWND dialog = WaitFor([] { return DialogTitled(kDialogTitle); });
  if (dialog == nullptr) return Fail("no dialog \"Archivo XML\"");
  Sleep(1000);  // the dialog fills its list of files
  return Show({main, dialog});
}

int ChooseStep(const std::wstring& path) {
  const HWND dialog = WaitFor([] { return DialogTitled(kDialogTitle); });
  if (dialog == nullptr) return Fail("no dialog \"Archivo XML\"");
  const HWND field = FileNameField(dialog);
  if (field == nullptr) return Fail("the dialog has no file-name field");
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()),
                           SMTO_ABORTIFHUNG, 10000, &result)) {
    return Fail("the file name could not be typed");
  }
  Click(dialog, IDOK);
  if (!WaitUntil([dialog] { return !IsWindow(dialog) || !IsWindowVisible(dialog); })) {
    return Fail("the dialog did not take the file");
  }
  return 0;
}

int DetailsStep(const std::wstring& text) {
  const HWND box = WaitFor([&text] { return BoxShowing(text); });
  if (box == nullptr) return Fail("no box \"" + tvb::Utf8FromWide(text) + "\"");
  const HWND field = GetDlgItem(box, kDetailsFieldId);
  if (field == nullptr) return Fail("the box offers no details");
  Click(box, kDetailsButtonId);
  if (!WaitUntil([field] { return IsWindowVisible(field) != FALSE; })) {
    return Fail("the details did not open");
  }
  Sleep(500);
  return Show({MainWindow(), box});
}

int BoxStep(const std::wstring& text) {
  const HWND box = WaitFor([&text] { return BoxShowing(text); });
  if (box == nullptr) return Fail("no box \"" + tvb::Utf8FromWide(text) + "\"");
  if (const HWND main = MainWindow()) {
    SetWindowPos(main, nullptr, -10000, -10000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Sleep(500);
  return Show({box});
}

int ErrorStep() {
  const HWND box = WaitFor([] { return DialogTitled(kBoxCaption); });
  if (box == nullptr) return Fail("no error box");
  std::fprintf(stderr, "%s\n", tvb::Utf8FromWide(BoxText(box)).c_str());
  if (const HWND main = MainWindow()) {
    SetWindowPos(main, nullptr, -10000, -10000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Sleep(500);
  return Show({box});
}

int AcceptStep() {
  const HWND box = WaitFor([] { return DialogTitled(kBoxCaption); });
  if (box == nullptr) return Fail("no box to accept");
  Click(box, IDOK);
  if (!WaitUntil([box] { return !IsWindow(box); })) return Fail("the box did not close");
  return 0;
}

int CloseStep() {
  const HWND main = WaitFor(MainWindow);
  if (main == nullptr) return Fail("the window is not up");
  PostMessageW(main, WM_CLOSE, 0, 0);
  if (!WaitUntil([main] { return !IsWindow(main); })) return Fail("the window did not close");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring step = argc > 1 ? argv[1] : L"";
  const std::wstring argument = argc > 2 ? argv[2] : L"";
  if (argc == 2 && step == L"window") return ShowWindowStep();
  if (argc == 2 && step == L"export") return ExportStep();
  if (argc == 3 && step == L"choose") return ChooseStep(argument);
  if (argc == 3 && step == L"details") return DetailsStep(argument);
  if (argc == 3 && step == L"box") return BoxStep(argument);
  if (argc == 2 && step == L"error") return ErrorStep();
  if (argc == 2 && step == L"accept") return AcceptStep();
  if (argc == 2 && step == L"close") return CloseStep();
  std::fprintf(
      stderr,
      "usage: guide_driver window | export | choose PATH | details TEXT | box TEXT | error | "
      "accept | close\n");
  return 2;
}
