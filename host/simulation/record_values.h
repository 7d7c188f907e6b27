// A flight variable's value turned into the type of the record field that
// holds it. Values the field cannot hold are refused with a HostError rather
// than converted with undefined behaviour.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// A whole number in the int32 range.
std::int32_t int32_field(const std::string& variable, double value);
// Any value a float32 holds: finite values in its range, infinities and NaN.
float float32_field(const std::string& variable, double value);

}  // namespace host
