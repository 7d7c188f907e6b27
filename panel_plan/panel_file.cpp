/*
 * Turns a panel file's TOML, or a plain list of module names, into a PanelPlan. Control runs from
 * read_panel_file through parse_panel, which reads the panel's size first because each gauge's box
 * is tested against it, then the gauges, then the optional link. The helpers report through one
 * TomlReader and rely on fail() not returning, since they use the node right after the check.
 * parse_panel turns a TomlError from them into a RequestError.
 */
#include "panel_plan/panel_file.h"

#include <charconv>

#include "host/layout.h"
#include "host/toml_reader.h"
#include "panel_plan/flight_state.h"
#include "panel_plan/panel_modules.h"

namespace tools {
namespace {

// The reference points into the parent table, so it lasts only as long as the parsed file does.
const toml::table& table_at(const toml::table& parent, std::string_view key, const host::TomlReader& error) {
  const toml::node* node = parent.get(key);
  if (node == nullptr) error.fail(parent.source(), "no [" + std::string(key) + "] table with the panel's size");
  if (!node->is_table()) error.fail(node->source(), "\"" + std::string(key) + "\" must be a table");
  return *node->as_table();
}

// A whole number of pixels from lowest to the most a panel's side may have;
// absent is `absent`.
int pixels(const toml::table& table, std::string_view key, int lowest, std::optional<int> absent,
           const host::TomlReader& error) {
  const toml::node* node = table.get(key);
  if (node == nullptr) {
    if (absent) return *absent;
    error.fail(table.source(), "\"" + std::string(key) + "\" is missing");
  }
  // value_exact takes only a TOML integer, so 640.0 and "640" are refused. The range test runs on
  // the 64-bit value, so a huge number cannot wrap into range when narrowed to int.
  const std::optional<std::int64_t> value = node->value_exact<std::int64_t>();
  if (!value || *value < lowest || *value > host::Layout::max_side) {
    // Appended piece by piece: GCC 12 misreads "\"" + text + ... as an
    // overlapping copy and warns.
    std::string message = "\"";
    message.append(key).append("\" must be a whole number of pixels from ").append(std::to_string(lowest));
    error.fail(node->source(), message.append(" to ").append(std::to_string(host::Layout::max_side)));
  }
  return int(*value);
}

// An absent optional key gives "", while a key written as "" is refused, so an empty result means
// the key was left out.
std::string text(const toml::table& table, std::string_view key, bool required, const host::TomlReader& error) {
  const toml::node* node = table.get(key);
  if (node == nullptr) {
    if (required) error.fail(table.source(), "\"" + std::string(key) + "\" is missing");
    return "";
  }
  const std::optional<std::string> value = node->value_exact<std::string>();
  if (!value || value->empty()) error.fail(node->source(), "\"" + std::string(key) + "\" must be a non-empty string");
  return *value;
}

PlannedGauge planned_gauge(const toml::table& table, const PanelPlan& panel, const host::TomlReader& error) {
  error.only(table, "a [[gauge]]", {"module", "name", "x", "y", "width", "height"});
  PlannedGauge gauge{
      text(table, "module", true, error), text(table, "name", false, error), {}, error.place(table.source())};
  // Without width and height the box gets 0 x 0, which stands for the gauge's own size; a written
  // 0 is below the lowest value, 1, and is refused.
  gauge.box = {pixels(table, "x", 0, std::nullopt, error), pixels(table, "y", 0, std::nullopt, error),
               pixels(table, "width", 1, 0, error), pixels(table, "height", 1, 0, error)};
  if ((gauge.box.width == 0) != (gauge.box.height == 0)) {
    error.fail(table.source(), "a gauge's \"width\" and \"height\" go together: give both or neither");
  }
  // The corner is tested by itself because an absent size adds nothing: in a 640-wide panel, x =
  // 640 with width 0 gives 640, which is not greater than 640. The far edge may touch the border,
  // so x = 490 with width 150 fits.
  if (gauge.box.x >= panel.width || gauge.box.y >= panel.height || gauge.box.x + gauge.box.width > panel.width ||
      gauge.box.y + gauge.box.height > panel.height) {
    error.fail(table.source(), outside_panel(gauge.box, panel));
  }
  return gauge;
}

FlightGearLink flightgear_link(const toml::table& table, const host::TomlReader& error) {
  error.only(table, "[flightgear]", {"address", "http_port"});
  FlightGearLink link;
  if (table.contains("address")) {
    try {
      parse_flightgear_address(text(table, "address", true, error), link);
    } catch (const host::RequestError& refused) {
      error.fail(table.get("address")->source(), refused.what());
    }
  }
  if (const toml::node* port = table.get("http_port")) {
    const std::optional<std::int64_t> value = port->value_exact<std::int64_t>();
    if (!value || *value < 1 || *value > 65535) error.fail(port->source(), "\"http_port\" must be a port from 1 to 65535");
    link.http_port = static_cast<unsigned short>(*value);
  }
  return link;
}

// Four numbers from 0 to 255 with dots between: no host name, which could
// be made to point anywhere.
bool ipv4_address(const std::string& text) {
  std::size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    const std::size_t dot = text.find('.', start);
    // A dot must follow each of the first three parts and none the fourth: "127.0.0" fails at part
    // 2 and "1.2.3.4.5" at part 3.
    if ((dot == std::string::npos) != (part == 3)) return false;
    const std::string field = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || field.size() > 3 || error != std::errc() || end != field.data() + field.size() ||
        value > 255) {
      return false;
    }
    start = dot + 1;
  }
  return true;
}

}  // namespace

unsigned short port_number(const std::string& text, const std::string& what) {
  unsigned port = 0;
  // Reading into the wider unsigned keeps 70000 as it is for the range test; cast straight to
  // unsigned short it would become 4464. from_chars skips no spaces and takes no plus sign, so "
  // 5500" and "+5500" are refused.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
    throw host::RequestError(what + " takes a port number from 1 to 65535, not \"" + text + "\"");
  }
  return static_cast<unsigned short>(port);
}

void parse_flightgear_address(const std::string& text, FlightGearLink& link) {
  const std::size_t colon = text.rfind(':');
  // A bare port such as "5500" keeps the address the link already has. ":5500" gives an empty
  // address and is refused.
  const std::string address = colon == std::string::npos ? link.address : text.substr(0, colon);
  if (!ipv4_address(address)) {
    throw host::RequestError("FlightGear's address is [ADDR:]PORT with ADDR an IPv4 address, not \"" + text + "\"");
  }
  // The address is stored only after the port has passed, so a refusal of either leaves the link
  // unchanged.
  link.port = port_number(colon == std::string::npos ? text : text.substr(colon + 1), "FlightGear's address");
  link.address = address;
}

std::string outside_panel(const host::Box& box, const PanelPlan& panel) {
  const auto size = [](int width, int height) { return std::to_string(width) + " x " + std::to_string(height); };
  return "the gauge at (" + std::to_string(box.x) + ", " + std::to_string(box.y) + ") of " +
         size(box.width, box.height) + " pixels lies outside the panel of " + size(panel.width, panel.height);
}

PanelPlan parse_panel(const std::string& text, const std::string& path) {
  const host::TomlReader error(path);
  try {
    const toml::table file = error.parse(text);
    error.only(file, "the panel file", {"panel", "gauge", "flightgear"});
    const toml::table& size = table_at(file, "panel", error);
    error.only(size, "[panel]", {"width", "height"});
    PanelPlan plan{pixels(size, "width", 1, std::nullopt, error), pixels(size, "height", 1, std::nullopt, error), {}};
    const toml::node* gauges = file.get("gauge");
    // A single [gauge] table and an empty gauge = [] are refused too, so the loop below can take
    // each element as a table.
    if (gauges == nullptr || !gauges->is_array_of_tables() || gauges->as_array()->empty()) {
      error.fail(gauges != nullptr ? gauges->source() : file.source(), "the panel lists no [[gauge]]");
    }
    for (const toml::node& gauge : *gauges->as_array())
      plan.gauges.push_back(planned_gauge(*gauge.as_table(), plan, error));
    if (const toml::node* flightgear = file.get("flightgear")) {
      plan.flightgear = flightgear_link(error.table(*flightgear, "\"flightgear\""), error);
    }
    return plan;
  } catch (const host::TomlError& refused) {
    throw host::RequestError(refused.what());
  }
}

PanelPlan read_panel_file(const std::string& path) {
  try {
    return parse_panel(host::read_text_file(path, "the panel file"), path);
  } catch (const host::TomlError& refused) {
    throw host::RequestError(refused.what());
  }
}

// The size stays 0 and each where empty, which makes lay_out_planned leave the panel's row alone
// and load_planned_gauges pass host errors on unchanged.
PanelPlan row_plan(const std::vector<std::string>& modules) {
  PanelPlan plan;
  for (const std::string& module : modules.empty() ? panel_modules() : modules)
    plan.gauges.push_back({module, "", {}, ""});
  return plan;
}

}  // namespace tools
