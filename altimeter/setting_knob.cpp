#include "altimeter/setting_knob.h"

#include <cmath>

namespace altimeter {
namespace {

constexpr double frames_per_millibar = 3;
constexpr std::uint32_t knob_frames = 8;
// Doubles of magnitude 2^55 or more are all multiples of 8, so their frame
// is 0. Products past the 64-bit integer range, which cannot be truncated to
// one, therefore take frame 0 as well, and so does a setting that is no
// number.
constexpr double integer_range = 0x1p63;

}  // namespace

std::uint32_t setting_knob_frame(double millibars) {
  const double frames = millibars * frames_per_millibar;
  if (!(std::fabs(frames) < integer_range)) return 0;
  const auto whole = static_cast<std::int64_t>(frames);
  return static_cast<std::uint32_t>(whole) % knob_frames;
}

}  // namespace altimeter
