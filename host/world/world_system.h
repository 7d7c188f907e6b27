// The world as one of the panel's systems: each frame, before the gauges
// run, it advances by the frame's time step and writes what the instruments
// read.
#pragma once

#include <memory>

#include "host/system.h"
#include "host/world/world.h"

namespace host::world {

class WorldSystem : public System {
 public:
  static constexpr const char* system_name = "world";

  explicit WorldSystem(WorldSetup setup) : world_(std::make_unique<World>(std::move(setup))) {}
  std::string name() const override { return system_name; }
  void install(Panel& panel) override;
  void advance(Panel& panel, double seconds) override;

  World& world() { return *world_; }

 private:
  std::unique_ptr<World> world_;
};

}  // namespace host::world
