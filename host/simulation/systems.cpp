#include "host/simulation/systems.h"

#include "host/simulation/baro_setting.h"
#include "host/simulation/clock_timers.h"
#include "host/simulation/electrical.h"
#include "host/simulation/gmt_clock.h"
#include "host/simulation/ins_position.h"
#include "host/simulation/irs_units.h"
#include "host/simulation/rmi_radios.h"
#include "host/simulation/tick_counter.h"

namespace host {

Systems standin_systems() {
  Systems systems;
  systems.push_back(tick_counter::system());
  systems.push_back(baro_setting::system());
  systems.push_back(gmt_clock::system());
  return systems;
}

const std::vector<FlightVariable>& flight_variables() {
  // Built on the first call and then kept, so the pointers that find_flight_variable returns into
  // it stay valid between calls.
  static const std::vector<FlightVariable> all = [] {
    std::vector<FlightVariable> variables;
    // The order of this list is the order of the groups in the result.
    for (auto&& system :
         {ins_position::variables(), rmi_radios::variables(), irs_units::variables(), baro_setting::variables(),
          gmt_clock::variables(), clock_timers::variables(), electrical::variables()}) {
      variables.insert(variables.end(), system.begin(), system.end());
    }
    return variables;
  }();
  return all;
}

const FlightVariable* find_flight_variable(const std::string& name) {
  for (const FlightVariable& variable : flight_variables()) {
    // With duplicate names the earliest entry wins.
    if (variable.name == name) return &variable;
  }
  return nullptr;
}

}  // namespace host
