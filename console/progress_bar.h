// A progress bar for long work. On a terminal it is redrawn in place on one
// line as the work moves on by whole percents; elsewhere (a log, a pipe) it
// is written once, as one line, when the work is done.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace tools {

// Whether the program's stderr is a terminal: its own, or the one a native
// tool that runs it under wine writes to (that tool says so in
// GAUGES_STDERR_TERMINAL, as the pipe between them hides it).
bool stderr_is_terminal();

class ProgressBar {
 public:
  ProgressBar(std::ostream& out, std::string label, std::size_t total, bool on_terminal);
  // One more part done, or so many in all; the last one ends the line.
  void step();
  void reach(std::size_t done);

 private:
  void draw();

  std::ostream& out_;
  std::string label_;
  std::size_t total_, done_ = 0;
  bool on_terminal_;
  int percent_ = -1;
};

}  // namespace tools
