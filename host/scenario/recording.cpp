/*
 * Turns a list of timed events into the TOML text of a scenario. recorded_scenario fills one root
 * table with the title, the starting variables and the events, and text_of writes it out at the
 * end. Each event becomes a table holding its frame and the keys describe adds for its action,
 * while the chronograph's button is written once for them all. The whole table is built before any
 * text, so a list that is refused yields none.
 */
#include "host/scenario/recording.h"

#include <toml++/toml.h>
#include <sstream>
#include <stdexcept>

#include "host/scenario/words.h"

namespace host::scenario {
namespace {

// Gathers the lambdas' call operators into one visitor. std::visit needs a match for each kind of
// action, so a kind added without a lambda here does not compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Adds the action's keys to an entry that already holds its frame. Defaults are left out: a left
// button, or a key argument of 0.
void describe(toml::table& entry, const Action& action) {
  std::visit(Overloaded{
                 [&](const SetVariable& set) {
                   entry.insert("set", set.name);
                   entry.insert("value", set.value);
                 },
                 [&](const ClickArea& click) {
                   entry.insert("click", click.gauge);
                   entry.insert("area", click.area);
                   if (click.point) entry.insert("point", toml::array{click.point->x, click.point->y});
                   if (click.button != MouseButton::left) entry.insert("button", button_words[click.button]);
                 },
                 [&](const ClickPanel& click) {
                   // An array under "click" marks a click on the panel; a click on an area has its
                   // gauge there.
                   entry.insert("click", toml::array{click.x, click.y});
                   if (click.button != MouseButton::left) entry.insert("button", button_words[click.button]);
                 },
                 [&](const KeyEvent& key) {
                   entry.insert("key", std::int64_t{key.event});
                   if (key.argument != 0) entry.insert("argument", std::int64_t{key.argument});
                 },
                 [&](const SetSwitch& set) {
                   entry.insert("switch", switch_words[set.which]);
                   entry.insert("on", set.on);
                 },
                 [&](const AlignIrs& align) { entry.insert("align_irs", align.unit); },
                 [&](const Chronograph& press) { entry.insert("chronograph", chronograph_words[press.action]); },
                 [&](const Tune& tune) {
                   entry.insert("tune", receiver_words[tune.receiver]);
                   // Both ways of tuning share the key "station"; the frequency goes first when
                   // there is one.
                   if (tune.tuning.frequency) {
                     entry.insert("station", *tune.tuning.frequency);
                   } else {
                     entry.insert("station", tune.tuning.ident);
                   }
                 },
                 [&](const Lighting& lighting) { entry.insert("lighting", lighting_words[lighting.night]); },
             },
             action);
}

// The button the file's chronograph events press, which a file names once.
void add_chronograph_button(toml::table& root, const std::vector<TimedEvent>& events) {
  const ClickArea* button = nullptr;
  for (const TimedEvent& event : events) {
    const auto* press = std::get_if<Chronograph>(&event.action);
    if (press == nullptr) continue;
    if (button != nullptr && !(*button == press->button)) {
      // An event's entry holds the press's action but not its button, so a second button would be
      // lost without a word.
      throw std::invalid_argument("a scenario's chronograph events press one button, not two");
    }
    button = &press->button;
  }
  if (button == nullptr) return;
  toml::table click{{"click", button->gauge}, {"area", button->area}};
  if (button->button != MouseButton::left) click.insert("button", button_words[button->button]);
  root.insert("actions", toml::table{{"chronograph", std::move(click)}});
}

void add_events(toml::table& root, const std::vector<TimedEvent>& events) {
  // Goes first, so that events naming two buttons are refused before any entry is made.
  add_chronograph_button(root, events);
  toml::array entries;
  for (const TimedEvent& event : events) {
    toml::table entry;
    entry.insert("frame", std::int64_t(event.frame));
    describe(entry, event.action);
    entries.push_back(std::move(entry));
  }
  // Without events the key is still written, with an empty array.
  root.insert("event", std::move(entries));
}

std::string text_of(const toml::table& root) {
  // Every string as a basic string, escaped: toml++ 3.3.0 writes one that
  // holds three apostrophes in a row as a literal string, which ends there.
  constexpr toml::format_flags flags = toml::toml_formatter::default_flags & ~toml::format_flags::allow_literal_strings &
                                       ~toml::format_flags::allow_multi_line_strings;
  std::ostringstream text;
  text << toml::toml_formatter(root, flags) << "\n";
  return text.str();
}

}  // namespace

// Events keep the order they are given in; nothing here sorts them by frame. Throws
// std::invalid_argument when the chronograph events name different buttons.
std::string recorded_scenario(const std::vector<TimedEvent>& events, const std::string& title,
                              const std::vector<SetVariable>& variables) {
  toml::table root;
  root.insert("title", title);
  if (!variables.empty()) {
    // Filled with insert_or_assign because insert would keep the first value: a name set to 1 and
    // then to 2 is written as 2.
    toml::table start;
    // A name set twice keeps its last value, as setting it twice would.
    for (const SetVariable& set : variables) start.insert_or_assign(set.name, set.value);
    root.insert("variables", std::move(start));
  }
  add_events(root, events);
  return text_of(root);
}

}  // namespace host::scenario
