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

template <typename Value>
std::function<std::optional<double>(Panel&)> field_reader(const frame::schema::Field<Value>& field) {
  return [field](Panel& panel) { return panel.records().number(record::name, field); };
}

FlightVariable flag(const frame::schema::Field<std::int32_t>& field, const char* description, ValueRange range) {
  return {field.name,
          {{"flag"}},
          description,
          [field](Panel& panel, double value) {
            // Checked before the record is published: a refused value leaves no trace.
            const std::int32_t word = whole_number<std::int32_t>(field.name, value);
            publish(panel).write(field, word);
          },
          range,
          field_reader(field),
          {},
          word_values<std::int32_t>};
}

FlightVariable hours(const frame::schema::Field<float>& field, const char* description) {
  return {field.name,
          {{"h"}, {"min", 1.0 / 60}},
          description,
          [field](Panel& panel, double value) {
            const float hours = float32_field(field.name, value);
            publish(panel).write(field, hours);
          },
          // No timer runs backwards.
          {0, float32_values.max},
          field_reader(field),
          {},
          float32_values};
}

}  // namespace

ByteRecord& publish(Panel& panel) { return panel.records().publish(record::name); }

// The gauge takes these up when it starts: a running timer goes on counting
// from its stored value.
std::vector<FlightVariable> variables() {
  return {
      flag(record::et_running, "ET running: 1 runs, 0 holds or is reset", {0, 1, true}),
      flag(record::chr_running, "chronograph running: nonzero runs", any_int32),
      hours(record::et_hours, "ET elapsed time, 0 reset"),
      hours(record::chr_hours, "chronograph elapsed time, 0 reset"),
  };
}

}  // namespace host::clock_timers
