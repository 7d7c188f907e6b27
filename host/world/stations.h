// Radio navigation stations on the ground: what each one transmits, where it
// stands and how far it can be received.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/world/geodesy.h"

namespace host::world {

enum class StationKind { vor, vor_dme, dme, ndb };

struct Station {
  std::string ident;  // "KLO"
  StationKind kind = StationKind::vor;
  GeoPoint position;
  double elevation_feet = 0;
  // MHz for VOR and DME stations, kHz for NDBs.
  double frequency = 0;
  // Beyond this the station is not received even in line of sight.
  std::optional<double> range_nautical_miles;
  // The station's own magnetic variation (degrees east), to which its radials
  // are aligned; the world's when not given.
  std::optional<double> variation;
};

using Stations = std::vector<Station>;

inline bool gives_bearing(StationKind kind) { return kind != StationKind::dme; }
inline bool gives_distance(StationKind kind) { return kind == StationKind::vor_dme || kind == StationKind::dme; }
// VOR and DME signals are VHF and UHF: they travel in line of sight. An
// NDB's ground wave follows the earth, so only its range limits it.
inline bool line_of_sight(StationKind kind) { return kind != StationKind::ndb; }

// How far apart two antennas at these heights above the ground can see each
// other over the curved earth, in nautical miles: the usual radio horizon
// with the atmosphere's bending (an earth of four thirds its radius),
// 1.23 nm for each square root of a height in feet.
double radio_horizon_nautical_miles(double first_height_feet, double second_height_feet);

// The station with that identifier, or null.
const Station* find_station(const Stations& stations, const std::string& ident);

}  // namespace host::world
