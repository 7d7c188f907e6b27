/*
 * Builds a module's sheet by running each of its gauges on short-lived panels and copying out what
 * they show. For each gauge, a day panel yields the tree, variable use, mouse areas and first
 * picture, and a second panel yields the night picture. Only when both are gone are the host's
 * names worked out and the clicks tried, because those steps make panels of their own. The token
 * map and the record name list gather through the day run and feed the later steps.
 */
#include "datasheet/observe.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "datasheet/click_effects.h"
#include "datasheet/host_names.h"
#include "datasheet/scratch_panel.h"

namespace tools::datasheet {
namespace {

using host::render::PanelLighting;

// The tokens whose values the host writes into an element's sources before
// its callbacks run.
std::vector<std::uint32_t> source_tokens(const frame::ElementHeader* element) {
  // The kind in the common header decides which struct the element really is, so each cast is
  // valid only under its own case. Kinds without sources give an empty list.
  switch (element->kind) {
    case frame::kind_needle: return {reinterpret_cast<const frame::Needle*>(element)->source.token};
    case frame::kind_icon: return {reinterpret_cast<const frame::Icon*>(element)->source.token};
    case frame::kind_moving_image: {
      const auto* drum = reinterpret_cast<const frame::MovingImage*>(element);
      return {drum->horizontal_source.token, drum->vertical_source.token};
    }
    case frame::kind_sprite: {
      const auto* sprite = reinterpret_cast<const frame::Sprite*>(element);
      return {sprite->x.source.token, sprite->y.source.token, sprite->rotation.source.token};
    }
    case frame::kind_string: {
      const auto* string = reinterpret_cast<const frame::StringElement*>(element);
      return {string->sources[0].token, string->sources[1].token, string->sources[2].token};
    }
    default: return {};
  }
}

// The tree as declared, before the gauge starts and its draw routine sets flags.
std::vector<TreeElement> declared_tree(host::Gauge& gauge, std::map<std::uint32_t, TokenUse>& tokens) {
  std::vector<TreeElement> tree;
  // Filled by each parent for its children, so it relies on the walk reaching a parent before
  // them. The root has no entry and gets 0 from the map's default.
  std::map<const frame::ElementHeader*, int> depth;
  host::walk_tree(gauge.root(), [&](frame::ElementHeader* element) {
    TreeElement entry;
    entry.number = int(tree.size()) + 1;
    entry.depth = depth[element];
    entry.kind = element->kind;
    // The sizes stay 0 until fill_installed, and the page prints 0 by 0 as not loaded.
    for (const std::int32_t id : host::element_bitmap_ids(element)) entry.bitmaps.push_back({id, 0, 0});
    entry.x = element->position_x;
    entry.y = element->position_y;
    entry.declared_flags = element->draw_flags;
    for (int i = 0; element->children != nullptr && element->children[i] != nullptr; ++i) {
      depth[element->children[i]] = entry.depth + 1;
    }
    for (const std::uint32_t token : source_tokens(element)) {
      std::vector<int>& elements = tokens[token].elements;
      // All of an element's tokens are handled together, so looking at the last number is enough
      // to avoid repeats. If element 4 takes both x and y from token 7, token 7 lists 4 once.
      if (elements.empty() || elements.back() != entry.number) elements.push_back(entry.number);
    }
    tree.push_back(entry);
  });
  return tree;
}

// Bitmap sizes as the host loaded them, and what the defaults hide.
void fill_installed(host::Gauge& gauge, std::vector<TreeElement>& tree) {
  // Entries are matched to elements by position alone, so this walk must go in the same order as
  // the one in declared_tree. If it meets more elements than were declared, at() throws.
  std::size_t i = 0;
  host::walk_tree(gauge.root(), [&](frame::ElementHeader* element) {
    TreeElement& entry = tree.at(i++);
    entry.hidden = (element->draw_flags & frame::draw_hidden) != 0;
    const host::ElementState* state = gauge.elements().find(element);
    // An element the host keeps no state for leaves its bitmap sizes at 0.
    for (std::size_t b = 0; state != nullptr && b < entry.bitmaps.size() && b < state->bitmaps.size(); ++b) {
      entry.bitmaps[b].width = state->bitmaps[b].width;
      entry.bitmaps[b].height = state->bitmaps[b].height;
    }
  });
}

MouseList mouse_list(host::Gauge& gauge) {
  MouseList mouse;
  const host::MouseAreas& areas = gauge.mouse();
  mouse.registered = areas.list != nullptr && areas.registered;
  if (!mouse.registered) return mouse;
  for (const frame::MouseRect& rect : host::mouse_entries(areas.list)) {
    // The first parent entry decides the help id; later ones do not replace it.
    if (rect.kind == frame::mouse_parent && !mouse.help_id) mouse.help_id = rect.help_id;
    if (rect.kind != frame::mouse_child) continue;
    Area area;
    // Areas count from 1 over the child entries alone, and this number is what click_point is
    // later asked for.
    area.number = int(mouse.areas.size()) + 1;
    area.box = host::area_box(rect);
    area.cursor = rect.cursor;
    area.button_flags = rect.button_flags;
    area.key_event = rect.key_event;
    area.handler = rect.handler != nullptr;
    mouse.areas.push_back(area);
  }
  return mouse;
}

// What the gauge asked of the variable services: while starting, and in one frame.
void read_service_log(const host::ServiceLog& log, bool in_frame, std::map<std::uint32_t, TokenUse>& tokens,
                      std::vector<std::string>& records) {
  for (const host::ServiceCall& call : log) {
    if (call.service == "initialize_var") {
      ++tokens[call.argument].bound;
    } else if (call.service == "lookup_var") {
      ++(in_frame ? tokens[call.argument].looked_up_per_frame : tokens[call.argument].looked_up_at_start);
    } else if (call.service == "initialize_var_by_name" &&
               std::find(records.begin(), records.end(), call.name) == records.end()) {
      // Kept in order of first use and without repeats, across both readings of the log.
      records.push_back(call.name);
    }
  }
}

host::Image picture_at(const std::string& path, const std::string& gauge_name, PanelLighting lighting) {
  ScratchPanel scratch(path, gauge_name, lighting);
  scratch.settle(settle_frames);
  return scratch.picture();
}

Sheet observe_gauge(const std::string& path, const std::string& gauge_name) {
  Sheet sheet;
  sheet.gauge_name = gauge_name;
  std::map<std::uint32_t, TokenUse> tokens;
  std::vector<std::string> record_names;
  std::vector<std::string> published;
  {
    // The tree as the module declares it, before the host installs it.
    ScratchPanel scratch(path, gauge_name, PanelLighting::day, true,
                         [&](host::Gauge& gauge) { sheet.tree = declared_tree(gauge, tokens); });
    // The scope holding this panel must close before HostNames is built, as that allows no other
    // panel alive. Everything needed from the gauge is therefore copied into the sheet and the
    // locals first.
    host::Gauge& gauge = scratch.gauge();
    sheet.default_width = gauge.header().default_width;
    host::Panel& panel = scratch.panel();
    // No frame has been settled yet, so these calls count as made at the start.
    read_service_log(panel.service_log(), false, tokens, record_names);
    // Logging pauses for the first 49 of the 50 frames, and the log is emptied before the last
    // one. The second reading then holds exactly one frame's calls, which is what the per-frame
    // counts mean.
    panel.keep_service_log(false);
    scratch.settle(settle_frames - 1);
    panel.service_log().clear();
    panel.keep_service_log(true);
    scratch.settle(1);
    read_service_log(panel.service_log(), true, tokens, record_names);
    // Asked while the panel is alive and after it has settled, so this tells what is published
    // with no variable set by the tool.
    for (const std::string& name : record_names) {
      if (panel.records().find(name) != nullptr) published.push_back(name);
    }
    // Runs after settling, so hidden reflects what the gauge's own code has done to the flags by
    // then, while declared_flags keeps the module's value.
    fill_installed(gauge, sheet.tree);
    sheet.mouse = mouse_list(gauge);
    for (Area& area : sheet.mouse.areas) {
      for (const Button button : buttons_taken(area.button_flags)) {
        // The click point has to be found here, on the started gauge. It may be empty when no
        // point of the area can be reached; the effects are left for observe_clicks to fill.
        area.clicks.push_back({button, gauge.click_point(area.number, button), {}, {}});
      }
    }
    sheet.day = scratch.picture();
    sheet.width = sheet.day.width;
    sheet.height = sheet.day.height;
  }
  sheet.night = picture_at(path, gauge_name, PanelLighting::night);

  // Needs the complete list of record names, since it watches no others.
  const HostNames names(record_names);
  // The map yields the tokens in ascending order, which becomes their order in the sheet.
  for (auto& [token, use] : tokens) {
    use.token = token;
    use.names = names.token_names(token);
    sheet.tokens.push_back(use);
  }
  for (const std::string& name : record_names) {
    const bool at_defaults = std::find(published.begin(), published.end(), name) != published.end();
    sheet.records.push_back({name, at_defaults, names.publishers(name)});
  }
  // Comes last because it works from the finished tree, the names and the click points, and writes
  // its results into the areas in place.
  observe_clicks({path, gauge_name, settle_frames, record_names}, names, sheet.tree, sheet.mouse.areas);
  return sheet;
}

}  // namespace

ModuleSheet observe(const std::string& module, const std::string& path) {
  ModuleSheet sheet{module, std::filesystem::path(path).filename().string(), {}};
  std::vector<std::string> gauge_names;
  {
    // This panel serves only to list the gauges and is gone before observe_gauge makes the next
    // one.
    host::Panel panel;
    gauge_names = panel.load(path).module_gauge_names();
  }
  for (std::size_t i = 0; i < gauge_names.size(); ++i) {
    sheet.gauges.push_back(observe_gauge(path, gauge_names[i]));
    // A module of one gauge names its pictures after itself alone.
    sheet.gauges.back().picture_stem = gauge_names.size() == 1 ? module : module + "_" + std::to_string(i + 1);
  }
  return sheet;
}

}  // namespace tools::datasheet
