// The gauge modules that the fuzz targets and the stress program drive, with
// every token each of them reads.
#pragma once

#include <cstdint>
#include <vector>

namespace fuzz {

struct FuzzedGauge {
  const char* module;
  const char* name;
  std::vector<std::uint32_t> tokens;
};

inline const std::vector<FuzzedGauge>& fuzzed_gauges() {
  static const std::vector<FuzzedGauge> gauges = {
      // tick, VOR 1, DME 1's three, DME 2's three, ADF, NAV 1 status, NAV 2 status, VOR 2, heading
      {"rmi_gauge", "nq52xa.TRrmi", {1, 25, 30, 31, 32, 34, 35, 36, 39, 46, 55, 59, 81}},
      // altitude, setting in millibars, setting in inches
      {"altimeter_gauge", "TRaltimeter", {74, 75, 76}},
      // tick, seconds, hours, minutes, day
      {"clock_gauge", "TRClock", {1, 5, 6, 7, 8}},
      // latitude, longitude
      {"ins_gauge", "velnor_ins", {71, 72}},
  };
  return gauges;
}

}  // namespace fuzz
