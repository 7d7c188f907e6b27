// The INS present-position lines: latitude and longitude in degrees, written
// from the host's raw position variables.
#pragma once

#include <bit>
#include <cstdint>

#include "frame/records.h"

namespace ins {

// 5000875 / 45 units of the latitude variable per degree.
constexpr double latitude_degrees(double raw) { return raw * 45 / 5000875; }

// A full turn is 2^48 units of the longitude variable; the divisor is that
// over 360, rounded to one decimal place.
constexpr double longitude_units_per_degree = std::bit_cast<double>(std::uint64_t{0x4266C16C16C16CCD});
constexpr double longitude_degrees(double raw) { return raw / longitude_units_per_degree; }

void write_latitude(frame::StringElement& element, double raw);
void write_longitude(frame::StringElement& element, double raw);

}  // namespace ins
