// FlightGear as the panel's source of flight data: each frame the system
// takes the datagrams that came since the last (from a socket, or from a
// capture being replayed), reads them as the protocol's columns and sets
// every input the gauges read from the latest sound one. It stands in the
// place of the stand-in's barometric setting and GMT clock: the altimeter's
// setting knob and the clock's setting areas become commands to FlightGear,
// whose stream brings the result back.
//
// In:  datagrams, one line each; the knobs' key events.
// Out: tokens and named records through the flight variables; commands;
//      notes for the log; a capture file of what it took, when asked.
//
// With no sound datagram for lost_after_frames (2 s, counted in frames so
// that a replay is lost where the bench was) the panel is a panel without
// its simulator: unpowered, until sound datagrams come back. Damaged
// datagrams are counted and skipped, and said at most once per
// note_interval_frames.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/flightgear/datagram.h"
#include "host/simulation/flight_variable.h"
#include "host/system.h"

namespace host::flightgear {

class DatagramSource {
 public:
  virtual ~DatagramSource() = default;
  // What came since the last call, oldest first; never waits.
  virtual std::vector<std::string> receive(std::uint64_t frame) = 0;
  // Where the datagrams come from, for messages: "127.0.0.1:5500".
  virtual std::string where() const = 0;
  // What the source has to tell (datagrams from a stranger, a socket's
  // trouble), for the log.
  virtual std::vector<std::string> take_notes() { return {}; }
};

// What the panel's knobs ask of FlightGear: a property stepped by an
// amount, as FlightGear's own knobs step it.
class Commands {
 public:
  virtual ~Commands() = default;
  virtual void adjust(const std::string& property, double step) = 0;
  virtual std::vector<std::string> take_notes() { return {}; }
};

constexpr const char* setting_property = "/instrumentation/altimeter/setting-hpa";
// FlightGear's clock is the real clock plus this offset in seconds.
constexpr const char* clock_offset_property = "/sim/time/warp";

constexpr std::uint64_t lost_after_frames = 40;
constexpr std::uint64_t note_interval_frames = 100;

enum class LinkState { waiting, live, lost };

class FlightGearSystem : public System {
 public:
  static constexpr const char* system_name = "flightgear";

  // Commands may be null (a replay has nobody to command); a capture path
  // names the file the datagrams taken are written to, anew.
  FlightGearSystem(std::unique_ptr<DatagramSource> source, std::unique_ptr<Commands> commands,
                   const std::string& capture_path = {});
  std::string name() const override { return system_name; }
  void install(Panel& panel) override;
  void advance(Panel& panel, double seconds) override;
  std::vector<std::string> take_notes() override;
  std::optional<SourceState> source_state() const override;

  LinkState state() const { return state_; }
  std::uint64_t taken() const { return taken_; }
  std::uint64_t malformed() const { return malformed_; }

 private:
  void apply(Panel& panel, const Sample& sample);
  void unpowered(Panel& panel);
  void note_malformed(std::uint64_t frame);

  std::unique_ptr<DatagramSource> source_;
  std::unique_ptr<Commands> commands_;
  std::ofstream capture_;
  std::vector<const FlightVariable*> variables_;  // in the order readings() gives
  LinkState state_ = LinkState::waiting;
  std::uint64_t last_sound_frame_ = 0;
  std::uint64_t taken_ = 0, malformed_ = 0;
  std::uint64_t unsaid_malformed_ = 0;
  std::string last_damage_;
  std::optional<std::uint64_t> damage_said_at_;
  std::vector<std::string> notes_;
};

// The panel's systems when FlightGear flies it: the frame counter, then
// FlightGear in the place of the barometric setting and the GMT clock.
Systems flown_by(std::unique_ptr<FlightGearSystem> flightgear);

}  // namespace host::flightgear
