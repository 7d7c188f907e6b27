// The aircraft's navigation receivers: NAV 1 and NAV 2 (VOR with DME) and
// the ADF, each tuned to a station by identifier or frequency, and what each
// receives from where the aircraft is.
#pragma once

#include <optional>
#include <string>

#include "host/world/aircraft.h"
#include "host/world/stations.h"

namespace host::world {

// A receiver's tuning: a station's identifier, or a frequency (MHz for NAV,
// kHz for the ADF). Tuned to nothing, it receives nothing.
struct Tuning {
  std::string ident;
  std::optional<double> frequency;
  bool operator==(const Tuning&) const = default;
};

// The station the tuning selects: by identifier, or the first station on
// the frequency (within half a channel) that the receiver can use. Null
// when there is none.
const Station* tuned_station(const Stations& stations, const Tuning& tuning, bool direction_finder);

// A tuned receiver's station, with where its DME stands in space worked out
// once at tuning.
struct TunedStation {
  const Station* station = nullptr;
  SpacePoint in_space{};
};
TunedStation tuned_to(const Station* station);

struct Reception {
  bool bearing = false;         // a VOR radial or an NDB bearing is received
  bool distance = false;        // a DME reply is received
  double radial = 0;            // magnetic, from the station to the aircraft (VOR)
  double relative_bearing = 0;  // of the station from the nose, clockwise
  double slant_nautical_miles = 0;
};

// What a receiver gets from the station, with the world's magnetic variation
// for a station that has none of its own. Beyond the station's range or the
// radio horizon it receives nothing.
Reception receive(const TunedStation& tuned, const Aircraft& aircraft, const SpacePoint& aircraft_in_space,
                  double variation);

}  // namespace host::world
