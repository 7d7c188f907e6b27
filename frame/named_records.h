// Records that other gauges of the panel publish under a name, read and
// written in place at the bytes frame/record_schema.h gives, and the
// module-wide electrical state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "frame/record_schema.h"
#include "frame/records.h"

namespace frame {

constexpr std::int32_t powered = schema::electrical::powered;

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

template <typename Value, std::size_t Count>
Value read_field(const std::uint8_t* record, const schema::Field<Value, Count>& field, std::size_t index = 0) {
  return read_field<Value>(record, field.at(index));
}

template <typename Value, std::size_t Count>
void write_field(std::uint8_t* record, const schema::Field<Value, Count>& field, std::type_identity_t<Value> value,
                 std::size_t index = 0) {
  write_field(record, field.at(index), value);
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
