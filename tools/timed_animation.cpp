/*
 * Steps through a stretch of time at an even rate, asking the caller for each picture in rising
 * order of time and handing it to the writer made for the path.
 */
#include "tools/timed_animation.h"

#include <cmath>
#include <ostream>

#include "host/scenario/scenario.h"
#include "tools/animation.h"
#include "console/progress_bar.h"

namespace tools {

void write_animation(const AnimatedStretch& stretch, const std::function<host::Image(double)>& picture_at,
                     std::ostream& out, std::ostream& err, bool err_is_terminal) {
  // Both ends count: 0 to 1 at 10 a second gives 11 frames. The 1e-9 saves the last one when
  // rounding leaves the product a hair under 10.
  const std::size_t count = std::size_t(std::floor((stretch.to - stretch.from) * stretch.fps + 1e-9)) + 1;
  std::unique_ptr<AnimationWriter> writer = animation_writer(stretch.path, stretch.fps);
  ProgressBar progress(err, "rendering " + stretch.path, count, err_is_terminal);
  for (std::size_t n = 0; n < count; ++n) {
    // Each time is worked out from n, so rounding errors do not add up over a long stretch.
    writer->add(picture_at(stretch.from + double(n) / stretch.fps));
    progress.step();
  }
  writer->finish();
  out << "wrote " << stretch.path << ": " << count << " frames at " << stretch.fps << " a second, "
      << host::scenario::clock_time(stretch.from) << " to " << host::scenario::clock_time(stretch.to) << "\n";
}

}  // namespace tools
