/*
 * Points each shared record's address at its publisher's memory in bind and back at its fallback
 * in forget_bindings, which therefore has to run before the binds of a new life.
 */
#include "frame/named_records.h"

#include "frame/services.h"

namespace frame {
namespace {

// 280 bytes: the last field, redraw_flags, starts at 276 and is 4 wide.
std::uint8_t own_tr_data[schema::find_record(schema::tr_data::name)->size()] = {};
ModuleVar tr_data_binding = {};
ModuleVar electrical_binding = {};

void take_power_state() {
  if (electrical == nullptr) return;
  power_state = read_field(electrical, schema::electrical::state);
  previous_power_state = power_state;
}

}  // namespace

std::int32_t power_state = powered;
std::int32_t previous_power_state = powered;
std::uint8_t* tr_data = own_tr_data;
std::uint8_t* electrical = nullptr;

const NamedRecord tr_data_record = {schema::tr_data::name, &tr_data_binding, &tr_data, nullptr, own_tr_data};
const NamedRecord electrical_record = {schema::electrical::name, &electrical_binding, &electrical, take_power_state};

void bind(const NamedRecord& record) {
  initialize_var_by_name(record.binding, record.name);
  if (record.binding->pointer != nullptr) *record.record = static_cast<std::uint8_t*>(record.binding->pointer);
  // Runs even when no publisher was found, so the callback itself must cope with a null record, as
  // take_power_state does.
  if (record.on_bound != nullptr) record.on_bound();
}

void forget_bindings(std::span<const NamedRecord* const> records) {
  for (const NamedRecord* record : records) *record->record = record->unbound;
  power_state = powered;
  previous_power_state = powered;
}

}  // namespace frame
