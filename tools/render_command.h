// The render tool: gauges drawn by the host at a flight state, to a PNG.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "console/about.h"

namespace tools {

// Runs the tool on its arguments (without the program name). Returns the
// exit status: 0 when the picture is written, 2 for a request it cannot
// make sense of, 1 when the host or the file system fails it. A long run
// draws a progress bar on err, redrawn in place when err is a terminal.
int render_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   bool err_is_terminal = false);

// What the tool holds of others' work, for --version.
std::vector<Component> render_components();

}  // namespace tools
