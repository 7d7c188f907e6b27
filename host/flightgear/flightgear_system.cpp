/*
 * Drives the panel from FlightGear's datagrams. Each advance takes the frame's datagrams from the
 * source, captures them if asked, parses them and writes the newest sound sample into the panel
 * through flight variables looked up at construction. The link waits until the first sound sample,
 * is lost after a long enough silence and becomes live again with the next sound one. Key events
 * go the other way, as adjustments sent through Commands. Notes gather until take_notes hands them
 * out.
 */
#include "host/flightgear/flightgear_system.h"

#include <utility>

#include "host/error.h"
#include "host/flightgear/capture.h"
#include "host/flightgear/readings.h"
#include "host/panel.h"
#include "host/simulation/baro_setting.h"
#include "host/simulation/electrical.h"
#include "host/simulation/gmt_clock.h"
#include "host/simulation/systems.h"
#include "host/simulation/tick_counter.h"

namespace host::flightgear {
namespace {

constexpr double seconds_per_hour = 3600, seconds_per_minute = 60;

}  // namespace

// An empty capture_path means no capture; otherwise an existing file is overwritten, and one that
// cannot be opened stops construction.
FlightGearSystem::FlightGearSystem(std::unique_ptr<DatagramSource> source, std::unique_ptr<Commands> commands,
                                   const std::string& capture_path)
    : source_(std::move(source)), commands_(std::move(commands)) {
  if (!capture_path.empty()) {
    capture_.open(capture_path, std::ios::binary | std::ios::trunc);
    if (!capture_) throw HostError("cannot write the FlightGear capture " + capture_path);
    capture_ << capture_header << std::flush;
  }
  // The zero sample serves only to list the variable names. apply pairs variables_ with readings
  // by index, so readings must give the same variables in the same order for every sample.
  for (const Reading& reading : readings(Sample{})) {
    const FlightVariable* variable = find_flight_variable(reading.variable);
    // Refusing an unknown name here lets apply use the pointers without a test.
    if (variable == nullptr) throw HostError(std::string("no flight variable ") + reading.variable);
    variables_.push_back(variable);
  }
}

void FlightGearSystem::install(Panel& panel) {
  // Until FlightGear is heard the panel is as it is without its simulator.
  unpowered(panel);
  baro_setting::set_millibars(panel, baro_setting::standard_millibars);
  gmt_clock::write(panel.tokens(), gmt_clock::start_time);
  // Makes a handler for one property and step. It changes nothing in the panel itself but asks
  // FlightGear for the change, and does nothing without commands_. The handler holds a plain
  // pointer to this object, which must therefore outlive its use.
  const auto command = [this](const char* property, double step) {
    return [this, property, step](std::uint32_t) {
      if (commands_) commands_->adjust(property, step);
    };
  };
  KeyEvents& events = panel.key_events();
  events.on(baro_setting::setting_down_event, baro_setting::setting_down_name,
            command(setting_property, -baro_setting::millibars_per_step), this);
  events.on(baro_setting::setting_up_event, baro_setting::setting_up_name,
            command(setting_property, baro_setting::millibars_per_step), this);
  events.on(gmt_clock::hours_back_event, gmt_clock::hours_back_name, command(clock_offset_property, -seconds_per_hour),
            this);
  events.on(gmt_clock::hours_forward_event, gmt_clock::hours_forward_name,
            command(clock_offset_property, seconds_per_hour), this);
  events.on(gmt_clock::minutes_back_event, gmt_clock::minutes_back_name,
            command(clock_offset_property, -seconds_per_minute), this);
  events.on(gmt_clock::minutes_forward_event, gmt_clock::minutes_forward_name,
            command(clock_offset_property, seconds_per_minute), this);
}

// The time argument goes unused: silence and note intervals are counted in panel frames.
void FlightGearSystem::advance(Panel& panel, double) {
  const std::uint64_t frame = panel.frame_number();
  std::optional<Sample> latest;
  for (const std::string& datagram : source_->receive(frame)) {
    // Written before parsing, so damaged datagrams are captured too, and flushed one by one so
    // that little is lost if the host stops abruptly.
    if (capture_.is_open()) capture_ << capture_line(frame, datagram) << std::flush;
    ParsedDatagram parsed = parse_datagram(datagram);
    if (parsed.sample) {
      ++taken_;
      // With three sound datagrams in one frame all three are counted, but only the last is
      // applied.
      latest = parsed.sample;
    } else {
      ++malformed_;
      ++unsaid_malformed_;
      last_damage_ = std::move(parsed.error);
    }
  }
  // The first damage is reported at once, later damage in batches. If frame 10 reports one and
  // frames 11 and 12 bring one each, those two wait for frame 10 + note_interval_frames and are
  // said together, even if that frame brings no damage.
  if (unsaid_malformed_ > 0 && (!damage_said_at_ || frame - *damage_said_at_ >= note_interval_frames)) {
    note_malformed(frame);
  }
  if (latest) {
    if (state_ != LinkState::live) notes_.push_back("FlightGear is live from " + source_->where());
    state_ = LinkState::live;
    // Damaged datagrams do not reach this line, so a stream of nothing else still ends as lost.
    last_sound_frame_ = frame;
    apply(panel, *latest);
  } else if (state_ == LinkState::live && frame - last_sound_frame_ >= lost_after_frames) {
    // Only a live link can be lost, so a panel still waiting stays waiting, and the note and the
    // power-down happen once per loss.
    state_ = LinkState::lost;
    notes_.push_back("FlightGear is lost: no sound datagram from " + source_->where() + " for 2 s; the panel is unpowered");
    unpowered(panel);
  }
}

void FlightGearSystem::note_malformed(std::uint64_t frame) {
  notes_.push_back("skipped " + std::to_string(unsaid_malformed_) + " damaged FlightGear datagram" +
                   (unsaid_malformed_ == 1 ? "" : "s") + " (" + std::to_string(malformed_) +
                   " in all); the last: " + last_damage_);
  // Clearing the count and noting the frame start the next interval; malformed_ keeps the running
  // total.
  unsaid_malformed_ = 0;
  damage_said_at_ = frame;
}

void FlightGearSystem::apply(Panel& panel, const Sample& sample) {
  const std::vector<Reading> values = readings(sample);
  for (std::size_t i = 0; i < values.size(); ++i) variables_[i]->set(panel, values[i].value);
}

void FlightGearSystem::unpowered(Panel& panel) { electrical::set_state(panel, 0); }

// Empties the notes as it returns them, so each is handed out once: this object's own first, then
// the source's, then those of the commands, if there are any.
std::vector<std::string> FlightGearSystem::take_notes() {
  std::vector<std::string> notes = std::exchange(notes_, {});
  for (std::string& note : source_->take_notes()) notes.push_back(std::move(note));
  if (commands_) {
    for (std::string& note : commands_->take_notes()) notes.push_back(std::move(note));
  }
  return notes;
}

// Describes the link as it stands, without changing it, so it can be asked at any time, unlike
// take_notes.
std::optional<SourceState> FlightGearSystem::source_state() const {
  switch (state_) {
    case LinkState::waiting: return SourceState{"FlightGear", "waiting", "waiting for FlightGear on " + source_->where()};
    case LinkState::live: return SourceState{"FlightGear", "live", "FlightGear live from " + source_->where()};
    case LinkState::lost:
      return SourceState{"FlightGear", "lost", "FlightGear lost: no sound datagram from " + source_->where() + " for 2 s"};
  }
  return std::nullopt;
}

// The returned list takes ownership. Moving the pointer leaves the object where it is, so handlers
// that hold its address stay valid.
Systems flown_by(std::unique_ptr<FlightGearSystem> flightgear) {
  Systems systems;
  systems.push_back(tick_counter::system());
  systems.push_back(std::move(flightgear));
  return systems;
}

}  // namespace host::flightgear
