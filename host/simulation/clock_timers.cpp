#include "host/simulation/clock_timers.h"

#include <cmath>
#include <limits>

#include "host/error.h"
#include "host/panel.h"
#include "host/simulation/whole_number.h"

namespace host::clock_timers {
namespace {

constexpr ValueRange float32_values = {-double(std::numeric_limits<float>::max()),
                                       double(std::numeric_limits<float>::max())};

// Any value a float32 field holds: finite values in its range, infinities
// and NaN. Larger finite values are refused rather than narrowed.
float float32_field(const std::string& variable, double value) {
  if (std::isfinite(value) && !float32_values.shows(value)) {
    throw HostError(variable + " is too large for its float32 field");
  }
  return static_cast<float>(value);
}

template <typename Field>
std::function<std::optional<double>(Panel&)> field_reader(std::size_t offset) {
  return [offset](Panel& panel) { return panel.records().number<Field>(record_name, offset); };
}

FlightVariable flag(const char* name, std::size_t offset, const char* description, ValueRange range) {
  return {name,
          {{"flag"}},
          description,
          [name, offset](Panel& panel, double value) {
            // Checked before the record is published: a refused value leaves no trace.
            const std::int32_t word = whole_number<std::int32_t>(name, value);
            record(panel).write<std::int32_t>(offset, word);
          },
          range,
          field_reader<std::int32_t>(offset),
          {},
          word_values<std::int32_t>};
}

FlightVariable hours(const char* name, std::size_t offset, const char* description) {
  return {
      name,
      {{"h"}, {"min", 1.0 / 60}},
      description,
      [name, offset](Panel& panel, double value) {
        const float field = float32_field(name, value);
        record(panel).write<float>(offset, field);
      },
      // No timer runs backwards.
      {0, float32_values.max},
      field_reader<float>(offset),
      {},
      float32_values};
}

}  // namespace

ByteRecord& record(Panel& panel) { return panel.records().publish(record_name); }

// The gauge takes these up when it starts: a running timer goes on counting
// from its stored value.
std::vector<FlightVariable> variables() {
  return {
      flag("et_running", et_running_offset, "ET running: 1 runs, 0 holds or is reset", {0, 1, true}),
      flag("chr_running", chr_running_offset, "chronograph running: nonzero runs", any_int32),
      hours("et_hours", et_hours_offset, "ET elapsed time, 0 reset"),
      hours("chr_hours", chr_hours_offset, "chronograph elapsed time, 0 reset"),
  };
}

}  // namespace host::clock_timers
