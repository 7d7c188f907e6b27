/*
 * Labels come from a trial run: area_names starts the plan's gauges on a temporary panel, names_of
 * clicks the areas that have a handler and takes the first key event logged, and plain_area_name
 * words the rest. That panel lives only inside area_names' try block, so it is gone before the
 * names are returned.
 */
#include "live/area_names.h"


#include "host/panel.h"
#include "host/panel_setup.h"
#include "panel_plan/planned_panel.h"

namespace live {
namespace {

// The host's cursor numbers over a knob's halves and over what is pressed.
std::string cursor_words(int cursor) {
  switch (cursor) {
    case 1: return "turn up";
    case 2: return "turn down";
    case 5: return "press";
    default: return "cursor " + std::to_string(cursor);
  }
}

std::vector<std::string> names_of(host::Panel& panel, host::Gauge& gauge) {
  std::vector<std::string> names;
  const std::string module = gauge.module();
  for (const frame::MouseRect* rect : gauge.mouse().children()) {
    // Each pass adds exactly one name, so the count gives the area's number: names[0] is area 1.
    const int number = int(names.size()) + 1;
    std::uint32_t event = rect->key_event;
    if (rect->handler != nullptr) {
      const host::MouseButton button =
          host::accepts(rect->button_flags, host::MouseButton::left) ? host::MouseButton::left : host::MouseButton::right;
      if (const auto point = gauge.click_point(number, button)) {
        // Emptied first, or front() could be an event from an earlier area's click.
        panel.key_events().clear_log();
        gauge.click(point->x, point->y, button);
        if (!panel.key_events().log().empty()) event = panel.key_events().log().front().event;
      }
    }
    const std::string known = event != 0 ? panel.key_events().name(event) : "";
    names.push_back(known.empty() ? plain_area_name(module, number, rect->cursor) : known);
  }
  return names;
}

}  // namespace

std::string plain_area_name(const std::string& module, int number, int cursor) {
  const std::string suffix = "_gauge";
  // "clock_gauge" gives "clock"; a module called just "_gauge" keeps its whole name.
  const std::string gauge =
      module.ends_with(suffix) && module.size() > suffix.size() ? module.substr(0, module.size() - suffix.size()) : module;
  return gauge + " area " + std::to_string(number) + ", " + cursor_words(cursor);
}

AreaNames area_names(const tools::PanelPlan& plan) {
  AreaNames names;
  try {
    host::PanelSetup setup(host::standin_systems(), std::nullopt);
    for (host::Gauge* gauge : setup.start(tools::planned_start(plan, {}))) {
      names[gauge->name()] = names_of(setup.panel(), *gauge);
    }
  } catch (const std::exception&) {
    // One gauge failing also drops the names already gathered.
    return {};
  }
  return names;
}

}  // namespace live
