// The Win32 view on a display (under Wine: Xvfb): the window's layout and
// controls, its painting, the boxes and the file dialog as another program
// meets them, and the embedding in another window. A helper thread plays the
// person (or the timetabling program) and answers through Win32 calls.
#include "app/win32_window.h"

#include <gtest/gtest.h>
#include <windows.h>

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
#include "tests/support/temp_dir.h"

namespace tvb::app {
namespace {

// The top-level window of `kind` and `title` of this process, once it is up.
HWND AwaitWindow(const wchar_t* kind, const wchar_t* title) {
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
  explicit Person(std::function<void()> answer) : thread_(std::move(answer)) {}
  Person(const Person&) = delete;
  Person& operator=(const Person&) = delete;
  ~Person() { thread_.join(); }

 private:
  std::thread thread_;
};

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
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

RECT ChildRect(HWND parent, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// A window of "another program", standing for the timetabling program's.
class ForeignWindow {
 public:
  ForeignWindow() {
    window_ = CreateWindowExW(0, L"STATIC", L"Vestrano", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30,
                              900, 600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;
  ~ForeignWindow() { Destroy(); }
  HWND get() const { return window_; }
  std::uintptr_t handle() const { return reinterpret_cast<std::uintptr_t>(window_) & 0xFFFFFFFF; }
  void Destroy() {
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

TEST(Win32Window, LayoutControlsAndTabOrder) {
  testing::TempDir dir;
  Win32MainWindow window(GetModuleHandleW(nullptr), dir.path());
  const HWND handle = window.handle();

  RECT client{};
  GetClientRect(handle, &client);
  EXPECT_EQ(client.right, layout::kClientWidth);
  EXPECT_EQ(client.bottom, layout::kClientHeight);
  EXPECT_EQ(Utf8FromWide(WindowText(handle)), layout::kCaption);
  const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_CHILD));
  EXPECT_TRUE(GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

  RECT frame{};
  GetWindowRect(handle, &frame);
  EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

  struct Expected {
    int id;
    layout::ButtonId button;
  };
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
    EXPECT_EQ(GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    const layout::Rect r = layout::InWindow(button.panel, button.rect);
    const RECT placed = ChildRect(handle, control);
    EXPECT_EQ(placed.left, r.left);
    EXPECT_EQ(placed.top, r.top);
    EXPECT_EQ(placed.right - placed.left, 89);
    EXPECT_EQ(placed.bottom - placed.top, 25);
    if (previous != nullptr) {
      EXPECT_EQ(GetNextDlgTabItem(handle, previous, FALSE), control);
    }
    previous = control;
  }
}

// The painting of the client area, taken from a bitmap.
class Painted {
 public:
  Painted() : screen_(GetDC(nullptr)), buffer_(screen_) {
    bitmap_ = GdiObject<HBITMAP>(
        CreateCompatibleBitmap(screen_, layout::kClientWidth, layout::kClientHeight));
    selection_.emplace(buffer_.get(), bitmap_.get());
    const FontSet fonts;
    PaintClient(buffer_.get(), fonts);
  }
  Painted(const Painted&) = delete;
  Painted& operator=(const Painted&) = delete;
  ~Painted() {
    selection_.reset();
    ReleaseDC(nullptr, screen_);
  }
  COLORREF At(int x, int y) const { return GetPixel(buffer_.get(), x, y); }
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
    const int x = panel.rect.left + panel.rect.width - 3;  // clear of labels and buttons
    // The strip's first row lies under the side panels.
    const int first = panel.id == layout::PanelId::kDraw3D1 ? 1 : 0;
    for (const int row : {first, panel.rect.height / 2, panel.rect.height - 1}) {
      EXPECT_EQ(painted.At(x, panel.rect.top + row),
                ToColorRef(layout::GradientAt(panel.gradient, row, panel.rect.height)))
          << "row " << row;
    }
  }
  EXPECT_EQ(painted.At(0, 0), GetSysColor(COLOR_BTNFACE));  // left of Draw3D2

  const layout::Label& version = layout::LabelNamed("Label1");
  EXPECT_TRUE(painted.AnyIn(layout::InWindow(version.panel, version.rect),
                            [](COLORREF c) { return c == RGB(255, 0, 0); }));
  const layout::Label& caption = layout::LabelNamed("Label3");
  EXPECT_TRUE(painted.AnyIn(layout::InWindow(caption.panel, caption.rect), [](COLORREF c) {
    return GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64;
  }));
}

struct BoxCase {
  const char* name;
  bool error;
};

TEST(Win32Dialogs, BoxesHaveTheOneButtonAceptar) {
  for (const BoxCase c : {BoxCase{"message", false}, BoxCase{"error", true}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::wstring> buttons;
    std::wstring text;
    bool icon = false;
    {
      const Person person([&] {
        const HWND box = AwaitWindow(L"#32770", kBoxCaption);
        if (box == nullptr) return;
        buttons = ButtonTexts(box);
        icon = HasIcon(box);
        text = WindowText(GetDlgItem(box, 0xFFFF));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      });
      const std::string shown = "No se pudo abrir la tabla «SOLUC»: está en uso";
      if (c.error) {
        Win32Dialogs::ShowError(nullptr, shown);
      } else {
        Win32Dialogs::ShowMessage(nullptr, shown);
      }
    }
    EXPECT_EQ(buttons, std::vector<std::wstring>{L"Aceptar"});
    EXPECT_EQ(icon, c.error);
    EXPECT_EQ(text, L"No se pudo abrir la tabla «SOLUC»: está en uso");
  }
}

RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// Clicks a button of `box` as a person would, and lets the box act on it.
void Press(HWND box, int id) {
  SendMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

// What a person finds in the box of a completed run, before and after each
// press of the details button.
struct DetailsSeen {
  std::wstring text;
  std::vector<std::wstring> buttons;
  bool icon = true;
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
// and the report behind "Mostrar detalles", in a field that opens below them
// with its lines ended as Windows ends them; pressed again, the field closes.
TEST(Win32Dialogs, MessageOffersItsDetailsBehindAButton) {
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
      seen.buttons = ButtonTexts(box);
      seen.icon = HasIcon(box);
      seen.ok_is_default = LOWORD(SendMessageW(box, DM_GETDEFID, 0, 0)) == IDOK;
      const HWND field = GetDlgItem(box, kDetailsFieldId);
      seen.field_shown_at_first = IsWindowVisible(field);
      const RECT closed = WindowRect(box);

      Press(box, kDetailsButtonId);
      seen.field_shown_when_opened = IsWindowVisible(field);
      seen.field_text = WindowText(field);
      seen.opened_caption = WindowText(GetDlgItem(box, kDetailsButtonId));
      const RECT opened = WindowRect(box);
      seen.grows = opened.bottom - opened.top > closed.bottom - closed.top &&
                   opened.right - opened.left >= closed.right - closed.left;
      const RECT field_rect = WindowRect(field);
      RECT inside{};
      seen.grows = seen.grows && IntersectRect(&inside, &opened, &field_rect) &&
                   EqualRect(&inside, &field_rect);

      Press(box, kDetailsButtonId);
      seen.field_shown_when_closed = IsWindowVisible(field);
      const RECT again = WindowRect(box);
      seen.shrinks_back = again.bottom - again.top == closed.bottom - closed.top;
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Win32Dialogs::ShowMessage(nullptr, "Proceso finalizado", report);
  }
  EXPECT_EQ(seen.text, L"Proceso finalizado");
  EXPECT_EQ(seen.buttons, (std::vector<std::wstring>{L"Aceptar", L"&Mostrar detalles"}));
  EXPECT_FALSE(seen.icon);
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
  Win32Dialogs dialogs(dir.path());

  std::wstring typed_into;
  {
    const Person person([&] {
      const HWND dialog = AwaitWindow(nullptr, L"Archivo XML");
      if (dialog == nullptr) return;
      const HWND field = FileNameField(dialog);
      if (field != nullptr) {
        typed_into = WindowText(field);
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"nuevo"));
      }
      PostMessageW(dialog, WM_COMMAND, field != nullptr ? IDOK : IDCANCEL, 0);
    });
    const std::optional<Path> chosen = dialogs.PickFile(nullptr);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->filename(), Path(L"nuevo.xml"));
    EXPECT_TRUE(std::filesystem::equivalent(chosen->parent_path(), dir.path()));
  }
  EXPECT_EQ(typed_into, L"");

  std::wstring offered;
  {
    const Person person([&] {
      const HWND dialog = AwaitWindow(nullptr, L"Archivo XML");
      if (dialog == nullptr) return;
      if (const HWND field = FileNameField(dialog)) offered = WindowText(field);
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialogs.PickFile(nullptr), std::nullopt);
  }
  EXPECT_NE(offered.find(L"nuevo.xml"), std::wstring::npos) << Utf8FromWide(offered);
}

struct EmbedCase {
  const char* name;
  bool popup;
};

TEST(Win32Embedding, CentredInTheParentAndFollowingIt) {
  for (const EmbedCase c : {EmbedCase{"child", false}, EmbedCase{"owned popup", true}}) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    Win32MainWindow window(GetModuleHandleW(nullptr), dir.path());
    ForeignWindow parent;
    Embedding embedding(window.handle(), parent.handle(), c.popup);

    const LONG_PTR style = GetWindowLongPtrW(window.handle(), GWL_STYLE);
    EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER));
    EXPECT_EQ((style & WS_CHILD) != 0, !c.popup);
    EXPECT_EQ(GetAncestor(window.handle(), GA_PARENT) == parent.get(), !c.popup);
    if (c.popup) {
      EXPECT_EQ(GetWindow(window.handle(), GW_OWNER), parent.get());
    }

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
    EXPECT_TRUE(embedding.FollowParent());
    expect_centred();

    TakeQuit();
    parent.Destroy();
    EXPECT_FALSE(embedding.FollowParent());
    // Here the parent is of the same thread: the window goes with it, and its
    // closing ends the message loop.
    EXPECT_TRUE(TakeQuit());
    EXPECT_EQ(window.handle(), nullptr);
  }
}

TEST(Win32Embedding, HandleNamingNoWindowIsRefused) {
  testing::TempDir dir;
  Win32MainWindow window(GetModuleHandleW(nullptr), dir.path());
  ForeignWindow gone;
  const std::uintptr_t handle = gone.handle();
  gone.Destroy();
  for (const bool popup : {false, true}) {
    try {
      Embedding embedding(window.handle(), handle, popup);
      ADD_FAILURE() << "embedded in a window that is gone";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), NoSuchWindowError(handle).what());
    }
  }
  EXPECT_TRUE(GetWindowLongPtrW(window.handle(), GWL_STYLE) & WS_CAPTION);
}

std::string Hex(std::uintptr_t value) {
  char digits[20];
  std::snprintf(digits, sizeof(digits), "%llX", static_cast<unsigned long long>(value));
  return digits;
}

// Launched in a window that then goes away: the window closes by itself, the
// form writes the code, and the message loop ends.
TEST(Win32Window, DestroyedParentClosesTheLaunchedWindow) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "bin");
  ForeignWindow parent;
  Win32MainWindow window(GetModuleHandleW(nullptr), dir.path());
  TMForm form({{"nada", Hex(parent.handle())}, dir / "VTEMP", dir / "bin"}, window);
  ASSERT_EQ(form.variables().ModoLlamada, kLaunchedMode);
  window.Show(SW_SHOW);

  parent.Destroy();
  EXPECT_EQ(window.RunMessageLoop(), 0);
  EXPECT_TRUE(form.closed());
  EXPECT_EQ(window.handle(), nullptr);
  EXPECT_EQ(testing::ReadFile(dir / "bin" / "Vestrano.ini"),
            "[Transformadores]\r\nTransformado=0\r\n");
}

}  // namespace
}  // namespace tvb::app
