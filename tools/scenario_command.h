// The render tool playing a scenario: the panel drawn at a moment of the
// flight, an animation of a stretch of it, and the flight variables as the
// world left them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

// Whether the arguments ask for a scenario (they name one with --scenario).
bool asks_for_scenario(const std::vector<std::string>& arguments);

// Runs the request; the exit status as for render_command: 0 done, 2 a
// request or a scenario file it cannot make sense of, 1 a failure on the way.
int scenario_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                     bool err_is_terminal);

}  // namespace tools
