// Flight variables that the gauges read as integer words: a user's value is
// taken only when it is a whole number the word can hold.
#pragma once

#include <cmath>
#include <limits>
#include <string>

#include "host/error.h"

namespace host {

template <typename Word>
Word whole_number(const std::string& variable, double value) {
  constexpr double lowest = double(std::numeric_limits<Word>::min());
  constexpr double highest = double(std::numeric_limits<Word>::max());
  if (!(value >= lowest && value <= highest) || std::trunc(value) != value) {
    throw HostError(variable + " takes a whole number from " + std::to_string(std::numeric_limits<Word>::min()) +
                    " to " + std::to_string(std::numeric_limits<Word>::max()));
  }
  return static_cast<Word>(value);
}

}  // namespace host
