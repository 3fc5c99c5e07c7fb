#include "app/win32_details_box.h"

#include <algorithm>
#include <initializer_list>

#include "app/win32_dialogs.h"
#include "app/win32_dpi.h"
#include "app/win32_handles.h"
#include "app/win32_paint.h"
#include "app/win32_text.h"
#include "app/window_layout.h"

namespace tvb::app {
namespace {

using layout::ScaledLength;

// Sizes in pixels at 96 pixels per inch, as the window's own.
constexpr int kMargin = 12;          // around the contents
constexpr int kIconToText = 12;      // right of the icon
constexpr int kTextToNote = 8;       // between the text and the note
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
constexpr wchar_t kSaveReport[] = L"&Guardar informe\u2026";
constexpr wchar_t kShowTimetables[] = L"&Ver horarios";

constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kBoxExStyle = WS_EX_DLGMODALFRAME;
constexpr UINT kTextFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;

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

GdiObject<HFONT> MessageFont(int dpi) {
  const LOGFONTW font = MessageFontForDpi(dpi);
  return GdiObject<HFONT>(CreateFontIndirectW(&font));
}

GdiObject<HFONT> FixedFont(int dpi) {
  return GdiObject<HFONT>(CreateFontW(-ScaledLength(kFixedPixels, dpi), 0, 0, 0, FW_NORMAL, FALSE,
                                      FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                                      InstalledFace("Courier New").c_str()));
}

// The system's information or warning icon at the size icons have at `dpi`.
Icon BoxIcon(RunMessage::Icon kind, int dpi) {
  const int size = MetricForDpi(SM_CXICON, dpi);
  return Icon(static_cast<HICON>(
      LoadImageW(nullptr, kind == RunMessage::Icon::kWarning ? IDI_WARNING : IDI_INFORMATION,
                 IMAGE_ICON, size, size, 0)));
}

// The size of `text` in `font` as DrawText lays it out with `format`.
SIZE TextSize(HFONT font, const std::wstring& text, int width, UINT format) {
  if (text.empty()) return {0, 0};
  const MemoryDc dc(nullptr);
  const Selection selected(dc.get(), font);
  RECT room{0, 0, width, 0};
  DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &room, format | DT_CALCRECT);
  return {room.right - room.left, room.bottom - room.top};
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

class RunBox {
 public:
  RunBox(const wchar_t* caption, const RunMessage& message, PageOpener& opener)
      : caption_(caption),
        message_(message),
        opener_(opener),
        text_(WideFromUtf8(message.text)),
        note_(WideFromUtf8(message.note)),
        details_(FieldText(message.details)) {}

  bool Show(HWND owner) {
    alignas(DWORD) EmptyDialog empty{};
    empty.dialog.style = kBoxStyle;
    const INT_PTR shown = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &empty.dialog, owner,
                                                  Procedure, reinterpret_cast<LPARAM>(this));
    return shown != -1 && shown != 0;
  }

 private:
  struct Placement {
    RECT icon, text, note, ok, details, save, page, field;
    SIZE client;
  };

  static INT_PTR CALLBACK Procedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrW(box, DWLP_USER, lparam);
    auto* self = reinterpret_cast<RunBox*>(GetWindowLongPtrW(box, DWLP_USER));
    if (self == nullptr) return FALSE;
    if (message == WM_INITDIALOG) self->box_ = box;
    return self->Handle(message, wparam, lparam);
  }

  INT_PTR Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_INITDIALOG:
        SetWindowTextW(box_, caption_);
        LayOutDialogOurselves(box_);
        CreateControls();
        ApplyScale(WindowDpi(box_));
        Place(Centred());
        SetFocus(GetDlgItem(box_, IDOK));
        return FALSE;  // the focus is set
      case WM_COMMAND:
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
          EndDialog(box_, IDOK);
        } else if (HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) == kDetailsButtonId) {
          ToggleDetails();
        } else if (HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) == kSaveButtonId) {
          SaveReport();
        } else if (HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) == kPageButtonId) {
          OpenPage();
        }
        return TRUE;
      case WM_DPICHANGED: {
        const auto& suggested = *reinterpret_cast<const RECT*>(lparam);
        ApplyScale(LOWORD(wparam));
        Place(POINT{(suggested.left + suggested.right) / 2, suggested.top});
        return TRUE;
      }
      case WM_CTLCOLORSTATIC:
        // The read-only field keeps the colours of a field one reads from.
        if (reinterpret_cast<HWND>(lparam) != GetDlgItem(box_, kDetailsFieldId)) return FALSE;
        SetTextColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
    }
    return FALSE;
  }

  bool HasReport() const { return !details_.empty(); }
  bool HasPage() const { return !message_.page.empty(); }

  HWND AddControl(int id, const wchar_t* kind, const std::wstring& text, DWORD style,
                  DWORD ex_style = 0) {
    return CreateWindowExW(ex_style, kind, text.c_str(), WS_CHILD | style, 0, 0, 0, 0, box_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
  }

  // In tab order: "Aceptar", the details button, the save button, the page
  // button, the details.
  void CreateControls() {
    AddControl(kBoxIconId, L"STATIC", L"", WS_VISIBLE | SS_ICON);
    AddControl(kBoxTextId, L"STATIC", text_, WS_VISIBLE | SS_LEFT | SS_NOPREFIX);
    if (!note_.empty())
      AddControl(kBoxNoteId, L"STATIC", note_, WS_VISIBLE | SS_LEFT | SS_NOPREFIX);
    AddControl(IDOK, L"BUTTON", L"Aceptar", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    if (HasReport()) AddControl(kDetailsButtonId, L"BUTTON", kShowDetails, kButton);
    if (HasReport() && message_.save_report) {
      AddControl(kSaveButtonId, L"BUTTON", kSaveReport, kButton);
    }
    if (HasPage()) AddControl(kPageButtonId, L"BUTTON", kShowTimetables, kButton);
    if (!HasReport()) return;
    const HWND field = AddControl(kDetailsFieldId, L"EDIT", L"",
                                  WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                      ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                  WS_EX_CLIENTEDGE);
    SendMessageW(field, EM_SETLIMITTEXT, 0, 0);  // no limit
    SetWindowTextW(field, details_.c_str());
  }

  // Fonts and icon at `dpi`, given to the controls; Place lays them out.
  void ApplyScale(int dpi) {
    dpi_ = dpi;
    font_ = MessageFont(dpi_);
    fixed_font_ = FixedFont(dpi_);
    icon_ = BoxIcon(message_.icon, dpi_);
    for (const int id :
         {kBoxTextId, kBoxNoteId, IDOK, kDetailsButtonId, kSaveButtonId, kPageButtonId}) {
      if (const HWND control = GetDlgItem(box_, id)) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
      }
    }
    if (const HWND field = GetDlgItem(box_, kDetailsFieldId)) {
      SendMessageW(field, WM_SETFONT, reinterpret_cast<WPARAM>(fixed_font_.get()), FALSE);
    }
    SendDlgItemMessageW(box_, kBoxIconId, STM_SETICON, reinterpret_cast<WPARAM>(icon_.get()), 0);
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

  // "Guardar informe…": the save dialog, then the report written where the
  // person chose. Whatever fails is told in the error box; the box stays.
  void SaveReport() {
    try {
      if (const auto target = Win32Dialogs::PickFile(box_, message_.report_dialog)) {
        message_.save_report(*target);
      }
    } catch (const std::exception& error) {
      Win32Dialogs::ShowError(box_, error.what());
    }
    SetFocus(GetDlgItem(box_, kSaveButtonId));
  }

  // "Ver horarios": the page handed to the opener. A failure is told in the
  // error box; the box stays.
  void OpenPage() {
    if (const auto failed = ShowTimetables(opener_, message_.page)) {
      Win32Dialogs::ShowError(box_, *failed);
    }
    SetFocus(GetDlgItem(box_, kPageButtonId));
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
    const RECT frame = FrameAround({0, 0, client.cx, client.cy}, kBoxStyle, kBoxExStyle, dpi_);
    return {frame.right - frame.left, frame.bottom - frame.top};
  }

  // The width of a button whose captions are `captions` (with their accelerators).
  int ButtonWidth(std::initializer_list<const wchar_t*> captions) const {
    int width = ScaledLength(kButtonMinWidth, dpi_);
    for (const wchar_t* caption : captions) {
      width = std::max<int>(width, ScaledLength(kButtonPadding, dpi_) +
                                       TextSize(font_.get(), caption, 0, DT_SINGLELINE).cx);
    }
    return width;
  }

  Placement Layout(bool expanded) const {
    const int margin = ScaledLength(kMargin, dpi_);
    const int gap = ScaledLength(kButtonGap, dpi_);
    const int icon = MetricForDpi(SM_CXICON, dpi_);
    const int wrap = ScaledLength(kTextMaxWidth, dpi_);
    const SIZE text = TextSize(font_.get(), text_, wrap, kTextFormat);
    const SIZE note = TextSize(font_.get(), note_, wrap, kTextFormat);

    Placement p{};
    p.icon = {margin, margin, margin + icon, margin + icon};
    const int text_left = p.icon.right + ScaledLength(kIconToText, dpi_);
    p.text = {text_left, margin, text_left + text.cx, margin + text.cy};
    const int note_top =
        note.cy > 0 ? p.text.bottom + ScaledLength(kTextToNote, dpi_) : p.text.bottom;
    p.note = {text_left, note_top, text_left + note.cx, note_top + note.cy};

    const int buttons_top =
        std::max<int>(p.icon.bottom, p.note.bottom) + ScaledLength(kTextToButtons, dpi_);
    const int buttons_bottom = buttons_top + ScaledLength(kButtonHeight, dpi_);
    const int ok_width = ScaledLength(kButtonMinWidth, dpi_);
    const int details_width = HasReport() ? ButtonWidth({kShowDetails, kHideDetails}) : 0;
    const int save_width = HasReport() && message_.save_report ? ButtonWidth({kSaveReport}) : 0;
    const int page_width = HasPage() ? ButtonWidth({kShowTimetables}) : 0;
    // Left to right, each that the box has after a gap from the one before.
    int left = margin;
    const auto next = [&](int button_width) {
      if (button_width == 0) return RECT{left, buttons_top, left, buttons_bottom};
      if (left > margin) left += gap;
      const RECT placed{left, buttons_top, left + button_width, buttons_bottom};
      left = placed.right;
      return placed;
    };
    p.details = next(details_width);
    p.save = next(save_width);
    p.page = next(page_width);

    int width = std::max<int>({ScaledLength(kTextMinWidth, dpi_), p.text.right - margin,
                               p.note.right - margin, left - margin + gap + ok_width});
    if (expanded) width = std::max(width, ScaledLength(kFieldMinWidth, dpi_));
    p.ok = {margin + width - ok_width, buttons_top, margin + width, buttons_bottom};

    const int lines = std::min(LineCount(details_), kFieldMaxLines);
    const int field_height = lines * LineHeight(fixed_font_.get()) +
                             MetricForDpi(SM_CYHSCROLL, dpi_) + 2 * MetricForDpi(SM_CYEDGE, dpi_) +
                             ScaledLength(4, dpi_);
    const int field_top = buttons_bottom + ScaledLength(kButtonsToField, dpi_);
    p.field = {margin, field_top, margin + width, field_top + field_height};
    p.client = {width + 2 * margin, (expanded ? p.field.bottom : buttons_bottom) + margin};
    return p;
  }

  // Lays the controls out and sizes the box with its top centre at `top_centre`,
  // kept inside the work area.
  void Place(POINT top_centre) {
    const Placement p = Layout(expanded_);
    const auto move = [this](int id, const RECT& r) {
      if (const HWND control = GetDlgItem(box_, id)) {
        MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
      }
    };
    move(kBoxIconId, p.icon);
    move(kBoxTextId, p.text);
    move(kBoxNoteId, p.note);
    move(IDOK, p.ok);
    move(kDetailsButtonId, p.details);
    move(kSaveButtonId, p.save);
    move(kPageButtonId, p.page);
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
  const RunMessage& message_;
  PageOpener& opener_;
  std::wstring text_;
  std::wstring note_;
  std::wstring details_;
  int dpi_ = 96;
  GdiObject<HFONT> font_;
  GdiObject<HFONT> fixed_font_;
  Icon icon_;
  HWND box_ = nullptr;
  bool expanded_ = false;
};

}  // namespace

bool ShowRunBox(HWND owner, const wchar_t* caption, const RunMessage& message, PageOpener& opener) {
  RunBox box(caption, message, opener);
  return box.Show(owner);
}

}  // namespace tvb::app
