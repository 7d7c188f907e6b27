// The panel as a platform: the systems it is given, the gauges' lives on it,
// its layout and the clicks routed through it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "frame/declare.h"
#include "host/error.h"
#include "host/services.h"
#include "host/simulation/flight_value.h"
#include "host/simulation/baro_setting.h"
#include "host/simulation/gmt_clock.h"
#include "host/simulation/systems.h"
#include "support.h"

namespace {

using host::Box;
using host::MouseButton;

constexpr unsigned tick_token = 1;

// The words need only occur somewhere in the message. An exception of another type is not caught
// here and fails the test by itself.
void expect_refused(const std::function<void()>& act, const std::string& words) {
  try {
    act();
    ADD_FAILURE() << "expected an error saying: " << words;
  } catch (const host::HostError& error) {
    EXPECT_NE(std::string(error.what()).find(words), std::string::npos) << error.what();
  }
}

// A system that notes each step it was given and what the frame counter
// showed when it ran.
struct StepRecorder : host::System {
  std::string system_name;
  std::vector<double> steps;
  std::vector<double> ticks_seen;
  bool installed = false;

  explicit StepRecorder(std::string name) : system_name(std::move(name)) {}
  std::string name() const override { return system_name; }
  void install(host::Panel&) override { installed = true; }
  // Reading the counter during the step shows the order of systems: a recorder that runs after the
  // frame counter sees the current frame already counted.
  void advance(host::Panel& panel, double seconds) override {
    steps.push_back(seconds);
    ticks_seen.push_back(panel.tokens().number(tick_token));
  }
};

TEST(PanelSystems, TheStandInsAdvanceByThePanelsFrameStep) {
  host::Panel panel;
  EXPECT_EQ(panel.frame_seconds(), 0.05);
  panel.run_frames(3);
  EXPECT_EQ(panel.frame_number(), 3u);
  EXPECT_EQ(panel.tokens().number(tick_token), 3);
  // Three steps of 0.05 make 0.15, and two more of 2 seconds make 4.15 below. The sums are
  // compared with a tolerance because 0.05 has no exact binary form.
  EXPECT_NEAR(panel.tokens().number(host::gmt_clock::seconds_token), 0.15, 1e-9);
  panel.set_frame_seconds(2);
  panel.run_frames(2);
  EXPECT_NEAR(panel.tokens().number(host::gmt_clock::seconds_token), 4.15, 1e-9);
  EXPECT_EQ(panel.tokens().number(tick_token), 5) << "the counter counts frames, not time";
}

TEST(PanelSystems, AReplacedSystemTakesItsKeyEventsWithIt) {
  host::Panel panel;
  auto recorder = std::make_unique<StepRecorder>("gmt_clock");
  // Taken before the pointer is moved away. The move hands over ownership but leaves the object
  // where it is, so the reference stays good while the panel keeps the system.
  StepRecorder& clock = *recorder;
  panel.replace_system("gmt_clock", std::move(recorder));
  EXPECT_TRUE(clock.installed);
  EXPECT_EQ(panel.system("gmt_clock"), &clock);
  // The recorder answers no key events, so the hours can change here only if the replaced clock's
  // handler is still connected.
  panel.key_events().send(host::gmt_clock::hours_forward_event, 0);
  EXPECT_EQ(panel.tokens().number(host::gmt_clock::hours_token), 12) << "the old clock no longer steps";
  panel.key_events().send(host::baro_setting::setting_up_event, 0);
  EXPECT_EQ(panel.tokens().number(host::baro_setting::millibar_token), 1014.25) << "the other systems stay";
  panel.set_frame_seconds(0.1);
  panel.run_frames(2);
  // Exact comparison works because the step is handed through as it was set, not summed up.
  EXPECT_EQ(clock.steps, (std::vector<double>{0.1, 0.1}));
  EXPECT_EQ(panel.tokens().number(host::gmt_clock::seconds_token), 0) << "the old clock no longer runs";
  // Replacing needs a system of that name to be there already; a new name goes through add_system
  // instead.
  expect_refused([&] { panel.replace_system("radios", std::make_unique<StepRecorder>("radios")); },
                 "no system \"radios\"");
}

TEST(PanelSystems, APanelRunsOnlyTheSystemsItIsGiven) {
  host::Systems none;
  host::Panel bare(std::move(none));
  // An unknown name gives a null pointer here, while replace_system throws for it.
  EXPECT_EQ(bare.system("gmt_clock"), nullptr);
  bare.run_frames(1);
  EXPECT_EQ(bare.tokens().number(tick_token), 0) << "no frame counter on a panel without systems";
}

TEST(PanelSystems, AnAddedSystemIsInstalledAtOnceAndAdvancedAfterTheOthers) {
  host::Panel panel;
  auto recorder = std::make_unique<StepRecorder>("world");
  StepRecorder& world = *recorder;
  panel.add_system(std::move(recorder));
  EXPECT_TRUE(world.installed);
  panel.run_frames(2);
  // Had the added system run before the frame counter, it would have seen 0 and 1.
  EXPECT_EQ(world.ticks_seen, (std::vector<double>{1, 2}));
}

// A system whose service call names a tree no gauge owns.
struct StraySystem : host::System {
  // A member, so that its address stays valid for the length of the service call, yet it is the
  // root of no gauge on the panel.
  frame::ElementHeader nobodys_root{};
  std::string name() const override { return "stray"; }
  void advance(host::Panel&, double) override { host::services_table()->element_list_update(&nobodys_root); }
};

// What a script or the live panel reads back is what was set: every variable
// has a reader, and it reads the token or field its setter writes.
TEST(FlightVariables, EachReadsBackWhatItWasSet) {
  host::Panel panel;
  for (const host::FlightVariable& variable : host::flight_variables()) {
    ASSERT_TRUE(variable.read) << variable.name << " has no reader";
    const host::ValueRange& range = variable.range;
    // A point about a third of the way up keeps clear of both ends: 0 to 100 gives 37. A range
    // open on either side falls back to 3.25, and a whole-numbered one is rounded next, 3.7
    // becoming 4.
    double value =
        std::isfinite(range.min) && std::isfinite(range.max) ? range.min + 0.37 * (range.max - range.min) : 3.25;
    if (range.whole) value = std::round(value);
    variable.set(panel, value);
    const std::optional<double> read = variable.read(panel);
    ASSERT_TRUE(read) << variable.name;
    // The tolerance is relative, one millionth of the value: 1000 may be off by 0.001, while a
    // value of 0 must come back exactly.
    EXPECT_NEAR(*read, value, std::fabs(value) * 1e-6) << variable.name;
  }
}

// What a file or a request is refused before it sets anything is what the
// setter itself throws on: each end of what a variable takes is set, a step
// beyond either end and a fraction for a whole word are refused by both.
// Non-finite values and fractions for any whole-numbered variable are
// refused before.
TEST(FlightVariables, WhatIsRefusedBeforeSettingIsWhatTheSetterRefuses) {
  host::Panel panel;
  const double inf = std::numeric_limits<double>::infinity();
  for (const host::FlightVariable& variable : host::flight_variables()) {
    // These are the limits the setter enforces, held apart from the variable's range, which the
    // read-back test draws its values from.
    const host::ValueRange& taken = variable.taken;
    std::vector<double> beyond;
    // Each end is paired with the direction that leaves the range. An infinite end has nothing
    // beyond it and is skipped.
    for (const auto& [end, outward] : {std::pair{taken.min, -inf}, std::pair{taken.max, inf}}) {
      if (!std::isfinite(end)) continue;
      EXPECT_EQ(host::refusal(variable, end), std::nullopt) << variable.name << " = " << end;
      variable.set(panel, end);
      // The smallest step outside is tried: for whole numbers from 0 to 359 that is -1 and 360,
      // otherwise the very next double past the end.
      beyond.push_back(taken.whole ? end + std::copysign(1, outward) : std::nextafter(end, outward));
    }
    if (taken.whole) beyond.push_back(0.5);
    for (const double value : beyond) {
      EXPECT_NE(host::refusal(variable, value), std::nullopt) << variable.name << " = " << value;
      EXPECT_THROW(variable.set(panel, value), host::HostError) << variable.name << " = " << value;
    }
    // Only the check made beforehand is asked about these; the setter is not called with them.
    for (const double value : {std::numeric_limits<double>::quiet_NaN(), inf, -inf}) {
      EXPECT_NE(host::refusal(variable, value), std::nullopt) << variable.name << " = " << value;
    }
    // A variable can have a whole-numbered range although its setter takes fractions, so this
    // looks at range and not at taken, and again leaves the setter out.
    if (variable.range.whole) {
      EXPECT_NE(host::refusal(variable, 0.5), std::nullopt) << variable.name;
    }
  }
}

TEST(PanelErrors, AStrayServiceErrorReachesTheCallerOfTheFrame) {
  host::Panel panel;
  panel.add_system(std::make_unique<StraySystem>());
  expect_refused([&] { panel.run_frames(1); }, "element_list_update on an unknown element tree");
  // The error already left through run_frames, so it must not wait in this list as well and be
  // told a second time.
  EXPECT_TRUE(panel.stray_errors().empty()) << "reported once";
}

TEST(PanelGauges, TheSameModuleTwiceIsRefusedAndTheFirstRunsOn) {
  host::Panel panel;
  host::Gauge& first = panel.load_module("ins_gauge");
  expect_refused([&] { panel.load_module("ins_gauge"); }, "is loaded on the panel already");
  EXPECT_EQ(panel.gauges().size(), 1u);
  // Started only after the refused load, so a good size below shows that the second attempt did
  // not disturb the gauge already there.
  first.start();
  panel.run_frames(1);
  EXPECT_EQ(first.size(), (Box{0, 0, 300, 239}));
}

// The panel's systems go before its service log: one that keeps the log
// shows what closing the panel did.
struct LogKeeper : host::System {
  host::ServiceLog* kept;
  host::Panel* panel = nullptr;
  explicit LogKeeper(host::ServiceLog* into) : kept(into) {}
  std::string name() const override { return "log_keeper"; }
  void install(host::Panel& owner) override { panel = &owner; }
  // The log is copied out because it goes away with the panel. This needs install to have set the
  // panel pointer first, and the target log must outlive the panel.
  ~LogKeeper() override { *kept = panel->service_log(); }
};

// The roots come back in the order of the kills, which the closing test compares; a root killed
// twice would appear twice.
std::vector<const void*> killed_roots(const host::ServiceLog& log) {
  std::vector<const void*> roots;
  for (const host::ServiceCall& call : log) {
    if (call.service == "element_list_kill") roots.push_back(call.subject);
  }
  return roots;
}

TEST(PanelGauges, UnloadKillsAStartedGaugeOnce) {
  host::Panel panel;
  panel.keep_service_log(true);
  host::Gauge& never_started = support::load_fixture(panel, "fixture_first");
  host::Gauge& killed = support::load_fixture(panel, "fixture_second");
  host::Gauge& running = support::load_fixture(panel, "fixture_third");
  killed.start();
  killed.kill();
  running.start();
  // Noted before the unload, after which the gauge can no longer be asked for it.
  const void* running_root = running.root();
  // Drops the calls made by starting the gauges and by the explicit kill, which would otherwise be
  // counted as work of the unloads.
  panel.service_log().clear();
  panel.unload(never_started);
  panel.unload(killed);
  EXPECT_TRUE(killed_roots(panel.service_log()).empty());
  panel.unload(running);
  std::vector<std::string> services;
  for (const host::ServiceCall& call : panel.service_log()) services.push_back(call.service);
  // The whole list is compared, so the order matters too: the mouse list is unregistered before
  // the element tree is killed, and nothing else is called.
  EXPECT_EQ(services, (std::vector<std::string>{"mouse_list_unregister", "element_list_kill"}));
  EXPECT_EQ(killed_roots(panel.service_log()), (std::vector<const void*>{running_root}));
  EXPECT_TRUE(panel.gauges().empty());
}

TEST(PanelGauges, ClosingThePanelKillsEveryGaugeTheLastLoadedFirst) {
  // Declared outside the inner block, because the keeper writes to it while the panel is being
  // destroyed at that block's end.
  host::ServiceLog closing;
  std::vector<const void*> roots;
  {
    host::Systems systems;
    systems.push_back(std::make_unique<LogKeeper>(&closing));
    host::Panel panel(std::move(systems));
    panel.keep_service_log(true);
    for (const char* module : {"fixture_first", "fixture_second", "fixture_third"}) {
      host::Gauge& gauge = support::load_fixture(panel, module);
      gauge.start();
      // Inserting at the front builds the expected order, third, second, first, while the gauges
      // load the other way round.
      roots.insert(roots.begin(), gauge.root());
    }
    panel.run_frames(1);
    // From here on the log holds nothing but what closing the panel adds.
    panel.service_log().clear();
  }
  EXPECT_EQ(killed_roots(closing), roots);
}

// The fixture gauges are 80 × 80 with two areas along their top edge: a
// handler at (0, 0, 10, 10) and a key event at (10, 0, 10, 10).
struct TwoGauges : ::testing::Test {
  host::Panel panel;
  // Loaded in the order of declaration, which is also the order of the gauges in the default row.
  host::Gauge& first = support::load_fixture(panel, "fixture_first");
  host::Gauge& second = support::load_fixture(panel, "fixture_second");
  TwoGauges() {
    first.start();
    second.start();
  }
};

TEST_F(TwoGauges, TheDefaultRowPlacesInstalledGaugesSideBySide) {
  // std::as_const picks the read-only layout(). The reference is kept across the unload below and
  // must then show the closed-up row.
  const host::Layout& layout = std::as_const(panel).layout();
  EXPECT_EQ(layout.box_of(first), (Box{12, 12, 80, 80}));
  // The second gauge starts after margin, gauge and gap: 12 + 80 + 12 = 104. Another 80 and a
  // margin of 12 make the width of 196.
  EXPECT_EQ(layout.box_of(second), (Box{104, 12, 80, 80}));
  EXPECT_EQ(layout.width, 196);
  EXPECT_EQ(layout.height, 104);
  panel.unload(first);
  EXPECT_EQ(layout.box_of(second), (Box{12, 12, 80, 80})) << "the row closes up";
}

TEST_F(TwoGauges, ALayoutWithASideBeyondTheMostIsRefusedAndTheLayoutKept) {
  // One side at a time is too large, so width and height are both shown to be checked. The first
  // pair is a single pixel over the limit, and the limit itself is accepted further down.
  for (const auto& [width, height] : {std::pair{host::Layout::max_side + 1, 100}, std::pair{100, 100000}}) {
    host::Layout layout;
    layout.width = width;
    layout.height = height;
    expect_refused([&] { panel.set_layout(layout); }, "each side may have 0 to 16384");
  }
  host::Layout largest;
  largest.width = largest.height = host::Layout::max_side;
  panel.set_layout(largest);
  EXPECT_EQ(std::as_const(panel).layout().width, host::Layout::max_side);
}

TEST_F(TwoGauges, HitTestingFindsGaugeAreaAndCursorAndActsOnNothing) {
  struct Case {
    int x, y;
    const host::Gauge* gauge;
    int area, gauge_x, gauge_y;
  };
  // Gauge coordinates are panel coordinates less the place's corner: (27, 12) less (12, 12) is
  // (15, 0), in the second area. Column 11 is one short of the first gauge, and column 100 falls
  // in the gap between 92 and 103.
  const Case cases[] = {
      {17, 17, &first, 1, 5, 5},         {27, 12, &first, 2, 15, 0}, {50, 50, &first, 0, 38, 38},
      {104 + 15, 21, &second, 2, 15, 9}, {11, 17, nullptr, 0, 0, 0}, {100, 17, nullptr, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const host::Hit hit = panel.hit_test(c.x, c.y);
    EXPECT_EQ(hit.gauge, c.gauge) << c.x << ", " << c.y;
    EXPECT_EQ(hit.area, c.area) << c.x << ", " << c.y;
    // Off the gauges there is no position, cursor or rectangle to compare.
    if (c.gauge == nullptr) continue;
    EXPECT_EQ(hit.gauge_x, c.gauge_x) << c.x << ", " << c.y;
    EXPECT_EQ(hit.gauge_y, c.gauge_y) << c.x << ", " << c.y;
    EXPECT_EQ(hit.cursor, c.area != 0 ? 5 : -1);
    EXPECT_EQ(hit.rect != nullptr, c.area != 0);
  }
  EXPECT_TRUE(panel.key_events().log().empty()) << "a hit test clicks nothing";
}

TEST_F(TwoGauges, AClickOnAScaledPlaceReachesTheGaugesOwnPixel) {
  struct Case {
    Box place;
    int x, y;  // panel pixels
    int area;
  };
  // Panel offsets are scaled by 80 over the place's size, fractions dropped. At twice the size,
  // columns 19 and 21 become 9 and 10, on either side of the border between the two areas.
  const Case cases[] = {
      {{0, 0, 160, 160}, 25, 5, 2},   // twice the size: (12, 2) of the gauge
      {{0, 0, 160, 160}, 19, 19, 1},  // (9, 9)
      {{0, 0, 160, 160}, 21, 19, 2},  // (10, 9)
      {{0, 0, 40, 40}, 4, 4, 1},      // half the size: (8, 8)
      {{0, 0, 40, 40}, 6, 2, 2},      // (12, 4)
      {{0, 0, 40, 40}, 10, 2, 0},     // (20, 4): past both areas
      {{50, 50, 80, 40}, 55, 52, 1},  // squeezed in height: (5, 4)
  };
  for (const Case& c : cases) {
    panel.layout().place(first, c.place);
    EXPECT_EQ(panel.click(c.x, c.y).area, c.area) << c.x << ", " << c.y;
  }
}

// An area's panel box on a scaled place holds exactly the panel pixels
// whose clicks fall on the area, around the place as well as in it, so the
// page outlines what a click reaches and the halves of a knob still touch.
TEST(Layout, APartsPanelBoxHoldsExactlyThePanelPixelsThatFallOnIt) {
  const Box own{0, 0, 80, 80};
  const Box places[] = {
      {5, 7, 80, 80}, {5, 7, 160, 160}, {5, 7, 40, 40}, {5, 7, 53, 53}, {50, 50, 80, 40}, {3, 3, 81, 79},
  };
  const Box parts[] = {{0, 0, 10, 10}, {10, 0, 10, 10}, {-6, 3, 10, 10}, {79, 79, 1, 1}, {0, 0, 80, 80}};
  for (const Box& place : places) {
    for (const Box& part : parts) {
      const Box placed = host::panel_box(place, own, part);
      for (int y = place.y - 4; y < place.y + place.height + 4; ++y) {
        for (int x = place.x - 12; x < place.x + place.width + 4; ++x) {
          const host::Point on_gauge = host::gauge_point(place, own, {x, y});
          ASSERT_EQ(placed.contains(x, y), part.contains(on_gauge.x, on_gauge.y))
              << "part (" << part.x << ", " << part.y << ") placed " << place.width << " x " << place.height
              << ", panel pixel (" << x << ", " << y << ")";
        }
      }
    }
    const Box left = host::panel_box(place, own, parts[0]), right = host::panel_box(place, own, parts[1]);
    EXPECT_EQ(left.x + left.width, right.x) << place.width;
  }
}

// Where a finger would press: the point of the background nearest the
// area's centre that the hit test gives the area.
TEST_F(TwoGauges, AClickPointIsTheNearestToTheCentreThatReachesTheArea) {
  frame::MouseRect* list = first.mouse().list;
  const frame::MouseRect declared[] = {list[1], list[2]};
  struct Case {
    Box first_area, second_area;  // moved where the case says
    int area;
    MouseButton button;
    std::optional<host::Point> point;
  };
  const Box first_area = host::area_box(list[1]), second_area = host::area_box(list[2]);
  const Case cases[] = {
      {first_area, second_area, 1, MouseButton::left, host::Point{4, 4}},
      {first_area, second_area, 2, MouseButton::left, host::Point{14, 4}},
      {first_area, second_area, 1, MouseButton::right, std::nullopt},  // it takes the left button only
      {first_area, second_area, 3, MouseButton::left, std::nullopt},   // no such area
      {first_area, second_area, 0, MouseButton::left, std::nullopt},
      {{0, 0, 16, 10}, second_area, 2, MouseButton::left, host::Point{16, 4}},  // partly under the first
      {{0, 0, 20, 10}, second_area, 2, MouseButton::left, std::nullopt},        // wholly under it
      {{4, 0, 20, 10}, {-6, 0, 10, 10}, 2, MouseButton::left, host::Point{0, 4}},  // partly off the background
  };
  for (const Case& c : cases) {
    list[1].x = c.first_area.x;
    list[1].width = c.first_area.width;
    list[2].x = c.second_area.x;
    EXPECT_EQ(first.click_point(c.area, c.button), c.point) << "area " << c.area << " of the case at "
                                                            << c.second_area.x << ", " << c.first_area.width;
  }
  list[1] = declared[0];
  list[2] = declared[1];
}

// A click at an area's click point, carried to the panel through a scaled
// place, reaches the same area.
TEST_F(TwoGauges, AClickPointOnAScaledPlaceReachesItsArea) {
  for (const Box& place : {Box{0, 0, 160, 160}, Box{0, 0, 40, 40}, Box{0, 0, 53, 61}}) {
    panel.layout().place(first, place);
    const std::vector<const frame::MouseRect*> areas = first.mouse().children();
    for (int area = 1; area <= int(areas.size()); ++area) {
      const Box placed = host::panel_box(place, first.size(), host::area_box(*areas[std::size_t(area) - 1]));
      const std::optional<host::Point> point = first.click_point(area, MouseButton::left);
      ASSERT_TRUE(point);
      const Box under = host::panel_box(place, first.size(), {point->x, point->y, 1, 1});
      EXPECT_EQ(panel.hit_test(under.x, under.y).area, area) << place.width << ", area " << area;
      EXPECT_EQ(panel.hit_test(placed.x + placed.width / 2, placed.y + placed.height / 2).area, area);
    }
  }
}

// The host reads a mouse list to its end record, and never past its first
// 256 entries: held in exactly as many entries as it has, a list the host
// read further would trip the sanitizer.
TEST(Mouse, AListIsReadToItsEndRecordWithinTheFirst256Entries) {
  struct Case {
    int children;
    bool ended;
    int read;  // child areas found; -1: refused
  };
  // Each list opens with its parent area.
  const Case cases[] = {{0, true, 0}, {3, true, 3}, {254, true, 254}, {255, true, -1}, {255, false, -1}};
  for (const Case& c : cases) {
    std::vector<frame::MouseRect> list;
    list.reserve(std::size_t(c.children) + 2);
    list.push_back(frame::mouse_parent_area(0));
    for (int i = 0; i < c.children; ++i) {
      list.push_back(frame::mouse_child_area({i, 0, 1, 1}, 1, host::left_button_flag, 0, nullptr));
    }
    if (c.ended) list.push_back(frame::mouse_list_end());
    list.shrink_to_fit();
    const host::MouseAreas areas{list.data(), {1000, 1}, true};
    if (c.read < 0) {
      expect_refused([&] { host::mouse_entries(list.data()); }, "no end record among its first 256 entries");
      expect_refused([&] { areas.hit_test(500, 0, MouseButton::left); }, "no end record");
      expect_refused([&] { areas.children(); }, "no end record");
      continue;
    }
    EXPECT_EQ(areas.children().size(), std::size_t(c.read)) << c.children;
    EXPECT_EQ(areas.hit_test(c.read - 1, 0, MouseButton::left).area, c.read) << c.children;
  }
}

// A click goes to an area only when the area's button-flag word accepts the
// button; the handler hears where and with which button.
std::vector<std::pair<std::uint32_t, std::uint32_t>> handler_calls;
// A plain function with the gauges' calling convention cannot capture anything, so it notes its
// calls in a vector shared by the whole file; tests must clear that first.
std::int32_t GAUGE_CALL note_call(std::uint32_t point, std::uint32_t flags) {
  handler_calls.emplace_back(point, flags);
  return 0;
}

TEST(Mouse, AClickGoesToTheFirstAreaThatAcceptsItsButton) {
  // Areas 1 and 2 cover the same rectangle and differ only in the button they accept, so a right
  // click at (5, 7) has to pass over area 1 and go on to area 2. Area 4 has no button flag and
  // accepts neither.
  frame::MouseRect list[] = {
      frame::mouse_parent_area(0),
      frame::mouse_child_area({0, 0, 20, 20}, 1, host::left_button_flag, 0, note_call),
      frame::mouse_child_area({0, 0, 20, 20}, 2, host::right_button_flag, 0, note_call),
      frame::mouse_child_area({20, 0, 20, 20}, 3, host::left_button_flag | host::right_button_flag, 0, note_call),
      frame::mouse_child_area({40, 0, 20, 20}, 4, 0, 0, note_call),
      frame::mouse_list_end(),
  };
  const host::MouseAreas areas{list, {60, 20}, true};
  struct Case {
    int x, y;
    MouseButton button;
    int area;
  };
  const Case cases[] = {
      {5, 7, MouseButton::left, 1},   {5, 7, MouseButton::right, 2}, {25, 3, MouseButton::left, 3},
      {25, 3, MouseButton::right, 3}, {45, 3, MouseButton::left, 0}, {45, 3, MouseButton::right, 0},
  };
  host::KeyEvents events;
  for (const Case& c : cases) {
    handler_calls.clear();
    const host::Hit hit = areas.hit_test(c.x, c.y, c.button);
    EXPECT_EQ(hit.area, c.area) << c.x << (c.button == MouseButton::left ? " left" : " right");
    // Called for misses as well, since acting on a hit without an area must reach no handler.
    host::MouseAreas::act(hit, c.button, events);
    if (c.area == 0) {
      EXPECT_TRUE(handler_calls.empty());
      continue;
    }
    ASSERT_EQ(handler_calls.size(), 1u);
    // The point packs y into the high 16 bits and x into the low ones: (5, 7) arrives as
    // 0x00070005.
    EXPECT_EQ(handler_calls[0].first, std::uint32_t(c.y) << 16 | std::uint32_t(c.x));
    EXPECT_EQ(handler_calls[0].second, c.button == MouseButton::left ? 0x20000000u : 0x00200000u);
  }
}

TEST_F(TwoGauges, ARightClickPassesAreasThatTakeOnlyTheLeftButton) {
  // The fixtures' areas take the left button, as the RMI's and the clock's do.
  EXPECT_EQ(first.click(15, 5, MouseButton::right), 0);
  // Panel pixel (27, 12) is (15, 0) of the first gauge, inside its key-event area, so it is the
  // button alone that makes this a miss.
  EXPECT_EQ(panel.click(27, 12, MouseButton::right).area, 0);
  EXPECT_TRUE(panel.key_events().log().empty());
  EXPECT_EQ(panel.click(27, 12).area, 2) << "a click is a left click unless it says otherwise";
  // Stops the test here if the log is empty, before its first entry is read. A count of exactly
  // one also shows that the right clicks sent nothing.
  ASSERT_EQ(panel.key_events().log().size(), 1u);
  EXPECT_EQ(panel.key_events().log()[0].event, 0x1234u);
}

}  // namespace
