// The named records of an aircraft ready to fly, as the rest of a real panel
// would publish them before the instruments start: the bus powered, every
// IRS unit aligned and navigating with unit 0 feeding the RMI, the clock's
// timers reset. Published before the gauges start, the records are bound
// by every gauge that reads them, so that setting any of their fields later
// acts at once. A record a system publishes already (FlightGear's unpowered
// bus until it is heard) is left as it is.
#pragma once

namespace host {

class Panel;

void publish_ready_aircraft(Panel& panel);

}  // namespace host
