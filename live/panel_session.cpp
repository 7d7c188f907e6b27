/*
 * Runs the panel frame by frame and turns what the frames did into messages for the outlet. tick()
 * runs frames, then sends changed picture parts, a whole picture if one is wanted, and changed
 * variables. Events, notes and the source's state go out from run_frames() itself, so step() sends
 * those too and leaves the picture to the next tick. reset() replaces the panel and may leave
 * none; whatever goes through built() then throws until a later reset succeeds. The cached
 * greeting is dropped whenever frames run or a text is sent.
 */
#include "live/panel_session.h"

#include <algorithm>
#include <cstdio>

#include "host/error.h"
#include "host/scenario/recording.h"
#include "host/simulation/systems.h"
#include "live/knobs.h"
#include "live/picture_update.h"
#include "live/received_text.h"
#include "live/variables_json.h"

namespace live {
namespace {

// Values change every frame while the clock runs: the pages hear of them a
// few times a second, which is as often as anyone reads a number.
constexpr std::chrono::milliseconds values_interval{250};

// Uppercase digits without padding: 255 gives "0xFF". The longest result, "0x" and eight digits,
// fits the buffer with its terminator.
std::string hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

nlohmann::json box_json(const host::Box& box) {
  return {{"x", box.x}, {"y", box.y}, {"width", box.width}, {"height", box.height}};
}

// The first system fed from outside the panel, as the page shows it.
nlohmann::json source_json(const host::Panel& panel) {
  for (const auto& system : panel.systems()) {
    if (const std::optional<host::SourceState> state = system->source_state()) {
      return {{"source", state->source}, {"state", state->state}, {"text", state->text}};
    }
  }
  return nullptr;
}

}  // namespace

// Members are initialised in the order the class declares them, which is what puts catalogue_
// before panel_. The outlet must be ready to take texts already, since run_frames() may send some
// from here. The first values are stored without being sent, as the base that send_variables()
// compares with.
PanelSession::PanelSession(tools::PanelPlan plan, std::vector<tools::FlightSetting> settings, Outlet& outlet,
                           std::string panel_file)
    : plan_(std::move(plan)),
      settings_(std::move(settings)),
      outlet_(outlet),
      panel_file_(std::move(panel_file)),
      catalogue_(gauge_catalogue(plan_)),
      area_names_(area_names(catalogue_plan(catalogue_))),
      panel_(std::make_unique<BenchPanel>(plan_, settings_)) {
  run_frames(1);
  built().take_changes();  // the pages start from a whole picture
  sent_values_ = variable_values(built().host());
}

BenchPanel& PanelSession::panel() { return built(); }

BenchPanel& PanelSession::built() const {
  if (!panel_) throw host::HostError(not_built_message());
  return *panel_;
}

std::string PanelSession::not_built_message() const {
  return "the panel could not be built again (" + not_built_ + "): POST {\"reset\": true} to /api/control to try again";
}

std::uint64_t PanelSession::frame() const { return panel_ ? panel_->frame() : 0; }

void PanelSession::tick() {
  // Without a panel (a reset could not build it) there is nothing to run.
  if (!panel_) return;
  if (!controls_.paused) run_frames(controls_.speed);
  send_picture();
  // However many pages connect or fall behind, the panel thread takes the
  // picture for them once a frame at most.
  if (outlet_.whole_picture_wanted()) outlet_.send_whole_picture(built().picture(), frame());
  send_variables();
}

// Pausing does not hold steps back: only steps_left is looked at. The time is checked after each
// frame, so with 100 steps left and `until` already past, one frame runs and 99 wait for the next
// call.
void PanelSession::step(std::chrono::steady_clock::time_point until) {
  if (!panel_ || !stepping()) return;
  do {
    run_frames(1);
    // Counted down even when the frame failed, since run_frames() catches the HostError; a failing
    // gauge cannot keep the steps from ending.
    --controls_.steps_left;
  } while (stepping() && std::chrono::steady_clock::now() < until);
}

void PanelSession::run_frames(int count) {
  // The greeting carries the frame number and the source's state, so it is stale once a frame has
  // run, even if no message follows.
  greeting_ = nullptr;
  for (int i = 0; i < count; ++i) {
    try {
      built().run_frame();
      // A good frame forgets the error, so the same failure coming back later is logged again,
      // while one repeated without a break is not.
      last_error_.clear();
    } catch (const host::HostError& error) {
      // A gauge that fails every frame is reported once, not every frame.
      if (error.what() != last_error_) note("error", error.what());
      last_error_ = error.what();
    }
  }
  send_events();
  send_source();
}

// Notes are taken from every system, but the state shown is that of the first system that has one.
// It is sent only when it differs from the last one sent; sent_source_ starts as null, so a panel
// without a source sends nothing.
void PanelSession::send_source() {
  for (const auto& system : panel_->host().systems()) {
    for (const std::string& text : system->take_notes()) note("source", text);
  }
  nlohmann::json source = source_json(panel_->host());
  if (source == sent_source_) return;
  sent_source_ = source;
  send({{"type", "source"}, {"source", source}});
}

void PanelSession::note(const std::string& kind, const std::string& text) {
  send({{"type", "log"}, {"entry", to_json(log_.add(frame(), kind, text))}});
}

// Logs the command whether or not a recording runs; the actions are kept only while one does.
void PanelSession::applied(const std::string& kind, const nlohmann::json& command,
                           const std::vector<host::scenario::Action>& actions) {
  note(kind, json_text(command));
  if (!recording_) return;
  // A command's actions are kept together or not at all. With 9,999 events recorded, one more
  // action makes 10,000 and is kept; a command with two would make 10,001, so neither is kept and
  // the recording stops.
  if (recorded_.size() + actions.size() > most_recorded_events) {
    recording_ = false;
    note("recording", "the recording is full at " + std::to_string(recorded_.size()) +
                          " events: it stopped before frame " + std::to_string(frame()) +
                          "; save it, and start again for more");
    send({{"type", "recording"}, {"recording", recording_json()}});
    return;
  }
  for (const host::scenario::Action& action : actions) recorded_.push_back({frame(), action});
  if (!actions.empty()) send({{"type", "recording"}, {"recording", recording_json()}});
}

void PanelSession::record(bool on) {
  if (on) {
    // Set before reset(), which clears the earlier events only while recording_ is true.
    recording_ = true;
    // How fast the frames run is no part of the state: it stays as it was.
    const Controls kept = controls_;
    reset();
    controls_.paused = kept.paused;
    controls_.speed = kept.speed;
    send({{"type", "control"}, {"control", controls_json()}});
    has_recording_ = true;
  } else {
    recording_ = false;
  }
  note("recording", on ? "recording from frame " + std::to_string(frame())
                       : "recorded " + std::to_string(recorded_.size()) + " events");
  send({{"type", "recording"}, {"recording", recording_json()}});
}

nlohmann::json PanelSession::recording_json() const {
  return {{"recording", recording_},
          {"frame", frame()},
          {"events", recorded_.size()},
          {"scenario", has_recording_}};
}

// Call it on the panel thread: it reads the layout and throws HostError while there is no panel.
// The function it returns captures copies and not `this`, so it can outlive later frames and
// resets.
std::function<std::string()> PanelSession::recorded_scenario() const {
  if (!has_recording_) return {};
  std::string gauges;
  for (const host::Placement& placement : built().layout().placements()) {
    gauges += (gauges.empty() ? "" : ", ") + placement.gauge->module();
  }
  std::vector<host::scenario::SetVariable> start;
  for (const tools::FlightSetting& setting : settings_) start.push_back({setting.variable->name, setting.value});
  return [events = recorded_, title = "a session recorded on the live panel of " + gauges, start] {
    return host::scenario::recorded_scenario(events, title, start);
  };
}

void PanelSession::send(const nlohmann::json& message) {
  greeting_ = nullptr;
  outlet_.send_text(std::make_shared<const std::string>(json_text(message)));
}

void PanelSession::send_events() {
  PanelEvents events = built().take_events();
  for (std::uint32_t event : events.key_events) note("key_event", "key event " + std::to_string(event));
  for (PlayedSound& sound : events.sounds) {
    if (sound.name.empty()) {
      note("sound", sound.gauge + " stopped its sound");
      continue;
    }
    note("sound", sound.gauge + " played " + sound.name + " (flags " + hex(sound.flags) + ")");
    if (sound.wave.empty()) continue;
    // The first wave heard from a gauge under a name is kept, and later plays of that name reuse
    // its number. The number is an index into sounds_, so the first sound is /api/sounds/0.
    // Nothing is removed from sounds_, not even by a reset, so addresses already sent to pages
    // stay good.
    const std::string key = sound.gauge + "/" + sound.name;
    if (!sound_numbers_.contains(key)) {
      sound_numbers_[key] = sounds_.size();
      sounds_.push_back(std::move(sound.wave));
    }
    send({{"type", "sound"},
          {"gauge", sound.gauge},
          {"name", sound.name},
          {"url", "/api/sounds/" + std::to_string(sound_numbers_[key])}});
  }
  for (const std::string& record : events.records_published) note("record", "record " + record + " published");
}

void PanelSession::send_picture() {
  const std::vector<host::Box> changes = built().take_changes();
  if (changes.empty()) return;
  outlet_.send_picture(std::make_shared<const std::string>(picture_update(built().picture(), changes, frame(), false)));
}

void PanelSession::send_variables() {
  const auto now = std::chrono::steady_clock::now();
  // The time moves on only when something was sent. After a send at 0 ms, a change at 100 ms waits
  // for the first tick at 250 ms or later; after a longer quiet spell a change goes out at the
  // next tick.
  if (now - values_sent_at_ < values_interval) return;
  const nlohmann::json values = variable_values(built().host());
  nlohmann::json changed = nlohmann::json::object();
  nlohmann::json warnings = nlohmann::json::object();
  for (const auto& [name, value] : values.items()) {
    // A name not sent before reads as null here, and so counts as changed unless its value is null
    // too.
    if (sent_values_[name] == value) continue;
    changed[name] = value;
    warnings[name] = value_warning(*host::find_flight_variable(name), value);
  }
  if (changed.empty()) return;
  send({{"type", "variables"}, {"values", changed}, {"warnings", warnings}});
  // Replaced only after a send, so changes skipped within the interval are still found against
  // what the pages last got.
  sent_values_ = values;
  values_sent_at_ = now;
}

std::string PanelSession::full_picture() const {
  const host::Image& picture = built().picture();
  return picture_update(picture, {{0, 0, picture.width, picture.height}}, frame(), true);
}

std::shared_ptr<const std::string> PanelSession::greeting() const {
  if (!greeting_) {
    greeting_ = std::make_shared<const std::string>(json_text(
        {{"type", "hello"}, {"panel", description()}, {"control", controls_json()}, {"recording", recording_json()}}));
  }
  return greeting_;
}

// The pointer is into sounds_ and may dangle once send_events() adds another sound, so it must not
// be kept across frames.
const std::vector<std::uint8_t>* PanelSession::sound(std::size_t number) const {
  return number < sounds_.size() ? &sounds_[number] : nullptr;
}

// built() throws at the top when there is no panel, which is why panel_ can be used directly at
// the end.
nlohmann::json PanelSession::description() const {
  const host::Layout& layout = built().layout();
  nlohmann::json gauges = nlohmann::json::array();
  for (const host::Placement& placement : layout.placements()) {
    const std::string module = placement.gauge->module();
    const std::vector<MouseArea> placed = built().areas(*placement.gauge);
    const std::vector<KnobTurns> knobs = knob_turns(placed);
    const auto names = area_names_.find(placement.gauge->name());
    nlohmann::json areas = nlohmann::json::array();
    for (std::size_t i = 0; i < placed.size(); ++i) {
      nlohmann::json entry = box_json(placed[i].placed);
      entry["cursor"] = placed[i].cursor;
      // Names are matched by the gauge's name and the area's position. An area beyond the names
      // found gets a plain one, numbered from 1: index 2 is passed as 3.
      entry["name"] = names != area_names_.end() && i < names->second.size()
                          ? names->second[i]
                          : plain_area_name(module, int(i) + 1, placed[i].cursor);
      if (knobs[i].up != 0 || knobs[i].down != 0) entry["knob"] = {{"up", knobs[i].up}, {"down", knobs[i].down}};
      areas.push_back(entry);
    }
    nlohmann::json gauge = box_json(placement.box);
    gauge["module"] = module;
    gauge["name"] = placement.gauge->name();
    gauge["areas"] = areas;
    gauges.push_back(gauge);
  }
  return {{"width", layout.width},
          {"height", layout.height},
          {"frame", frame()},
          {"gauges", gauges},
          {"source", source_json(panel_->host())}};
}

nlohmann::json PanelSession::controls_json() const {
  return {
      {"paused", controls_.paused}, {"speed", controls_.speed}, {"night", controls_.night}, {"frame", frame()}};
}

nlohmann::json PanelSession::control(const ControlCommand& command) {
  // Reset comes first because it puts all controls back to their defaults; the command's own
  // settings then apply to the new panel. If the reset throws, none of them is applied.
  if (command.reset.value_or(false)) reset();
  if (command.paused) controls_.paused = *command.paused;
  if (command.speed) controls_.speed = *command.speed;
  if (command.night) {
    controls_.night = *command.night;
    built().set_night(controls_.night);
  }
  std::vector<host::scenario::Action> actions;
  // Only night is given as an action; pause, speed and steps are logged but add no event to a
  // recording.
  if (command.night) actions.push_back(host::scenario::Lighting{controls_.night});
  applied("control", control_json(command), actions);
  // Steps add up: 5 still to run and a command for 10 leave 15.
  controls_.steps_left += command.step;
  send({{"type", "control"}, {"control", controls_json()}});
  return controls_json();
}

void PanelSession::lay_out(tools::PanelPlan plan) {
  for (const std::string& report : built().lay_out(plan)) note("error", report);
  // Taken over only once the panel has accepted it: if lay_out() throws, plan_ still describes the
  // old layout and a reset builds that.
  plan_ = std::move(plan);
  std::string gauges;
  for (const tools::PlannedGauge& gauge : plan_.gauges) {
    gauges += (gauges.empty() ? "" : ", ") + gauge.name + " at (" + std::to_string(gauge.box.x) + ", " +
              std::to_string(gauge.box.y) + ") " + std::to_string(gauge.box.width) + " x " +
              std::to_string(gauge.box.height);
  }
  note("layout", "the panel laid out at " + std::to_string(plan_.width) + " x " + std::to_string(plan_.height) + ": " +
                     gauges);
  // What changed before is in the old places: the pages start again from
  // a whole picture, in order after the panel's description.
  built().take_changes();
  send({{"type", "panel"}, {"panel", description()}});
  outlet_.send_picture(std::make_shared<const std::string>(full_picture()));
}

void PanelSession::reset() {
  // One panel at a time: the old one goes, kill routines and all, first.
  panel_.reset();
  try {
    panel_ = std::make_unique<BenchPanel>(plan_, settings_);
  } catch (const std::exception& error) {
    // The session lives on without a panel, saying why, until a reset
    // builds one.
    not_built_ = error.what();
    note("error", not_built_message());
    throw;
  }
  not_built_.clear();
  // Also drops steps not yet run and turns night off; record() puts pause and speed back itself.
  controls_ = Controls{};
  last_error_.clear();
  // A finished recording is kept through a reset, so it can still be saved.
  if (recording_) recorded_.clear();
  // Run before the description and picture are made, so that both show a panel that has drawn a
  // frame.
  run_frames(1);
  // The layout may have changed with the gauges: the pages start again,
  // from a whole picture, in order after the panel's description.
  built().take_changes();
  send({{"type", "panel"}, {"panel", description()}});
  outlet_.send_new_panel_picture(std::make_shared<const std::string>(full_picture()));
}

}  // namespace live
