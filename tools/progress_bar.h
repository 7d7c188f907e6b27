// A progress bar for long work, redrawn in place on one line of a
// terminal's stream as the work moves on by whole percents.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace tools {

class ProgressBar {
 public:
  ProgressBar(std::ostream& out, std::string label, std::size_t total);
  // One more part done; the last one ends the line.
  void step();

 private:
  void draw();

  std::ostream& out_;
  std::string label_;
  std::size_t total_, done_ = 0;
  int percent_ = -1;
};

}  // namespace tools
