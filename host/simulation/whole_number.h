// Flight variables that the gauges read as integer words: a user's value is
// taken only when it is a whole number the word can hold.
#pragma once

#include <cmath>
#include <limits>
#include <string>

#include "host/error.h"
#include "host/simulation/flight_variable.h"

namespace host {

// Every value of the word, as the variable that is written to it declares
// what it takes.
template <typename Word>
constexpr ValueRange word_values = {double(std::numeric_limits<Word>::min()), double(std::numeric_limits<Word>::max()),
                                    true};

template <typename Word>
Word whole_number(const std::string& variable, double value) {
  if (!word_values<Word>.shows(value) || std::trunc(value) != value) {
    throw HostError(variable + " takes a whole number from " + std::to_string(std::numeric_limits<Word>::min()) +
                    " to " + std::to_string(std::numeric_limits<Word>::max()));
  }
  return static_cast<Word>(value);
}

}  // namespace host
