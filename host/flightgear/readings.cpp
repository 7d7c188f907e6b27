/*
 * Turns one FlightGear sample into the named values that the gauges read. Each call gives the same
 * 32 names in the same order, the order in which FlightGearSystem keeps its variables. A receiver
 * out of range still gets its entry, with a resting value in place of the sample's.
 */
#include "host/flightgear/readings.h"

#include <chrono>
#include <cmath>

namespace host::flightgear {
namespace {

// An angle as the gauges take it, from 0 to below 360. FlightGear's radials
// dip a hair below 0 at north and its ADF needle swings past 360.
double compass(double degrees) {
  // fmod keeps the sign of its input, so -0.5 stays -0.5 here and becomes 359.5 below, while 725
  // becomes 5.
  const double turned = std::fmod(degrees, 360.0);
  return turned < 0 ? turned + 360 : turned;
}

}  // namespace

std::int32_t electrical_word(double bus_volts, bool avionics_switch) {
  // Written as a negation so that a NaN voltage counts as a dead bus; exactly 20 V is live.
  if (!(bus_volts >= bus_live_volts)) return 0;
  return avionics_switch ? 2 : 1;
}

int day_of_year(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year{year} / std::chrono::month(unsigned(month)) / std::chrono::day(unsigned(day))};
  const sys_days new_year{std::chrono::year{year} / January / 1};
  // The difference counts from 0, hence the 1: 1 March is 60 days after New Year in 2024, giving
  // 61, but 60 in 2023.
  return int((date - new_year).count()) + 1;
}

std::vector<Reading> readings(const Sample& s) {
  const bool vor1 = s[nav1_in_range] != 0, vor2 = s[nav2_in_range] != 0, adf = s[adf_in_range] != 0;
  const bool dme1 = s[dme1_in_range] != 0, dme2 = s[dme2_in_range] != 0;
  const double heading = compass(s[magnetic_heading]);
  // East stays positive and west turns negative: 237.5 becomes -122.5, and 180 itself is kept.
  const double longitude_east = s[longitude] > 180 ? s[longitude] - 360 : s[longitude];
  // In the status words a set no_vor bit means no reception but a set dme_received bit means
  // reception: DME alone gives 0x81, VOR alone 0. The second VOR's bearing is made relative to the
  // nose, so a bearing of 10 on a true heading of 350 reads 20.
  std::vector<Reading> all = {
      {"heading", heading},
      {"vor1_radial", vor1 ? compass(s[nav1_radial]) : 0},
      {"nav1_status", double((vor1 ? 0 : no_vor) | (dme1 ? dme_received : 0))},
      {"dme1_distance", dme1 ? s[dme1_distance] : -1},
      {"vor2_bearing", vor2 ? compass(s[nav2_bearing] - s[true_heading]) : 0},
      {"nav2_status", double((vor2 ? 0 : no_vor) | (dme2 ? dme_received : 0))},
      {"dme2_distance", dme2 ? s[dme2_distance] : -1},
      {"adf_bearing", adf ? compass(s[adf_bearing]) : adf_parked_bearing},
      {"latitude", s[latitude]},
      {"longitude", longitude_east},
      {"altitude", s[indicated_altitude]},
      {"baro_setting", s[setting_hpa]},
      {"gmt_day", double(day_of_year(int(s[year]), int(s[month]), int(s[day])))},
      {"gmt_hours", s[hour]},
      {"gmt_minutes", s[minute]},
      {"gmt_seconds", s[second]},
      {"electrical_state", double(electrical_word(s[bus_volts], s[avionics_switch] != 0))},
  };
  static constexpr const char* irs_fields[][5] = {
      {"irs0_mode", "irs0_heading_offset", "irs0_heading", "irs0_latitude", "irs0_longitude"},
      {"irs1_mode", "irs1_heading_offset", "irs1_heading", "irs1_latitude", "irs1_longitude"},
      {"irs2_mode", "irs2_heading_offset", "irs2_heading", "irs2_latitude", "irs2_longitude"},
  };
  for (const auto& unit : irs_fields) {
    all.push_back({unit[0], double(irs_navigating)});
    all.push_back({unit[1], no_heading_offset});
    all.push_back({unit[2], heading});
    all.push_back({unit[3], s[latitude]});
    all.push_back({unit[4], longitude_east});
  }
  return all;
}

}  // namespace host::flightgear
