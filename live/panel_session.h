// The bench's running panel as its own thread sees it: the panel, the
// controls, the event log, and the stream of picture parts and events that
// goes out to the pages. Only the panel thread touches it.
#pragma once

#include <chrono>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/scenario/scenario.h"
#include "live/area_names.h"
#include "live/bench_panel.h"
#include "live/commands.h"
#include "live/event_log.h"
#include "live/gauge_catalogue.h"

namespace live {

// Where the session's messages go: every connected page.
class Outlet {
 public:
  virtual ~Outlet() = default;
  // The parts of the picture that a frame changed.
  virtual void send_picture(std::shared_ptr<const std::string> message) = 0;
  virtual void send_text(std::shared_ptr<const std::string> message) = 0;
  // The whole picture of a panel built again: every page starts from it.
  virtual void send_new_panel_picture(std::shared_ptr<const std::string> message) { send_picture(std::move(message)); }
  // Whether a page waits for the whole picture, asked once a frame after
  // its parts have gone out; if so, the picture as it is then, for every
  // page that waits, to be encoded off the panel thread.
  virtual bool whole_picture_wanted() { return false; }
  virtual void send_whole_picture(host::Image /*picture*/, std::uint64_t /*frame*/) {}
};

struct Controls {
  bool paused = false;
  int speed = 1;  // panel frames per frame of real time
  bool night = false;
  std::int64_t steps_left = 0;  // frames asked for by steps that have not run yet
};

class PanelSession {
 public:
  // Builds the panel; throws what BenchPanel throws. Saving writes the
  // panel to panel_file; empty, it writes nothing.
  PanelSession(tools::PanelPlan plan, std::vector<tools::FlightSetting> settings, Outlet& outlet,
               std::string panel_file = {});

  // One frame period of real time: the panel's frames at the speed set
  // unless paused, then what changed goes out.
  void tick();
  // Runs frames that steps asked for until the time given, one at least, so
  // that a long step goes a slice at a time and the panel draws and serves
  // meanwhile.
  void step(std::chrono::steady_clock::time_point until);
  bool stepping() const { return controls_.steps_left > 0; }

  // Throws HostError while there is none: when a reset could not build the
  // panel again, until a reset does.
  BenchPanel& panel();
  // The panel's frame; 0 while there is no panel.
  std::uint64_t frame() const;
  const EventLog& log() const { return log_; }
  void note(const std::string& kind, const std::string& text);
  // Every command from the network that changed the panel passes here, with
  // what it did as scenario actions (none for what changes only how fast
  // frames run): logged, and kept at the frame they came before while a
  // session is recorded.
  void applied(const std::string& kind, const nlohmann::json& command,
               const std::vector<host::scenario::Action>& actions = {});

  // Starting resets the panel (all but pause and speed), so that the
  // recording begins from the state a scenario starts in; stopping keeps what was recorded until the next
  // start. A reset while recording starts the recording again.
  void record(bool on);
  // {"recording", "frame", "events", "scenario": whether one is there to save}
  nlohmann::json recording_json() const;
  // A recording keeps at most this many events; when it is full it stops,
  // and says so, rather than keep a recording with events missing.
  static constexpr std::size_t most_recorded_events = 10000;

  // What writes the session recorded as a scenario file's text, from a copy
  // of the recording, on any thread; empty before the first recording.
  // While recording, what was recorded so far.
  std::function<std::string()> recorded_scenario() const;

  // {"width", "height", "frame", "gauges": [{"module", "name", "x", "y", "width", "height", "areas": [{"x", "y",
  // "width", "height", "cursor", "name", "knob": {"up", "down"}}]}], "source": {"source", "state", "text"} or
  // null}: "knob" for an area that turns one, with the areas that turn it up and down; "source" how an outside
  // source of flight data (FlightGear) is doing
  nlohmann::json description() const;
  nlohmann::json controls_json() const;
  // Applies the controls; the frames stepped are left to step().
  nlohmann::json control(const ControlCommand& command);

  // What a reset builds: the panel as last laid out.
  const tools::PanelPlan& plan() const { return plan_; }
  const GaugeCatalogue& catalogue() const { return catalogue_; }
  const std::string& panel_file() const { return panel_file_; }
  // The panel laid out as the plan says (see BenchPanel::lay_out), which a
  // reset then builds; every page hears of it at once, with the whole
  // picture.
  void lay_out(tools::PanelPlan plan);

  // The picture as it is now, whole, as a picture message.
  std::string full_picture() const;
  // The "hello" message a page is greeted with, made once for all the pages
  // that connect while nothing changes.
  std::shared_ptr<const std::string> greeting() const;
  // The WAVE behind /api/sounds/N, or null.
  const std::vector<std::uint8_t>* sound(std::size_t number) const;

 private:
  void run_frames(int count);
  void send_events();
  void send_picture();
  void send_variables();
  void send_source();
  void send(const nlohmann::json& message);
  void reset();

  tools::PanelPlan plan_;
  std::vector<tools::FlightSetting> settings_;
  Outlet& outlet_;
  BenchPanel& built() const;
  std::string not_built_message() const;

  std::string panel_file_;
  // Found before the panel is built: no other panel may be alive then.
  GaugeCatalogue catalogue_;
  AreaNames area_names_;
  std::unique_ptr<BenchPanel> panel_;
  std::string not_built_;  // why a reset could not build the panel
  Controls controls_;
  EventLog log_;
  std::string last_error_;
  nlohmann::json sent_values_;
  nlohmann::json sent_source_;
  mutable std::shared_ptr<const std::string> greeting_;  // null once anything has changed
  std::chrono::steady_clock::time_point values_sent_at_{};
  bool recording_ = false;
  bool has_recording_ = false;
  std::vector<host::scenario::TimedEvent> recorded_;
  std::map<std::string, std::size_t> sound_numbers_;
  std::vector<std::vector<std::uint8_t>> sounds_;
};

}  // namespace live
