// A stretch of simulated time drawn as an animation: the one loop that both
// the scenario and the FlightGear replay run for --animate.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "host/image.h"

namespace tools {

struct AnimatedStretch {
  std::string path;  // .webp or .gif
  int fps;
  double from, to;  // seconds of simulated time, both drawn
};

// Draws every frame of the stretch with `picture_at` (seconds to picture),
// with a progress bar on err, writes the file and says what it wrote on out.
void write_animation(const AnimatedStretch& stretch, const std::function<host::Image(double)>& picture_at,
                     std::ostream& out, std::ostream& err, bool err_is_terminal);

}  // namespace tools
