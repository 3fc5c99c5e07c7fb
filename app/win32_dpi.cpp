/*
 * Finds the pixels per inch a window is drawn at, and the system metrics, window frame and message
 * font at a given scale. Each comes from the per-monitor call of user32 where it exists, and
 * otherwise from the older system-wide call scaled from ScreenDpi. Each newer call is looked up by
 * name only once, into a function-local static, so a system that lacks it still runs the program.
 * ScreenDpi is the last fallback and never answers zero or less.
 */
#include "app/win32_dpi.h"

#include "app/window_layout.h"

namespace tvb::app {
namespace {

// A function of user32 that older systems lack: nullptr there. user32 is
// loaded for as long as the program runs.
template <typename Function>
Function UserFunction(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 == nullptr ? nullptr
                           : reinterpret_cast<Function>(
                                 reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiCall = int(WINAPI*)(int, UINT);
using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using SystemParametersInfoForDpiCall = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
using SetDialogDpiChangeBehaviorCall = BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS,
                                                     DIALOG_DPI_CHANGE_BEHAVIORS);

}  // namespace

int ScreenDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  // A screen DC that cannot be had, or a pixel count of zero or less, gives layout::kBaseDpi.
  return dpi > 0 ? dpi : layout::kBaseDpi;
}

int WindowDpi(HWND window) {
  static const auto get_dpi = UserFunction<GetDpiForWindowCall>("GetDpiForWindow");
  if (get_dpi != nullptr && window != nullptr) {
    // A zero answer falls through to the screen's scale.
    if (const UINT dpi = get_dpi(window); dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

int MetricForDpi(int index, int dpi) {
  static const auto metric = UserFunction<GetSystemMetricsForDpiCall>("GetSystemMetricsForDpi");
  if (metric != nullptr) return metric(index, static_cast<UINT>(dpi));
  // The system-wide metric holds at the screen's scale and is rescaled: 20 pixels on a screen of
  // 96, asked at 144, gives MulDiv(20, 144, 96) = 30.
  return MulDiv(GetSystemMetrics(index), dpi, ScreenDpi());
}

RECT FrameAround(RECT client, DWORD style, DWORD ex_style, int dpi) {
  static const auto adjust = UserFunction<AdjustWindowRectExForDpiCall>("AdjustWindowRectExForDpi");
  // Where the per-DPI call is missing or fails, the frame is computed at the system's scale,
  // without rescaling.
  if (adjust == nullptr || !adjust(&client, style, FALSE, ex_style, static_cast<UINT>(dpi))) {
    AdjustWindowRectEx(&client, style, FALSE, ex_style);
  }
  return client;
}

void LayOutDialogOurselves(HWND dialog) {
  static const auto set_behaviour =
      UserFunction<SetDialogDpiChangeBehaviorCall>("SetDialogDpiChangeBehavior");
  if (set_behaviour != nullptr) set_behaviour(dialog, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
}

LOGFONTW MessageFontForDpi(int dpi) {
  static const auto parameters =
      UserFunction<SystemParametersInfoForDpiCall>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (parameters != nullptr &&
      parameters(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, static_cast<UINT>(dpi))) {
    return metrics.lfMessageFont;
  }
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    // MulDiv keeps the height's sign: -12 on a screen of 96, asked at 120, becomes -15.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, ScreenDpi());
    return metrics.lfMessageFont;
  }
  // Where both calls fail, an 11-pixel dialog face is scaled to `dpi`; its height is negative, so
  // it gives the character height rather than the cell height.
  LOGFONTW font{};
  font.lfHeight = -layout::ScaledLength(11, dpi);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(font.lfFaceName, L"MS Shell Dlg", LF_FACESIZE);
  return font;
}

}  // namespace tvb::app
