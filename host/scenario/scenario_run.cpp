#include "host/scenario/scenario_run.h"

#include <filesystem>

#include "host/error.h"
#include "host/panel.h"
#include "host/simulation/clock_timers.h"
#include "host/simulation/systems.h"
#include "host/world/world_system.h"

namespace host::scenario {
namespace {

constexpr const char* clock_gauge_name = "TRClock";
// The chronograph's push button is the clock's twelfth child area.
constexpr int chronograph_button_area = 12;

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// A gauge named by its module ("rmi_gauge") or its own name ("nq52xa.TRrmi").
Gauge* find_gauge(Panel& panel, const std::string& name) {
  for (const auto& gauge : panel.gauges()) {
    if (gauge->name() == name || std::filesystem::path(gauge->path()).stem().string() == name) return gauge.get();
  }
  return nullptr;
}

bool inside(const frame::MouseRect& area, int x, int y) {
  return x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height;
}

// A point that a click routes to the child area of that number (1 for the
// first): inside it and inside no earlier area. Null when there is none.
std::optional<std::pair<int, int>> point_of_area(Gauge& gauge, int number) {
  const frame::MouseRect* list = gauge.mouse().list;
  if (list == nullptr) return std::nullopt;
  std::vector<const frame::MouseRect*> children;
  for (int i = 0; list[i].kind != frame::mouse_end && i < 256; ++i) {
    if (list[i].kind == frame::mouse_child) children.push_back(&list[i]);
  }
  if (number < 1 || std::size_t(number) > children.size()) return std::nullopt;
  const frame::MouseRect& area = *children[std::size_t(number) - 1];
  // The middle row first, where a finger would press; then the rest, for an
  // area partly under an earlier one.
  for (int pass = 0; pass < 2; ++pass) {
    const int first = pass == 0 ? area.y + area.height / 2 : area.y;
    for (int y = first; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) {
        bool earlier = false;
        for (std::size_t i = 0; i + 1 < std::size_t(number); ++i) earlier = earlier || inside(*children[i], x, y);
        if (!earlier) return std::pair{x, y};
      }
    }
  }
  return std::nullopt;
}

void click_area(Panel& panel, const std::string& gauge_name, int area) {
  Gauge* gauge = find_gauge(panel, gauge_name);
  if (gauge == nullptr) throw ScenarioError("no gauge " + gauge_name + " on the panel to click");
  const auto point = point_of_area(*gauge, area);
  if (!point) throw ScenarioError(gauge_name + " has no mouse area " + std::to_string(area));
  gauge->click(point->first, point->second);
}

// The chronograph's one button steps reset, running, stopped, reset; the
// panel's "TR_Data" record says where it stands.
void chronograph(Panel& panel, ChronographAction action) {
  const ByteRecord& timers = clock_timers::record(panel);
  const bool running = timers.read<std::int32_t>(clock_timers::chr_running_offset) != 0;
  const bool stopped = !running && timers.read<float>(clock_timers::chr_hours_offset) != 0;
  int presses = 0;
  switch (action) {
    case ChronographAction::start: presses = running ? 0 : stopped ? 2 : 1; break;
    case ChronographAction::stop: presses = running ? 1 : 0; break;
    case ChronographAction::reset: presses = running ? 2 : stopped ? 1 : 0; break;
  }
  for (int i = 0; i < presses; ++i) click_area(panel, clock_gauge_name, chronograph_button_area);
}

world::World& need(world::World* world) {
  if (world == nullptr) throw ScenarioError("the event needs a world, and the panel flies none");
  return *world;
}

}  // namespace

void apply(Panel& panel, world::World* world, const Action& action, const PanelClick& panel_click) {
  std::visit(Overloaded{
                 [&](const SetVariable& set) {
                   const FlightVariable* variable = find_flight_variable(set.name);
                   if (variable == nullptr) throw ScenarioError("unknown flight variable " + set.name);
                   variable->set(panel, set.value);
                 },
                 [&](const ClickArea& click) { click_area(panel, click.gauge, click.area); },
                 [&](const ClickPanel& click) {
                   if (!panel_click) throw ScenarioError("clicks at panel points need the panel's layout");
                   panel_click(click.x, click.y);
                 },
                 [&](const KeyEvent& key) { panel.key_events().send(key.event, key.argument); },
                 [&](const SetSwitch& set) {
                   world::ElectricalBus& bus = need(world).switches();
                   bool& which = set.which == BusSwitch::battery     ? bus.battery
                                 : set.which == BusSwitch::generator ? bus.generator
                                                                     : bus.lights;
                   which = set.on;
                 },
                 [&](const AlignIrs& align) { need(world).align_irs(align.unit); },
                 [&](const Chronograph& press) { chronograph(panel, press.action); },
                 [&](const Tune& tune) { need(world).tune(tune.receiver, tune.tuning); },
             },
             action);
}

ScenarioRun::ScenarioRun(Panel& panel, const Scenario& scenario, PanelClick panel_click)
    : panel_(panel), scenario_(scenario), panel_click_(std::move(panel_click)) {
  gmt_clock::write(panel.tokens(), scenario.start);
  // The clock keeps its timers in the panel's record, where the
  // chronograph events read them.
  clock_timers::record(panel);
  if (scenario.world) {
    world_ = std::make_unique<world::World>(*scenario.world);
    world::install_world(panel, *world_);
  }
}

ScenarioRun::~ScenarioRun() = default;

void ScenarioRun::check_events() const {
  const auto refuse = [](const TimedEvent& event, const std::string& what) {
    throw ScenarioError("the event of line " + std::to_string(event.line) + ": " + what);
  };
  for (const TimedEvent& event : scenario_.events) {
    if (const auto* click = std::get_if<ClickArea>(&event.action)) {
      Gauge* gauge = find_gauge(panel_, click->gauge);
      if (gauge == nullptr) refuse(event, "no gauge " + click->gauge + " on the panel to click");
      if (!point_of_area(*gauge, click->area)) refuse(event, click->gauge + " has no mouse area " + std::to_string(click->area));
    } else if (std::holds_alternative<Chronograph>(event.action) && find_gauge(panel_, clock_gauge_name) == nullptr) {
      refuse(event, "the chronograph is the clock's, and the clock is not on the panel");
    } else if (std::holds_alternative<ClickPanel>(event.action) && !panel_click_) {
      refuse(event, "clicks at panel points need the panel's layout");
    }
  }
}

void ScenarioRun::run_to(std::uint64_t frame) {
  while (frames_run_ < frame) {
    while (next_event_ < scenario_.events.size() && scenario_.events[next_event_].frame <= frames_run_) {
      apply(panel_, world_.get(), scenario_.events[next_event_].action, panel_click_);
      ++next_event_;
    }
    panel_.run_frames(1);
    ++frames_run_;
  }
}

}  // namespace host::scenario
