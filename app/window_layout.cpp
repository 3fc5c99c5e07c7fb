#include "app/window_layout.h"

namespace tvb::app::layout {
namespace {

std::uint8_t Mix(std::uint8_t from, std::uint8_t to, double share) {
  return static_cast<std::uint8_t>(from + (to - from) * share + 0.5);
}

Rgb Mix(const Rgb& from, const Rgb& to, double share) {
  return {Mix(from.red, to.red, share), Mix(from.green, to.green, share),
          Mix(from.blue, to.blue, share)};
}

}  // namespace

Rgb GradientAt(const Gradient& gradient, int y, int height) {
  if (height <= 0) return gradient.middle;
  // Taken at the middle of the row, as a toolkit's linear gradient samples it.
  const double position = (y + 0.5) / height;
  if (position <= 0.5) return Mix(gradient.top, gradient.middle, position * 2);
  return Mix(gradient.middle, gradient.bottom, (position - 0.5) * 2);
}

}  // namespace tvb::app::layout
