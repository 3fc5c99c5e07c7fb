// A stand-in for the timetabling program, to test the launch protocol for real
// (under Wine here, on Windows as well). It opens a window holding a panel,
// starts the tool as the timetabling program does
// ("TransVestranoBrivo.exe exportar HEX", HEX the panel's handle), answers the
// tool's file dialog and message boxes through the Win32 API as a person
// would, and checks what the timetabling program relies on: the tool lies over
// the panel, ends by itself, and leaves its result code in Vestrano.ini beside
// its program file with every other byte of that file kept.
//
// Usage: stand_in_caller SCENARIO TOOL.exe TABLE_DIR DOCUMENT.xml
//   export   the document is chosen: "Proceso finalizado" with the rows of the
//            tables as its details and "Guardar informe…", the seven tables,
//            code 1
//   import   started with "importar" on a table directory that holds the
//            tables and SOLUC: "Proceso finalizado" with the slots as its
//            details, the result document beside the document, code 1
//   cancel   the dialog is cancelled: "No existe archivo" with a note that
//            names the way back to Vestrano, no tables, code -1
//   destroy  the caller's window is destroyed while the dialog is open: code 0
//   wait     the tool is started with a mode that starts no run and waits over
//            the panel; the caller's window is destroyed: code 0
// Export and import print the hand-back's times: from the dialog's OK to the
// box, and from "Aceptar" to the tool's end (measure_hand_back.sh).
// The tool runs with VTEMP_DIR set to TABLE_DIR, in that directory. Exit status
// 0 when every check passed, 1 otherwise (one line on standard error for each
// failed check), 2 for bad usage.
#include <windows.h>
// windows.h first.
#include <dlgs.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "files/wide_text.h"
#include "tables/table_set.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The first window of a fresh Wine prefix starts Wine's desktop process.
constexpr auto kStartTimeout = std::chrono::seconds(60);
constexpr auto kStepTimeout = std::chrono::seconds(30);
constexpr std::wstring_view kMainCaption = L"Exportar e importar datos entre Vestrano y Brivo";
constexpr std::wstring_view kDialogTitle = L"Archivo XML";
constexpr long kCentreTolerance = 2;  // pixels, for rounding
// The tables an export writes, and the first, which its report names first.
constexpr auto& kTables = tvb::tables::kExportTables;
const std::wstring kFirstTable = tvb::WideFromUtf8(kTables[0]->name);

std::string shown_path(const fs::path& path) {
  return tvb::Utf8FromWide(std::wstring_view(path.native()));
}

// Counts and reports failed checks, one line each on standard error.
class Checks {
 public:
  bool expect(bool ok, const std::string& failure) {
    if (!ok) {
      std::fprintf(stderr, "FAILED: %s\n", failure.c_str());
      ++failed_;
    }
    return ok;
  }
  int failed() const { return failed_; }

 private:
  int failed_ = 0;
};

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct WindowDestroyer {
  void operator()(HWND window) const { DestroyWindow(window); }
};
using Window = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

// --- Waiting ---------------------------------------------------------------

// Answers this thread's messages until `done` holds or the time is up. The
// tool sends messages to the window it embeds itself in, so the caller keeps
// its windows answering while it waits, as the timetabling program does.
template <class Done>
bool pump_until(Clock::duration timeout, Done done) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

template <class Find>
HWND wait_for(Clock::duration timeout, Find find) {
  HWND found = nullptr;
  pump_until(timeout, [&] { return (found = find()) != nullptr; });
  return found;
}

// --- Windows of another process ----------------------------------------------

std::wstring class_of(HWND window) {
  wchar_t name[256];
  const int size = GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return {name, static_cast<std::size_t>(size > 0 ? size : 0)};
}

// The caption or control text; for another process's window the stored text,
// read without sending it a message.
std::wstring text_of(HWND window) {
  wchar_t text[512];
  const int size = GetWindowTextW(window, text, static_cast<int>(std::size(text)));
  return {text, static_cast<std::size_t>(size > 0 ? size : 0)};
}

DWORD process_of(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

struct WindowList {
  DWORD process = 0;  // 0: windows of every process
  std::vector<HWND> windows;
};

BOOL CALLBACK collect_window(HWND window, LPARAM list_address) {
  auto& list = *reinterpret_cast<WindowList*>(list_address);
  if (list.process == 0 || process_of(window) == list.process) list.windows.push_back(window);
  return TRUE;
}

std::vector<HWND> top_level_windows(DWORD process) {
  WindowList list{process, {}};
  EnumWindows(collect_window, reinterpret_cast<LPARAM>(&list));
  return list.windows;
}

// Every window inside `parent`, at any depth.
std::vector<HWND> descendants(HWND parent, DWORD process = 0) {
  WindowList list{process, {}};
  EnumChildWindows(parent, collect_window, reinterpret_cast<LPARAM>(&list));
  return list.windows;
}

bool is_dialog(HWND window) { return IsWindowVisible(window) && class_of(window) == L"#32770"; }

HWND find_dialog(DWORD process, std::wstring_view title) {
  for (HWND window : top_level_windows(process))
    if (is_dialog(window) && text_of(window) == title) return window;
  return nullptr;
}

// A message box of the process showing `text`.
HWND find_message_box(DWORD process, std::wstring_view text) {
  for (HWND window : top_level_windows(process)) {
    if (!is_dialog(window)) continue;
    for (HWND control : descendants(window))
      if (class_of(control) == L"Static" && text_of(control) == text) return window;
  }
  return nullptr;
}

// The tool's main window: a window of its own on the panel (under Wine), or
// a child of the panel (on Windows).
HWND find_tool_window(DWORD process, HWND panel) {
  std::vector<HWND> candidates = top_level_windows(process);
  for (HWND child : descendants(panel, process)) candidates.push_back(child);
  for (HWND window : candidates)
    if (text_of(window).starts_with(kMainCaption)) return window;
  return nullptr;
}

std::vector<HWND> visible_buttons(HWND dialog) {
  std::vector<HWND> buttons;
  for (HWND control : descendants(dialog))
    if (class_of(control) == L"Button" && IsWindowVisible(control)) buttons.push_back(control);
  return buttons;
}

std::wstring without_accelerator(std::wstring text) {
  std::erase(text, L'&');
  return text;
}

// Clicks a button of a dialog as the dialog sees a click: WM_COMMAND from it.
// Posted, so that the caller never waits on the tool.
void click(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// --- The caller's window -------------------------------------------------------

constexpr wchar_t kWindowClass[] = L"StandInCallerWindow";

void register_window_class() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  window_class.lpszClassName = kWindowClass;
  RegisterClassExW(&window_class);
}

// The timetabling program's window and the panel that it hands to the tool.
struct CallerWindow {
  Window frame;
  HWND panel = nullptr;
};

CallerWindow open_caller_window() {
  register_window_class();
  CallerWindow caller;
  caller.frame.reset(CreateWindowExW(0, kWindowClass, L"Vestrano", WS_OVERLAPPEDWINDOW, 40, 30, 900,
                                     600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  if (!caller.frame) return caller;
  caller.panel =
      CreateWindowExW(WS_EX_CLIENTEDGE, kWindowClass, L"", WS_CHILD | WS_VISIBLE, 60, 80, 760, 420,
                      caller.frame.get(), nullptr, GetModuleHandleW(nullptr), nullptr);
  ShowWindow(caller.frame.get(), SW_SHOW);
  UpdateWindow(caller.frame.get());
  return caller;
}

std::wstring hex_handle(HWND window) {
  wchar_t digits[32];
  std::swprintf(digits, std::size(digits), L"%llX",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
  return digits;
}

// --- The tool's process ----------------------------------------------------------

// The tool started as the timetabling program starts it; a tool still running
// when this ends (a failed scenario) is ended with it.
class ToolProcess {
 public:
  ToolProcess(const fs::path& exe, std::wstring_view mode, HWND panel, const fs::path& directory) {
    std::wstring command =
        L"\"" + exe.wstring() + L"\" " + std::wstring(mode) + L" " + hex_handle(panel);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.c_str(), &startup, &info))
      return;
    CloseHandle(info.hThread);
    process_.reset(info.hProcess);
    id_ = info.dwProcessId;
  }
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;
  ~ToolProcess() {
    if (running()) {
      TerminateProcess(process_.get(), 1);
      WaitForSingleObject(process_.get(), 10000);
    }
  }

  bool started() const { return process_ != nullptr; }
  DWORD id() const { return id_; }
  bool running() const {
    return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
  }
  // Answers this thread's messages until the process has ended, woken by its
  // end; false when the time is up first.
  bool wait_for_end(Clock::duration timeout) const {
    if (!process_) return true;
    const auto deadline = Clock::now() + timeout;
    HANDLE process = process_.get();
    for (;;) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      if (!running()) return true;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      MsgWaitForMultipleObjects(1, &process, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    }
  }

 private:
  Handle process_;
  DWORD id_ = 0;
};

// --- Files -------------------------------------------------------------------------

// Vestrano.ini as the timetabling program keeps it: a comment, the same key in
// another section, keys around "Transformado", CRLF line ends, a last line
// without one. Only the value after "Transformado=" in [Transformadores] may
// change.
std::string vestrano_ini(std::string_view code) {
  std::string ini =
      "; Vestrano 2026\r\n"
      "[Vestrano]\r\n"
      "Transformado=7\r\n"
      "Idioma=es\r\n"
      "\r\n"
      "[Transformadores]\r\n"
      "Ruta=C:\\VTEMP\\\r\n"
      "Transformado=";
  ini += code;
  ini +=
      "\r\n"
      "Otro = 3 ; sin cambios\r\n"
      "\r\n"
      "[Final]\r\n"
      "Clave=valor";
  return ini;
}
constexpr std::string_view kSeededCode = "5";

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool write_bytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// Control characters shown, so that two inis can be compared on one line.
std::string shown(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

// The dBase tables in `directory`, whatever the letter case of their names.
std::vector<std::string> tables_in(const fs::path& directory) {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    const std::wstring name = entry.path().filename().wstring();
    if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".dbf") == 0)
      found.push_back(tvb::Utf8FromWide(name));
  }
  return found;
}

// --- Scenarios ------------------------------------------------------------------------

struct Setup {
  fs::path tool;
  fs::path table_dir;
  fs::path document;
  fs::path ini() const { return tool.parent_path() / L"Vestrano.ini"; }
  fs::path result() const {
    return document.parent_path() / (L"ResultadoTovira" + document.filename().wstring());
  }
};

// Where the tool's window lies, looked at whenever the scenario has a moment;
// the check passes once the window has been found over the panel.
class PlacementCheck {
 public:
  PlacementCheck(DWORD process, HWND panel) : process_(process), panel_(panel) {}

  void look(Checks& checks) {
    if (found_) return;
    HWND window = find_tool_window(process_, panel_);
    if (!window) return;
    found_ = true;
    RECT tool{}, panel{}, common{};
    GetWindowRect(window, &tool);
    GetWindowRect(panel_, &panel);
    const std::string where = "the tool's window " + shown_rect(tool);
    const std::string panel_at = " the panel " + shown_rect(panel);
    if (!checks.expect(IntersectRect(&common, &tool, &panel), where + " is not over" + panel_at))
      return;
    // Twice the distance between the centres, in whole pixels.
    const long dx = (tool.left + tool.right) - (panel.left + panel.right);
    const long dy = (tool.top + tool.bottom) - (panel.top + panel.bottom);
    checks.expect(std::labs(dx) <= 2 * kCentreTolerance && std::labs(dy) <= 2 * kCentreTolerance,
                  where + " is not centred on" + panel_at);
  }

  void finish(Checks& checks) {
    look(checks);
    checks.expect(found_, "no window captioned \"" + tvb::Utf8FromWide(kMainCaption) +
                              "\" of the tool on the screen or in the panel");
  }

 private:
  static std::string shown_rect(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
  }

  DWORD process_;
  HWND panel_;
  bool found_ = false;
};

// When the person acts and when the tool answers, for the hand-back figures:
// from the OK of the file dialog to the box that ends the run, and from that
// box's "Aceptar" to the end of the tool's process.
struct Timeline {
  Clock::time_point dialog_ok, box_shown, aceptar, ended;

  static double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
  }
  void print() const {
    std::printf("   hand-back: dialog OK to box %.3f s, Aceptar to end %.3f s\n",
                seconds(dialog_ok, box_shown), seconds(aceptar, ended));
  }
};

// The file-name field of the file dialog: the Edit with id cmb13 or inside the
// ComboBoxEx32 of that id (Windows), or the Edit edt1 (Wine, older dialogs).
HWND file_name_field(HWND dialog) {
  for (HWND control : descendants(dialog)) {
    if (GetDlgCtrlID(control) != cmb13) continue;
    if (class_of(control) == L"Edit") return control;
    for (HWND inner : descendants(control))
      if (class_of(inner) == L"Edit") return inner;
  }
  for (HWND control : descendants(dialog))
    if (GetDlgCtrlID(control) == edt1 && class_of(control) == L"Edit") return control;
  return nullptr;
}

bool choose_file(Checks& checks, HWND dialog, const fs::path& document, Timeline& timeline) {
  HWND field = file_name_field(dialog);
  if (!checks.expect(field != nullptr, "the file dialog has no file-name field")) return false;
  DWORD_PTR result = 0;
  const bool set =
      SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(document.c_str()),
                          SMTO_ABORTIFHUNG, 10000, &result) != 0;
  if (!checks.expect(set && result == TRUE, "the file name could not be typed in the dialog"))
    return false;
  click(dialog, IDOK);
  timeline.dialog_ok = Clock::now();
  return true;
}

// The button that opens the details of a box that offers some.
bool opens_details(HWND button) {
  return without_accelerator(text_of(button)) == L"Mostrar detalles";
}

// The text of a control of another process, asked of the control itself.
std::wstring asked_text(HWND control) {
  wchar_t text[4096] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 10000, &copied);
  return {text, static_cast<std::size_t>(copied)};
}

// Opens the details of `box` with `button` and checks that they name `word`.
void check_details(Checks& checks, HWND box, HWND button, std::wstring_view word) {
  click(box, GetDlgCtrlID(button));
  HWND field = wait_for(kStepTimeout, [&]() -> HWND {
    for (HWND control : descendants(box))
      if (class_of(control) == L"Edit" && IsWindowVisible(control)) return control;
    return nullptr;
  });
  if (!checks.expect(field != nullptr, "the details of the box did not open")) return;
  const std::wstring details = asked_text(field);
  checks.expect(details.find(word) != std::wstring::npos, "the details do not name " +
                                                              tvb::Utf8FromWide(word) + ": \"" +
                                                              tvb::Utf8FromWide(details) + "\"");
}

// What the box that ends a run must offer besides "Aceptar".
struct BoxExpected {
  std::wstring_view details_word;  // a word of the report; empty: no report offered
  std::wstring_view note_word;     // a word of the note below the text; empty: not checked
  bool timetables = false;         // "Ver horarios" offered (never pressed: no browser here)
};

// The texts of the visible Static controls of `box` but its first line `text`.
std::wstring other_lines(HWND box, std::wstring_view text) {
  std::wstring lines;
  for (HWND control : descendants(box))
    if (class_of(control) == L"Static" && IsWindowVisible(control) && text_of(control) != text)
      lines += text_of(control);
  return lines;
}

// Waits for the message box showing `text`, checks what it offers (the
// report behind "Mostrar detalles" and "Guardar informe…" when there is one,
// "Ver horarios" after an import, a note on a line of its own) and its one
// answering button "Aceptar", and presses that.
bool answer_message_box(Checks& checks, DWORD process, std::wstring_view text,
                        const BoxExpected& expected = {}, Timeline* timeline = nullptr) {
  HWND box = wait_for(kStepTimeout, [&] { return find_message_box(process, text); });
  if (timeline) timeline->box_shown = Clock::now();
  const std::string named = "the box \"" + tvb::Utf8FromWide(text) + "\"";
  if (!checks.expect(box != nullptr, "no message box \"" + tvb::Utf8FromWide(text) + "\""))
    return false;
  if (!expected.note_word.empty()) {
    const std::wstring note = other_lines(box, text);
    checks.expect(note.find(expected.note_word) != std::wstring::npos,
                  named + " has no note naming " + tvb::Utf8FromWide(expected.note_word) + ": \"" +
                      tvb::Utf8FromWide(note) + "\"");
  }
  std::vector<HWND> buttons = visible_buttons(box);
  const auto details_button = std::find_if(buttons.begin(), buttons.end(), opens_details);
  if (details_button == buttons.end()) {
    checks.expect(expected.details_word.empty(), named + " offers no details");
  } else if (checks.expect(!expected.details_word.empty(), named + " offers details")) {
    check_details(checks, box, *details_button, expected.details_word);
  }
  if (details_button != buttons.end()) buttons.erase(details_button);
  const auto save_button = std::find_if(buttons.begin(), buttons.end(), [](HWND button) {
    return without_accelerator(text_of(button)) == L"Guardar informe\u2026";
  });
  checks.expect((save_button != buttons.end()) == !expected.details_word.empty(),
                named + (expected.details_word.empty() ? " offers" : " does not offer") +
                    " to save the report");
  if (save_button != buttons.end()) buttons.erase(save_button);
  const auto page_button = std::find_if(buttons.begin(), buttons.end(), [](HWND button) {
    return without_accelerator(text_of(button)) == L"Ver horarios";
  });
  checks.expect(
      (page_button != buttons.end()) == expected.timetables,
      named + (expected.timetables ? " does not offer" : " offers") + " to show the timetables");
  if (page_button != buttons.end()) buttons.erase(page_button);
  if (checks.expect(buttons.size() == 1, named + " has " + std::to_string(buttons.size()) +
                                             " answering buttons, not one")) {
    const std::wstring caption = without_accelerator(text_of(buttons.front()));
    checks.expect(caption == L"Aceptar", "the button of " + named + " reads \"" +
                                             tvb::Utf8FromWide(caption) + "\", not \"Aceptar\"");
  }
  click(box, buttons.empty() ? IDOK : GetDlgCtrlID(buttons.front()));
  if (timeline) timeline->aceptar = Clock::now();
  return true;
}

bool ends_by_itself(Checks& checks, const ToolProcess& tool, Timeline* timeline = nullptr) {
  const bool ended =
      checks.expect(tool.wait_for_end(kStepTimeout), "the tool did not end by itself");
  if (timeline) timeline->ended = Clock::now();
  return ended;
}

void check_result_code(Checks& checks, const Setup& setup, std::string_view code) {
  const std::string expected = vestrano_ini(code);
  const std::string found = read_bytes(setup.ini());
  checks.expect(found == expected, "Vestrano.ini should read \"" + shown(expected) +
                                       "\"\n        but reads \"" + shown(found) + "\"");
}

void check_no_tables(Checks& checks, const Setup& setup) {
  for (const std::string& table : tables_in(setup.table_dir))
    checks.expect(false, "a run that did not happen wrote " + table);
}

void check_all_tables(Checks& checks, const Setup& setup) {
  for (const tvb::TableDef* table : kTables) {
    const fs::path file = setup.table_dir / tvb::DataFileName(table->name);
    checks.expect(fs::is_regular_file(file), "the table directory lacks " + shown_path(file));
  }
}

enum class Scenario { kExport, kImport, kCancel, kDestroy, kWait };

// Starts the tool on the caller's panel and plays one scenario through.
void play(Checks& checks, const Setup& setup, Scenario scenario) {
  CallerWindow caller = open_caller_window();
  if (!checks.expect(caller.panel != nullptr, "the caller's window could not be created")) return;
  if (!checks.expect(write_bytes(setup.ini(), vestrano_ini(kSeededCode)),
                     "could not write " + shown_path(setup.ini())))
    return;
  SetEnvironmentVariableW(L"VTEMP_DIR", setup.table_dir.c_str());
  const std::wstring_view mode = scenario == Scenario::kWait     ? L"esperar"
                                 : scenario == Scenario::kImport ? L"importar"
                                                                 : L"exportar";
  ToolProcess tool(setup.tool, mode, caller.panel, setup.table_dir);
  if (!checks.expect(tool.started(), "could not start " + shown_path(setup.tool))) return;
  PlacementCheck placement(tool.id(), caller.panel);

  if (scenario == Scenario::kWait) {
    const bool shown_over = pump_until(kStartTimeout, [&] {
      HWND window = find_tool_window(tool.id(), caller.panel);
      return window && IsWindowVisible(window);
    });
    checks.expect(shown_over, "the tool's window was not shown while it waits");
    placement.finish(checks);
    caller.frame.reset();
    if (ends_by_itself(checks, tool)) check_result_code(checks, setup, "0");
    check_no_tables(checks, setup);
    return;
  }

  HWND dialog = wait_for(kStartTimeout, [&] { return find_dialog(tool.id(), kDialogTitle); });
  if (!checks.expect(dialog != nullptr, "no file dialog titled \"Archivo XML\"")) return;
  placement.look(checks);

  Timeline timeline;
  switch (scenario) {
    case Scenario::kExport:
      if (!choose_file(checks, dialog, setup.document, timeline)) return;
      placement.look(checks);
      if (!answer_message_box(checks, tool.id(), L"Proceso finalizado", {kFirstTable, {}},
                              &timeline))
        return;
      placement.finish(checks);
      if (ends_by_itself(checks, tool, &timeline)) check_result_code(checks, setup, "1");
      timeline.print();
      check_all_tables(checks, setup);
      break;
    case Scenario::kImport:
      if (!choose_file(checks, dialog, setup.document, timeline)) return;
      if (!answer_message_box(checks, tool.id(), L"Proceso finalizado", {L"sesiones", {}, true},
                              &timeline))
        return;
      placement.finish(checks);
      if (ends_by_itself(checks, tool, &timeline)) check_result_code(checks, setup, "1");
      timeline.print();
      checks.expect(fs::is_regular_file(setup.result()),
                    "the import did not write " + shown_path(setup.result()));
      check_all_tables(checks, setup);
      break;
    case Scenario::kCancel:
      click(dialog, IDCANCEL);
      // Launched, the note tells the way back: start again from Vestrano.
      if (!answer_message_box(checks, tool.id(), L"No existe archivo", {{}, L"Vestrano"})) return;
      placement.finish(checks);
      if (ends_by_itself(checks, tool)) check_result_code(checks, setup, "-1");
      check_no_tables(checks, setup);
      break;
    case Scenario::kDestroy:
      placement.finish(checks);
      caller.frame.reset();
      if (ends_by_itself(checks, tool)) check_result_code(checks, setup, "0");
      check_no_tables(checks, setup);
      break;
    case Scenario::kWait:
      break;
  }
}

bool parse_scenario(std::wstring_view name, Scenario& scenario) {
  if (name == L"export")
    scenario = Scenario::kExport;
  else if (name == L"import")
    scenario = Scenario::kImport;
  else if (name == L"cancel")
    scenario = Scenario::kCancel;
  else if (name == L"destroy")
    scenario = Scenario::kDestroy;
  else if (name == L"wait")
    scenario = Scenario::kWait;
  else
    return false;
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Scenario scenario{};
  if (argc != 5 || !parse_scenario(argv[1], scenario)) {
    std::fprintf(stderr,
                 "usage: stand_in_caller export|import|cancel|destroy|wait TOOL.exe TABLE_DIR "
                 "DOCUMENT.xml\n");
    return 2;
  }
  const Setup setup{fs::absolute(argv[2]), fs::absolute(argv[3]), fs::absolute(argv[4])};
  Checks checks;
  play(checks, setup, scenario);
  return checks.failed() == 0 ? 0 : 1;
}
