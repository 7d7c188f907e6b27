// Records that other gauges of the panel publish under a name, read and
// written at fixed byte offsets, and the module-wide electrical state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/records.h"

namespace frame {

constexpr std::size_t power_state_offset = 44;     // "ELECTRICAL": state word
constexpr std::size_t redraw_flags_offset = 276;   // "TR_Data": one redraw bit per gauge
constexpr std::size_t tr_data_size = 280;          // as far as any gauge reads it

constexpr std::int32_t powered = 2;

// The electrical state word last read, and the one the lighting was last
// applied for. Both start at 2: powered and lit.
extern std::int32_t power_state;
extern std::int32_t previous_power_state;

// "TR_Data": the module's own zero record until a publisher is bound.
extern std::uint8_t* tr_data;
// "ELECTRICAL": null until bound.
extern std::uint8_t* electrical;
// "STARTERS_IRS": null until bound.
extern std::uint8_t* starters_irs;

template <typename Field>
Field read_field(const std::uint8_t* record, std::size_t offset) {
  Field value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

template <typename Field>
void write_field(std::uint8_t* record, std::size_t offset, Field value) {
  std::memcpy(record + offset, &value, sizeof value);
}

// Asks the host for the record published under name; returns it, or
// previous when nobody publishes it.
std::uint8_t* bind_named_record(ModuleVar& binding, const char* name, std::uint8_t* previous);

// Install step: TR_Data reads go to the module's own record of zeros.
void use_own_tr_data();
// Install step: a record bound in the gauge's last life may be gone with its
// publisher, so a new life starts with none bound, powered and lit.
void forget_record_bindings();
void bind_tr_data();
// Also takes the state word into power_state and previous_power_state.
void bind_electrical();
void bind_starters_irs();

}  // namespace frame
