#include "app/win32_details_box.h"

#include <algorithm>
#include <initializer_list>

#include "app/win32_handles.h"
#include "app/win32_paint.h"
#include "app/win32_text.h"

namespace tvb::app {
namespace {

// Sizes in pixels at 96 pixels per inch, as the window's own.
constexpr int kMargin = 12;          // around the contents
constexpr int kTextToButtons = 16;   // below the text
constexpr int kButtonGap = 8;        // between the buttons
constexpr int kButtonsToField = 10;  // above the details
constexpr int kButtonHeight = 23;
constexpr int kButtonMinWidth = 75;
constexpr int kButtonPadding = 24;  // around a caption
constexpr int kTextMaxWidth = 420;  // the text wraps beyond
constexpr int kTextMinWidth = 240;
constexpr int kFieldMinWidth = 600;  // about 80 characters of the report
constexpr int kFieldMaxLines = 16;   // lines shown at once; the rest scrolls
constexpr int kFixedPixels = 13;

constexpr wchar_t kShowDetails[] = L"&Mostrar detalles";
constexpr wchar_t kHideDetails[] = L"&Ocultar detalles";

constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// A dialog without controls: the box makes its own, placed in pixels.
#pragma pack(push, 2)
struct EmptyDialog {
  DLGTEMPLATE dialog;
  WORD menu;
  WORD window_class;
  WORD title;
};
#pragma pack(pop)

// Lines as an edit field shows them: ended by "\r\n", the last one by nothing.
std::wstring FieldText(const std::string& utf8) {
  std::wstring text;
  for (const wchar_t c : WideFromUtf8(utf8)) {
    if (c == L'\n') text += L'\r';
    text += c;
  }
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
  return text;
}

int LineCount(const std::wstring& text) {
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), L'\n'));
}

GdiObject<HFONT> MessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    return GdiObject<HFONT>(CreateFontIndirectW(&metrics.lfMessageFont));
  }
  return GdiObject<HFONT>(CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg"));
}

GdiObject<HFONT> FixedFont() {
  return GdiObject<HFONT>(CreateFontW(-kFixedPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                      DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                                      InstalledFace("Courier New").c_str()));
}

// The size of `text` in `font` as DrawText lays it out with `format`.
SIZE TextSize(HFONT font, const std::wstring& text, int width, UINT format) {
  const MemoryDc dc(nullptr);
  const Selection selected(dc.get(), font);
  RECT room{0, 0, width, 0};
  DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &room, format | DT_CALCRECT);
  return {room.right - room.left, room.bottom - room.top};
}

// The width of a button whose captions are `captions` (with their accelerators).
int ButtonWidth(HFONT font, std::initializer_list<const wchar_t*> captions) {
  int width = kButtonMinWidth;
  for (const wchar_t* caption : captions) {
    width = std::max<int>(width, kButtonPadding + TextSize(font, caption, 0, DT_SINGLELINE).cx);
  }
  return width;
}

int LineHeight(HFONT font) {
  const MemoryDc dc(nullptr);
  const Selection selected(dc.get(), font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.get(), &metrics);
  return metrics.tmHeight;
}

// The work area of the screen that holds `window`.
RECT WorkArea(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

class DetailsBox {
 public:
  DetailsBox(const wchar_t* caption, const std::string& text, const std::string& details)
      : caption_(caption), text_(WideFromUtf8(text)), details_(FieldText(details)) {}

  bool Show(HWND owner) {
    alignas(DWORD) EmptyDialog empty{};
    empty.dialog.style = kBoxStyle;
    const INT_PTR shown = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &empty.dialog, owner,
                                                  Procedure, reinterpret_cast<LPARAM>(this));
    return shown != -1 && shown != 0;
  }

 private:
  static INT_PTR CALLBACK Procedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrW(box, DWLP_USER, lparam);
    auto* self = reinterpret_cast<DetailsBox*>(GetWindowLongPtrW(box, DWLP_USER));
    if (self == nullptr) return FALSE;
    if (message == WM_INITDIALOG) self->box_ = box;
    return self->Handle(message, wparam, lparam);
  }

  INT_PTR Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_INITDIALOG:
        SetWindowTextW(box_, caption_);
        CreateControls();
        Place(Centred());
        SetFocus(GetDlgItem(box_, IDOK));
        return FALSE;  // the focus is set
      case WM_COMMAND:
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
          EndDialog(box_, IDOK);
        } else if (LOWORD(wparam) == kDetailsButtonId && HIWORD(wparam) == BN_CLICKED) {
          ToggleDetails();
        }
        return TRUE;
      case WM_CTLCOLORSTATIC:
        // The read-only field keeps the colours of a field one reads from.
        if (reinterpret_cast<HWND>(lparam) != GetDlgItem(box_, kDetailsFieldId)) return FALSE;
        SetTextColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
    }
    return FALSE;
  }

  HWND AddControl(int id, const wchar_t* kind, const std::wstring& text, DWORD style, HFONT font,
                  DWORD ex_style = 0) {
    const HWND control = CreateWindowExW(ex_style, kind, text.c_str(), WS_CHILD | style, 0, 0, 0, 0,
                                         box_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                         GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
  }

  // In tab order: the text, "Aceptar", the details button, the details.
  void CreateControls() {
    AddControl(kBoxTextId, L"STATIC", text_, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, font_.get());
    AddControl(IDOK, L"BUTTON", L"Aceptar", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
               font_.get());
    AddControl(kDetailsButtonId, L"BUTTON", kShowDetails, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
               font_.get());
    const HWND field = AddControl(kDetailsFieldId, L"EDIT", L"",
                                  WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                      ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                  fixed_font_.get(), WS_EX_CLIENTEDGE);
    SendMessageW(field, EM_SETLIMITTEXT, 0, 0);  // no limit
    SetWindowTextW(field, details_.c_str());
  }

  void ToggleDetails() {
    expanded_ = !expanded_;
    const HWND field = GetDlgItem(box_, kDetailsFieldId);
    const HWND button = GetDlgItem(box_, kDetailsButtonId);
    if (!expanded_ && GetFocus() == field) SetFocus(button);
    SetWindowTextW(button, expanded_ ? kHideDetails : kShowDetails);
    RECT frame{};
    GetWindowRect(box_, &frame);
    Place(POINT{(frame.left + frame.right) / 2, frame.top});
    ShowWindow(field, expanded_ ? SW_SHOW : SW_HIDE);
  }

  // Where the box opens: its top centre, so that the box lies in the middle of
  // its owner, or of the screen.
  POINT Centred() const {
    RECT area = WorkArea(box_);
    const HWND owner = GetWindow(box_, GW_OWNER);
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    const SIZE frame = FrameSize(false);
    return {(area.left + area.right) / 2, (area.top + area.bottom - frame.cy) / 2};
  }

  // The box's outer size, with the details open or not.
  SIZE FrameSize(bool expanded) const {
    const SIZE client = Layout(expanded).client;
    RECT frame{0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&frame, kBoxStyle, FALSE, WS_EX_DLGMODALFRAME);
    return {frame.right - frame.left, frame.bottom - frame.top};
  }

  struct Placement {
    RECT text, ok, details, field;
    SIZE client;
  };

  Placement Layout(bool expanded) const {
    const SIZE text =
        TextSize(font_.get(), text_, kTextMaxWidth, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    const int details_width = ButtonWidth(font_.get(), {kShowDetails, kHideDetails});
    int width =
        std::max<int>({kTextMinWidth, text.cx, kButtonMinWidth + kButtonGap + details_width});
    if (expanded) width = std::max(width, kFieldMinWidth);

    Placement p{};
    p.text = {kMargin, kMargin, kMargin + text.cx, kMargin + text.cy};
    const int buttons_top = p.text.bottom + kTextToButtons;
    const int buttons_bottom = buttons_top + kButtonHeight;
    p.details = {kMargin, buttons_top, kMargin + details_width, buttons_bottom};
    p.ok = {kMargin + width - kButtonMinWidth, buttons_top, kMargin + width, buttons_bottom};
    const int lines = std::min(LineCount(details_), kFieldMaxLines);
    const int field_height = lines * LineHeight(fixed_font_.get()) +
                             GetSystemMetrics(SM_CYHSCROLL) + 2 * GetSystemMetrics(SM_CYEDGE) + 4;
    const int field_top = buttons_bottom + kButtonsToField;
    p.field = {kMargin, field_top, kMargin + width, field_top + field_height};
    p.client = {width + 2 * kMargin, (expanded ? p.field.bottom : buttons_bottom) + kMargin};
    return p;
  }

  // Lays the controls out and sizes the box with its top centre at `top_centre`,
  // kept inside the work area.
  void Place(POINT top_centre) {
    const Placement p = Layout(expanded_);
    const auto move = [this](int id, const RECT& r) {
      MoveWindow(GetDlgItem(box_, id), r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    };
    move(kBoxTextId, p.text);
    move(IDOK, p.ok);
    move(kDetailsButtonId, p.details);
    move(kDetailsFieldId, p.field);

    const SIZE frame = FrameSize(expanded_);
    const RECT area = WorkArea(box_);
    const int left = std::clamp<int>(top_centre.x - frame.cx / 2, area.left,
                                     std::max<int>(area.left, area.right - frame.cx));
    const int top =
        std::clamp<int>(top_centre.y, area.top, std::max<int>(area.top, area.bottom - frame.cy));
    SetWindowPos(box_, nullptr, left, top, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  const wchar_t* caption_;
  std::wstring text_;
  std::wstring details_;
  GdiObject<HFONT> font_ = MessageFont();
  GdiObject<HFONT> fixed_font_ = FixedFont();
  HWND box_ = nullptr;
  bool expanded_ = false;
};

}  // namespace

bool ShowDetailsBox(HWND owner, const wchar_t* caption, const std::string& text,
                    const std::string& details) {
  DetailsBox box(caption, text, details);
  return box.Show(owner);
}

}  // namespace tvb::app
