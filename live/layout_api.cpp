/*
 * Turns the panel's layout into JSON or panel file text, and a JSON layout back into a plan. A
 * layout asked for is checked in full first: each check adds its complaint to a list and goes on,
 * and one exception carries them all, so the session is laid out only from a plan with no fault.
 * The layout replies and the save read the placements the panel has at that moment.
 */
#include "live/layout_api.h"


#include "host/layout.h"
#include "live/received_text.h"
#include "live/saved_panel.h"

namespace live {
namespace {

using nlohmann::json;

constexpr const char* layout_shape =
    "a layout is {\"width\", \"height\", \"gauges\": [{\"module\", \"name\", \"x\", \"y\", \"width\", \"height\"}]}";
// A refusal says this much of what is wrong, and how much more there is.
constexpr std::size_t most_faults = 10;

ApiReply json_answer(const json& body, unsigned status = 200) { return {status, "application/json", json_text(body)}; }


// What a gauge or the panel says wrong.
class Faults {
 public:
  void add(const std::string& fault) { faults_.push_back(fault); }
  bool any() const { return !faults_.empty(); }
  std::string text() const {
    std::string text;
    // With 12 faults the first ten are joined by "; " and "; and 2 more" closes the text; with ten
    // or fewer nothing is added.
    for (std::size_t i = 0; i < faults_.size() && i < most_faults; ++i) text += (i == 0 ? "" : "; ") + faults_[i];
    if (faults_.size() > most_faults) text += "; and " + std::to_string(faults_.size() - most_faults) + " more";
    return text;
  }

 private:
  std::vector<std::string> faults_;
};

void refuse_unknown_keys(const json& object, std::initializer_list<const char*> known, const std::string& whose,
                         Faults& faults) {
  for (const auto& item : object.items()) {
    const std::string& key = item.key();
    if (std::find_if(known.begin(), known.end(), [&](const char* name) { return key == name; }) == known.end()) {
      faults.add(whose + "unknown key \"" + key + "\"");
    }
  }
}

// A whole number of pixels from lowest to a panel side's most, or 0 with
// the fault said.
int pixels(const json& object, const char* key, int lowest, const std::string& whose, Faults& faults) {
  // Looked up only when present: the JSON library's const operator[] must not be given a missing
  // key.
  const json* value = object.contains(key) ? &object[key] : nullptr;
  // The library counts unsigned numbers as integers too, so they are told apart and compared as
  // unsigned: 18446744073709551615 read as signed would be -1. A missing value, a string or 10.0
  // passes neither test and is refused.
  const bool fits = value != nullptr && value->is_number_integer() && !value->is_number_unsigned()
                        ? value->get<std::int64_t>() >= lowest && value->get<std::int64_t>() <= host::Layout::max_side
                        : value != nullptr && value->is_number_unsigned() &&
                              value->get<std::uint64_t>() >= std::uint64_t(lowest) &&
                              value->get<std::uint64_t>() <= std::uint64_t(host::Layout::max_side);
  if (fits) return int(value->get<std::int64_t>());
  faults.add(whose + "\"" + key + "\" must be a whole number of pixels from " + std::to_string(lowest) + " to " +
             std::to_string(host::Layout::max_side) + (value != nullptr ? ", not " + json_text(*value) : ""));
  // For a key whose lowest is 1, a 0 can only mean refused; planned_layout relies on this for the
  // panel's sides.
  return 0;
}

std::string known_modules(const GaugeCatalogue& catalogue) {
  std::string names;
  for (const CatalogueGauge& gauge : catalogue) {
    if (names.find(gauge.module) == std::string::npos) names += (names.empty() ? "" : ", ") + gauge.module;
  }
  return names;
}

std::string gauges_of(const GaugeCatalogue& catalogue, const std::string& module) {
  std::string names;
  for (const CatalogueGauge& gauge : catalogue) {
    // The quotes make even an empty gauge name give some text, so an empty result means that no
    // entry has this module.
    if (gauge.module == module) names += (names.empty() ? "\"" : ", \"") + gauge.name + "\"";
  }
  return names;
}

// The gauge an entry names, or null with the fault said.
const CatalogueGauge* catalogue_entry(const json& entry, const GaugeCatalogue& catalogue, const std::string& whose,
                                      Faults& faults) {
  if (!entry.contains("module") || !entry["module"].is_string()) {
    faults.add(whose + "\"module\" must be a module's name");
    return nullptr;
  }
  const std::string module = entry["module"];
  if (entry.contains("name") && !entry["name"].is_string()) {
    faults.add(whose + "\"name\" must be a gauge's name");
    return nullptr;
  }
  const std::string names = gauges_of(catalogue, module);
  if (names.empty()) {
    faults.add(whose + "unknown module \"" + module + "\" (the bench can load: " + known_modules(catalogue) + ")");
    return nullptr;
  }
  if (!entry.contains("name")) {
    // An entry without a name gets the module's first gauge in catalogue order. The search cannot
    // miss, since names is not empty here.
    return &*std::ranges::find_if(catalogue, [&](const CatalogueGauge& gauge) { return gauge.module == module; });
  }
  const CatalogueGauge* found = find_gauge(catalogue, module, entry["name"]);
  if (found == nullptr) {
    faults.add(whose + module + " holds no gauge \"" + entry["name"].get<std::string>() + "\" (it holds " + names + ")");
  }
  return found;
}

// The panel as it lies now, as a panel file lists it.
tools::PanelPlan current_plan(PanelSession& session) {
  const host::Layout& layout = session.panel().layout();
  tools::PanelPlan plan{layout.width, layout.height, {}, session.plan().flightgear};
  for (const host::Placement& placement : layout.placements()) {
    const CatalogueGauge* known = find_gauge(session.catalogue(), placement.gauge->module(), placement.gauge->name());
    // A gauge that the catalogue does not hold is listed by its own path instead.
    plan.gauges.push_back({known != nullptr ? known->module_as_named : placement.gauge->path(), placement.gauge->name(),
                           placement.box, ""});
  }
  return plan;
}

}  // namespace

json layout_json(PanelSession& session) {
  const host::Layout& layout = session.panel().layout();
  json gauges = json::array();
  for (const host::Placement& placement : layout.placements()) {
    gauges.push_back({{"module", placement.gauge->module()},
                      {"name", placement.gauge->name()},
                      {"x", placement.box.x},
                      {"y", placement.box.y},
                      {"width", placement.box.width},
                      {"height", placement.box.height}});
  }
  return {{"width", layout.width}, {"height", layout.height}, {"gauges", gauges}};
}

// Faults are kept on two levels: an entry's own are joined into one fault of the whole layout, so
// an entry with three bad keys takes one of the ten places in the refusal, not three.
tools::PanelPlan planned_layout(const json& body, const PanelSession& session) {
  if (!body.is_object() || !body.contains("gauges") || !body["gauges"].is_array()) {
    throw host::RequestError(layout_shape);
  }
  Faults faults;
  refuse_unknown_keys(body, {"width", "height", "gauges"}, "the layout: ", faults);
  // Braces evaluate from left to right, so the width's fault is said before the height's. A
  // refused side is left at 0.
  tools::PanelPlan plan{pixels(body, "width", 1, "the panel's ", faults), pixels(body, "height", 1, "the panel's ", faults),
                        {}, session.plan().flightgear};
  // Refused entries are not planned, so places shift: if gauge 2 is refused, gauge 3 becomes
  // plan.gauges[1], and numbers[1] is 3, the number the sender counts by.
  std::vector<std::size_t> numbers;  // of the gauges planned, in the body
  if (body["gauges"].empty()) faults.add("a panel holds one gauge at least");
  for (std::size_t i = 0; i < body["gauges"].size(); ++i) {
    const json& entry = body["gauges"][i];
    const std::string whose = "gauge " + std::to_string(i + 1) + ": ";
    if (!entry.is_object()) {
      faults.add(whose + "must be {\"module\", \"name\", \"x\", \"y\", \"width\", \"height\"}");
      continue;
    }
    Faults own;
    refuse_unknown_keys(entry, {"module", "name", "x", "y", "width", "height"}, whose, own);
    const CatalogueGauge* gauge = catalogue_entry(entry, session.catalogue(), whose, own);
    const host::Box box{pixels(entry, "x", 0, whose, own), pixels(entry, "y", 0, whose, own),
                        pixels(entry, "width", 1, whose, own), pixels(entry, "height", 1, whose, own)};
    // Past this check gauge is not null, as catalogue_entry adds a fault whenever it returns null,
    // and the box's four numbers are in range. The checks below need both.
    if (own.any()) {
      faults.add(own.text());
      continue;
    }
    const std::string named = "gauge " + std::to_string(i + 1) + " (" + gauge->name + "): ";
    // A side of 0 was refused above, and measured against it every gauge would seem to be outside.
    // Otherwise x 80 with width 20 just fits a panel 100 wide, and x 81 does not. The sums are
    // made in 64 bits so that they cannot overflow.
    if (plan.width != 0 && plan.height != 0 &&
        (std::int64_t{box.x} + box.width > plan.width || std::int64_t{box.y} + box.height > plan.height)) {
      faults.add(named + tools::outside_panel(box, plan));
    }
    for (std::size_t before = 0; before < plan.gauges.size(); ++before) {
      // The gauge's name alone decides, whatever its module.
      if (plan.gauges[before].name == gauge->name) {
        faults.add(named + "on the panel twice: a gauge loads once per panel (it is gauge " +
                   std::to_string(numbers[before]) + " too)");
      }
    }
    plan.gauges.push_back({gauge->module_as_named, gauge->name, box, ""});
    numbers.push_back(i + 1);
  }
  if (faults.any()) throw host::RequestError("the layout is refused: " + faults.text());
  return plan;
}

ApiReply layout_reply(PanelSession& session, const std::string& path) {
  if (path == "/api/layout") return json_answer(layout_json(session));
  if (path == "/api/layout.toml") return {200, "application/toml", panel_file_text(current_plan(session))};
  // Any path but the two above gets the list of gauges, so the caller must send only paths meant
  // for this function.
  json gauges = json::array();
  for (const CatalogueGauge& gauge : session.catalogue()) {
    gauges.push_back(
        {{"module", gauge.module}, {"name", gauge.name}, {"width", gauge.size.width}, {"height", gauge.size.height}});
  }
  const std::string& file = session.panel_file();
  return json_answer({{"gauges", gauges}, {"saves_to", file.empty() ? json(nullptr) : json(file)}});
}

ApiReply put_layout(PanelSession& session, const json& body) {
  // planned_layout throws before lay_out is entered, so a refused body leaves the panel as it was.
  // The answer is read back from the panel, not echoed from the body.
  session.lay_out(planned_layout(body, session));
  return json_answer(layout_json(session));
}

ApiReply save_layout(PanelSession& session, const json& body) {
  // What is saved is the panel's present layout: a body that carries one of its own is refused,
  // not quietly ignored.
  if (!body.is_object() || !body.empty()) throw host::RequestError("the panel is saved with {}");
  if (session.panel_file().empty()) {
    return json_answer({{"error", "the bench was started without --panel FILE --editable: it writes no file "
                                  "(GET /api/layout.toml gives the panel file)"}},
                       403);
  }
  // The note and the answer come after the write, so neither is given if it throws.
  write_panel_file(session.panel_file(), panel_file_text(current_plan(session)));
  session.note("layout", "the panel saved to " + session.panel_file());
  return json_answer({{"saved", session.panel_file()}});
}

}  // namespace live
