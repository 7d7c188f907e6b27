#include "host/simulation/clock_timers.h"

#include "host/panel.h"
#include "host/simulation/record_values.h"

namespace host::clock_timers {
namespace {

FlightVariable flag(const char* name, std::size_t offset, const char* description) {
  return {name, {{""}}, description, [name, offset](Panel& panel, double value) {
            record(panel).write<std::int32_t>(offset, int32_field(name, value));
          }};
}

FlightVariable hours(const char* name, std::size_t offset, const char* description) {
  return {name, {{"h"}, {"min", 1.0 / 60}}, description, [name, offset](Panel& panel, double value) {
            record(panel).write<float>(offset, float32_field(name, value));
          }};
}

}  // namespace

ByteRecord& record(Panel& panel) { return panel.records().publish(record_name); }

// The gauge takes these up when it starts: a running timer goes on counting
// from its stored value.
std::vector<FlightVariable> variables() {
  return {
      flag("et_running", et_running_offset, "ET running: 1 runs, 0 holds or is reset"),
      flag("chr_running", chr_running_offset, "chronograph running: nonzero runs"),
      hours("et_hours", et_hours_offset, "ET elapsed time, 0 reset"),
      hours("chr_hours", chr_hours_offset, "chronograph elapsed time, 0 reset"),
  };
}

}  // namespace host::clock_timers
