#include "frame/named_records.h"

#include "frame/services.h"

namespace frame {
namespace {

std::uint8_t own_tr_data[tr_data_size] = {};
ModuleVar tr_data_binding = {};
ModuleVar electrical_binding = {};
ModuleVar starters_irs_binding = {};

}  // namespace

std::int32_t power_state = powered;
std::int32_t previous_power_state = powered;
std::uint8_t* tr_data = own_tr_data;
std::uint8_t* electrical = nullptr;
std::uint8_t* starters_irs = nullptr;

std::uint8_t* bind_named_record(ModuleVar& binding, const char* name, std::uint8_t* previous) {
  initialize_var_by_name(&binding, name);
  return binding.pointer != nullptr ? static_cast<std::uint8_t*>(binding.pointer) : previous;
}

void use_own_tr_data() { tr_data = own_tr_data; }

void forget_record_bindings() {
  electrical = nullptr;
  starters_irs = nullptr;
  power_state = powered;
  previous_power_state = powered;
}

void bind_tr_data() { tr_data = bind_named_record(tr_data_binding, "TR_Data", tr_data); }

void bind_electrical() {
  electrical = bind_named_record(electrical_binding, "ELECTRICAL", electrical);
  if (electrical != nullptr) {
    power_state = read_field<std::int32_t>(electrical, power_state_offset);
    previous_power_state = power_state;
  }
}

void bind_starters_irs() { starters_irs = bind_named_record(starters_irs_binding, "STARTERS_IRS", starters_irs); }

}  // namespace frame
