// The Win32 view on a display (under Wine: Xvfb): the window's layout and
// controls, its painting, the boxes and the file dialog as another program
// meets them, and the embedding in another window. A helper thread plays the
// person (or the timetabling program) and answers through Win32 calls.
#include "app/win32_window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/MainForm.h"
#include "app/win32_details_box.h"
#include "app/win32_dialogs.h"
#include "app/win32_embedding.h"
#include "app/win32_paint.h"
#include "app/win32_text.h"
#include "app/window_layout.h"
#include "tests/app/window_scene.h"
#include "tests/support/temp_dir.h"

namespace tvb::app {
namespace {

// The top-level window of `kind` and `title` of this process, once it is up.
HWND AwaitWindow(const wchar_t* kind, const wchar_t* title) {
  // This polls up to 400 times at 50 ms, about 20 seconds. A null `kind` matches any window class.
  // A window found but not yet shown is not returned. Null means the window never appeared.
  for (int attempt = 0; attempt < 400; ++attempt) {
    if (const HWND found = FindWindowW(kind, title); found != nullptr && IsWindowVisible(found)) {
      return found;
    }
    Sleep(50);
  }
  return nullptr;
}

// Runs `answer` on another thread while the calling thread shows a modal dialog.
class Person {
 public:
  // The thread starts at once in the constructor. The destructor joins it, so the end of the
  // enclosing block waits for the answer. The block's modal call must return first, which happens
  // when the thread closes the dialog.
  explicit Person(std::function<void()> answer) : thread_(std::move(answer)) {}
  Person(const Person&) = delete;
  Person& operator=(const Person&) = delete;
  // Joining before the block's locals go away matters, because the answering lambdas capture them
  // by reference.
  ~Person() { thread_.join(); }

 private:
  std::thread thread_;
};

// The captions of the direct children of class "Button" are collected in the order GetWindow walks
// them. Callers compare whole vectors, so that order matters. A 16-character buffer is enough to
// compare against "Button".
std::vector<std::wstring> ButtonTexts(HWND box) {
  std::vector<std::wstring> texts;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t kind[16] = {};
    GetClassNameW(child, kind, 16);
    if (std::wstring(kind) == L"Button") texts.push_back(WindowText(child));
  }
  return texts;
}

// An icon counts only when it is a visible static control of style SS_ICON that actually holds an
// icon.
bool HasIcon(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const bool icon_kind = (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
    if (icon_kind && IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0) {
      return true;
    }
  }
  return false;
}

RECT ClientRectInScreen(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  // The RECT is passed as its two corner POINTs, so both corners are mapped to screen coordinates.
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

RECT ChildRect(HWND parent, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // The child's screen rectangle is mapped into the parent's client coordinates, which is how the
  // layout expresses positions.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// A window of "another program", standing for the timetabling program's.
class ForeignWindow {
 public:
  ForeignWindow() {
    // A plain STATIC window, visible at 40,30 with size 900x600, serves as the foreign top-level
    // window. It is created on the test thread.
    window_ = CreateWindowExW(0, L"STATIC", L"Vestrano", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30,
                              900, 600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;
  ~ForeignWindow() { Destroy(); }
  HWND get() const { return window_; }
  // Only the low 32 bits are kept, as a handle is passed between programs. Windows window handles
  // keep their meaning in 32 bits.
  std::uintptr_t handle() const { return reinterpret_cast<std::uintptr_t>(window_) & 0xFFFFFFFF; }
  void Destroy() {
    // std::exchange clears window_ first, so calling Destroy again, or the destructor after
    // Destroy, does nothing.
    if (window_ != nullptr) DestroyWindow(std::exchange(window_, nullptr));
  }

 private:
  HWND window_ = nullptr;
};

// Takes away the quit message that a closing window leaves for the message loop;
// true when there was one.
bool TakeQuit() {
  MSG message;
  bool taken = false;
  while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) taken = true;
  return taken;
}

RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

TEST(Win32Window, LayoutControlsAndTabOrder) {
  Win32MainWindow window(GetModuleHandleW(nullptr));
  const HWND handle = window.handle();

  RECT client{};
  GetClientRect(handle, &client);
  // The client area, not the frame, has to match the layout's size.
  EXPECT_EQ(client.right, layout::kClientWidth);
  EXPECT_EQ(client.bottom, layout::kClientHeight);
  EXPECT_EQ(Utf8FromWide(WindowText(handle)), layout::kCaption);
  const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  // The window must be neither resizable, nor minimizable or maximizable, nor a child, as a fixed
  // dialog frame is.
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_CHILD));
  EXPECT_TRUE(GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

  RECT frame{};
  GetWindowRect(handle, &frame);
  // The window should be centred on the screen. A tolerance of 1 allows for halving an odd width.
  EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

  struct Expected {
    int id;
    layout::ButtonId button;
  };
  // The expected tab order is close, then export, then import. Each is checked as the next tab
  // stop after the previous one.
  const Expected kInTabOrder[] = {{kBCloseId, layout::ButtonId::kBClose},
                                  {kBExportarId, layout::ButtonId::kBExportar},
                                  {kBImportarId, layout::ButtonId::kBImportar}};
  HWND previous = nullptr;
  for (const Expected& expected : kInTabOrder) {
    const layout::Button& button = layout::ButtonOf(expected.button);
    SCOPED_TRACE(std::string(button.name));
    const HWND control = GetDlgItem(handle, expected.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Utf8FromWide(WindowText(control)), button.text);
    // All three buttons are owner-drawn, which PaintsGradientsAndLabels and
    // TextsFitTheirControlsAtEveryScale rely on.
    EXPECT_EQ(GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    // InWindow turns a panel-relative rectangle into window client coordinates.
    const layout::Rect r = layout::InWindow(button.panel, button.rect);
    const RECT placed = ChildRect(handle, control);
    EXPECT_EQ(placed.left, r.left);
    EXPECT_EQ(placed.top, r.top);
    // At the base scale every button is 89 by 25 pixels.
    EXPECT_EQ(placed.right - placed.left, 89);
    EXPECT_EQ(placed.bottom - placed.top, 25);
    if (previous != nullptr) {
      EXPECT_EQ(GetNextDlgTabItem(handle, previous, FALSE), control);
    }
    previous = control;
  }
}

// Moved to a screen of 150 %, the window takes the rectangle Windows suggests
// and lays its buttons out at that scale.
TEST(Win32Window, MovedToAScreenOfAnotherScaleItIsLaidOutAgain) {
  Win32MainWindow window(GetModuleHandleW(nullptr));
  const HWND handle = window.handle();
  const RECT suggested{50, 40, 50 + 960, 40 + 440};
  // WM_DPICHANGED carries the new DPI on both axes (144, which is 1.5 times 96) and the suggested
  // window rectangle as lParam. The window has to adopt that rectangle exactly.
  SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

  const RECT now = WindowRect(handle);
  EXPECT_TRUE(EqualRect(&now, &suggested));
  for (const layout::Button& button : layout::kButtons) {
    SCOPED_TRACE(std::string(button.name));
    // The expected place is the unscaled client rectangle scaled to 144 DPI, with left, top, width
    // and height each checked.
    const layout::Rect r = layout::Scaled(layout::InWindow(button.panel, button.rect), 144);
    const RECT placed = ChildRect(handle, GetDlgItem(handle, ControlId(button.id)));
    EXPECT_EQ(placed.left, r.left);
    EXPECT_EQ(placed.top, r.top);
    EXPECT_EQ(placed.right - placed.left, r.width);
    EXPECT_EQ(placed.bottom - placed.top, r.height);
  }
}

// The painting of the client area, taken from a bitmap.
class Painted {
 public:
  // The client area is painted at base DPI into an off-screen bitmap of client size, so pixels can
  // be read without showing a window.
  Painted() : screen_(GetDC(nullptr)), buffer_(screen_) {
    bitmap_ = GdiObject<HBITMAP>(
        CreateCompatibleBitmap(screen_, layout::kClientWidth, layout::kClientHeight));
    selection_.emplace(buffer_.get(), bitmap_.get());
    const FontSet fonts(layout::kBaseDpi);
    PaintClient(buffer_.get(), fonts);
  }
  Painted(const Painted&) = delete;
  Painted& operator=(const Painted&) = delete;
  ~Painted() {
    // The selection is undone before the screen DC is released and before bitmap_ and buffer_ are
    // destroyed, in reverse order of declaration.
    selection_.reset();
    ReleaseDC(nullptr, screen_);
  }
  COLORREF At(int x, int y) const { return GetPixel(buffer_.get(), x, y); }
  // Pixels are scanned row by row, stopping at the first match. An empty rectangle yields false.
  bool AnyIn(const layout::Rect& r, const std::function<bool(COLORREF)>& test) const {
    for (int y = r.top; y < r.top + r.height; ++y) {
      for (int x = r.left; x < r.left + r.width; ++x) {
        if (test(At(x, y))) return true;
      }
    }
    return false;
  }

 private:
  HDC screen_;
  MemoryDc buffer_;
  GdiObject<HBITMAP> bitmap_;
  std::optional<Selection> selection_;
};

COLORREF ToColorRef(const layout::Rgb& rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

TEST(Win32Window, PaintsGradientsAndLabels) {
  const Painted painted;
  for (const layout::Panel& panel : layout::kPanels) {
    SCOPED_TRACE(std::string(panel.name));
    // Three pixels in from a panel's right edge, only the gradient is expected.
    const int x = panel.rect.left + panel.rect.width - 3;  // clear of labels and buttons
    // The strip's first row lies under the side panels.
    const int first = panel.id == layout::PanelId::kDraw3D1 ? 1 : 0;
    // The top, middle and bottom rows of each strip are compared with GradientAt for the same row
    // and height. For a height of 100 these are rows 0 (or 1), 50 and 99.
    for (const int row : {first, panel.rect.height / 2, panel.rect.height - 1}) {
      EXPECT_EQ(painted.At(x, panel.rect.top + row),
                ToColorRef(layout::GradientAt(panel.gradient, row, panel.rect.height)))
          << "row " << row;
    }
  }
  // The uncovered background has the system button-face colour.
  EXPECT_EQ(painted.At(0, 0), GetSysColor(COLOR_BTNFACE));  // left of Draw3D2

  const layout::Label& version = layout::LabelNamed("Label1");
  // Label1 must put at least one pure red pixel inside its rectangle. Label3 must put at least one
  // dark pixel, with every channel below 64.
  EXPECT_TRUE(painted.AnyIn(layout::InWindow(version.panel, version.rect),
                            [](COLORREF c) { return c == RGB(255, 0, 0); }));
  const layout::Label& caption = layout::LabelNamed("Label3");
  EXPECT_TRUE(painted.AnyIn(layout::InWindow(caption.panel, caption.rect), [](COLORREF c) {
    return GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64;
  }));
}

// The boxes as the system's message box has them: the text in the control
// 0xFFFF, an icon, the one answering button "Aceptar". The box that ends a run
// without a report has its note on a line of its own, and no other button.
TEST(Win32Dialogs, BoxesHaveTheOneButtonAceptar) {
  struct Case {
    const char* name;
    bool error;
  };
  for (const Case c : {Case{"run without report", false}, Case{"error", true}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::wstring> buttons;
    std::wstring text;
    std::wstring note;
    bool icon = false;
    {
      const Person person([&] {
        // "#32770" is the system class of dialog boxes. It is searched together with the program's
        // box caption.
        const HWND box = AwaitWindow(L"#32770", kBoxCaption);
        if (box == nullptr) return;
        buttons = ButtonTexts(box);
        icon = HasIcon(box);
        text = WindowText(GetDlgItem(box, 0xFFFF));
        // The note line is read only if it exists. The error box has none, so note stays empty.
        if (const HWND line = GetDlgItem(box, kBoxNoteId)) note = WindowText(line);
        // The IDOK command is posted, not sent, so the helper thread does not wait on the box's
        // thread. The box ends its modal loop and the call on the test thread returns.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      });
      testing::PageOpenerStandIn opener;
      if (c.error) {
        Win32Dialogs::ShowError(nullptr, "No se pudo abrir la tabla «SOLUC»: está en uso");
      } else {
        RunMessage message;
        message.text = "No se pudo abrir la tabla «SOLUC»: está en uso";
        message.note = "Cierre Vestrano y vuelva a empezar.";
        message.icon = RunMessage::Icon::kWarning;
        Win32Dialogs::ShowMessage(nullptr, message, opener);
      }
    }
    // These are read after the block, once the helper thread has been joined.
    EXPECT_EQ(buttons, std::vector<std::wstring>{L"Aceptar"});
    EXPECT_TRUE(icon);
    EXPECT_EQ(text, L"No se pudo abrir la tabla «SOLUC»: está en uso");
    EXPECT_EQ(note, c.error ? L"" : L"Cierre Vestrano y vuelva a empezar.");
  }
}

// The system's icon of `kind` as the box loads it, and any icon, drawn on
// white, pixel by pixel.
HICON SystemIcon(RunMessage::Icon kind, int size) {
  // This loads the shared system icon at `size`, the same way the box is expected to load it.
  return static_cast<HICON>(
      LoadImageW(nullptr, kind == RunMessage::Icon::kWarning ? IDI_WARNING : IDI_INFORMATION,
                 IMAGE_ICON, size, size, 0));
}

// The icon is drawn on white into a size-by-size bitmap and its pixels are returned row by row.
// Icons are compared by appearance because their handles differ.
std::vector<COLORREF> IconPixels(HICON icon, int size) {
  const HDC screen = GetDC(nullptr);
  const MemoryDc dc(screen);
  const GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen, size, size));
  ReleaseDC(nullptr, screen);
  const Selection selected(dc.get(), bitmap.get());
  const RECT all{0, 0, size, size};
  FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(dc.get(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) pixels.push_back(GetPixel(dc.get(), x, y));
  }
  return pixels;
}

// A clean run shows the information icon, one with warnings the warning icon,
// each at the size of icons on this screen.
TEST(Win32Dialogs, RunBoxShowsTheIconOfItsKind) {
  const int size = GetSystemMetrics(SM_CXICON);
  const Icon information(SystemIcon(RunMessage::Icon::kInformation, size));
  const Icon warning(SystemIcon(RunMessage::Icon::kWarning, size));
  // If both system icons looked alike, the comparison below could not tell the two kinds apart.
  ASSERT_NE(IconPixels(information.get(), size), IconPixels(warning.get(), size));
  for (const RunMessage::Icon kind : {RunMessage::Icon::kInformation, RunMessage::Icon::kWarning}) {
    const bool warns = kind == RunMessage::Icon::kWarning;
    SCOPED_TRACE(warns ? "warning" : "information");
    std::vector<COLORREF> shown;
    RECT placed{};
    {
      const Person person([&] {
        const HWND box = AwaitWindow(L"#32770", kBoxCaption);
        if (box == nullptr) return;
        const HWND icon = GetDlgItem(box, kBoxIconId);
        placed = ChildRect(box, icon);
        // The icon the box holds is drawn in the same way, for a pixel-by-pixel comparison with
        // the expected one.
        shown = IconPixels(reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0)), size);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      });
      testing::PageOpenerStandIn opener;
      RunMessage message;
      message.text = "Proceso finalizado";
      message.icon = kind;
      message.details = "Tablas escritas\n";
      Win32Dialogs::ShowMessage(nullptr, message, opener);
    }
    EXPECT_EQ(shown, IconPixels((warns ? warning : information).get(), size));
    // The icon control must be exactly as large as a system icon on this screen.
    EXPECT_EQ(placed.right - placed.left, size);
    EXPECT_EQ(placed.bottom - placed.top, size);
  }
}

// Clicks a button of `box` as a person would, and lets the box act on it.
void Press(HWND box, int id) {
  // SendMessage from the helper thread waits until the box's thread has handled the click, so the
  // box's new state can be read right after.
  SendMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

// What a person finds in the box of a completed run, before and after each
// press of the details button.
struct DetailsSeen {
  std::wstring text;
  std::wstring note;
  bool note_below_text = false;
  std::vector<std::wstring> buttons;
  bool icon = false;
  bool field_shown_at_first = true;
  bool field_shown_when_opened = false;
  std::wstring field_text;
  std::wstring opened_caption;
  bool field_shown_when_closed = true;
  bool grows = false;
  bool shrinks_back = false;
  bool ok_is_default = false;
};

// The box of a completed run: the text and "Aceptar" as a message box has them,
// the note on a line of its own below the text, and the report behind
// "Mostrar detalles", in a field that opens below them with its lines ended as
// Windows ends them; pressed again, the field closes.
TEST(Win32Dialogs, MessageOffersItsDetailsBehindAButton) {
  // The report is UTF-8 with lines ending in "\n". The field is expected to show it with "\r\n"
  // line ends and without the final line end.
  const std::string report =
      "Tablas escritas en \xC2\xAB"
      "C:\\VTEMP\xC2\xBB:\n"
      "  ASIGNOMT         23 filas\n"
      "AVISO: lista MATERIAS, c\xC3\xB3"
      "digo largo ya usado: 1 registro pasado por alto (20)\n";
  DetailsSeen seen;
  {
    const Person person([&] {
      const HWND box = AwaitWindow(L"#32770", kBoxCaption);
      if (box == nullptr) return;
      seen.text = WindowText(GetDlgItem(box, kBoxTextId));
      seen.note = WindowText(GetDlgItem(box, kBoxNoteId));
      const RECT text = ChildRect(box, GetDlgItem(box, kBoxTextId));
      const RECT note = ChildRect(box, GetDlgItem(box, kBoxNoteId));
      // The note must start below the bottom of the text, at the same left edge.
      seen.note_below_text = note.top >= text.bottom && note.left == text.left;
      seen.buttons = ButtonTexts(box);
      seen.icon = HasIcon(box);
      // The low word of DM_GETDEFID's result is the ID of the default button.
      seen.ok_is_default = LOWORD(SendMessageW(box, DM_GETDEFID, 0, 0)) == IDOK;
      const HWND field = GetDlgItem(box, kDetailsFieldId);
      seen.field_shown_at_first = IsWindowVisible(field);
      // The box's size before opening is the reference for both growing and shrinking back.
      const RECT closed = WindowRect(box);

      Press(box, kDetailsButtonId);
      seen.field_shown_when_opened = IsWindowVisible(field);
      seen.field_text = WindowText(field);
      seen.opened_caption = WindowText(GetDlgItem(box, kDetailsButtonId));
      const RECT opened = WindowRect(box);
      // "Grows" means the box is taller and not narrower, and the field's rectangle lies wholly
      // inside the opened box: its intersection with the box equals the field itself.
      seen.grows = opened.bottom - opened.top > closed.bottom - closed.top &&
                   opened.right - opened.left >= closed.right - closed.left;
      const RECT field_rect = WindowRect(field);
      RECT inside{};
      seen.grows = seen.grows && IntersectRect(&inside, &opened, &field_rect) &&
                   EqualRect(&inside, &field_rect);

      Press(box, kDetailsButtonId);
      seen.field_shown_when_closed = IsWindowVisible(field);
      const RECT again = WindowRect(box);
      // Closing the details has to give back exactly the original height.
      seen.shrinks_back = again.bottom - again.top == closed.bottom - closed.top;
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    testing::PageOpenerStandIn opener;
    RunMessage message;
    message.text = "Proceso finalizado";
    // One warning is expected to produce the note "1 aviso: pulse «Mostrar detalles»", which is
    // checked below.
    message.note = WarningsNote(1);
    message.icon = RunMessage::Icon::kWarning;
    message.details = report;
    message.save_report = [](const Path&) {};
    Win32Dialogs::ShowMessage(nullptr, message, opener);
  }
  EXPECT_EQ(seen.text, L"Proceso finalizado");
  EXPECT_EQ(seen.note, L"1 aviso: pulse «Mostrar detalles»");
  EXPECT_TRUE(seen.note_below_text);
  // The buttons come in child order, with their ampersand mnemonics.
  EXPECT_EQ(seen.buttons, (std::vector<std::wstring>{L"Aceptar", L"&Mostrar detalles",
                                                     L"&Guardar informe\u2026"}));
  EXPECT_TRUE(seen.icon);
  EXPECT_TRUE(seen.ok_is_default);
  EXPECT_FALSE(seen.field_shown_at_first);
  EXPECT_TRUE(seen.field_shown_when_opened);
  EXPECT_EQ(seen.field_text,
            L"Tablas escritas en \u00ABC:\\VTEMP\u00BB:\r\n"
            L"  ASIGNOMT         23 filas\r\n"
            L"AVISO: lista MATERIAS, c\u00F3digo largo ya usado: 1 registro pasado por alto (20)");
  EXPECT_EQ(seen.opened_caption, L"&Ocultar detalles");
  EXPECT_TRUE(seen.grows) << "the opened box does not hold the details";
  EXPECT_FALSE(seen.field_shown_when_closed);
  EXPECT_TRUE(seen.shrinks_back);
}

// The name field of the standard file dialog: the Edit inside its ComboBoxEx32.
HWND FileNameField(HWND dialog) {
  // 0x47C is the ID of the file-name combo in the standard file dialog. Its Edit is searched both
  // directly under the combo and inside an inner ComboBox.
  const HWND combo = GetDlgItem(dialog, 0x47C);
  if (combo == nullptr) return nullptr;
  HWND field = FindWindowExW(combo, nullptr, L"Edit", nullptr);
  if (field == nullptr) {
    if (const HWND inner = FindWindowExW(combo, nullptr, L"ComboBox", nullptr)) {
      field = FindWindowExW(inner, nullptr, L"Edit", nullptr);
    }
  }
  return field;
}

TEST(Win32Dialogs, TypedNameOfMissingFileIsTakenWithXmlAndOfferedAgain) {
  testing::TempDir dir;
  FileDialogRules rules{.title = "Archivo XML",
                        .filter = "*.xml",
                        .extension = "xml",
                        .folder = dir.path(),
                        .offered = {}};

  std::wstring typed_into;
  {
    const Person person([&] {
      // The dialog is found by its title, in any window class.
      const HWND dialog = AwaitWindow(nullptr, L"Archivo XML");
      if (dialog == nullptr) return;
      const HWND field = FileNameField(dialog);
      if (field != nullptr) {
        typed_into = WindowText(field);
        // Setting the text stands in for typing. Without a field the dialog is cancelled, so
        // PickFile returns and the ASSERT fails instead of hanging.
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"nuevo"));
      }
      PostMessageW(dialog, WM_COMMAND, field != nullptr ? IDOK : IDCANCEL, 0);
    });
    const std::optional<Path> chosen = Win32Dialogs::PickFile(nullptr, rules);
    ASSERT_TRUE(chosen.has_value());
    // The ".xml" extension is added. The folder is compared with equivalent() because its spelling
    // may differ from the temporary path.
    EXPECT_EQ(chosen->filename(), Path(L"nuevo.xml"));
    EXPECT_TRUE(std::filesystem::equivalent(chosen->parent_path(), dir.path()));
    rules.offered = *chosen;
  }
  // On the first call the name field starts empty.
  EXPECT_EQ(typed_into, L"");

  std::wstring offered;
  {
    const Person person([&] {
      const HWND dialog = AwaitWindow(nullptr, L"Archivo XML");
      if (dialog == nullptr) return;
      if (const HWND field = FileNameField(dialog)) offered = WindowText(field);
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(Win32Dialogs::PickFile(nullptr, rules), std::nullopt);
  }
  // Only containment is checked, so any other text around the offered name is accepted.
  EXPECT_NE(offered.find(L"nuevo.xml"), std::wstring::npos) << Utf8FromWide(offered);
}

// A visible box of this program's other than `except`, once it is up.
HWND AwaitOtherBox(HWND except) {
  // This finds a visible box with the program's caption other than `except`. The error box shares
  // that caption. The wait is the same 20 seconds as AwaitWindow.
  for (int attempt = 0; attempt < 400; ++attempt) {
    for (HWND found = FindWindowExW(nullptr, nullptr, L"#32770", kBoxCaption); found != nullptr;
         found = FindWindowExW(nullptr, found, L"#32770", kBoxCaption)) {
      if (found != except && IsWindowVisible(found)) return found;
    }
    Sleep(50);
  }
  return nullptr;
}

// Types `path` into the save dialog "Guardar informe" and presses its OK; what
// the dialog offered first.
std::wstring SaveAs(const Path& path) {
  const HWND dialog = AwaitWindow(nullptr, L"Guardar informe");
  if (dialog == nullptr) return L"(no dialog)";
  const HWND field = FileNameField(dialog);
  if (field == nullptr) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return L"(no name field)";
  }
  const std::wstring offered = WindowText(field);
  // The full path is typed, so the dialog needs no navigation.
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  return offered;
}

// "Guardar informe…" opens the save dialog with the suggested name and hands
// the chosen path, with ".txt" added, to the message's save_report; an error of
// that reaches the error box, and the box stays for another try.
TEST(Win32Dialogs, SaveButtonKeepsTheReportThroughTheCallback) {
  testing::TempDir dir;
  testing::PageOpenerStandIn opener;
  // These are atomic because the callback runs on the test thread while the helper thread reads
  // and writes them.
  std::atomic<int> calls = 0;
  std::atomic<bool> refuse = false;
  RunMessage message;
  message.text = "Proceso finalizado";
  message.details = "Tablas escritas en «C:\\VTEMP»:\n";
  message.report_dialog = testing::SaveReportRules(dir.path());
  message.save_report = [&](const Path& target) {
    ++calls;
    if (refuse) throw Error("No se pudo guardar el informe " + ShowPath(target) + ": disco lleno");
    testing::WriteFile(target, "informe completo\n");
  };

  std::wstring offered;
  std::wstring error_text;
  bool stays = false;
  {
    const Person person([&] {
      const HWND box = AwaitWindow(L"#32770", kBoxCaption);
      if (box == nullptr) return;
      // The click is posted because it opens a modal save dialog. Sending it would block the
      // helper thread until that dialog closed, but the helper is the one who must answer it.
      const auto press_save = [box] {
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(kSaveButtonId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, kSaveButtonId)));
      };
      press_save();
      offered = SaveAs(dir / "informe");
      // The helper waits until the first save has reached the callback before refusing. Otherwise
      // the first save could be the one refused.
      for (int i = 0; i < 400 && calls == 0; ++i) Sleep(50);

      refuse = true;
      press_save();
      SaveAs(dir / "otro.txt");
      if (const HWND error = AwaitOtherBox(box)) {
        error_text = WindowText(GetDlgItem(error, 0xFFFF));
        PostMessageW(error, WM_COMMAND, IDOK, 0);
        // The helper waits for the error box to go before checking that the run box is still up.
        for (int i = 0; i < 400 && IsWindow(error); ++i) Sleep(50);
      }
      stays = IsWindow(box) && IsWindowVisible(box);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Win32Dialogs::ShowMessage(nullptr, message, opener);
  }
  EXPECT_EQ(offered, L"Informe de exportación.txt");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(testing::ReadFile(dir / "informe.txt"), "informe completo\n");
  EXPECT_NE(error_text.find(L"disco lleno"), std::wstring::npos) << Utf8FromWide(error_text);
  // The refused save writes nothing, because the callback throws before WriteFile.
  EXPECT_FALSE(std::filesystem::exists(dir / "otro.txt"));
  EXPECT_TRUE(stays);
}

// "Ver horarios" stands in the row of buttons beside "Guardar informe…",
// clear of "Aceptar", and hands the run's page to the opener; an opener that
// refuses is told in the error box, naming the page, and the box stays for
// another try.
TEST(Win32Dialogs, PageButtonOpensThePageAndTheBoxStays) {
  testing::TempDir dir;
  const Path page = dir / "ResultadoToviracolegio.html";
  testing::WriteFile(page, "<!DOCTYPE html>\n");
  testing::PageOpenerStandIn opener;
  RunMessage message;
  message.text = "Proceso finalizado";
  message.details = "Resultado: ResultadoToviracolegio.xml\n";
  message.save_report = [](const Path&) {};
  message.page = page;

  std::vector<std::wstring> buttons;
  bool in_the_row = false;
  std::wstring error_text;
  bool stays = false;
  {
    const Person person([&] {
      const HWND box = AwaitWindow(L"#32770", kBoxCaption);
      if (box == nullptr) return;
      buttons = ButtonTexts(box);
      const RECT save = ChildRect(box, GetDlgItem(box, kSaveButtonId));
      const RECT shown = ChildRect(box, GetDlgItem(box, kPageButtonId));
      const RECT ok = ChildRect(box, GetDlgItem(box, IDOK));
      // "In the row" means the same top and bottom as the save button, to its right, and wholly
      // left of "Aceptar".
      in_the_row = shown.top == save.top && shown.bottom == save.bottom &&
                   shown.left > save.right && shown.right < ok.left;
      const auto press_page = [box] {
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(kPageButtonId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, kPageButtonId)));
      };
      press_page();
      // The helper waits until the first open has been recorded before turning refusal on.
      for (int i = 0; i < 400 && opener.opened().empty(); ++i) Sleep(50);

      opener.refuse = true;
      press_page();
      if (const HWND error = AwaitOtherBox(box)) {
        error_text = WindowText(GetDlgItem(error, 0xFFFF));
        PostMessageW(error, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 400 && IsWindow(error); ++i) Sleep(50);
      }
      stays = IsWindow(box) && IsWindowVisible(box);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Win32Dialogs::ShowMessage(nullptr, message, opener);
  }
  EXPECT_EQ(buttons, (std::vector<std::wstring>{L"Aceptar", L"&Mostrar detalles",
                                                L"&Guardar informe\u2026", L"&Ver horarios"}));
  EXPECT_TRUE(in_the_row);
  // The opener receives the page on both presses; the refused one is recorded too.
  EXPECT_EQ(opener.opened(), (std::vector<Path>{page, page}));
  EXPECT_NE(error_text.find(WideFromUtf8(ShowPath(page))), std::wstring::npos)
      << Utf8FromWide(error_text);
  EXPECT_NE(error_text.find(L"Ábrala a mano"), std::wstring::npos) << Utf8FromWide(error_text);
  EXPECT_TRUE(stays);
}

// Nothing of the window is cut off at 100 %, 150 % and 200 %: each label's
// text, as it wraps, fits its rectangle, and each button's glyph and caption
// fit inside its edges.
TEST(Win32Window, TextsFitTheirControlsAtEveryScale) {
  const MemoryDc dc(nullptr);
  // 96, 144 and 192 DPI are 100 %, 150 % and 200 %.
  for (const int dpi : {96, 144, 192}) {
    SCOPED_TRACE("dpi " + std::to_string(dpi));
    const FontSet fonts(dpi);
    for (const layout::Label& label : layout::kLabels) {
      SCOPED_TRACE(std::string(label.name));
      const layout::Rect room = layout::Scaled(label.rect, dpi);
      const Selection font(dc.get(), fonts.For(label.font));
      const std::wstring text = WideFromUtf8(label.text);
      RECT needed{0, 0, room.width, 0};
      // DT_CALCRECT only measures. It starts from the room's width, with word breaks for wrapping
      // labels and a single line otherwise. A needed width above the room means a word or line
      // does not fit.
      DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &needed,
                DT_CALCRECT | DT_NOPREFIX | (label.wraps ? DT_WORDBREAK : DT_SINGLELINE));
      EXPECT_LE(needed.right, room.width);
      EXPECT_LE(needed.bottom, room.height);
    }
    for (const layout::Button& button : layout::kButtons) {
      SCOPED_TRACE(std::string(button.name));
      const layout::Rect room = layout::Scaled(button.rect, dpi);
      const SIZE needed = ButtonContentSize(dc.get(), button, fonts);
      // One system edge is taken from each side of the button.
      const int edges = 2 * GetSystemMetrics(SM_CXEDGE);
      EXPECT_LE(needed.cx, room.width - edges);
      EXPECT_LE(needed.cy, room.height - edges);
    }
  }
}

struct EmbedCase {
  const char* name;
  bool popup;
};

TEST(Win32Embedding, CentredInTheParentAndFollowingIt) {
  for (const EmbedCase c : {EmbedCase{"child", false}, EmbedCase{"owned popup", true}}) {
    SCOPED_TRACE(c.name);
    Win32MainWindow window(GetModuleHandleW(nullptr));
    ForeignWindow parent;
    Embedding embedding(window.handle(), parent.handle(), c.popup);

    const LONG_PTR style = GetWindowLongPtrW(window.handle(), GWL_STYLE);
    EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER));
    // Only the child case gets WS_CHILD and has the foreign window as its parent. The popup case
    // is owned by it instead.
    EXPECT_EQ((style & WS_CHILD) != 0, !c.popup);
    EXPECT_EQ(GetAncestor(window.handle(), GA_PARENT) == parent.get(), !c.popup);
    if (c.popup) {
      EXPECT_EQ(GetWindow(window.handle(), GW_OWNER), parent.get());
    }

    // The client area keeps the layout's size and is centred in the parent's client area, within 1
    // pixel.
    const auto expect_centred = [&] {
      const RECT area = ClientRectInScreen(parent.get());
      const RECT placed = ClientRectInScreen(window.handle());
      EXPECT_EQ(placed.right - placed.left, layout::kClientWidth);
      EXPECT_EQ(placed.bottom - placed.top, layout::kClientHeight);
      EXPECT_NEAR(placed.left - area.left, area.right - placed.right, 1);
      EXPECT_NEAR(placed.top - area.top, area.bottom - placed.bottom, 1);
    };
    expect_centred();
    MoveWindow(parent.get(), 120, 90, 800, 500, TRUE);
    // FollowParent returns true while the parent exists, after centring the window again.
    EXPECT_TRUE(embedding.FollowParent());
    expect_centred();

    // Any earlier quit message is dropped, so the check below sees only the one caused by the
    // parent's destruction.
    TakeQuit();
    parent.Destroy();
    // With the parent gone, FollowParent reports false.
    EXPECT_FALSE(embedding.FollowParent());
    // Here the parent is of the same thread: the window goes with it, and its
    // closing ends the message loop.
    EXPECT_TRUE(TakeQuit());
    // After its window is destroyed, handle() returns null.
    EXPECT_EQ(window.handle(), nullptr);
  }
}

TEST(Win32Embedding, HandleNamingNoWindowIsRefused) {
  Win32MainWindow window(GetModuleHandleW(nullptr));
  ForeignWindow gone;
  // The handle is taken before the window is destroyed, so it names no window when the embedding
  // is attempted.
  const std::uintptr_t handle = gone.handle();
  gone.Destroy();
  for (const bool popup : {false, true}) {
    try {
      Embedding embedding(window.handle(), handle, popup);
      ADD_FAILURE() << "embedded in a window that is gone";
    } catch (const Error& error) {
      // Both the child and the popup attempt must fail with the same message as NoSuchWindowError
      // for that handle.
      EXPECT_EQ(std::string(error.what()), NoSuchWindowError(handle).what());
    }
  }
  // The refused embeddings leave the window's caption style in place.
  EXPECT_TRUE(GetWindowLongPtrW(window.handle(), GWL_STYLE) & WS_CAPTION);
}

std::string Hex(std::uintptr_t value) {
  char digits[20];
  // The digits are uppercase hexadecimal without a prefix, for example 0x1A2B gives "1A2B". Twenty
  // characters hold all 16 digits plus the terminator.
  std::snprintf(digits, sizeof(digits), "%llX", static_cast<unsigned long long>(value));
  return digits;
}

// Launched in a window that then goes away: the window closes by itself, the
// form writes the code, and the message loop ends.
TEST(Win32Window, DestroyedParentClosesTheLaunchedWindow) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "bin");
  ForeignWindow parent;
  Win32MainWindow window(GetModuleHandleW(nullptr));
  // The form is given "nada" and the parent's handle in hexadecimal, with the VTEMP and bin
  // folders. It has to recognise the launched mode.
  TMForm form({{"nada", Hex(parent.handle())}, dir / "VTEMP", dir / "bin"}, window);
  ASSERT_EQ(form.variables().ModoLlamada, kLaunchedMode);
  window.Show(SW_SHOW);

  // The parent goes before the loop runs. The loop must then end by itself, returning 0.
  parent.Destroy();
  EXPECT_EQ(window.RunMessageLoop(), 0);
  EXPECT_TRUE(form.closed());
  EXPECT_EQ(window.handle(), nullptr);
  // The form writes Vestrano.ini into bin with "\r\n" line ends and Transformado=0.
  EXPECT_EQ(testing::ReadFile(dir / "bin" / "Vestrano.ini"),
            "[Transformadores]\r\nTransformado=0\r\n");
}

}  // namespace
}  // namespace tvb::app
