// One datagram of FlightGear's generic protocol read as the column table
// lists it: every column present, each a finite number of its type within
// the values a sound stream carries. Anything else is a damaged datagram,
// said in one line.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "host/flightgear/columns.h"

namespace host::flightgear {

struct Sample {
  std::array<double, column_count> values{};
  double operator[](Col column) const { return values[column]; }
};

struct ParsedDatagram {
  std::optional<Sample> sample;
  std::string error;  // when there is no sample: "column 2 (magnetic_heading): "abc" is not a number"
};

// The datagram's line, with or without its closing newline (and a carriage
// return before it).
ParsedDatagram parse_datagram(std::string_view datagram);

}  // namespace host::flightgear
