// A simulated aircraft system of the panel: it feeds the gauges by writing
// tokens and named records, may act on key events, and advances with the
// panel's frames. A program replaces or adds systems (a simulated world, a
// live panel's controls) without the host knowing them.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace host {

class Panel;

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
};

using Systems = std::vector<std::unique_ptr<System>>;

// The stand-in's systems: the frame counter, the barometric setting and the
// GMT clock.
Systems standin_systems();

}  // namespace host
