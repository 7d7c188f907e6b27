/*
 * Draws a text bar on a stream through draw, where the constructor, step and reach all end, and
 * tells whether stderr counts as a terminal.
 */
#include "console/progress_bar.h"

#include <cstdlib>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tools {
namespace {

constexpr int bar_width = 40;

}  // namespace

bool stderr_is_terminal() {
  const char* relayed = std::getenv("GAUGES_STDERR_TERMINAL");
  // Any value but an empty one counts, even "0".
  if (relayed != nullptr && *relayed != '\0') return true;
#if defined(_WIN32)
  return _isatty(2) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

ProgressBar::ProgressBar(std::ostream& out, std::string label, std::size_t total, bool on_terminal)
    : out_(out), label_(std::move(label)), total_(total), on_terminal_(on_terminal) {
  draw();
}

void ProgressBar::step() { reach(done_ + 1); }

void ProgressBar::reach(std::size_t done) {
  done_ = done < total_ ? done : total_;
  draw();
}

void ProgressBar::draw() {
  // Rounding down keeps 100 for the last part: 199 of 200 gives 99, so the newline below comes
  // with the finished bar. A total of 0 is finished at once, in the constructor.
  const int percent = total_ == 0 ? 100 : int(done_ * 100 / total_);
  if (percent == percent_ || (!on_terminal_ && done_ < total_)) return;
  percent_ = percent;
  const int filled = percent * bar_width / 100;
  if (on_terminal_) out_ << "\r";
  out_ << label_ << " [" << std::string(std::size_t(filled), '#') << std::string(std::size_t(bar_width - filled), ' ')
       << "] " << percent << "% (" << done_ << "/" << total_ << ")";
  if (done_ == total_) out_ << "\n";
  out_.flush();
}

}  // namespace tools
