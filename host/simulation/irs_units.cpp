/*
 * Builds the flight variables for the IRS record: the selected unit first, then five fields for
 * each of the three units, made from one table. The table gives a field's name, units, place and
 * type, and unit_variable turns a row and a unit number into a variable that writes and reads that
 * place. A new row thus adds three variables.
 */
#include "host/simulation/irs_units.h"

#include <string>

#include "host/panel.h"
#include "host/simulation/whole_number.h"

namespace host::irs_units {
namespace {

// Used by the setters only; the readers look the record up by name and give nothing while it is
// unpublished.
ByteRecord& record(Panel& panel) { return panel.records().publish(record_name); }

struct UnitField {
  const char* name;
  std::vector<FlightUnit> units;
  const char* description;
  std::size_t offset;
  bool whole;  // an int32 word, else a double
};

// Values past a field's limit are how a unit says it is invalid, which the
// RMI shows: every number means something.

const UnitField unit_fields[] = {
    {"mode", {{"word"}}, "mode word; in mode 2 the card takes the heading offset", mode_at, true},
    {"heading_offset", {{"0.1deg"}, {"deg", 10}}, "heading offset; 99999 tenths for none", heading_offset_at, false},
    {"heading", {{"deg"}}, "heading; above 360 is invalid", heading_at, false},
    {"latitude", {{"deg"}}, "latitude; above 90 is invalid", latitude_at, false},
    {"longitude", {{"deg"}}, "longitude; above 180 is invalid", longitude_at, false},
};

// Unit numbers count from 0 and become part of the name, as in irs0_mode. The functions it returns
// capture copies of the name, offset and type, not the table row.
FlightVariable unit_variable(const UnitField& field, int unit) {
  const std::string number = std::to_string(unit);
  const std::string name = std::string("irs").append(number).append("_").append(field.name);
  const std::string description = std::string("IRS unit ").append(number).append(" ").append(field.description);
  // The entries of a field's array lie side by side, 4 bytes apart for int32 and 8 for double:
  // unit 1's mode is at 44, unit 2's heading at 144.
  const std::size_t offset = field.offset + std::size_t(unit) * (field.whole ? 4 : 8);
  const bool whole = field.whole;
  return {name,
          field.units,
          description,
          [name, offset, whole](Panel& panel, double value) {
            if (whole) {
              // Checked before the record is published: a refused value leaves no trace.
              const std::int32_t word = whole_number<std::int32_t>(name, value);
              record(panel).write<std::int32_t>(offset, word);
            } else {
              record(panel).write<double>(offset, value);
            }
          },
          whole ? any_int32 : any_number,
          [offset, whole](Panel& panel) {
            return whole ? panel.records().number<std::int32_t>(record_name, offset)
                         : panel.records().number<double>(record_name, offset);
          },
          {},
          whole ? word_values<std::int32_t> : any_number};
}

}  // namespace

std::vector<FlightVariable> variables() {
  std::vector<FlightVariable> all = {
      {"irs_selected_unit",
       {{"unit"}},
       "IRS unit 0 to 2 that feeds the RMI",
       [](Panel& panel, double unit) {
         // The range of 0 to 2 below is only what the instruments show; any other int32 is written
         // too.
         const std::int32_t word = whole_number<std::int32_t>("irs_selected_unit", unit);
         record(panel).write<std::int32_t>(selected_unit_at, word);
       },
       {0, unit_count - 1, true},
       [](Panel& panel) { return panel.records().number<std::int32_t>(record_name, selected_unit_at); },
       {},
       word_values<std::int32_t>},
  };
  for (int unit = 0; unit < unit_count; ++unit) {
    for (const UnitField& field : unit_fields) all.push_back(unit_variable(field, unit));
  }
  return all;
}

}  // namespace host::irs_units
