// A session recorded on the live panel (what the user did, frame by frame)
// written as a scenario that replays it to the same pictures.
#pragma once

#include <string>
#include <vector>

#include "host/scenario/scenario.h"

namespace host::scenario {

// The events as a scenario file's text: one [[event]] each, at its frame
// number (exact, where a time would be rounded), after the variables the
// panel started with. Events replay on the host's stand-in systems from the
// host's start time, as the live panel runs them.
// Throws std::invalid_argument for chronograph events that press different
// buttons, which a file cannot say.
std::string recorded_scenario(const std::vector<TimedEvent>& events, const std::string& title,
                              const std::vector<SetVariable>& variables = {});

}  // namespace host::scenario
