#include "live/bench_panel.h"

#include <algorithm>
#include <cstdint>

#include "host/flightgear/flightgear_system.h"
#include "host/scenario/scenario_run.h"
#ifndef _WIN32
#include "host/winapi_standin/standin.h"
#endif
#include "live/flightgear_link.h"
#include "panel_plan/planned_panel.h"

namespace live {
namespace {

#ifdef _WIN32

// The Windows build plays through the platform's own sound call, which the
// bench does not see: the page hears nothing there.
void forget_sounds() {}
std::vector<PlayedSound> sounds_played(host::Panel&) { return {}; }

#else

// The stand-in for the platform's sound call records each call.
void forget_sounds() { standin::clear_calls(); }

std::vector<PlayedSound> sounds_played(host::Panel& panel) {
  std::vector<PlayedSound> sounds;
  for (const standin::Call& call : standin::calls()) {
    if (call.function != "PlaySoundA") continue;
    host::Gauge* gauge = panel.gauge_with_handle(call.module);
    // A gauge taken off the panel stops its sound as it goes.
    PlayedSound sound{gauge != nullptr ? gauge->name() : "a gauge taken off the panel", call.sound, call.flags, {}};
    if (gauge != nullptr && !call.sound.empty()) {
      if (const auto wave = gauge->library().wave(call.sound.c_str())) sound.wave.assign(wave->begin(), wave->end());
    }
    sounds.push_back(std::move(sound));
  }
  standin::clear_calls();
  return sounds;
}

#endif

// FlightGear flies the panel in the place of the stand-in's systems when
// the plan says so.
host::Systems bench_systems(const tools::PanelPlan& plan) {
  if (!plan.flightgear) return host::standin_systems();
  return host::flightgear::flown_by(flightgear_system(*plan.flightgear));
}

// A part of the picture costs about this many pixels' worth beyond its
// own, to cut out, compress and decode by itself.
constexpr std::int64_t part_pixels = 1024;

std::int64_t pixels(const host::Box& box) { return std::int64_t{box.width} * box.height; }

// A changed box joins the parts to send. Two parts that would cost no more
// as the one box around them go as that box: the same place changed frame
// after frame at a higher speed goes once, and the parts of gauges far
// apart each go by themselves, however many there are.
void add_part(std::vector<host::Box>& parts, host::Box box) {
  for (std::size_t k = 0; k < parts.size();) {
    const host::Box around = host::united(parts[k], box);
    if (pixels(around) > pixels(parts[k]) + pixels(box) + part_pixels) {
      ++k;
      continue;
    }
    box = around;
    parts.erase(parts.begin() + std::ptrdiff_t(k));
    k = 0;  // the grown box may now join a part it passed
  }
  parts.push_back(box);
}

}  // namespace

BenchPanel::BenchPanel(const tools::PanelPlan& plan, const std::vector<tools::FlightSetting>& settings)
    : setup_(bench_systems(plan)), panel_(setup_.panel()) {
  forget_sounds();
  setup_.start(tools::planned_start(plan, settings));
  records_seen_ = panel_.records().names();
  follow_plots();
}

void BenchPanel::run_frame() {
  // What the gauges plotted before one failed is on their pictures.
  try {
    panel_.run_frames(1);
  } catch (const host::HostError&) {
    follow_plots();
    throw;
  }
  follow_plots();
}

void BenchPanel::follow_plots() {
  picture_.update(panel_, setup_.renderer());
  for (const host::Box& box : picture_.damage()) add_part(changes_, box);
}

void BenchPanel::set_night(bool night) {
  setup_.renderer().set_lighting(night ? host::render::PanelLighting::night : host::render::PanelLighting::day);
}

std::vector<MouseArea> BenchPanel::areas(const host::Gauge& gauge) {
  std::vector<MouseArea> found;
  const std::optional<host::Box> box = panel_.layout().box_of(gauge);
  for (const auto& loaded : panel_.gauges()) {
    if (loaded.get() != &gauge || !box) continue;
    for (const frame::MouseRect* rect : loaded->mouse().children()) {
      found.push_back({host::panel_box(*box, gauge.size(), host::area_box(*rect)), rect->cursor});
    }
  }
  return found;
}

ClickAnswer BenchPanel::click_area(const std::string& gauge_name, int number, std::optional<host::MouseButton> button) {
  host::Gauge* gauge = nullptr;
  for (const auto& loaded : panel_.gauges()) {
    if (loaded->name() == gauge_name && panel_.layout().box_of(*loaded)) gauge = loaded.get();
  }
  if (gauge == nullptr) throw host::RequestError("there is no gauge \"" + gauge_name + "\" on the panel");
  const std::vector<const frame::MouseRect*> rects = gauge->mouse().children();
  if (number < 1 || std::size_t(number) > rects.size()) {
    throw host::RequestError(gauge_name + " has no mouse area " + std::to_string(number) + " (it has " +
                            std::to_string(rects.size()) + ")");
  }
  using host::MouseButton;
  const std::uint32_t flags = rects[std::size_t(number) - 1]->button_flags;
  const MouseButton chosen = button.value_or(host::accepts(flags, MouseButton::left) ? MouseButton::left
                                                                                      : MouseButton::right);
  const std::size_t before = panel_.key_events().log().size();
  try {
    host::scenario::apply(panel_, nullptr, host::scenario::ClickArea{gauge_name, number, chosen});
  } catch (const host::scenario::ScenarioError& refused) {
    throw host::RequestError(refused.what());
  }
  follow_plots();
  ClickAnswer answer{gauge, number, 0, 0, {}, chosen};
  const auto& log = panel_.key_events().log();
  for (std::size_t i = before; i < log.size(); ++i) answer.key_events.push_back(log[i].event);
  return answer;
}

ClickAnswer BenchPanel::click(int x, int y, host::MouseButton button) {
  const std::size_t before = panel_.key_events().log().size();
  const host::Hit hit = panel_.click(x, y, button);
  follow_plots();
  ClickAnswer answer{hit.gauge, hit.area, hit.gauge_x, hit.gauge_y, {}, button};
  const auto& log = panel_.key_events().log();
  for (std::size_t i = before; i < log.size(); ++i) answer.key_events.push_back(log[i].event);
  return answer;
}

PanelEvents BenchPanel::take_events() {
  PanelEvents events;
  for (const host::KeyEvent& event : panel_.key_events().log()) events.key_events.push_back(event.event);
  panel_.key_events().clear_log();
  events.sounds = sounds_played(panel_);
  const std::vector<std::string> records = panel_.records().names();
  // set_difference needs both lists sorted in the same order, so this relies on `names` returning
  // them sorted.
  std::set_difference(records.begin(), records.end(), records_seen_.begin(), records_seen_.end(),
                      std::back_inserter(events.records_published));
  // The list is replaced, not added to: a record that disappears and later returns is reported
  // again.
  records_seen_ = records;
  return events;
}

}  // namespace live
