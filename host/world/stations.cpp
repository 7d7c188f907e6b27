/*
 * Stores stations in a vector beside a map from identifier to index, and computes radio horizons.
 */
#include "host/world/stations.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace host::world {

double radio_horizon_nautical_miles(double first_height_feet, double second_height_feet) {
  constexpr double miles_per_root_foot = 1.23;
  // A negative height counts as zero, where its root would be NaN; 10000 ft and 30 ft give 1.23 *
  // (100 + 5.48), about 130 nm.
  return miles_per_root_foot *
         (std::sqrt(std::max(first_height_feet, 0.0)) + std::sqrt(std::max(second_height_feet, 0.0)));
}

Stations::Stations(std::initializer_list<Station> stations) {
  for (const Station& station : stations) {
    if (!add(station)) throw std::invalid_argument("a second station named \"" + station.ident + "\"");
  }
}

bool Stations::add(Station station) {
  // The size before the push is the index the station will have.
  if (!by_ident_.emplace(station.ident, stations_.size()).second) return false;
  stations_.push_back(std::move(station));
  return true;
}

const Station* Stations::find(const std::string& ident) const {
  const auto found = by_ident_.find(ident);
  return found == by_ident_.end() ? nullptr : &stations_[found->second];
}

}  // namespace host::world
