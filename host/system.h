// A simulated aircraft system of the panel: it feeds the gauges by writing
// tokens and named records, may act on key events, and advances with the
// panel's frames. A program replaces or adds systems (a simulated world, a
// live panel's controls) without the host knowing them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {

class Panel;

// How a source of flight data from outside the panel is doing, for its user:
// "FlightGear", "live" (or "waiting", "lost"), one line of detail.
struct SourceState {
  std::string source, state, text;
};

class System {
 public:
  virtual ~System() = default;
  // A name that stays the same for the system's kind: "gmt_clock", ...
  virtual std::string name() const = 0;
  // Once, when the panel takes the system: hook key events, publish
  // records, set starting values. Key event actions hooked with the system
  // as their owner go with it when it is replaced.
  virtual void install(Panel&) {}
  // Each frame, before the gauges run, by the frame's time step.
  virtual void advance(Panel&, double /*seconds*/) {}
  // What the system has to tell its user since it was last asked (a source
  // lost or back, input it refused), one line each, for a log.
  virtual std::vector<std::string> take_notes() { return {}; }
  // For a system fed from outside the panel: how its source is doing.
  virtual std::optional<SourceState> source_state() const { return std::nullopt; }
};

using Systems = std::vector<std::unique_ptr<System>>;

// The stand-in's systems: the frame counter, the barometric setting and the
// GMT clock.
Systems standin_systems();

}  // namespace host
