#include "host/world/world_system.h"

#include "host/panel.h"
#include "host/simulation/gmt_clock.h"

namespace host::world {

void install_world(Panel& panel, World& world) {
  world.write_start(panel);
  world.write_instruments(panel);
  panel.on_frame([&panel, &world] {
    world.advance(gmt_clock::frame_seconds);
    world.write_instruments(panel);
  });
}

}  // namespace host::world
