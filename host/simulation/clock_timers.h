// The clock's timers in the panel's shared "TR_Data" record. The record
// lives in the panel, so the timers outlast a reload of the clock gauge.
#pragma once

#include <cstddef>
#include <vector>

#include "host/simulation/flight_variable.h"

namespace host {
class ByteRecord;
}

namespace host::clock_timers {

constexpr const char* record_name = "TR_Data";
constexpr std::size_t et_running_offset = 32;   // int32: 1 while the ET runs
constexpr std::size_t chr_running_offset = 36;  // int32: nonzero while the chronograph runs
constexpr std::size_t et_hours_offset = 40;     // float32: ET elapsed hours, 0 reset
constexpr std::size_t chr_hours_offset = 44;    // float32: chronograph elapsed hours, 0 reset

// Publishes the record (once) and returns it.
ByteRecord& record(Panel& panel);

std::vector<FlightVariable> variables();

}  // namespace host::clock_timers
