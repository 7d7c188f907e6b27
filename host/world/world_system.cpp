/*
 * Steps the world before writing its readings, and writes a first set at install.
 */
#include "host/world/world_system.h"

namespace host::world {

void WorldSystem::install(Panel& panel) {
  world_->write_start(panel);
  world_->write_instruments(panel);
}

void WorldSystem::advance(Panel& panel, double seconds) {
  world_->advance(seconds);
  world_->write_instruments(panel);
}

}  // namespace host::world
