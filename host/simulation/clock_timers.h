// The clock's timers in the panel's shared "TR_Data" record. The record
// lives in the panel, so the timers outlast a reload of the clock gauge.
#pragma once

#include <vector>

#include "frame/record_schema.h"
#include "host/simulation/flight_variable.h"

namespace host {
class ByteRecord;
}

namespace host::clock_timers {

namespace record = frame::schema::tr_data;

// Publishes the record (once) and returns it.
ByteRecord& publish(Panel& panel);

std::vector<FlightVariable> variables();

}  // namespace host::clock_timers
