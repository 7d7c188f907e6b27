// A scenario flown on a panel: the start time set, the world installed as
// one of the panel's systems, and each event acted on when its frame comes.
#pragma once

#include <cstdint>

#include "host/scenario/scenario.h"

namespace host {
class Panel;
}

namespace host::scenario {

// Acts on one event now: the same for a scenario and for the live panel,
// so that a recorded session replays as it happened. world is null when the
// panel flies none. Throws ScenarioError when the event's gauge or area is
// not on the panel.
void apply(Panel& panel, world::World* world, const Action& action);

class ScenarioRun {
 public:
  // Before the gauges start, so that they bind what the world publishes.
  // The world, when the scenario has one, becomes one of the panel's systems.
  ScenarioRun(Panel& panel, const Scenario& scenario);
  ScenarioRun(const ScenarioRun&) = delete;
  ScenarioRun& operator=(const ScenarioRun&) = delete;

  // After the gauges start: every event finds its gauge and area, or the
  // scenario is refused (naming the event's line) before anything runs.
  void check_events() const;

  // Runs frames until that many have run in all, each preceded by the
  // events of its frame.
  void run_to(std::uint64_t frame);
  std::uint64_t frames_run() const { return frames_run_; }
  const world::World* world() const { return world_; }

 private:
  Panel& panel_;
  const Scenario& scenario_;
  world::World* world_ = nullptr;  // the panel's world system owns it
  std::size_t next_event_ = 0;
  std::uint64_t frames_run_ = 0;
};

}  // namespace host::scenario
