#include "datasheet/page.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "host/element_tree.h"
#include "datasheet/area_picture.h"
#include "datasheet/click_effects.h"
#include "datasheet/observe.h"

namespace tools::datasheet {
namespace {

std::string hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

std::string box_text(const host::Box& box) {
  return std::to_string(box.x) + ", " + std::to_string(box.y) + ", " + std::to_string(box.width) + " × " +
         std::to_string(box.height);
}

std::string listed(const std::vector<std::string>& items, const char* separator = ", ") {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
  return text;
}

std::string code_list(const std::vector<std::string>& names) {
  std::vector<std::string> quoted;
  for (const std::string& name : names) quoted.push_back("`" + name + "`");
  return listed(quoted);
}

std::string sound_text(const Sound& sound) {
  if (sound.name.empty()) return "stopped the sound playing";
  return "played \"" + sound.name + "\" " + (sound.from_module ? "from the module's resources" : "from elsewhere") +
         " (flags " + hex(sound.flags) + ")";
}

// "area 9", "area 1 (right)".
std::string step_text(const Step& step) {
  return "area " + std::to_string(step.area) + (step.button == Button::right ? " (right)" : "");
}

// "after a click on area 9", "after clicks on areas 9 and 6".
std::string state_text(const std::vector<Step>& state) {
  if (state.size() == 1) return "after a click on " + step_text(state[0]);
  std::string text = "after clicks on areas ";
  for (std::size_t i = 0; i < state.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == state.size() ? " and " : ", ") + step_text(state[i]).substr(5);
  }
  return text;
}

// What the host saw a click do in one state, one item a line of the table cell.
std::vector<std::string> effect_items(const Effect& click) {
  std::vector<std::string> items;
  for (const host::KeyEvent& event : click.key_events) {
    items.push_back("key event " + std::to_string(event.event) + " sent (argument " + std::to_string(event.argument) +
                    ")");
  }
  if (!click.sounds) {
    items.push_back("sounds: this host cannot see them");
  } else {
    for (const Sound& sound : *click.sounds) items.push_back(sound_text(sound));
  }
  for (const Change& change : click.host_changes)
    items.push_back(change.subject + ": " + change.before + " → " + change.after);
  for (const Change& change : click.element_changes) {
    items.push_back(change.subject + ": " + change.before + " → " + change.after);
  }
  const bool silent = click.key_events.empty() && (!click.sounds || click.sounds->empty());
  if (click.changed_pixels.empty()) {
    items.push_back(silent && click.host_changes.empty() && click.element_changes.empty()
                        ? "**nothing changed that the host could see**"
                        : "**nothing visible changed**");
  } else {
    items.push_back("the picture changed within " + box_text(click.changed_pixels));
  }
  return items;
}

std::string click_text(const Area& area, const Click& click) {
  if (!click.at) return "never reached: earlier areas cover every point of it";
  std::vector<std::string> items;
  if (area.handler) {
    items.push_back("runs its handler");
  } else if (area.key_event != 0) {
    items.push_back("sends its key event");
  } else {
    items.push_back("declares neither a handler nor a key event");
  }
  for (const std::string& item : effect_items(click.effect)) items.push_back(item);
  for (const EffectElsewhere& other : click.elsewhere) {
    // Appended piece by piece: GCC 12 at -O3 misreads "*" + text + ":*" as
    // an overlapping copy and warns.
    items.push_back(std::string("*").append(state_text(other.state)).append(":*"));
    for (const std::string& item : effect_items(other.effect)) items.push_back(item);
  }
  return listed(items, "<br>");
}

// What a click did, in a few words: the key events (by the host's names)
// and sounds, what of the host changed, by name, and whether the picture did.
struct EffectWords {
  std::vector<std::string> sent, changed;
  bool visible = false;
};

EffectWords effect_words(const Effect& effect, const std::string& key_event_name) {
  EffectWords words;
  for (const host::KeyEvent& event : effect.key_events) {
    words.sent.push_back(key_event_name.empty() ? "sends key event " + std::to_string(event.event)
                                                : "sends " + std::to_string(event.event) + " (" + key_event_name + ")");
  }
  if (effect.sounds) {
    for (const Sound& sound : *effect.sounds) {
      words.sent.push_back(sound.name.empty() ? "stops its sound" : "plays " + sound.name);
    }
  }
  for (const Change& change : effect.host_changes) {
    const std::string name = "`" + change.named + "`";
    if (std::find(words.changed.begin(), words.changed.end(), name) == words.changed.end()) {
      words.changed.push_back(name);
    }
  }
  words.visible = !effect.changed_pixels.empty();
  return words;
}

std::string said(const EffectWords& words) {
  std::vector<std::string> items = words.sent;
  if (!words.changed.empty()) items.push_back("changes " + listed(words.changed));
  if (words.visible) items.push_back("moves what the gauge shows");
  return listed(items, "; ");
}

// The words of the effect; beside the effect from the start, only what that
// one did not do.
std::string effect_summary(const Effect& effect, const std::string& key_event_name, const Effect* besides = nullptr) {
  EffectWords words = effect_words(effect, key_event_name);
  if (besides == nullptr) return said(words).empty() ? "nothing" : said(words);
  const EffectWords before = effect_words(*besides, key_event_name);
  const auto drop_known = [](std::vector<std::string>& items, const std::vector<std::string>& known) {
    std::erase_if(items, [&](const std::string& item) { return std::find(known.begin(), known.end(), item) != known.end(); });
  };
  drop_known(words.sent, before.sent);
  drop_known(words.changed, before.changed);
  words.visible = words.visible && !before.visible;
  if (said(words).empty()) return "the same, with other values";
  return (said(before).empty() ? "" : "also ") + said(words);
}

// Each area's cursor in words, as the live panel's page names it.
std::string cursor_text(std::int32_t cursor) {
  switch (cursor) {
    case 1: return "turn up";
    case 2: return "turn down";
    case 5: return "press";
    default: return "cursor " + std::to_string(cursor);
  }
}

void knob_table(std::ostream& out, const std::string& heading, const Sheet& sheet) {
  out << heading << " What each knob does\n\n";
  if (sheet.mouse.areas.empty()) {
    out << "Nothing on the gauge takes a click.\n\n";
    return;
  }
  out << "| # | cursor | a click from the start | from the states other clicks lead to |\n|---|---|---|---|\n";
  for (const Area& area : sheet.mouse.areas) {
    std::vector<std::pair<std::string, std::string>> rows;  // the button, and what its click does
    for (const Click& click : area.clicks) {
      if (!click.at) continue;
      std::vector<std::string> elsewhere;
      for (const EffectElsewhere& other : click.elsewhere) {
        elsewhere.push_back(state_text(other.state) + ": " +
                            effect_summary(other.effect, area.key_event_name, &click.effect));
      }
      rows.emplace_back(button_name(click.button), " | " + effect_summary(click.effect, area.key_event_name) +
                                                       " | " + listed(elsewhere, "<br>") + " |");
    }
    // Buttons that do the same share a row.
    const bool alike = std::all_of(rows.begin(), rows.end(), [&](const auto& row) { return row.second == rows[0].second; });
    if (alike && !rows.empty()) rows.resize(1);
    for (const auto& [button, does] : rows) {
      out << "| " << area.number << (alike ? "" : " (" + button + ")") << " | " << cursor_text(area.cursor) << does
          << "\n";
    }
  }
  out << "\n";
}

void module_table(std::ostream& out, const ModuleSheet& sheet) {
  std::vector<std::string> names;
  for (const Sheet& gauge : sheet.gauges) names.push_back(gauge.gauge_name);
  out << "| | |\n|---|---|\n";
  out << "| module file | `" << sheet.file << "` |\n";
  out << "| gauges its `Linkage` lists | " << code_list(names) << " |\n";
  for (const Sheet& gauge : sheet.gauges) {
    out << "| size" << (sheet.gauges.size() == 1 ? "" : " of `" + gauge.gauge_name + "`") << " | " << gauge.width
        << " × " << gauge.height << " pixels, its background bitmap's; its header declares a default width of "
        << gauge.default_width << " |\n";
  }
  out << "\n";
}

void pictures(std::ostream& out, const std::string& heading, const Sheet& sheet) {
  const PictureFiles files = picture_files(sheet);
  out << heading << " Pictures\n\n";
  out << "| by day | at night | click areas, " << area_picture_scale << " times the size |\n|---|---|---|\n";
  out << "| ![" << sheet.gauge_name << " by day](" << files.day << ") | ![" << sheet.gauge_name << " at night]("
      << files.night << ") | ![" << sheet.gauge_name << "'s click areas, outlined and numbered](" << files.areas
      << ") |\n\n";
}

void click_areas(std::ostream& out, const std::string& heading, const Sheet& sheet) {
  out << heading << " Click areas\n\n";
  if (!sheet.mouse.registered) {
    out << "The gauge registers no mouse list: the host knows no click areas for it.\n\n";
    return;
  }
  if (sheet.mouse.help_id) out << "The parent area has help id " << *sheet.mouse.help_id << ".\n\n";
  if (sheet.mouse.areas.empty()) {
    out << "The mouse list holds no click areas: nothing on the gauge takes a click.\n\n";
    return;
  }
  out << "Each area was clicked on a panel of its own at the point shown, and that panel compared, a frame "
         "later, with one left alone: from the gauge's start, then from each state that up to "
      << most_clicks_before
      << " clicks on its areas lead to, each followed by " << settle_frames
      << " frames, wherever the click did something it had not done from the states before.\n\n";
  out << "| # | box: x, y, width × height | cursor | button | clicked at | what the click did |\n";
  out << "|---|---|---|---|---|---|\n";
  for (const Area& area : sheet.mouse.areas) {
    const std::string head =
        "| " + std::to_string(area.number) + " | " + box_text(area.box) + " | " + std::to_string(area.cursor) + " | ";
    if (area.clicks.empty()) {
      out << head << "none (flags " << hex(area.button_flags) << ") | | the host routes no click to it |\n";
    }
    for (const Click& click : area.clicks) {
      out << head << button_name(click.button) << " | "
          << (click.at ? std::to_string(click.at->x) + ", " + std::to_string(click.at->y) : "") << " | "
          << click_text(area, click) << " |\n";
    }
  }
  out << "\n";
}

std::string lookups(const TokenUse& use) {
  std::vector<std::string> when;
  if (use.looked_up_at_start > 0) when.push_back(std::to_string(use.looked_up_at_start) + " at start");
  if (use.looked_up_per_frame > 0) when.push_back(std::to_string(use.looked_up_per_frame) + " a frame");
  return listed(when);
}

void variables(std::ostream& out, const std::string& heading, const Sheet& sheet) {
  out << heading << " Variables\n\n";
  if (sheet.tokens.empty()) {
    out << "The gauge reads no variable of the host.\n\n";
    return;
  }
  out << "Tokens the gauge binds (initialize_var), looks up (lookup_var), or names as the source of an element, "
         "which the host refreshes before the element's callback.\n\n";
  out << "| token | host variable | bound | looked up | source of elements |\n|---|---|---|---|---|\n";
  for (const TokenUse& use : sheet.tokens) {
    std::vector<std::string> elements;
    for (const int number : use.elements) elements.push_back(std::to_string(number));
    out << "| " << use.token << " | " << (use.names.empty() ? "none in the host's registry" : code_list(use.names))
        << " | " << (use.bound > 0 ? std::to_string(use.bound) : "") << " | " << lookups(use) << " | "
        << listed(elements) << " |\n";
  }
  out << "\n";
}

void named_records(std::ostream& out, const std::string& heading, const Sheet& sheet) {
  out << heading << " Named records\n\n";
  if (sheet.records.empty()) {
    out << "The gauge binds no named record.\n\n";
    return;
  }
  out << "| record | published at the host's defaults | the host publishes it once one of these is set |\n";
  out << "|---|---|---|\n";
  for (const RecordUse& record : sheet.records) {
    out << "| `" << record.name << "` | " << (record.published ? "yes" : "no") << " | "
        << (record.publishers.empty() ? "none of its variables" : code_list(record.publishers)) << " |\n";
  }
  out << "\n";
}

std::string bitmaps_text(const std::vector<BitmapSize>& bitmaps) {
  if (bitmaps.empty()) return "no bitmap";
  std::vector<std::string> each;
  for (const BitmapSize& bitmap : bitmaps) {
    each.push_back(std::to_string(bitmap.id) + " (" +
                   (bitmap.width == 0 && bitmap.height == 0
                        ? std::string("not loaded")
                        : std::to_string(bitmap.width) + " × " + std::to_string(bitmap.height)) +
                   ")");
  }
  return (bitmaps.size() == 1 ? "bitmap " : "bitmaps ") + listed(each);
}

std::string flags_text(const TreeElement& element) {
  std::vector<std::string> named;
  if ((element.declared_flags & frame::draw_lit) != 0) named.push_back("lit");
  if ((element.declared_flags & frame::draw_hidden) != 0) named.push_back("hidden");
  std::string text = "flags " + hex(element.declared_flags);
  if (!named.empty()) text += " (" + listed(named) + ")";
  if (element.hidden) text += ", hidden at the host's defaults";
  return text;
}

void element_tree(std::ostream& out, const std::string& heading, const Sheet& sheet) {
  out << heading << " Element tree\n\n";
  out << "Drawn parent first, then each child with its own children; positions in the gauge's pixels, flags as "
         "the module declares them.\n\n";
  for (const TreeElement& element : sheet.tree) {
    out << std::string(std::size_t(element.depth) * 2, ' ') << "- " << element.number << " "
        << host::element_kind_name(element.kind) << ", " << bitmaps_text(element.bitmaps) << ", at " << element.x
        << ", " << element.y << ", " << flags_text(element) << "\n";
  }
}

}  // namespace

PictureFiles picture_files(const Sheet& sheet) {
  return {sheet.picture_stem + "_day.png", sheet.picture_stem + "_night.png", sheet.picture_stem + "_areas.png"};
}

std::string page(const ModuleSheet& sheet) {
  std::ostringstream out;
  const bool one_gauge = sheet.gauges.size() == 1;
  out << "# " << (one_gauge ? sheet.gauges[0].gauge_name + " (`" + sheet.module + "`)" : "`" + sheet.module + "`")
      << "\n\n";
  out << "Written by `gauge_render --datasheet " << sheet.module
      << "` from what the module declares and what the host saw it do on panels of its own, " << settle_frames
      << " frames (with the panel's clock held) after it started at the host's defaults. Do not edit: "
         "`scripts/datasheets.sh` writes it anew.\n\n";
  module_table(out, sheet);
  // A gauge of several has a section of its own.
  const std::string heading = one_gauge ? "##" : "###";
  for (const Sheet& gauge : sheet.gauges) {
    if (!one_gauge) out << "## `" << gauge.gauge_name << "`\n\n";
    pictures(out, heading, gauge);
    knob_table(out, heading, gauge);
    click_areas(out, heading, gauge);
    variables(out, heading, gauge);
    named_records(out, heading, gauge);
    element_tree(out, heading, gauge);
    if (&gauge != &sheet.gauges.back()) out << "\n";
  }
  return out.str();
}

}  // namespace tools::datasheet
