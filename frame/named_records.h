// Records that other gauges of the panel publish under a name, read and
// written at fixed byte offsets, and the module-wide electrical state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "frame/records.h"

namespace frame {

constexpr std::size_t power_state_offset = 44;    // "ELECTRICAL": state word
constexpr std::size_t redraw_flags_offset = 276;  // "TR_Data": one redraw bit per gauge
constexpr std::size_t tr_data_size = 280;         // as far as any gauge reads it

constexpr std::int32_t powered = 2;

// The electrical state word last read, and the one the lighting was last
// applied for. Both start at 2: powered and lit.
extern std::int32_t power_state;
extern std::int32_t previous_power_state;

// "TR_Data": the module's own zero record until a publisher is bound.
extern std::uint8_t* tr_data;
// "ELECTRICAL": null until bound.
extern std::uint8_t* electrical;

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

// A record another gauge publishes under its name, as a gauge binds it at
// initialize: the binding the host fills, where the module keeps the record's
// address (left as it was when nobody publishes it), and what follows.
struct NamedRecord {
  const char* name;
  ModuleVar* binding;
  std::uint8_t** record;
  void (*on_bound)() = nullptr;
  std::uint8_t* unbound = nullptr;  // where the address points before any binding
};

void bind(const NamedRecord& record);
// Install step: a record bound in the gauge's last life may have gone with
// its publisher since, so each record's address goes back to where it was
// before any binding, and the power state to powered and lit.
void forget_bindings(std::span<const NamedRecord* const> records);

// "TR_Data", read from the module's own record of zeros until it is bound, and
// "ELECTRICAL", whose binding also takes the state word into
// power_state and previous_power_state.
extern const NamedRecord tr_data_record;
extern const NamedRecord electrical_record;

}  // namespace frame
