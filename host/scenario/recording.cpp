/*
 * Builds a TOML tree from the recorded events and prints it as scenario text. recorded_scenario
 * makes one table per event, puts the frame in it and hands it to describe, which adds the keys of
 * whichever action the event holds. The keys and words must be the ones the scenario reader
 * accepts, since nothing here checks the result by reading it back. Events are written in the
 * order given.
 */
#include "host/scenario/recording.h"

#include <toml++/toml.h>
#include <sstream>

namespace host::scenario {
namespace {

// Gathers the call operators of several lambdas in one object, so that std::visit picks the one
// for the action held. An Action alternative without a lambda fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

const char* receiver_name(world::Receiver receiver) {
  switch (receiver) {
    case world::Receiver::nav1: return "nav1";
    case world::Receiver::nav2: return "nav2";
    case world::Receiver::adf: break;
  }
  return "adf";
}

// Leaves out what the reader fills in by itself, a left button and a zero argument, so a plain
// click is only its target and area.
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
                   if (click.button == MouseButton::right) entry.insert("button", "right");
                 },
                 [&](const ClickPanel& click) {
                   entry.insert("click", toml::array{click.x, click.y});
                   if (click.button == MouseButton::right) entry.insert("button", "right");
                 },
                 [&](const KeyEvent& key) {
                   entry.insert("key", std::int64_t{key.event});
                   if (key.argument != 0) entry.insert("argument", std::int64_t{key.argument});
                 },
                 [&](const SetSwitch& set) {
                   // Indexed by the enumerator's value, so the names must stay in the order
                   // BusSwitch declares them; generator is 1 and gives "generator".
                   static const char* const names[] = {"battery", "generator", "lights"};
                   entry.insert("switch", names[int(set.which)]);
                   entry.insert("on", set.on);
                 },
                 [&](const AlignIrs& align) { entry.insert("align_irs", align.unit); },
                 [&](const Chronograph& press) {
                   static const char* const names[] = {"start", "stop", "reset"};
                   entry.insert("chronograph", names[int(press.action)]);
                 },
                 [&](const Tune& tune) {
                   entry.insert("tune", receiver_name(tune.receiver));
                   // A frequency goes before an ident. It is written as a number and an ident as a
                   // string, which is how the reader tells the two apart.
                   if (tune.tuning.frequency) {
                     entry.insert("station", *tune.tuning.frequency);
                   } else {
                     entry.insert("station", tune.tuning.ident);
                   }
                 },
                 [&](const Lighting& lighting) { entry.insert("lighting", lighting.night ? "night" : "day"); },
             },
             action);
}

}  // namespace

std::string recorded_scenario(const std::vector<TimedEvent>& events, const std::string& title,
                              const std::vector<SetVariable>& variables) {
  toml::array entries;
  for (const TimedEvent& event : events) {
    toml::table entry;
    entry.insert("frame", std::int64_t(event.frame));
    describe(entry, event.action);
    entries.push_back(std::move(entry));
  }
  toml::table root;
  root.insert("title", title);
  if (!variables.empty()) {
    toml::table start;
    // A name set twice keeps its last value, as setting it twice would.
    for (const SetVariable& set : variables) start.insert_or_assign(set.name, set.value);
    root.insert("variables", std::move(start));
  }
  // Inserted even with no events: the reader then walks an empty array and adds none.
  root.insert("event", std::move(entries));
  // Every string as a basic string, escaped: toml++ 3.3.0 writes one that
  // holds three apostrophes in a row as a literal string, which ends there.
  constexpr toml::format_flags flags = toml::toml_formatter::default_flags & ~toml::format_flags::allow_literal_strings &
                                       ~toml::format_flags::allow_multi_line_strings;
  std::ostringstream text;
  text << toml::toml_formatter(root, flags) << "\n";
  return text.str();
}

}  // namespace host::scenario
