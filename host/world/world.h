// The simulated world: an aircraft flying its legs among radio stations,
// with its receivers, IRS units and electrical bus. Each time step it works
// out what the instruments read; write_instruments puts that where the
// gauges look (tokens and named records), as the radios, IRS panel,
// electrical system and INS of a real panel would.
#pragma once

#include <array>
#include <cstdint>

#include "host/world/aircraft.h"
#include "host/world/electrical_bus.h"
#include "host/world/flight.h"
#include "host/world/irs.h"
#include "host/world/receivers.h"
#include "host/world/stations.h"
#include "host/world/world_variables.h"

namespace host {
class Panel;
}

namespace host::world {

enum class Receiver { nav1, nav2, adf };

struct WorldSetup {
  Aircraft aircraft;
  double variation = 0;  // degrees east, where the aircraft flies
  double sea_level_millibars = 1013.25;
  Stations stations;
  Tuning nav1, nav2, adf;
  ElectricalBus bus;
  std::array<bool, irs_unit_count> irs_aligned = {true, true, true};  // at the start
  int irs_selected_unit = 0;
  double irs_alignment_seconds = 600;
  std::vector<Leg> legs;
};

// The navigation status word's bits.
constexpr std::uint32_t dme_received = 0x1;
constexpr std::uint32_t no_vor = 0x80;
// An ADF that receives nothing lets its pointer fall to the wing, 90 degrees right.
constexpr double adf_parked_bearing = 90;

// What the receivers get, as the RMI reads it; as it stands, nothing received.
struct RadioReadings {
  double vor1_radial = 0;  // degrees magnetic
  std::uint32_t nav1_status = no_vor, nav2_status = no_vor;
  double dme1 = -1, dme2 = -1;  // nautical miles, -1 for none
  double vor2_bearing = 0;      // relative to the nose
  double adf_bearing = adf_parked_bearing;
};

class World {
 public:
  explicit World(WorldSetup setup);
  // The tuned receivers point into the world's own stations.
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // One time step: the aircraft flies, the IRS units run.
  void advance(double seconds);
  // What the instruments read now, for the setting the altimeter holds.
  InstrumentReadings instruments(double setting_millibars) const;
  // The same, to the panel. The setting is read there (token 75).
  void write_instruments(Panel& panel) const;
  // Once, before the first frame: the IRS unit selected to feed the RMI
  // (afterwards the IRS panel's selector, a flight variable, owns it).
  void write_start(Panel& panel) const;

  const Aircraft& aircraft() const { return aircraft_; }
  double magnetic_heading() const;
  const IrsUnit& irs_unit(int unit) const { return irs_[std::size_t(unit)]; }

  // What a scenario's events do to the world.
  ElectricalBus& switches() { return setup_.bus; }
  void align_irs(int unit);
  void tune(Receiver receiver, Tuning tuning);

 private:
  void receive_radios();

  WorldSetup setup_;
  Aircraft aircraft_;
  Flight flight_;
  std::array<IrsUnit, irs_unit_count> irs_;
  std::array<TunedStation, 3> tuned_{};
  // A receiver without power sends nothing new: what it gave last stays on
  // the host's variables (and the RMI, unpowered too, holds its pointers).
  RadioReadings radios_;
};

}  // namespace host::world
