// Values that the RMI recognises by their exact bits rather than by a
// floating-point comparison: the navigation status words, which the host
// leaves as an integer in the low half of a variable's 8 bytes, and the
// sentinels that mark a missing DME distance or heading offset.
#pragma once

#include <bit>
#include <cstdint>

#include "frame/records.h"

namespace rmi {

// Navigation status bits.
constexpr std::uint32_t nav1_vor_flag = 0x8;  // no VOR 1 signal (pointer 1 only)
constexpr std::uint32_t vor_flag = 0x80;      // no usable VOR bearing
constexpr std::uint32_t dme_valid = 0x1;      // the side's DME distance is good

constexpr std::uint64_t no_distance_bits = 0xBFF0000000000000;  // -1.0
constexpr std::uint64_t no_offset_bits = 0x40F869F000000000;    // 99999.0

constexpr bool has_bits(double value, std::uint64_t bits) { return std::bit_cast<std::uint64_t>(value) == bits; }

// The low 32 bits of the variable's value, as an integer bit mask.
inline std::uint32_t status_word(const frame::ModuleVar& var) {
  const double value = var.value;  // copied out of the packed record first
  return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(value));
}

}  // namespace rmi
