/*
 * Draws a bar that is rewritten in place, and only when the whole percent has changed.
 */
#include "tools/progress_bar.h"

namespace tools {
namespace {

constexpr int bar_width = 40;

}  // namespace

ProgressBar::ProgressBar(std::ostream& out, std::string label, std::size_t total)
    : out_(out), label_(std::move(label)), total_(total) {
  draw();
}

void ProgressBar::step() {
  if (done_ < total_) ++done_;
  draw();
}

void ProgressBar::draw() {
  // Rounds down, so 100 is not reached before the last step: 299 of 300 gives 99. With a total of
  // 0 the constructor draws a full bar and ends its line at once.
  const int percent = total_ == 0 ? 100 : int(done_ * 100 / total_);
  if (percent == percent_) return;
  percent_ = percent;
  const int filled = percent * bar_width / 100;
  out_ << "\r" << label_ << " [" << std::string(std::size_t(filled), '#')
       << std::string(std::size_t(bar_width - filled), ' ') << "] " << percent << "% (" << done_ << "/" << total_
       << ")";
  if (done_ == total_) out_ << "\n";
  out_.flush();
}

}  // namespace tools
