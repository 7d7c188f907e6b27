// A scripted flight: where and when it starts, the world it flies in (when
// it has one) and the events that happen on the way, each at a frame.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "host/geometry.h"
#include "host/key_events.h"
#include "host/mouse.h"
#include "host/simulation/flight_variable.h"
#include "host/simulation/gmt_clock.h"
#include "host/world/world.h"

namespace host::scenario {

// What an event does.
struct SetVariable {
  std::string name;  // a flight variable
  double value;      // in its first unit
  bool operator==(const SetVariable&) const = default;
};
struct ClickArea {
  std::string gauge;  // module ("rmi_gauge") or gauge name ("nq52xa.TRrmi")
  int area;           // 1 for the first child area
  MouseButton button = MouseButton::left;
  // Where in the area, as a recorded click lands; otherwise where a finger
  // would press. A handler is given the point, and some read it.
  std::optional<Point> point = std::nullopt;  // in the gauge's own pixels
  bool operator==(const ClickArea&) const = default;
};
struct ClickPanel {
  int x, y;  // panel pixels, through the panel's layout
  MouseButton button = MouseButton::left;
  bool operator==(const ClickPanel&) const = default;
};
enum class BusSwitch { battery, generator, lights };
struct SetSwitch {
  BusSwitch which;
  bool on;
  bool operator==(const SetSwitch&) const = default;
};
struct AlignIrs {
  int unit;
  bool operator==(const AlignIrs&) const = default;
};
enum class ChronographAction { start, stop, reset };
// The chronograph's one button is pressed until the chronograph stands as
// asked; which gauge's click area is that button, the scenario file says.
struct Chronograph {
  ChronographAction action;
  ClickArea button;
  bool operator==(const Chronograph&) const = default;
};
struct Tune {
  world::Receiver receiver;
  world::Tuning tuning;
  bool operator==(const Tune&) const = default;
};
// The cockpit's lighting the panel is drawn in, from the next frame on.
struct Lighting {
  bool night;
  bool operator==(const Lighting&) const = default;
};

using Action =
    std::variant<SetVariable, ClickArea, ClickPanel, KeyEvent, SetSwitch, AlignIrs, Chronograph, Tune, Lighting>;

struct TimedEvent {
  // Acts when this many frames have run, before the next: its effect shows
  // from that next frame on.
  std::uint64_t frame;
  Action action;
  int line = 0;  // in the scenario file, for messages; 0 when not from a file
};

struct Scenario {
  // The GMT date and time of frame 0; the host's own start when not given.
  gmt_clock::GmtTime start = gmt_clock::start_time;
  // Without a world the host's stand-in systems feed the gauges, and only the
  // events change them (as in a recorded session of the live panel).
  std::optional<world::WorldSetup> world;
  // Set before the gauges start, as a live panel's starting settings are.
  std::vector<SetVariable> variables;
  std::vector<TimedEvent> events;  // in frame order
  // "FILE:LINE:COLUMN: what" of each value set that no instrument shows.
  std::vector<std::string> warnings;
};

// A scenario refused: the message says where (FILE:LINE:COLUMN) and what.
class ScenarioError : public std::runtime_error {
 public:
  explicit ScenarioError(const std::string& what) : std::runtime_error(what) {}
};

// Scenarios are flown at the panel's own 20 frames a second; times as they
// write them are h:mm:ss with an optional fraction of a second.
constexpr double frame_seconds = 0.05;
// The longest time a scenario runs to: a year of frames is plenty.
constexpr double longest_seconds = 366 * 86400.0;
std::uint64_t frame_at(double seconds);
// "1:02:03.5" to 3723.5; nullopt for anything else.
std::optional<double> parse_clock_time(const std::string& text);
std::string clock_time(double seconds);

}  // namespace host::scenario
