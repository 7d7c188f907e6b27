/*
 * Lists the host's flight variables as JSON and turns a JSON body into settings applied to a
 * panel. A body goes through parse_settings, which touches no panel, and then apply_settings, so a
 * malformed entry is refused before anything changes. The same list of settings can then go to
 * variables_json, which reads the values back from the panel and uses the settings only for the
 * warnings.
 */
#include "live/variables_json.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "host/simulation/systems.h"

namespace live {
namespace {

// Null stands both for a variable that has no reader and for a reader that has no value to give at
// present.
nlohmann::json value_of(const host::FlightVariable& variable, host::Panel& panel) {
  if (!variable.read) return nullptr;
  const std::optional<double> value = variable.read(panel);
  if (!value) return nullptr;
  return *value;
}

// What a setting can change: the tokens and the named records' bytes.
struct SavedState {
  host::Tokens tokens;
  std::map<std::string, std::vector<std::uint8_t>> records;

  // Copies the bytes of each record published now, so later writes through the panel do not alter
  // the saved state.
  explicit SavedState(host::Panel& panel) : tokens(panel.tokens()) {
    for (const std::string& name : panel.records().names()) {
      const host::ByteRecord& record = *panel.records().find(name);
      records[name].assign(record.data(), record.data() + record.size());
    }
  }

  // In place: the gauges hold pointers into the records they found.
  void put_back(host::Panel& panel) const {
    panel.tokens() = tokens;
    // Walks the records published now, not the saved ones: a name absent from the saved map was
    // published by a setting since, and is withdrawn.
    for (const std::string& name : panel.records().names()) {
      const auto saved = records.find(name);
      if (saved == records.end()) {
        panel.records().unpublish(name);
      } else {
        std::copy(saved->second.begin(), saved->second.end(), panel.records().find(name)->data());
      }
    }
  }
};

}  // namespace

// A null value, as value_of gives for an unreadable variable, yields no warning. The setting built
// here names no unit, since the number is already in the variable's first unit.
nlohmann::json value_warning(const host::FlightVariable& variable, const nlohmann::json& value) {
  if (!value.is_number()) return nullptr;
  const std::optional<std::string> warning = tools::range_warning({&variable, value.get<double>()});
  return warning ? nlohmann::json(*warning) : nlohmann::json(nullptr);
}

nlohmann::json variables_json(host::Panel& panel, const std::vector<tools::FlightSetting>& just_set) {
  nlohmann::json list = nlohmann::json::array();
  for (const host::FlightVariable& variable : host::flight_variables()) {
    nlohmann::json units = nlohmann::json::array();
    for (const host::FlightUnit& unit : variable.units) units.push_back(unit.name);
    nlohmann::json entry = {{"name", variable.name},
                            {"units", units},
                            {"description", variable.description},
                            {"value", value_of(variable, panel)}};
    // JSON has no infinity: an open end is null.
    const auto end = [](double value) {
      return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr);
    };
    entry["range"] = {
        {"min", end(variable.range.min)}, {"max", end(variable.range.max)}, {"whole", variable.range.whole}};
    if (!variable.choices.empty()) {
      entry["choices"] = nlohmann::json::array();
      for (const host::FlightChoice& choice : variable.choices) {
        entry["choices"].push_back({{"value", choice.value}, {"label", choice.label}});
      }
    }
    // The last setting of the variable, if it was just set.
    const auto given = std::find_if(just_set.rbegin(), just_set.rend(),
                                    [&](const tools::FlightSetting& setting) { return setting.variable == &variable; });
    nlohmann::json warning = value_warning(variable, entry["value"]);
    // The verdict on the setting as given replaces the one on the value read back, even when it is
    // that there is nothing to warn of.
    if (given != just_set.rend()) {
      const std::optional<std::string> as_given = tools::range_warning(*given);
      warning = as_given ? nlohmann::json(*as_given) : nlohmann::json(nullptr);
    }
    if (!warning.is_null()) entry["warning"] = warning;
    list.push_back(entry);
  }
  return list;
}

nlohmann::json variable_values(host::Panel& panel) {
  nlohmann::json values = nlohmann::json::object();
  for (const host::FlightVariable& variable : host::flight_variables())
    values[variable.name] = value_of(variable, panel);
  return values;
}

std::vector<tools::FlightSetting> parse_settings(const nlohmann::json& body) {
  if (!body.is_object()) throw host::RequestError("the body must be an object of NAME: VALUE");
  std::vector<tools::FlightSetting> settings;
  for (const auto& [name, value] : body.items()) {
    if (!value.is_string() && !value.is_number()) {
      throw host::RequestError(name + ": the value must be a number or a string such as \"12390ft\"");
    }
    // Rebuilds the NAME=VALUE text: "12390ft" under altitude becomes altitude=12390ft, and the
    // number 287 under heading becomes heading=287. A string is taken with get, because dump would
    // keep its quotes.
    settings.push_back(
        tools::parse_flight_setting(name + "=" + (value.is_string() ? value.get<std::string>() : value.dump())));
  }
  return settings;
}

void apply_settings(host::Panel& panel, const std::vector<tools::FlightSetting>& settings) {
  // Taken before the first set, so a failure at the third setting also undoes the first two.
  const SavedState saved(panel);
  try {
    for (const tools::FlightSetting& setting : settings) setting.variable->set(panel, setting.value);
  } catch (...) {
    saved.put_back(panel);
    throw;
  }
}

}  // namespace live
