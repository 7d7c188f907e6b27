/*
 * Reads flight variables back by name through a table of small functions, each of which takes its
 * value from a panel token or from a field of a published record. The table is built once and
 * holds no values, so each call sees the panel as it is at that moment. Token readings always give
 * a value; record readings give none while the record is not published.
 */
#include "tools/variable_readout.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "host/panel.h"
#include "host/simulation/baro_setting.h"
#include "host/simulation/clock_timers.h"
#include "host/simulation/electrical.h"
#include "host/simulation/gmt_clock.h"
#include "host/simulation/ins_position.h"
#include "host/simulation/irs_units.h"
#include "host/simulation/rmi_radios.h"
#include "host/simulation/systems.h"
#include "tools/flight_state.h"

namespace tools {
namespace {

using Reading = std::function<std::optional<double>(host::Panel&)>;

// The scale is the inverse of the factor by which the value was stored: where latitude_units(1)
// counts stand for 1, each count is worth 1 / latitude_units(1).
Reading token(unsigned number, double scale = 1) {
  return [number, scale](host::Panel& panel) { return panel.tokens().number(number) * scale; };
}

// Read as raw bits, not as a number. The cast keeps the result from 0 to 4294967295, so a set top
// bit does not turn it negative.
Reading status(unsigned number) {
  return [number](host::Panel& panel) { return double(std::uint32_t(panel.tokens().raw(number))); };
}

// Field must be the type stored at that offset. Only the pointer to the record's name is kept, so
// the name must last as long as the table.
template <typename Field>
Reading field(const char* record, std::size_t offset) {
  return [record, offset](host::Panel& panel) -> std::optional<double> {
    // Looked up at each reading, so a record published later is found.
    const host::ByteRecord* published = panel.records().find(record);
    if (published == nullptr) return std::nullopt;
    return double(published->read<Field>(offset));
  };
}

// The longitude token counts a turn eastward from 0; read back from -180 to 180.
std::optional<double> longitude(host::Panel& panel) {
  double east = panel.tokens().number(host::ins_position::longitude_token) / host::ins_position::longitude_units(1);
  // 350 becomes -10, while exactly 180 stays 180.
  return east > 180 ? east - 360 : east;
}

const std::map<std::string, Reading>& readings() {
  namespace radios = host::rmi_radios;
  namespace irs = host::irs_units;
  static const std::map<std::string, Reading> all = [] {
    std::map<std::string, Reading> table = {
        {"latitude", token(host::ins_position::latitude_token, 1 / host::ins_position::latitude_units(1))},
        {"longitude", longitude},
        {"heading", token(radios::heading_token)},
        {"vor1_radial", token(radios::vor1_token, 1 / radios::vor1_units(1))},
        {"nav1_status", status(radios::nav1_status_token)},
        {"dme1_distance", token(radios::dme1_token)},
        {"vor2_bearing", token(radios::vor2_token)},
        {"nav2_status", status(radios::nav2_status_token)},
        {"dme2_distance", token(radios::dme2_token)},
        {"adf_bearing", token(radios::adf_token)},
        {"irs_selected_unit", field<std::int32_t>(irs::record_name, irs::selected_unit_at)},
        {"altitude", token(host::baro_setting::altitude_token)},
        {"baro_setting", token(host::baro_setting::millibar_token)},
        {"gmt_day", token(host::gmt_clock::day_token)},
        {"gmt_hours", token(host::gmt_clock::hours_token)},
        {"gmt_minutes", token(host::gmt_clock::minutes_token)},
        {"gmt_seconds", token(host::gmt_clock::seconds_token)},
        {"et_running", field<std::int32_t>(host::clock_timers::record_name, host::clock_timers::et_running_offset)},
        {"chr_running", field<std::int32_t>(host::clock_timers::record_name, host::clock_timers::chr_running_offset)},
        {"et_hours", field<float>(host::clock_timers::record_name, host::clock_timers::et_hours_offset)},
        {"chr_hours", field<float>(host::clock_timers::record_name, host::clock_timers::chr_hours_offset)},
        {"electrical_state", field<std::int32_t>(host::electrical::record_name, host::electrical::state_offset)},
    };
    // Each quantity is an array over the units, so the step is the size of its element: 4 bytes
    // for the mode, 8 for the doubles. The heading of irs1 is thus at heading_at + 8.
    for (std::size_t unit = 0; unit < std::size_t(irs::unit_count); ++unit) {
      const std::string prefix = "irs" + std::to_string(unit) + "_";
      table[prefix + "mode"] = field<std::int32_t>(irs::record_name, irs::mode_at + 4 * unit);
      table[prefix + "heading_offset"] = field<double>(irs::record_name, irs::heading_offset_at + 8 * unit);
      table[prefix + "heading"] = field<double>(irs::record_name, irs::heading_at + 8 * unit);
      table[prefix + "latitude"] = field<double>(irs::record_name, irs::latitude_at + 8 * unit);
      table[prefix + "longitude"] = field<double>(irs::record_name, irs::longitude_at + 8 * unit);
    }
    return table;
  }();
  return all;
}

}  // namespace

std::optional<double> read_flight_variable(host::Panel& panel, const std::string& name) {
  const auto reading = readings().find(name);
  // An unknown name throws, which keeps it apart from a known variable that has no value now.
  if (reading == readings().end()) throw UsageError("no reading for the flight variable " + name);
  return reading->second(panel);
}

std::string flight_variable_values(host::Panel& panel) {
  std::string lines;
  for (const host::FlightVariable& variable : host::flight_variables()) {
    // A variable listed by the host but absent from the table throws here, and no lines are
    // returned at all.
    const std::optional<double> value = read_flight_variable(panel, variable.name);
    char number[40] = "-";
    if (value) std::snprintf(number, sizeof number, "%.10g", *value);
    lines += variable.name + " " + number + " " + variable.units.front().name + "\n";
  }
  return lines;
}

}  // namespace tools
