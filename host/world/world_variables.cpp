/*
 * Carries one set of instrument readings to the panel's flight variables. Two constant tables pair
 * variable names with functions that pick a value out of the readings, and the first use of either
 * public function resolves them into a single list that both then share. Writing walks that list
 * in order, and the ownership query searches the same list, so the two cannot disagree about which
 * variables the world computes.
 */
#include "host/world/world_variables.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "host/simulation/irs_units.h"
#include "host/simulation/systems.h"

namespace host::world {
namespace {

// The member pointer is a template argument, so each field gets a plain function whose address
// fits the table. Integer words are widened to double: a status of 0x80 goes out as 128.0.
template <auto reading>
double value_of(const InstrumentReadings& readings) {
  return double(readings.*reading);
}

template <auto field>
double unit_value_of(const IrsFields& unit) {
  return double(unit.*field);
}

struct Output {
  const char* variable;
  double (*value)(const InstrumentReadings&);
};

// The variables the world owns, in the order it writes them.
const Output instrument_outputs[] = {
    {"heading", value_of<&InstrumentReadings::heading>},
    {"vor1_radial", value_of<&InstrumentReadings::vor1_radial>},
    {"nav1_status", value_of<&InstrumentReadings::nav1_status>},
    {"dme1_distance", value_of<&InstrumentReadings::dme1_distance>},
    {"vor2_bearing", value_of<&InstrumentReadings::vor2_bearing>},
    {"nav2_status", value_of<&InstrumentReadings::nav2_status>},
    {"dme2_distance", value_of<&InstrumentReadings::dme2_distance>},
    {"adf_bearing", value_of<&InstrumentReadings::adf_bearing>},
    {"latitude", value_of<&InstrumentReadings::latitude>},
    {"longitude", value_of<&InstrumentReadings::longitude>},
    {"altitude", value_of<&InstrumentReadings::altitude>},
    {"electrical_state", value_of<&InstrumentReadings::electrical_state>},
};

struct UnitOutput {
  const char* field;
  double (*value)(const IrsFields&);
};

// Then every field of each IRS unit, unit by unit; the selected unit is the
// IRS panel's.
const UnitOutput irs_outputs[] = {
    {irs_units::record::mode.name, unit_value_of<&IrsFields::mode>},
    {irs_units::record::heading_offset.name, unit_value_of<&IrsFields::heading_offset>},
    {irs_units::record::heading.name, unit_value_of<&IrsFields::heading>},
    {irs_units::record::latitude.name, unit_value_of<&IrsFields::latitude>},
    {irs_units::record::longitude.name, unit_value_of<&IrsFields::longitude>},
};

// Each output with the registry's variable that carries it, found once.
struct Written {
  const FlightVariable* variable;
  // A std::function rather than a bare pointer, because the IRS entries must also carry their
  // unit's index.
  std::function<double(const InstrumentReadings&)> value;
};

// Throws on an unknown name, so a misspelt table entry stops the first use instead of leaving a
// gauge without its value.
const FlightVariable& registry_variable(const std::string& name) {
  const FlightVariable* variable = find_flight_variable(name);
  if (variable == nullptr) throw std::logic_error("the world writes " + name + ", which no system has");
  return *variable;
}

// Built on the first call and kept until the program ends, so the registry's variables must stay
// at their addresses. If a lookup throws, nothing is kept and the next call builds again.
const std::vector<Written>& written() {
  static const std::vector<Written> all = [] {
    std::vector<Written> outputs;
    for (const Output& output : instrument_outputs) {
      outputs.push_back({&registry_variable(output.variable), output.value});
    }
    for (int unit = 0; unit < irs_unit_count; ++unit) {
      for (const UnitOutput& output : irs_outputs) {
        // Unit and function are captured by copy, since both loop variables are gone when the
        // entry is called.
        outputs.push_back({&registry_variable(irs_units::unit_variable_name(unit, output.field)),
                           [unit, value = output.value](const InstrumentReadings& readings) {
                             return value(readings.irs[std::size_t(unit)]);
                           }});
      }
    }
    return outputs;
  }();
  return all;
}

}  // namespace

void write_readings(Panel& panel, const InstrumentReadings& readings) {
  for (const Written& output : written()) output.variable->set(panel, output.value(readings));
}

// Matches the full name exactly, including the per-unit IRS names.
bool computed_by_world(const std::string& variable) {
  return std::any_of(written().begin(), written().end(),
                     [&](const Written& output) { return output.variable->name == variable; });
}

}  // namespace host::world
