#include "datasheet/click_effects.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

#include "datasheet/number_text.h"
#include "datasheet/sound_log.h"
#include "frame/named_records.h"
#include "frame/record_schema.h"

namespace tools::datasheet {
namespace {

// A status word sits in the low 32 bits and leaves the rest clear, which as
// a number would be a vanishing denormal.
bool status_word(std::optional<std::uint64_t> raw) { return raw && *raw != 0 && (*raw >> 32) == 0; }

double token_number(std::optional<std::uint64_t> raw) {
  double value = 0;
  static_assert(sizeof value == sizeof *raw);
  if (raw) std::memcpy(&value, &*raw, sizeof value);
  return value;
}

// A token before and after as the gauges read it.
std::pair<std::string, std::string> token_texts(std::optional<std::uint64_t> before,
                                                std::optional<std::uint64_t> after) {
  if (status_word(before) || status_word(after)) {
    const auto word = [](std::optional<std::uint64_t> raw) {
      char text[16];
      std::snprintf(text, sizeof text, "0x%X", unsigned(raw.value_or(0)));
      return std::string(text);
    };
    return {word(before), word(after)};
  }
  auto texts = distinct_texts(token_number(before), token_number(after));
  if (!before) texts.first = "unset";
  if (!after) texts.second = "unset";
  return texts;
}

std::optional<std::uint64_t> token_in(const Snapshot& snapshot, std::uint32_t token) {
  const auto found = snapshot.tokens.find(token);
  if (found == snapshot.tokens.end()) return std::nullopt;
  return found->second;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::string bytes_text(const std::vector<std::uint8_t>& bytes, std::size_t first, std::size_t last) {
  std::string text;
  for (std::size_t i = first; i <= last; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
    if (i != first) text += ' ';
    text += hex;
  }
  return text;
}

// A field's value before and after, as the gauges read it: a word of flags
// in hexadecimal like a status word, other words and floats as numbers.
std::pair<std::string, std::string> field_texts(const frame::schema::FieldLayout& field, const std::uint8_t* before,
                                                const std::uint8_t* after) {
  using frame::schema::FieldType;
  const auto number = [&](const std::uint8_t* bytes) -> double {
    switch (field.type) {
      case FieldType::int32: return frame::read_field<std::int32_t>(bytes, 0);
      case FieldType::uint32: return frame::read_field<std::uint32_t>(bytes, 0);
      case FieldType::float32: return frame::read_field<float>(bytes, 0);
      case FieldType::float64: break;
    }
    return frame::read_field<double>(bytes, 0);
  };
  if (field.type == FieldType::uint32) {
    const auto word = [](double value) {
      char text[16];
      std::snprintf(text, sizeof text, "0x%X", unsigned(value));
      return std::string(text);
    };
    return {word(number(before)), word(number(after))};
  }
  return distinct_texts(number(before), number(after));
}

// The record's changes field by field where the record schema knows its
// fields, and as runs of bytes elsewhere (a gauge from elsewhere may write
// anywhere).
void record_changes(const std::string& name, const std::vector<std::uint8_t>& twin,
                    const std::vector<std::uint8_t>& clicked, const HostNames& names, std::vector<Change>& changes) {
  struct Slot {
    const frame::schema::FieldLayout* field;
    std::size_t index;
  };
  const std::size_t size = std::min(twin.size(), clicked.size());
  std::vector<Slot> slots;  // in byte order, as the schema lists its fields
  if (const frame::schema::RecordLayout* record = frame::schema::find_record(name)) {
    for (const frame::schema::FieldLayout& field : record->fields) {
      for (std::size_t index = 0; index < field.count && field.at(index + 1) <= size; ++index) {
        slots.push_back({&field, index});
      }
    }
  }
  auto slot = slots.begin();
  for (std::size_t first = 0; first < size;) {
    if (slot != slots.end() && slot->field->at(slot->index) == first) {
      const std::size_t last = first + slot->field->width() - 1;
      if (!std::equal(twin.begin() + long(first), twin.begin() + long(last) + 1, clicked.begin() + long(first))) {
        std::string field = name + "." + slot->field->name;
        if (slot->field->count > 1) field += "[" + std::to_string(slot->index) + "]";
        const std::vector<std::string> variables = names.field_names(name, first, last);
        const auto [was, is] = field_texts(*slot->field, &twin[first], &clicked[first]);
        changes.push_back({variables.empty() ? field : joined(variables) + " (" + field + ")", was, is,
                           variables.empty() ? field : joined(variables)});
      }
      first = last + 1;
      ++slot;
      continue;
    }
    if (twin[first] == clicked[first]) {
      ++first;
      continue;
    }
    const std::size_t end = slot != slots.end() ? slot->field->at(slot->index) : size;
    std::size_t last = first;
    while (last + 1 < end && twin[last + 1] != clicked[last + 1]) ++last;
    const std::string subject = name + " bytes " + std::to_string(first) + "–" + std::to_string(last);
    changes.push_back({subject, bytes_text(twin, first, last), bytes_text(clicked, first, last), subject});
    first = last + 1;
  }
}

struct Reading {
  const char* what;
  double ElementReading::*field;
};

// The values the host takes from an element of each kind, by what they move.
std::vector<Reading> readings_of(std::uint32_t kind) {
  switch (kind) {
    case frame::kind_needle: return {{"angle", &ElementReading::value}};
    case frame::kind_icon: return {{"frame", &ElementReading::value}};
    case frame::kind_moving_image:
      return {{"horizontal", &ElementReading::horizontal}, {"vertical", &ElementReading::value}};
    case frame::kind_sprite:
      return {{"x", &ElementReading::sprite_x}, {"y", &ElementReading::sprite_y}, {"rotation", &ElementReading::value}};
    default: return {};
  }
}

}  // namespace

std::vector<Change> host_changes(const Snapshot& twin, const Snapshot& clicked, const HostNames& names) {
  std::vector<Change> changes;
  std::set<std::uint32_t> tokens;
  for (const auto& [token, raw] : twin.tokens) tokens.insert(token);
  for (const auto& [token, raw] : clicked.tokens) tokens.insert(token);
  for (const std::uint32_t token : tokens) {
    const auto before = token_in(twin, token), after = token_in(clicked, token);
    if (before == after || (before && after && !status_word(before) && !status_word(after) &&
                            same_number(token_number(before), token_number(after)))) {
      continue;
    }
    const std::vector<std::string> variables = names.token_names(token);
    const std::string number = "token " + std::to_string(token);
    const auto [was, is] = token_texts(before, after);
    changes.push_back({variables.empty() ? number : joined(variables) + " (" + number + ")", was, is,
                       variables.empty() ? number : joined(variables)});
  }
  std::set<std::string> records;
  for (const auto& [name, bytes] : twin.records) records.insert(name);
  for (const auto& [name, bytes] : clicked.records) records.insert(name);
  for (const std::string& name : records) {
    const auto before = twin.records.find(name), after = clicked.records.find(name);
    if (before == twin.records.end() || after == clicked.records.end()) {
      changes.push_back({name, before == twin.records.end() ? "unpublished" : "published",
                         after == clicked.records.end() ? "unpublished" : "published", name});
    } else {
      record_changes(name, before->second, after->second, names, changes);
    }
  }
  return changes;
}

std::vector<Change> element_changes(const Snapshot& twin, const Snapshot& clicked,
                                    const std::vector<TreeElement>& tree) {
  std::vector<Change> changes;
  for (std::size_t i = 0; i < tree.size() && i < twin.elements.size() && i < clicked.elements.size(); ++i) {
    const ElementReading &before = twin.elements[i], &after = clicked.elements[i];
    const std::string element =
        "element " + std::to_string(tree[i].number) + " (" + host::element_kind_name(tree[i].kind) + ")";
    if (before.hidden != after.hidden) {
      changes.push_back({element, before.hidden ? "hidden" : "shown", after.hidden ? "hidden" : "shown", element});
    }
    for (const Reading& reading : readings_of(tree[i].kind)) {
      const double was = before.*reading.field, is = after.*reading.field;
      if (same_number(was, is)) continue;
      const auto [was_text, is_text] = distinct_texts(was, is);
      changes.push_back({element + " " + reading.what, was_text, is_text, element});
    }
    if (before.text != after.text)
      changes.push_back({element + " text", "\"" + before.text + "\"", "\"" + after.text + "\"", element});
  }
  return changes;
}

host::Box changed_pixels(const host::Image& twin, const host::Image& clicked) {
  if (twin.width != clicked.width || twin.height != clicked.height) return {0, 0, clicked.width, clicked.height};
  host::Box changed;
  for (int y = 0; y < twin.height; ++y) {
    for (int x = 0; x < twin.width; ++x) {
      if (!(twin.at(x, y) == clicked.at(x, y))) changed = host::united(changed, {x, y, 1, 1});
    }
  }
  return changed;
}

namespace {

// A state of the gauge: the clicks that lead there from the start, and the
// panel a frame after them, unclicked.
struct State {
  std::vector<Step> path;
  Snapshot twin;
};

// What a click did, whatever the values: the key events, the sounds, what
// of the host changed, and whether the gauge's elements and picture did.
std::set<std::string> kinds(const Effect& effect) {
  std::set<std::string> kinds;
  for (const host::KeyEvent& event : effect.key_events) kinds.insert("key event " + std::to_string(event.event));
  if (effect.sounds) {
    for (const Sound& sound : *effect.sounds) kinds.insert("sound " + sound.name);
  }
  for (const Change& change : effect.host_changes) kinds.insert("host " + change.named);
  if (!effect.element_changes.empty()) kinds.insert("elements");
  if (!effect.changed_pixels.empty()) kinds.insert("picture");
  return kinds;
}

// Whether the effect holds anything not in `seen`, which then holds it too.
bool adds_to(std::set<std::string>& seen, const Effect& effect) {
  bool added = false;
  for (const std::string& kind : kinds(effect)) added = seen.insert(kind).second || added;
  return added;
}

// The same state whatever the frames it took: the tokens that move with the
// frames alone (the host's frame count) are left out.
bool same_state(const Snapshot& a, const Snapshot& b, const std::set<std::uint32_t>& moving) {
  if (a.elements != b.elements || a.records != b.records) return false;
  const auto steady = [&](const Snapshot& snapshot) {
    std::map<std::uint32_t, std::uint64_t> tokens = snapshot.tokens;
    for (const std::uint32_t token : moving) tokens.erase(token);
    return tokens;
  };
  return steady(a) == steady(b);
}

class Explorer {
 public:
  Explorer(const ClickSetting& setting, const HostNames& names, const std::vector<TreeElement>& tree,
           std::vector<Area>& areas)
      : setting_(setting), names_(names), tree_(tree), areas_(areas) {}

  // The panel after its settling and the path's clicks, each followed by as
  // many frames at the panel's own pace (a timer a click starts runs), then
  // a frame more; clicked just before that frame when a click is given,
  // with what the click sent and played noted in `effect`.
  Snapshot run(const std::vector<Step>& path, const Click* click = nullptr, Effect* effect = nullptr,
               int extra_frames = 0) {
    ScratchPanel scratch(setting_.path, setting_.gauge_name, host::render::PanelLighting::day);
    scratch.settle(setting_.settle_frames);
    for (const Step& step : path) {
      const host::Point at = *click_of(step).at;
      scratch.gauge().click(at.x, at.y, step.button);
      scratch.panel().run_frames(setting_.settle_frames);
    }
    scratch.panel().run_frames(extra_frames);
    if (click != nullptr) {
      scratch.panel().key_events().clear_log();
      forget_sounds();
      scratch.gauge().click(click->at->x, click->at->y, click->button);
    }
    scratch.panel().run_frames(1);
    if (click != nullptr) {
      effect->key_events = scratch.panel().key_events().log();
      effect->sounds = sounds_asked_for(scratch.gauge().module_handle());
      for (const host::KeyEvent& event : effect->key_events) {
        event_names_[event.event] = scratch.panel().key_events().name(event.event);
      }
    }
    return scratch.snapshot(setting_.records);
  }

  // What the host calls a key event a click sent; empty when it does nothing on it.
  std::string event_name(std::uint32_t event) const {
    const auto found = event_names_.find(event);
    return found == event_names_.end() ? std::string() : found->second;
  }

  Effect effect_of(const State& state, const Click& click) {
    Effect effect;
    const Snapshot clicked = run(state.path, &click, &effect);
    effect.host_changes = host_changes(state.twin, clicked, names_);
    effect.element_changes = element_changes(state.twin, clicked, tree_);
    effect.changed_pixels = changed_pixels(state.twin.picture, clicked.picture);
    return effect;
  }

 private:
  const Click& click_of(const Step& step) const {
    for (const Click& click : areas_.at(std::size_t(step.area) - 1).clicks) {
      if (click.button == step.button) return click;
    }
    throw std::logic_error("a step of no click");
  }

  const ClickSetting& setting_;
  const HostNames& names_;
  const std::vector<TreeElement>& tree_;
  std::vector<Area>& areas_;
  std::map<std::uint32_t, std::string> event_names_;
};

}  // namespace

void observe_clicks(const ClickSetting& setting, const HostNames& names, const std::vector<TreeElement>& tree,
                    std::vector<Area>& areas) {
  Explorer explorer(setting, names, tree, areas);
  std::vector<State> states = {{{}, explorer.run({})}};
  // What changes between two unclicked panels that only ran for a different
  // time (the GMT clock, the host's frame count): no state of the gauge's.
  std::set<std::uint32_t> moving;
  for (const auto& [token, raw] : explorer.run({}, nullptr, nullptr, 1).tokens) {
    const auto found = states[0].twin.tokens.find(token);
    if (found == states[0].twin.tokens.end() || found->second != raw) moving.insert(token);
  }
  // Breadth first: every click from each state, and a state for each click
  // that did something it had not done before, to a few clicks from the
  // start. Each click is reported from the start, then from each state
  // where it did something more.
  std::map<const Click*, std::set<std::string>> seen;
  for (std::size_t s = 0; s < states.size(); ++s) {
    const State state = states[s];
    for (Area& area : areas) {
      for (Click& click : area.clicks) {
        if (!click.at) continue;
        const Effect effect = explorer.effect_of(state, click);
        const bool fresh = adds_to(seen[&click], effect);
        if (state.path.empty()) {
          click.effect = effect;
          if (area.key_event_name.empty() && !effect.key_events.empty()) {
            area.key_event_name = explorer.event_name(effect.key_events.front().event);
          }
        } else if (fresh) {
          click.elsewhere.push_back({state.path, effect});
        }
        if (!fresh || state.path.size() >= most_clicks_before) continue;
        std::vector<Step> path = state.path;
        path.push_back({area.number, click.button});
        Snapshot twin = explorer.run(path);
        const bool known = std::any_of(states.begin(), states.end(),
                                       [&](const State& other) { return same_state(other.twin, twin, moving); });
        if (!known) states.push_back({std::move(path), std::move(twin)});
      }
    }
  }
}

}  // namespace tools::datasheet
