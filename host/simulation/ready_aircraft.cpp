/*
 * Looks up the electrical and IRS records by name and publishes starting values only where find
 * returns null; the clock timers are published on every call.
 */
#include "host/simulation/ready_aircraft.h"

#include "host/panel.h"
#include "host/simulation/clock_timers.h"
#include "host/simulation/electrical.h"
#include "host/simulation/irs_units.h"

namespace host {

void publish_ready_aircraft(Panel& panel) {
  if (panel.records().find(electrical::record::name) == nullptr) {
    electrical::set_state(panel, electrical::record::powered);
  }
  if (panel.records().find(irs_units::record::name) == nullptr) irs_units::publish_aligned(panel);
  clock_timers::publish(panel);
}

}  // namespace host
