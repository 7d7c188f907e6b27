#include "host/world/receivers.h"

#include <cmath>

#include "host/world/angles.h"

namespace host::world {
namespace {

// A VOR or DME antenna stands about this high over its station's ground.
constexpr double station_antenna_feet = 30;
// NAV channels are 50 kHz apart, NDBs at least 1 kHz apart.
constexpr double nav_half_channel_mhz = 0.025;
constexpr double adf_half_channel_khz = 0.5;

bool in_reach(const Station& station, const Aircraft& aircraft, double ground_miles) {
  if (station.range_nautical_miles && ground_miles > *station.range_nautical_miles) return false;
  if (!line_of_sight(station.kind)) return true;
  // The ground between is taken as level with the station.
  const double aircraft_height = aircraft.altitude_feet - station.elevation_feet;
  return ground_miles <= radio_horizon_nautical_miles(aircraft_height, station_antenna_feet);
}

}  // namespace

const Station* tuned_station(const Stations& stations, const Tuning& tuning, bool direction_finder) {
  const auto usable = [direction_finder](const Station& station) {
    return (station.kind == StationKind::ndb) == direction_finder;
  };
  if (!tuning.ident.empty()) {
    const Station* station = stations.find(tuning.ident);
    return station != nullptr && usable(*station) ? station : nullptr;
  }
  if (!tuning.frequency) return nullptr;
  const double half_channel = direction_finder ? adf_half_channel_khz : nav_half_channel_mhz;
  for (const Station& station : stations) {
    if (usable(station) && std::fabs(station.frequency - *tuning.frequency) < half_channel) return &station;
  }
  return nullptr;
}

TunedStation tuned_to(const Station* station) {
  if (station == nullptr) return {};
  return {station, in_space(station->position, station->elevation_feet * metres_per_foot)};
}

Reception receive(const TunedStation& tuned, const Aircraft& aircraft, const SpacePoint& aircraft_in_space,
                  double variation) {
  Reception reception;
  const Station& station = *tuned.station;
  // One geodesic gives both ends: the radial leaves the station toward the
  // aircraft, and the bearing back to the station is where it arrives, turned round.
  const Geodesic path = geodesic_between(station.position, aircraft.position);
  if (!in_reach(station, aircraft, path.metres / metres_per_nautical_mile)) return reception;
  if (gives_bearing(station.kind)) {
    reception.bearing = true;
    reception.radial = magnetic(path.departure_azimuth, station.variation.value_or(variation));
    reception.relative_bearing = compass(path.arrival_azimuth + 180 - aircraft.true_track);
  }
  if (gives_distance(station.kind)) {
    reception.distance = true;
    reception.slant_nautical_miles = metres_apart(tuned.in_space, aircraft_in_space) / metres_per_nautical_mile;
  }
  return reception;
}

}  // namespace host::world
