/*
 * Narrows doubles to the int32 and float32 types of record fields, throwing HostError where the
 * value would not fit.
 */
#include "host/simulation/record_values.h"

#include <cmath>
#include <limits>

#include "host/error.h"

namespace host {

std::int32_t int32_field(const std::string& variable, double value) {
  constexpr double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr double highest = std::numeric_limits<std::int32_t>::max();
  // The negated range test also catches NaN, for which every comparison is false, and keeps the
  // cast below defined.
  if (!(value >= lowest && value <= highest) || value != std::trunc(value)) {
    throw HostError(variable + " takes a whole number in the int32 range");
  }
  return static_cast<std::int32_t>(value);
}

float float32_field(const std::string& variable, double value) {
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
    throw HostError(variable + " is too large for its float32 field");
  }
  return static_cast<float>(value);
}

}  // namespace host
