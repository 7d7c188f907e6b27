// The render tool: gauges drawn by the host at a flight state, to a PNG.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

// Runs the tool on its arguments (without the program name). Returns the
// exit status: 0 when the picture is written, 2 for a request it cannot
// make sense of, 1 when the host or the file system fails it.
int render_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace tools
