/*
 * Writes one state word into a shared record and describes that word as a flight variable, whose
 * setter goes through the same write.
 */
#include "host/simulation/electrical.h"

#include "host/panel.h"
#include "host/simulation/whole_number.h"

namespace host::electrical {

void set_state(Panel& panel, std::int32_t state) { panel.records().publish(record::name).write(record::state, state); }

// The setter converts the number before set_state runs, so a refused value publishes nothing.
std::vector<FlightVariable> variables() {
  return {
      {"electrical_state",
       {{"word"}},
       "electrical state word: 0 unlit, other values lit, 2 powered",
       [](Panel& panel, double state) { set_state(panel, whole_number<std::int32_t>("electrical_state", state)); },
       any_int32,
       [](Panel& panel) { return panel.records().number(record::name, record::state); },
       {{0, "unlit"}, {1, "lit"}, {2, "powered"}},
       word_values<std::int32_t>},
  };
}

}  // namespace host::electrical
