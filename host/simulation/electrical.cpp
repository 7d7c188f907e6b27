#include "host/simulation/electrical.h"

#include "host/panel.h"
#include "host/simulation/record_values.h"

namespace host::electrical {

void set_state(Panel& panel, std::int32_t state) {
  panel.records().publish("ELECTRICAL").write<std::int32_t>(state_offset, state);
}

std::vector<FlightVariable> variables() {
  return {
      {"electrical_state", {{""}}, "electrical state word: 0 unlit, nonzero lit, 2 powered",
       [](Panel& panel, double state) { set_state(panel, int32_field("electrical_state", state)); }},
  };
}

}  // namespace host::electrical
