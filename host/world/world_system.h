// The world as one of the panel's systems: each frame, before the gauges
// run, it advances by the frame's time step and writes what the instruments
// read.
#pragma once

#include "host/world/world.h"

namespace host::world {

// The world must outlive the panel's frames.
void install_world(Panel& panel, World& world);

}  // namespace host::world
