// The render tool drawing the panel from a FlightGear capture the live bench
// wrote (gauge_bench --flightgear-capture): the picture at a moment, or an
// animation of a stretch, as the bench showed them, bit for bit.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

bool asks_for_flightgear_replay(const std::vector<std::string>& arguments);

// The exit status as for render_command: 0 done, 2 a request or a capture it
// cannot make sense of, 1 a failure on the way.
int flightgear_replay_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                              bool err_is_terminal);

}  // namespace tools
