/*
 * Flies a scenario on a panel. The ScenarioRun constructor sets the clock, the starting variables
 * and the world; check_events can then test the gauge clicks against the real panel without
 * pressing anything; and run_to alternates due events with single frames. Each event goes through
 * apply, which picks the handler for its type and throws ScenarioError when the panel or world
 * lacks what it needs.
 */
#include "host/scenario/scenario_run.h"


#include "host/error.h"
#include "host/panel.h"
#include "host/render/renderer.h"
#include "host/simulation/clock_timers.h"
#include "host/simulation/ready_aircraft.h"
#include "host/simulation/systems.h"
#include "host/world/world_system.h"

namespace host::scenario {
namespace {

// Joins one lambda per action type into a single visitor. An Action type without a lambda that
// accepts it fails to compile, so a new one cannot be forgotten in apply.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// A gauge named by its module ("rmi_gauge") or its own name ("nq52xa.TRrmi").
Gauge* find_gauge(Panel& panel, const std::string& name) {
  // The first match wins, so where several gauges share a module name, only a gauge's own name
  // reaches the later ones.
  for (const auto& gauge : panel.gauges()) {
    if (gauge->name() == name || gauge->module() == name) return gauge.get();
  }
  return nullptr;
}

// The point given, when a click with that button there reaches that area,
// else where a finger would press the area.
std::optional<Point> point_of_click(Gauge& gauge, const ClickArea& click) {
  if (!click.point) return gauge.click_point(click.area, click.button);
  // A recorded point counts only if the hit test finds the same area for that button. Otherwise
  // the result is empty, which callers report as an error instead of clicking elsewhere.
  if (gauge.hit_test(click.point->x, click.point->y, click.button).area != click.area) return std::nullopt;
  return click.point;
}

std::string no_such_area(const ClickArea& click) {
  return click.gauge + " has no mouse area " + std::to_string(click.area) + " for that button" +
         (click.point ? " at that point" : "");
}

void click_area(Panel& panel, const ClickArea& click) {
  Gauge* gauge = find_gauge(panel, click.gauge);
  if (gauge == nullptr) throw ScenarioError("no gauge " + click.gauge + " on the panel to click");
  const auto point = point_of_click(*gauge, click);
  if (!point) throw ScenarioError(no_such_area(click));
  gauge->click(point->x, point->y, click.button);
}

// A panel drawn by no pixel renderer has no lighting to change.
void light(Panel& panel, const Lighting& lighting) {
  if (auto* pixels = dynamic_cast<render::PixelRenderer*>(panel.renderer())) {
    pixels->set_lighting(lighting.night ? render::PanelLighting::night : render::PanelLighting::day);
  }
}

// The chronograph's one button steps reset, running, stopped, reset; the
// panel's "TR_Data" record says where it stands.
void chronograph(Panel& panel, const Chronograph& press) {
  const ByteRecord& timers = clock_timers::publish(panel);
  const bool running = timers.read(clock_timers::record::chr_running) != 0;
  // When not running, a nonzero chr_hours means stopped and zero means reset.
  const bool stopped = !running && timers.read(clock_timers::record::chr_hours) != 0;
  int presses = 0;
  switch (press.action) {
    // Presses needed along the cycle: start from stopped takes two, through reset to running;
    // reset from running takes two, through stopped. Stop presses nothing unless it is running, so
    // a reset chronograph stays reset.
    case ChronographAction::start: presses = running ? 0 : stopped ? 2 : 1; break;
    case ChronographAction::stop: presses = running ? 1 : 0; break;
    case ChronographAction::reset: presses = running ? 2 : stopped ? 1 : 0; break;
  }
  for (int i = 0; i < presses; ++i) click_area(panel, press.button);
}

world::World& need(world::World* world) {
  if (world == nullptr) throw ScenarioError("the event needs a world, and the panel flies none");
  return *world;
}

}  // namespace

// Also used by the constructor for starting variables, with a null world; only the switch, IRS and
// tuning actions call need and throw without one.
void apply(Panel& panel, world::World* world, const Action& action) {
  std::visit(Overloaded{
                 [&](const SetVariable& set) {
                   const FlightVariable* variable = find_flight_variable(set.name);
                   if (variable == nullptr) throw ScenarioError("unknown flight variable " + set.name);
                   variable->set(panel, set.value);
                 },
                 [&](const ClickArea& click) { click_area(panel, click); },
                 [&](const ClickPanel& click) { panel.click(click.x, click.y, click.button); },
                 [&](const KeyEvent& key) { panel.key_events().send(key.event, key.argument); },
                 [&](const SetSwitch& set) {
                   world::ElectricalBus& bus = need(world).switches();
                   // A reference to the chosen field, so the assignment below changes the world's
                   // own bus.
                   bool& which = set.which == BusSwitch::battery     ? bus.battery
                                 : set.which == BusSwitch::generator ? bus.generator
                                                                     : bus.lights;
                   which = set.on;
                 },
                 [&](const AlignIrs& align) { need(world).align_irs(align.unit); },
                 [&](const Chronograph& press) { chronograph(panel, press); },
                 [&](const Tune& tune) { need(world).tune(tune.receiver, tune.tuning); },
                 [&](const Lighting& lighting) { light(panel, lighting); },
             },
             action);
}

ScenarioRun::ScenarioRun(Panel& panel, const Scenario& scenario) : panel_(panel), scenario_(scenario) {
  gmt_clock::write(panel.tokens(), scenario.start);
  // The clock keeps its timers in the panel's record, where the
  // chronograph events read them; a world, when there is one, replaces the
  // rest as it starts.
  publish_ready_aircraft(panel);
  // Set after the ready aircraft is published, so the scenario's values are written last.
  for (const SetVariable& set : scenario.variables) apply(panel, nullptr, set);
  if (scenario.world) {
    auto system = std::make_unique<world::WorldSystem>(*scenario.world);
    // Taken before the system is moved into the panel. Moving the unique_ptr leaves the system at
    // its address, so the pointer holds for as long as the panel keeps the system.
    world_ = &system->world();
    panel.add_system(std::move(system));
  }
}

void ScenarioRun::check_events() const {
  const auto refuse = [](const TimedEvent& event, const std::string& what) {
    throw ScenarioError("the event of line " + std::to_string(event.line) + ": " + what);
  };
  for (const TimedEvent& event : scenario_.events) {
    const auto* press = std::get_if<Chronograph>(&event.action);
    // A chronograph event is checked through its button, even if it would turn out to need no
    // press. Other kinds, panel clicks among them, are skipped.
    const ClickArea* click = press != nullptr ? &press->button : std::get_if<ClickArea>(&event.action);
    if (click == nullptr) continue;
    const std::string whose = press != nullptr ? "the chronograph's button: " : "";
    Gauge* gauge = find_gauge(panel_, click->gauge);
    if (gauge == nullptr) refuse(event, whose + "no gauge " + click->gauge + " on the panel to click");
    if (!point_of_click(*gauge, *click)) refuse(event, whose + no_such_area(*click));
  }
}

// frame is a total since the start, not a number to add: run_to(20) and then run_to(50) runs 30
// more, and a frame already reached does nothing.
void ScenarioRun::run_to(std::uint64_t frame) {
  while (frames_run_ < frame) {
    // An event at frame 0 acts before the first frame. One at frame 50 does not act in run_to(50),
    // but at the start of the next call that goes further.
    while (next_event_ < scenario_.events.size() && scenario_.events[next_event_].frame <= frames_run_) {
      apply(panel_, world_, scenario_.events[next_event_].action);
      ++next_event_;
    }
    panel_.run_frames(1);
    ++frames_run_;
  }
}

}  // namespace host::scenario
