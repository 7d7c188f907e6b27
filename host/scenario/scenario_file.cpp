/*
 * Turns a scenario's TOML text into a Scenario, stopping at the first error with a ScenarioError
 * that names its place. Reader adds times, positions and enum words to the general TOML checks,
 * and ScenarioReader walks the tables with it, filling one Scenario as it goes. The order of that
 * walk matters: the world comes before variables and events, which are checked against it, and the
 * named actions come before the events that press them. A value that is legal but beyond the
 * instruments' range is kept and adds a warning instead.
 */
#include "host/scenario/scenario_file.h"

#include <toml++/toml.h>
#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "host/scenario/words.h"
#include "host/simulation/flight_value.h"
#include "host/simulation/systems.h"
#include "host/toml_reader.h"
#include "host/world/world_variables.h"

namespace host::scenario {
namespace {

using world::GeoPoint;

// Default stream formatting keeps six significant digits, so 29.921375 reads as 29.9214 in a
// message; the stored value is not rounded.
std::string shown(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// A file's times and places, read as a scenario writes them.
class Reader : public TomlReader {
 public:
  using TomlReader::TomlReader;

  // A time on the scenario's clock or a length of time: "h:mm:ss" (with an
  // optional fraction), a TOML time, or seconds.
  double seconds(const toml::node& node, const std::string& name) const {
    // A TOML time needs no range check, since its hour stops at 23. 01:02:03.5 gives 3600 + 120 +
    // 3 + 0.5 = 3723.5.
    if (const auto* time = node.as_time()) {
      const toml::time& t = time->get();
      return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.nanosecond / 1e9;
    }
    if (node.is_string()) {
      // Text that does not parse as a clock time falls through to the failure below, while a
      // parsed one still has to pass the one-year limit.
      if (const auto parsed = parse_clock_time(node.as_string()->get())) return within_a_year(node, name, *parsed);
      fail(node, name + " must be a time as h:mm:ss, not \"" + node.as_string()->get() + "\"");
    }
    if (node.is_number()) return within_a_year(node, name, number(node, name));
    fail(node, name + " must be a time as h:mm:ss or a number of seconds");
  }

  GeoPoint position(const toml::node& node, const std::string& name) const {
    // The length is checked before the elements are read, because get on a missing index gives
    // null and both are dereferenced below. Latitude comes first: [120, 40] is refused, as 120 is
    // beyond 90.
    const auto* pair = node.as_array();
    if (pair == nullptr || pair->size() != 2) fail(node, name + " must be [latitude, longitude] in degrees");
    return {number_in(*pair->get(0), name + " latitude", -90, 90),
            number_in(*pair->get(1), name + " longitude", -180, 180)};
  }

  // One of the words of an enum's table, as its value.
  template <typename Enum, std::size_t count>
  Enum word(const toml::node& node, const std::string& name, const Words<Enum, count>& words) const {
    // What choice returns is cast straight to the enum with no lookup between, so it has to be the
    // enum's own numeric value. Reordering an enum or its word table alone would change what a
    // word means.
    return Enum(choice(node, name, words.words));
  }

 private:
  // A scenario is flown frame by frame: a year of frames is plenty.
  double within_a_year(const toml::node& node, const std::string& name, double seconds) const {
    // Both ends are allowed: 366 days are 31,622,400 seconds, or exactly 8784 hours, which at 0.05
    // seconds a frame is 632,448,000 frames.
    if (seconds < 0 || seconds > longest_seconds) fail(node, name + " must be from 0 to a year (8784:00:00)");
    return seconds;
  }
};

// The day of the year (1 for 1 January) of a date, which is what the host's
// clock counts in its day number.
int day_of_year(const toml::date& date) {
  // Days before each month in a common year, indexed by month - 1. 2026-06-21 gives 151 + 21 =
  // 172. The leap day is added only after February: 2024-02-29 is 31 + 29 = 60, and 2024-03-01 is
  // 59 + 1 + 1 = 61.
  static const int days_before_month[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int year = date.year;
  // A century year is a leap year only when 400 divides it: 2000 is one, 2100 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return days_before_month[date.month - 1] + date.day + (leap && date.month > 2 ? 1 : 0);
}

// Reads one parsed file into one Scenario. It is used once: read() moves the result out, so a
// second call would start from a moved-from Scenario.
class ScenarioReader {
 public:
  ScenarioReader(const toml::table& root, const std::string& source) : root_(root), read_(source) {}

  Scenario read() {
    // A key outside this list is refused, so a misspelt table name is not silently ignored. title
    // and description are accepted here but not carried into the Scenario.
    read_.only(root_, "the scenario",
               {"title", "description", "start", "world", "aircraft", "electrical", "irs", "station", "tuning", "leg",
                "variables", "actions", "event"});
    if (const toml::node* start = root_.get("start")) read_start(read_.table(*start, "[start]"));
    // The [aircraft] table alone decides whether there is a world. Later steps test
    // scenario_.world, so it has to be filled before the variables and events are read.
    const bool has_world = root_.contains("aircraft");
    if (has_world) {
      read_world();
    } else {
      // Tables that only mean something in a world are refused without an aircraft, so their
      // settings are not dropped without a word.
      for (const char* part : {"world", "electrical", "irs", "station", "tuning", "leg"}) {
        if (const toml::node* node = root_.get(part)) {
          read_.fail(*node, std::string("[") + part + "] needs an [aircraft] to fly in a world");
        }
      }
    }
    if (const toml::node* variables = root_.get("variables")) read_variables(read_.table(*variables, "[variables]"));
    // Has to run before the events, since each chronograph event copies the button found here.
    if (const toml::node* actions = root_.get("actions")) read_actions(read_.table(*actions, "[actions]"));
    if (const toml::node* events = root_.get("event")) read_events(*events);
    return std::move(scenario_);
  }

 private:
  // Date and time are independent: whichever is missing keeps the host's own start value already
  // in scenario_.start.
  void read_start(const toml::table& start) {
    read_.only(start, "[start]", {"date", "time"});
    if (const toml::node* date = start.get("date")) {
      if (!date->is_date()) read_.fail(*date, "date must be a TOML date such as 2026-06-21");
      scenario_.start.day = day_of_year(date->as_date()->get());
    }
    if (const toml::node* time = start.get("time")) {
      const double seconds = read_.seconds(*time, "time");
      // The general time check lets through anything up to a year, so the limit of one day is set
      // here. 24:00:00 itself is refused.
      if (seconds >= 86400) read_.fail(*time, "time must be within the day, below 24:00:00");
      // Each field is taken from what the larger ones leave. 12:34:56 is 45296 seconds: 12 hours
      // leave 2096, 34 minutes leave 56 seconds.
      scenario_.start.hours = std::floor(seconds / 3600);
      scenario_.start.minutes = std::floor((seconds - scenario_.start.hours * 3600) / 60);
      scenario_.start.seconds = seconds - scenario_.start.hours * 3600 - scenario_.start.minutes * 60;
    }
  }

  // Builds the setup in dependency order. The variation is read before the aircraft, whose heading
  // is converted with it, and the stations before the tuning and legs that name them.
  void read_world() {
    world::WorldSetup setup;
    if (const toml::node* node = root_.get("world")) {
      const toml::table& table = read_.table(*node, "[world]");
      read_.only(table, "[world]", {"variation", "sea_level_pressure"});
      if (const toml::node* v = table.get("variation")) setup.variation = read_.number_in(*v, "variation", -180, 180);
      if (const toml::node* p = table.get("sea_level_pressure")) {
        setup.sea_level_millibars = read_.number_in(*p, "sea_level_pressure", 850, 1100);
      }
    }
    // The key is known to exist, because read() comes here only when the root has an aircraft.
    read_aircraft(read_.table(*root_.get("aircraft"), "[aircraft]"), setup);
    if (const toml::node* node = root_.get("electrical")) read_bus(read_.table(*node, "[electrical]"), setup.bus);
    if (const toml::node* node = root_.get("irs")) read_irs(read_.table(*node, "[irs]"), setup);
    if (const toml::node* node = root_.get("station")) read_stations(*node, setup.stations);
    // Stored before the tuning and legs are read, as both look stations up through
    // scenario_.world. setup is moved from here on, so later steps must change scenario_.world
    // instead.
    scenario_.world = std::move(setup);
    if (const toml::node* node = root_.get("tuning")) read_tuning(read_.table(*node, "[tuning]"));
    if (const toml::node* node = root_.get("leg")) read_legs(*node);
  }

  void read_aircraft(const toml::table& table, world::WorldSetup& setup) {
    read_.only(table, "[aircraft]", {"position", "altitude", "heading", "speed", "vertical_speed"});
    const toml::node* position = table.get("position");
    // Position is the one required key; altitude, speed and vertical speed keep the setup's
    // defaults when left out.
    if (position == nullptr) read_.fail(table, "[aircraft] needs a position = [latitude, longitude]");
    world::Aircraft& aircraft = setup.aircraft;
    aircraft.position = read_.position(*position, "position");
    if (const toml::node* n = table.get("altitude"))
      aircraft.altitude_feet = read_.number_in(*n, "altitude", -2000, 60000);
    // The file gives a magnetic heading. It is converted to a true track below even when left out,
    // so the default is magnetic north, not true north.
    double heading = 0;
    if (const toml::node* n = table.get("heading")) heading = read_.number_in(*n, "heading", 0, 360);
    if (const toml::node* n = table.get("speed")) aircraft.ground_speed_knots = read_.number_in(*n, "speed", 0, 2000);
    if (const toml::node* n = table.get("vertical_speed")) {
      aircraft.vertical_speed_fpm = read_.number_in(*n, "vertical_speed", -20000, 20000);
    }
    aircraft.true_track = world::true_from_magnetic(heading, setup.variation);
  }

  void read_bus(const toml::table& table, world::ElectricalBus& bus) {
    read_.only(table, "[electrical]", {"battery", "generator", "lights"});
    if (const toml::node* n = table.get("battery")) bus.battery = read_.boolean(*n, "battery");
    if (const toml::node* n = table.get("generator")) bus.generator = read_.boolean(*n, "generator");
    if (const toml::node* n = table.get("lights")) bus.lights = read_.boolean(*n, "lights");
  }

  void read_irs(const toml::table& table, world::WorldSetup& setup) {
    read_.only(table, "[irs]", {"selected", "aligned", "alignment_time"});
    if (const toml::node* n = table.get("selected")) {
      // Units count from 0, so the highest allowed is one below the unit count, unlike click
      // areas, which count from 1.
      setup.irs_selected_unit = int(read_.whole(*n, "selected", 0, world::irs_unit_count - 1));
    }
    if (const toml::node* n = table.get("alignment_time"))
      setup.irs_alignment_seconds = read_.seconds(*n, "alignment_time");
    if (const toml::node* n = table.get("aligned")) {
      const auto* units = n->as_array();
      // The whole list is required, in unit order from 0. The loop below runs over irs_aligned and
      // dereferences a list element for each, so that array and irs_unit_count must keep the same
      // length.
      if (units == nullptr || units->size() != world::irs_unit_count) {
        read_.fail(*n, "aligned must list the three units, e.g. [true, true, false]");
      }
      for (std::size_t unit = 0; unit < setup.irs_aligned.size(); ++unit) {
        setup.irs_aligned[unit] = read_.boolean(*units->get(unit), "aligned");
      }
    }
  }

  void read_stations(const toml::node& node, world::Stations& stations) {
    const auto keys = {"ident", "kind", "position", "elevation", "frequency", "range", "variation"};
    read_.each_table(node, "station", keys, [&](const toml::table& table) {
      world::Station station;
      const toml::node* ident = table.get("ident");
      const toml::node* kind = table.get("kind");
      const toml::node* position = table.get("position");
      const toml::node* frequency = table.get("frequency");
      // These four have no usable default; the remaining keys are optional and keep the Station's
      // own values.
      if (!ident || !kind || !position || !frequency) {
        read_.fail(table, "a station needs ident, kind, position and frequency");
      }
      station.ident = read_.string(*ident, "ident");
      if (station.ident.empty()) read_.fail(*ident, "ident must not be empty");
      // Each station is added before the next is read, so the later of two with the same ident is
      // the one reported. Tuning and legs can then take an ident as naming one station.
      if (stations.find(station.ident) != nullptr) {
        read_.fail(*ident, "a second station named \"" + station.ident + "\"");
      }
      station.kind = read_.word(*kind, "kind", station_kind_words);
      station.position = read_.position(*position, "position");
      if (const toml::node* n = table.get("elevation"))
        station.elevation_feet = read_.number_in(*n, "elevation", -1500, 20000);
      // The kind is read first because it decides the unit and range of the frequency: 350 is a
      // valid NDB frequency in kHz, but is refused for a VOR or DME, which takes MHz from 108 to
      // 118.
      if (station.kind == world::StationKind::ndb) {
        station.frequency = read_.number_in(*frequency, "an NDB's frequency (kHz)", 190, 1750);
      } else {
        station.frequency = read_.number_in(*frequency, "a VOR or DME frequency (MHz)", 108, 118);
      }
      if (const toml::node* n = table.get("range"))
        station.range_nautical_miles = read_.number_in(*n, "range", 0, 1000);
      if (const toml::node* n = table.get("variation")) station.variation = read_.number_in(*n, "variation", -180, 180);
      stations.add(std::move(station));
    });
  }

  // A station by identifier or a frequency, which must select a station the
  // receiver can use.
  world::Tuning tuning(const toml::node& node, world::Receiver receiver) {
    // Fills either the ident or the frequency, never both. The [tuning] table and tune events
    // share this, so an event that tunes to nothing receivable is refused on reading, not in
    // mid-flight.
    world::Tuning tuning;
    if (node.is_string()) {
      tuning.ident = node.as_string()->get();
    } else if (node.is_number()) {
      tuning.frequency = read_.number(node, "a frequency");
    } else {
      read_.fail(node, "a receiver is tuned to a station's ident or a frequency");
    }
    const bool adf = receiver == world::Receiver::adf;
    // Needs scenario_.world to be set: read_world stores it before the [tuning] table is read, and
    // need_world checks it for events.
    if (world::tuned_station(scenario_.world->stations, tuning, adf) == nullptr) {
      std::ostringstream frequency;
      if (tuning.frequency) frequency << *tuning.frequency;
      std::string receivable;
      for (const world::Station& station : scenario_.world->stations) {
        // Keeps only the kind this receiver can use in the list for the message: with the ADF,
        // stations that are not NDBs are skipped, and with a NAV receiver the NDBs are.
        if ((station.kind == world::StationKind::ndb) != adf) continue;
        receivable += (receivable.empty() ? "" : ", ") + station.ident;
      }
      read_.fail(node, std::string(adf ? "the ADF receives NDBs" : "NAV receivers receive VOR and DME stations") +
                           ", and none is " +
                           (tuning.ident.empty() ? "on " + frequency.str() : "named " + tuning.ident) +
                           " (the scenario's: " + (receivable.empty() ? "none" : receivable) + ")");
    }
    return tuning;
  }

  // A receiver not named here keeps the setup's default tuning.
  void read_tuning(const toml::table& table) {
    read_.only(table, "[tuning]", {"nav1", "nav2", "adf"});
    world::WorldSetup& setup = *scenario_.world;
    if (const toml::node* n = table.get("nav1")) setup.nav1 = tuning(*n, world::Receiver::nav1);
    if (const toml::node* n = table.get("nav2")) setup.nav2 = tuning(*n, world::Receiver::nav2);
    if (const toml::node* n = table.get("adf")) setup.adf = tuning(*n, world::Receiver::adf);
  }

  GeoPoint leg_target(const toml::node& node) {
    if (node.is_string()) {
      // A station of either sort will do, since a leg only needs its place, not a receiver that
      // can hear it. The position is copied into the leg as it is read.
      const world::Station* station = scenario_.world->stations.find(node.as_string()->get());
      if (station == nullptr) read_.fail(node, "no station named \"" + node.as_string()->get() + "\" to fly to");
      return station->position;
    }
    return read_.position(node, "to");
  }

  void read_legs(const toml::node& node) {
    const auto keys = {"to", "turn", "heading", "hold", "speed", "altitude", "rate"};
    read_.each_table(node, "leg", keys, [&](const toml::table& table) {
      world::Leg leg;
      const toml::node* to = table.get("to");
      const toml::node* heading = table.get("heading");
      const toml::node* hold = table.get("hold");
      // Counts the three ways to fly and wants exactly one: a leg with both to and heading counts
      // 2, an empty one 0, and both are refused.
      if (int(to != nullptr) + int(heading != nullptr) + int(hold != nullptr) != 1) {
        read_.fail(
            table,
            "a leg flies to a station or position (to), turns to a heading (heading) or holds for a time (hold)");
      }
      if (to) {
        leg.kind = world::LegKind::fly_to;
        leg.target = leg_target(*to);
      } else if (heading) {
        leg.kind = world::LegKind::turn;
        leg.magnetic_heading = read_.number_in(*heading, "heading", 0, 360);
      } else {
        leg.kind = world::LegKind::hold;
        leg.hold_seconds = read_.seconds(*hold, "hold");
      }
      // Allowed with to and heading, where there is a turn to make, and refused for a hold.
      if (const toml::node* n = table.get("turn")) {
        if (hold) read_.fail(*n, "a hold flies straight on: it has no turn");
        leg.direction = read_.word(*n, "turn", turn_words);
      }
      if (const toml::node* n = table.get("speed")) leg.speed_knots = read_.number_in(*n, "speed", 0, 2000);
      if (const toml::node* n = table.get("altitude"))
        leg.altitude_feet = read_.number_in(*n, "altitude", -2000, 60000);
      // Read after the altitude, which it depends on. The rate is a size from 1 up, with no sign:
      // a descent is asked for by a lower altitude, not by a negative rate.
      if (const toml::node* n = table.get("rate")) {
        if (!leg.altitude_feet) read_.fail(*n, "a rate needs an altitude to climb or descend to");
        leg.rate_fpm = read_.number_in(*n, "rate", 1, 20000);
      }
      scenario_.world->legs.push_back(leg);
    });
  }

  // A value the host would refuse when the event acts is refused now, at its
  // place; one that no instrument shows is flown as given, with a warning.
  // Without a unit node, the number is in the variable's first unit.
  double checked(const FlightVariable& variable, const std::string& name, const toml::node& value,
                 const toml::node* unit) {
    // The number as written, possibly in another unit; given.value below is the converted one, and
    // the range check and the warning both use that.
    const double number = read_.number(value, name);
    GivenValue given{};
    try {
      given = given_value(variable, number, unit != nullptr ? read_.string(*unit, "unit") : "");
    } catch (const FlightValueError& refused) {
      // Puts the message at the unit when the unit is at fault, otherwise at the number.
      read_.fail(refused.fault == FlightValueError::Fault::unit ? *unit : value, refused.what());
    }
    // Only a warning, so the scenario still loads. The text shows the value in the first unit,
    // which may differ from the number in the file.
    if (!variable.range.shows(given.value)) {
      scenario_.warnings.push_back(read_.place(value.source()) + variable.name + " = " + shown(given.value) + " " +
                                   variable.units[0].name + " is beyond what the instruments show (" +
                                   shown_range(variable) + "); flown as given");
    }
    return given.value;
  }

  // The value of a set event in the variable's first unit: a number, with
  // unit = "NAME" for another of its units.
  double variable_value(const FlightVariable& variable, const toml::table& table) {
    const toml::node* value = table.get("value");
    if (value == nullptr) read_.fail(table, "set needs a value");
    return checked(variable, "value", *value, table.get("unit"));
  }

  // The lookup shared by [variables] and set events. In a world, a variable the world computes is
  // refused, so the same file line can be valid without an [aircraft] and refused with one.
  const FlightVariable& settable(const std::string& name, const toml::node& where) const {
    const FlightVariable* variable = find_flight_variable(name);
    if (variable == nullptr) read_.fail(where, "unknown flight variable \"" + name + "\"");
    if (scenario_.world && world::computed_by_world(name)) {
      read_.fail(where, name + " is computed by the world; change the flight or the stations instead");
    }
    return *variable;
  }

  Action set_variable(const toml::node& name_node, const toml::table& table) {
    const std::string name = read_.string(name_node, "set");
    return SetVariable{name, variable_value(settable(name, name_node), table)};
  }

  // NAME = VALUE in the variable's first unit; each sets its own tokens or
  // fields, so their order does not matter.
  void read_variables(const toml::table& table) {
    for (auto&& [key, value] : table) {
      const std::string name(key.str());
      const FlightVariable& variable = settable(name, value);
      // There is no place for a unit in NAME = VALUE, hence the null: the number is taken in the
      // first unit.
      scenario_.variables.push_back({name, checked(variable, name, value, nullptr)});
    }
  }

  Action click(const toml::node& target, const toml::table& table) {
    MouseButton button = MouseButton::left;
    if (const toml::node* n = table.get("button")) button = read_.word(*n, "button", button_words);
    // An array is a point on the panel; anything else is read as a gauge name, which then needs an
    // area.
    if (const auto* point = target.as_array()) {
      if (point->size() != 2) read_.fail(target, "click = [x, y] takes two panel pixel coordinates");
      return ClickPanel{int(read_.whole(*point->get(0), "x", -100000, 100000)),
                        int(read_.whole(*point->get(1), "y", -100000, 100000)), button};
    }
    ClickArea click = area_click(target, table);
    // area_click leaves the left button in place, so the button read above is set afterwards.
    click.button = button;
    if (const toml::node* point = table.get("point")) {
      const auto* pair = point->as_array();
      if (pair == nullptr || pair->size() != 2)
        read_.fail(*point, "point = [x, y] takes two of the gauge's own pixels");
      // A gauge's own pixels start at 0, while panel coordinates above may be negative. Whether
      // the point lies in the area is not known here, as that takes the real gauge;
      // ScenarioRun::check_events tests it.
      click.point =
          Point{int(read_.whole(*pair->get(0), "x", 0, 100000)), int(read_.whole(*pair->get(1), "y", 0, 100000))};
    }
    return click;
  }

  // click = GAUGE with area = N: a gauge by module or gauge name and its
  // child mouse area, with the left button.
  ClickArea area_click(const toml::node& target, const toml::table& table) const {
    const toml::node* area = table.get("area");
    if (area == nullptr) read_.fail(table, "a click on a gauge needs the area number, area = N (1 for the first)");
    return {read_.string(target, "click"), int(read_.whole(*area, "area", 1, 255))};
  }

  // What each named action clicks on the panel, as its gauge's click area.
  void read_actions(const toml::table& table) {
    read_.only(table, "[actions]", {"chronograph"});
    if (const toml::node* node = table.get("chronograph")) {
      const toml::table& button = read_.table(*node, "chronograph");
      // point is not among the keys, so the chronograph's button is pressed where a finger would
      // press its area.
      read_.only(button, "the chronograph's button", {"click", "area", "button"});
      const toml::node* gauge = button.get("click");
      if (gauge == nullptr) read_.fail(button, "the chronograph's button needs the gauge it is on, click = GAUGE");
      chronograph_button_ = area_click(*gauge, button);
      if (const toml::node* n = button.get("button")) chronograph_button_->button = read_.word(*n, "button", button_words);
    }
  }

  // Called before an event's world-only parts are read, so that tuning() can dereference
  // scenario_.world.
  void need_world(const toml::node& node, const std::string& what) const {
    if (!scenario_.world) read_.fail(node, what + " needs an [aircraft] to fly in a world");
  }

  Action action(const toml::table& table) {
    static const char* kinds[] = {"set", "click", "key", "switch", "align_irs", "chronograph", "tune", "lighting"};
    const toml::node* found = nullptr;
    std::string kind;
    // Goes through every kind even after a match, to catch an event that names two: set together
    // with key is refused with both words in the message.
    for (const char* k : kinds) {
      if (const toml::node* node = table.get(k)) {
        if (found) read_.fail(*node, "an event does one thing: " + kind + " or " + k + ", not both");
        found = node;
        kind = k;
      }
    }
    if (found == nullptr) {
      read_.fail(table,
                 "an event needs what it does: set, click, key, switch, align_irs, chronograph, tune or lighting");
    }
    const toml::node& node = *found;
    if (kind == "set") return set_variable(node, table);
    if (kind == "click") return click(node, table);
    if (kind == "key") {
      // The limits match 32 bits, so the casts lose nothing. Event number 0 is refused, while an
      // argument of 0 is allowed and is also the default.
      KeyEvent key{std::uint32_t(read_.whole(node, "key", 1, 0xFFFFFFFF)), 0};
      if (const toml::node* n = table.get("argument"))
        key.argument = std::uint32_t(read_.whole(*n, "argument", 0, 0xFFFFFFFF));
      return key;
    }
    if (kind == "lighting") return Lighting{read_.word(node, "lighting", lighting_words)};
    if (kind == "chronograph") {
      const ChronographAction press = read_.word(node, "chronograph", chronograph_words);
      if (!chronograph_button_) {
        read_.fail(node,
                   "a chronograph event presses the chronograph's button: say which gauge's click area that is, "
                   "[actions] chronograph = { click = GAUGE, area = N }");
      }
      // The event carries its own copy of the button, so running it needs nothing from the
      // [actions] table.
      return Chronograph{press, *chronograph_button_};
    }
    // The kinds handled above work without a world; switch, align_irs and tune below do not. A new
    // kind goes on the side that fits it.
    need_world(node, kind);
    if (kind == "switch") {
      const toml::node* on = table.get("on");
      if (on == nullptr) read_.fail(table, "a switch event needs on = true or false");
      return SetSwitch{read_.word(node, "switch", switch_words), read_.boolean(*on, "on")};
    }
    if (kind == "align_irs") return AlignIrs{int(read_.whole(node, "align_irs", 0, world::irs_unit_count - 1))};
    // Only tune is left by now, so it is not tested for. A new kind needs its own branch above
    // this line, or it would be read as a tune event.
    const auto receiver = read_.word(node, "tune", receiver_words);
    const toml::node* station = table.get("station");
    if (station == nullptr) read_.fail(table, "a tune event needs station = IDENT or a frequency");
    return Tune{receiver, tuning(*station, receiver)};
  }

  void read_events(const toml::node& node) {
    const auto keys = {"at",  "frame",    "set",    "value", "unit",      "click",       "area", "point",   "button",
                       "key", "argument", "switch", "on",    "align_irs", "chronograph", "tune", "station", "lighting"};
    read_.each_table(node, "event", keys, [&](const toml::table& table) {
      const toml::node* at = table.get("at");
      const toml::node* frame = table.get("frame");
      // True when both are given or neither is, so exactly one gets through.
      if ((at == nullptr) == (frame == nullptr)) {
        read_.fail(table, "an event happens at a time (at = \"h:mm:ss\") or after a number of frames (frame = N)");
      }
      // At 20 frames a second, at = "0:00:10" is frame 200. Braces evaluate left to right, so a
      // bad time is reported before a bad action. A frame number has its own limit of 2^40 instead
      // of the year.
      TimedEvent event{
          at ? frame_at(read_.seconds(*at, "at")) : std::uint64_t(read_.whole(*frame, "frame", 0, 1LL << 40)),
          action(table), int(table.source().begin.line)};
      scenario_.events.push_back(std::move(event));
    });
    // A run goes through the list once, forward, so a later frame placed first would hold back the
    // ones behind it. The sort is stable: events at the same frame act in the order the file has
    // them.
    std::stable_sort(scenario_.events.begin(), scenario_.events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.frame < b.frame; });
  }

  // Only a reference: the parsed table has to outlive this reader, as the local root in
  // parse_scenario does.
  const toml::table& root_;
  Reader read_;
  Scenario scenario_;
  // Empty until [actions] names a button; a chronograph event read while it is empty is refused.
  std::optional<ClickArea> chronograph_button_;
};

}  // namespace

// Parsing and reading share one try block, so a syntax error and a refused value both reach the
// caller as ScenarioError with the same message text.
Scenario parse_scenario(const std::string& text, const std::string& source) {
  try {
    const toml::table root = Reader(source).parse(text);
    return ScenarioReader(root, source).read();
  } catch (const TomlError& refused) {
    throw ScenarioError(refused.what());
  }
}

// Only reading the file is wrapped here, since parse_scenario converts its own errors. The path
// doubles as the source name in messages.
Scenario read_scenario_file(const std::string& path) {
  std::string text;
  try {
    text = read_text_file(path, "the scenario");
  } catch (const TomlError& refused) {
    throw ScenarioError(refused.what());
  }
  return parse_scenario(text, path);
}

}  // namespace host::scenario
