// How the host finds an element's further bitmaps from the one it names: a
// drum's or sprite's window is its strip's or texture's id plus 3, frame n of
// an icon its first frame's id plus 3 n. Shared by the gauges and their art.
#pragma once

#include <cstdint>

namespace frame {

constexpr std::int32_t window_of(std::int32_t bitmap) { return bitmap + 3; }
constexpr std::int32_t icon_frame(std::int32_t first_frame, int n) { return first_frame + 3 * n; }

}  // namespace frame
