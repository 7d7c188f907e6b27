#include "host/world/stations.h"

#include <algorithm>
#include <cmath>

namespace host::world {

double radio_horizon_nautical_miles(double first_height_feet, double second_height_feet) {
  constexpr double miles_per_root_foot = 1.23;
  return miles_per_root_foot *
         (std::sqrt(std::max(first_height_feet, 0.0)) + std::sqrt(std::max(second_height_feet, 0.0)));
}

const Station* find_station(const Stations& stations, const std::string& ident) {
  for (const Station& station : stations) {
    if (station.ident == ident) return &station;
  }
  return nullptr;
}

}  // namespace host::world
