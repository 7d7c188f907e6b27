// What the gauges read from one FlightGear sample, as the panel's flight
// variables (the registry's names and first units): the radios and their
// status words, the heading, the position on the INS and the three IRS
// units, the altimeter, GMT and the electrical state word.
#pragma once

#include <cstdint>
#include <vector>

#include "host/flightgear/datagram.h"

namespace host::flightgear {

struct Reading {
  const char* variable;
  double value;
};

// The navigation status word's bits, as the RMI reads them.
constexpr std::uint32_t dme_received = 0x1;
constexpr std::uint32_t no_vor = 0x80;
// An ADF that receives nothing lets its pointer fall to the wing.
constexpr double adf_parked_bearing = 90;
// Below this the bus feeds nothing: FlightGear's bus climbs from 0 through
// the battery's 24 V to the alternator's 28 V.
constexpr double bus_live_volts = 20;
// The IRS units navigate on FlightGear's own heading and position.
constexpr std::int32_t irs_navigating = 3;
constexpr double no_heading_offset = 99999;  // tenths of a degree: none

// The electrical state word: 0 dark (a dead bus), 1 lit but unpowered (the
// avionics switch off), 2 powered.
std::int32_t electrical_word(double bus_volts, bool avionics_switch);

// GMT's day number: the day of the year, 1 on the 1st of January.
int day_of_year(int year, int month, int day);

std::vector<Reading> readings(const Sample& sample);

}  // namespace host::flightgear
