/*
 * Builds the flight variables that set and read one named byte record: a selector, then the same
 * five fields for each unit. A setter publishes the record and writes a single field, at the
 * unit's index where the field has one; the getter looks the same field up by the record's name.
 * publish_aligned writes a complete starting state through the same publish helper.
 */
#include "host/simulation/irs_units.h"

#include <string>
#include <type_traits>

#include "host/panel.h"
#include "host/simulation/whole_number.h"

namespace host::irs_units {
namespace {

ByteRecord& publish(Panel& panel) { return panel.records().publish(record::name); }

// Values past a field's limit are how a unit says it is invalid, which the
// RMI shows: every number means something.
template <typename Value>
FlightVariable unit_variable(const frame::schema::Field<Value, record::unit_count>& field,
                             std::vector<FlightUnit> units, const char* description, int unit) {
  // The lambdas below outlive this call, so they capture the name, the field and the index by
  // copy; a captured reference to the field parameter could dangle.
  const std::string name = unit_variable_name(unit, field.name);
  const auto index = std::size_t(unit);
  constexpr bool whole = std::is_integral_v<Value>;
  return {name,
          std::move(units),
          "IRS unit " + std::to_string(unit) + " " + description,
          [name, field, index](Panel& panel, double value) {
            // The branch is settled at compile time by the field's type. An integer field refuses
            // 2.5 with a HostError, while any other field is written as given.
            if constexpr (whole) {
              // Checked before the record is published: a refused value leaves no trace.
              const Value word = whole_number<Value>(name, value);
              publish(panel).write(field, word, index);
            } else {
              publish(panel).write(field, value, index);
            }
          },
          whole ? any_int32 : any_number,
          [field, index](Panel& panel) { return panel.records().number(record::name, field, index); },
          {},
          whole ? word_values<std::int32_t> : any_number};
}

std::vector<FlightVariable> unit_variables(int unit) {
  // The heading offset is held in tenths of a degree, so its "deg" unit carries the factor 10: 2.5
  // deg is 25 tenths.
  return {
      unit_variable(record::mode, {{"word"}}, "mode word; in mode 2 the card takes the heading offset", unit),
      unit_variable(record::heading_offset, {{"0.1deg"}, {"deg", 10}}, "heading offset; 99999 tenths for none", unit),
      unit_variable(record::heading, {{"deg"}}, "heading; above 360 is invalid", unit),
      unit_variable(record::latitude, {{"deg"}}, "latitude; above 90 is invalid", unit),
      unit_variable(record::longitude, {{"deg"}}, "longitude; above 180 is invalid", unit),
  };
}

}  // namespace

// Unit 1 with field "heading" gives "irs1_heading".
std::string unit_variable_name(int unit, const char* field) { return "irs" + std::to_string(unit) + "_" + field; }

void publish_aligned(Panel& panel) {
  ByteRecord& irs = publish(panel);
  for (std::size_t unit = 0; unit < record::unit_count; ++unit) {
    irs.write(record::mode, navigating_mode, unit);
    irs.write(record::heading_offset, no_heading_offset, unit);
    irs.write(record::heading, 0, unit);
    irs.write(record::latitude, 0, unit);
    irs.write(record::longitude, 0, unit);
  }
  irs.write(record::selected_unit, 0);
}

std::vector<FlightVariable> variables() {
  std::vector<FlightVariable> all = {
      {"irs_selected_unit",
       {{"unit"}},
       "IRS unit 0 to 2 that feeds the RMI",
       [](Panel& panel, double unit) {
         // This throws on a fraction or a value beyond int32, so the publish on the next line is
         // not reached. The range 0 to 2 is declared on the variable and is not tested here.
         const std::int32_t word = whole_number<std::int32_t>("irs_selected_unit", unit);
         publish(panel).write(record::selected_unit, word);
       },
       {0, double(record::unit_count - 1), true},
       [](Panel& panel) { return panel.records().number(record::name, record::selected_unit); },
       {},
       word_values<std::int32_t>},
  };
  for (int unit = 0; unit < int(record::unit_count); ++unit) {
    // The returned vector is a temporary that lives until the loop ends, so its elements can be
    // moved out.
    for (FlightVariable& variable : unit_variables(unit)) all.push_back(std::move(variable));
  }
  return all;
}

}  // namespace host::irs_units
