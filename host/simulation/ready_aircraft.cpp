#include "host/simulation/ready_aircraft.h"

#include "host/panel.h"
#include "host/simulation/clock_timers.h"
#include "host/simulation/electrical.h"
#include "host/simulation/irs_units.h"

namespace host {

void publish_ready_aircraft(Panel& panel) {
  electrical::set_state(panel, electrical::powered);
  irs_units::publish_aligned(panel);
  clock_timers::record(panel);
}

}  // namespace host
