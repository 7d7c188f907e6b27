#include "host/world/world.h"

#include <cmath>

#include "host/panel.h"
#include "host/simulation/baro_setting.h"
#include "host/simulation/irs_units.h"
#include "host/world/air_data.h"
#include "host/world/angles.h"

namespace host::world {
namespace {

// The geodesy runs on each platform's own sine, cosine, arc tangent and
// power, which differ in the last bits of a double between the two C
// runtimes. What the instruments read is put on a grid of 2^-24 of its unit
// (degree, nautical mile, foot): far coarser than those bits, far finer than
// any gauge shows. So both targets give the gauges the same values, and a
// bearing straight ahead is exactly 0 on both (the renderer copies a needle
// at a whole quarter turn where it samples one a hair off).
constexpr double grid = 16777216;  // 2^24

double on_grid(double value) { return std::nearbyint(value * grid) / grid; }
// Rounding comes first, since 359.99999999 rounds up to 360 and must still pass through compass.
double direction_on_grid(double degrees) { return compass(on_grid(degrees)); }

}  // namespace

// setup_ is declared first and so is built first; the other two read from it. Its legs are given
// away here and must not be read afterwards.
World::World(WorldSetup setup) : setup_(std::move(setup)), aircraft_(setup_.aircraft), flight_(std::move(setup_.legs)) {
  for (int unit = 0; unit < irs_unit_count; ++unit) {
    // An alignment of 0 seconds goes straight to navigating, but with the battery bus dead the
    // unit stays off.
    if (setup_.irs_aligned[std::size_t(unit)])
      start_alignment(irs_[std::size_t(unit)], 0, battery_bus_live(setup_.bus));
  }
  tune(Receiver::nav1, setup_.nav1);
  tune(Receiver::nav2, setup_.nav2);
  tune(Receiver::adf, setup_.adf);
  receive_radios();
}

void World::tune(Receiver receiver, Tuning tuning) {
  // The result holds a pointer into setup_.stations, so adding a station after this could leave it
  // dangling. An unknown station gives a null pointer, read later as no reception. The readings
  // change only at the next receive_radios.
  tuned_[std::size_t(receiver)] = tuned_to(tuned_station(setup_.stations, tuning, receiver == Receiver::adf));
}

void World::align_irs(int unit) {
  start_alignment(irs_.at(std::size_t(unit)), setup_.irs_alignment_seconds, battery_bus_live(setup_.bus));
}

void World::advance(double seconds) {
  // Flying comes first, so that the radios are received from the new position.
  flight_.fly(aircraft_, seconds, setup_.variation);
  for (IrsUnit& unit : irs_) run_unit(unit, seconds, battery_bus_live(setup_.bus));
  receive_radios();
}

double World::magnetic_heading() const { return magnetic(aircraft_.true_track, setup_.variation); }

void World::receive_radios() {
  if (!instruments_powered(setup_.bus)) return;
  RadioReadings readings;
  const SpacePoint aircraft_in_space = in_space(aircraft_.position, aircraft_.altitude_feet * metres_per_foot);
  const auto reception = [&](Receiver receiver) {
    const TunedStation& tuned = tuned_[std::size_t(receiver)];
    return tuned.station == nullptr ? Reception{} : receive(tuned, aircraft_, aircraft_in_space, setup_.variation);
  };
  const auto status = [](const Reception& received) {
    // The two bits have opposite senses: VOR with DME gives 0x1, VOR alone 0, DME alone 0x81 and
    // nothing 0x80.
    return (received.bearing ? 0 : no_vor) | (received.distance ? dme_received : 0);
  };
  const Reception nav1 = reception(Receiver::nav1);
  readings.nav1_status = status(nav1);
  if (nav1.bearing) readings.vor1_radial = nav1.radial;
  if (nav1.distance) readings.dme1 = nav1.slant_nautical_miles;
  const Reception nav2 = reception(Receiver::nav2);
  readings.nav2_status = status(nav2);
  // Unlike NAV 1, which gives a radial, NAV 2 gives a bearing from the nose. On the equator due
  // east of a station, on track 270 without variation, the radial is 90 and this is 0.
  if (nav2.bearing) readings.vor2_bearing = nav2.relative_bearing;
  if (nav2.distance) readings.dme2 = nav2.slant_nautical_miles;
  const Reception adf = reception(Receiver::adf);
  readings.adf_bearing = adf.bearing ? adf.relative_bearing : adf_parked_bearing;
  radios_ = readings;
}

void World::write_start(Panel& panel) const {
  panel.records().publish(irs_units::record::name).write(irs_units::record::selected_unit, setup_.irs_selected_unit);
}

InstrumentReadings World::instruments(double setting_millibars) const {
  InstrumentReadings readings;
  readings.heading = direction_on_grid(magnetic_heading());
  readings.vor1_radial = direction_on_grid(radios_.vor1_radial);
  readings.nav1_status = radios_.nav1_status;
  readings.dme1_distance = on_grid(radios_.dme1);
  readings.vor2_bearing = direction_on_grid(radios_.vor2_bearing);
  readings.nav2_status = radios_.nav2_status;
  readings.dme2_distance = on_grid(radios_.dme2);
  readings.adf_bearing = direction_on_grid(radios_.adf_bearing);
  readings.latitude = on_grid(aircraft_.position.latitude);
  readings.longitude = on_grid(aircraft_.position.longitude);
  const double pressure = static_pressure_millibars(aircraft_.altitude_feet, setup_.sea_level_millibars);
  readings.altitude = on_grid(altitude_shown_feet(pressure, setting_millibars));
  readings.electrical_state = electrical_word(setup_.bus);
  for (std::size_t unit = 0; unit < irs_.size(); ++unit) {
    readings.irs[unit] = irs_fields(irs_[unit], readings.heading, readings.latitude, readings.longitude);
  }
  return readings;
}

void World::write_instruments(Panel& panel) const {
  write_readings(panel, instruments(panel.tokens().number(baro_setting::millibar_token)));
}

}  // namespace host::world
