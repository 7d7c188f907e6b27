// The flight variables that the world works out for itself every frame:
// setting one by hand would last a frame at most.
#pragma once

#include <string>

namespace host::world {

bool computed_by_world(const std::string& variable);

}  // namespace host::world
