// Radio navigation stations on the ground: what each one transmits, where it
// stands and how far it can be received.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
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

// The stations in the order they were given, each found by its identifier
// at once however many there are.
class Stations {
 public:
  Stations() = default;
  // Throws std::invalid_argument for a second station of an identifier.
  Stations(std::initializer_list<Station> stations);

  // False, and nothing added, when a station has that identifier already.
  bool add(Station station);
  // The station with that identifier, or null.
  const Station* find(const std::string& ident) const;

  std::vector<Station>::const_iterator begin() const { return stations_.begin(); }
  std::vector<Station>::const_iterator end() const { return stations_.end(); }
  std::size_t size() const { return stations_.size(); }
  const Station& operator[](std::size_t index) const { return stations_[index]; }

 private:
  std::vector<Station> stations_;
  // Indices, not pointers, so that a copy finds its own stations.
  std::unordered_map<std::string, std::size_t> by_ident_;
};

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

}  // namespace host::world
