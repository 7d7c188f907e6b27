// Scenarios through the host: the shipped flights' stories as checkpoints on
// what the gauges show, and a recorded session replayed to the same pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "host/panel_setup.h"
#include "host/render/renderer.h"
#include "host/scenario/recording.h"
#include "host/scenario/scenario_file.h"
#include "host/scenario/scenario_run.h"
#include "host/world/angles.h"
#include "support.h"

namespace {

namespace scenario = host::scenario;
namespace electrical = frame::schema::electrical;
namespace starters_irs = frame::schema::starters_irs;
namespace tr_data = frame::schema::tr_data;
using scenario::frame_at;

constexpr std::uint32_t dme1 = 31, adf = 39, altitude_shown = 74;

// The four gauges flying a scenario, with or without pictures.
struct Flight {
  scenario::Scenario plan;
  host::PanelSetup setup;
  host::Panel& panel = setup.panel();
  std::optional<scenario::ScenarioRun> run;
  const std::vector<host::Gauge*>& gauges = setup.start(flown_start());
  host::Gauge& ins = *gauges[0];
  host::Gauge& rmi = *gauges[1];
  host::Gauge& altimeter = *gauges[2];
  host::Gauge& clock = *gauges[3];

  explicit Flight(scenario::Scenario flown, bool drawn = false)
      : plan(std::move(flown)),
        setup(host::standin_systems(), drawn ? std::optional(host::render::PanelLighting::day) : std::nullopt) {
    run->check_events();
  }
  host::PanelStart flown_start() {
    host::PanelStart start;
    start.load = [](host::Panel& panel) {
      std::vector<host::Gauge*> gauges;
      for (const char* module : {"ins_gauge", "rmi_gauge", "altimeter_gauge", "clock_gauge"}) {
        gauges.push_back(&panel.load_module(module));
      }
      return gauges;
    };
    start.ready_aircraft = false;  // the run publishes its own start
    start.set_inputs = [this](host::Panel& flown) { run.emplace(flown, plan); };
    return start;
  }
  void to(const char* time) { run->run_to(frame_at(*scenario::parse_clock_time(time))); }
  double token(std::uint32_t number) { return panel.tokens().number(number); }
  template <typename Value, std::size_t Count>
  Value field(const char* record, const frame::schema::Field<Value, Count>& field) {
    return panel.records().find(record)->read(field);
  }

  frame::ElementHeader* rmi_row(int number) { return support::rmi_row(rmi, number); }
  frame::ElementHeader* altimeter_element(int number) { return support::chain_element(altimeter, number); }
  double pointer1() { return rmi.value(rmi_row(6)); }
  double pointer2() { return rmi.value(rmi_row(7)); }
  bool heading_flag_shown() { return !support::hidden(rmi_row(10)); }
  bool off_flag_shown() { return !support::hidden(altimeter_element(16)); }
};

scenario::Scenario shipped(const char* name) {
  return scenario::read_scenario_file(std::string(SCENARIO_DIRECTORY) + "/" + name);
}

// A needle angle as a clock face direction: -90 is 12 o'clock, 90 is 6.
double off_from(double needle, double expected) { return host::world::turn_between(expected, needle); }

TEST(ShippedScenario, DepartureRollsTheDrumsThroughTenThousandAndPassesTheVorDme) {
  Flight flight(shipped("departure.toml"));
  flight.to("0:00:05");
  EXPECT_NEAR(off_from(flight.pointer1(), -90), 0, 3) << "NAV 1's station ahead";
  EXPECT_NEAR(off_from(flight.pointer2(), 312 - 90), 0, 3) << "the ADF's beacon ahead on the left";

  // 1,500 ft climbing 2,500 ft a minute: 10,000 ft at 3:24, and 21 ft more
  // half a second later, when the drums read 1 0 0 and the tens drum 20.
  flight.to("0:03:24.5");
  EXPECT_NEAR(flight.token(altitude_shown), 10020.8, 0.1);
  EXPECT_NEAR(flight.altimeter.value(flight.altimeter_element(15)), 4, 1e-6);   // ten thousands: 1
  EXPECT_NEAR(flight.altimeter.value(flight.altimeter_element(14)), 10, 1e-6);  // thousands: 0
  EXPECT_NEAR(flight.altimeter.value(flight.altimeter_element(13)), 10, 1e-6);  // hundreds: 0
  EXPECT_NEAR(flight.altimeter.value(flight.altimeter_element(12)), 7.92, 0.01);

  // The DME counts down steadily to its least, the slant range over the
  // station at 14,000 ft (12,700 ft above it), and up again: the other way
  // from there on, and never more in a frame than 250 kt takes it.
  std::vector<double> distances = {flight.token(dme1)};
  double least = 1e9;
  std::uint64_t least_at = 0;
  std::string least_text;
  for (std::uint64_t frame = flight.run->frames_run(); frame < frame_at(7 * 60); ++frame) {
    flight.run->run_to(frame + 1);
    const double dme = flight.token(dme1);
    if (dme < least) least = dme, least_at = frame + 1, least_text = flight.rmi.text(flight.rmi_row(11));
    distances.push_back(dme);
  }
  const auto lowest = std::min_element(distances.begin(), distances.end());
  EXPECT_TRUE(std::is_sorted(distances.begin(), lowest + 1, std::greater<>())) << "down all the way to the station";
  EXPECT_TRUE(std::is_sorted(lowest, distances.end())) << "up all the way from it";
  double largest_step = 0;
  for (std::size_t i = 1; i < distances.size(); ++i) {
    largest_step = std::max(largest_step, std::fabs(distances[i] - distances[i - 1]));
  }
  EXPECT_LT(largest_step, 250.0 / 3600 * scenario::frame_seconds * 1.01);
  const double previous = distances.back();
  EXPECT_NEAR(least, 12700 * 0.3048 / 1852, 0.02);
  EXPECT_EQ(least_text, "002.1");
  EXPECT_GT(previous, least + 1) << "counting up again after the station";
  EXPECT_NEAR(double(least_at) * scenario::frame_seconds, 6 * 60 + 2, 5);

  // Pointer 1 turned through half a turn to point behind, clear of pointer
  // 2 on the beacon behind the left wing.
  EXPECT_NEAR(off_from(flight.pointer1(), 90), 0, 3);
  EXPECT_NEAR(off_from(flight.pointer2(), 223 - 90), 0, 3);
}

TEST(ShippedScenario, NdbApproachIsFlownOnTheAdfPointerWithTheOutboundLegTimed) {
  Flight flight(shipped("ndb_approach.toml"));
  flight.to("0:02:30");
  EXPECT_NEAR(off_from(flight.pointer1(), -90), 0, 2) << "pointer 1 on the ADF, the beacon ahead";
  flight.to("0:03:30");
  EXPECT_GT(std::fabs(host::world::turn_between(0, flight.token(adf))), 90) << "passed: the beacon behind";
  flight.to("0:04:30");
  EXPECT_EQ(flight.field(tr_data::name, tr_data::chr_running), 1) << "the chronograph runs on the outbound leg";
  flight.to("0:06:00");
  EXPECT_EQ(flight.field(tr_data::name, tr_data::chr_running), 0);
  EXPECT_NEAR(flight.field(tr_data::name, tr_data::chr_hours) * 60, 2.0, 0.01) << "two minutes outbound";
  EXPECT_NEAR(flight.token(altitude_shown), 2000, 1);
  // The turn back is asked to the right, through south: the short way from
  // 062 to 260 would be to the left, through north.
  flight.to("0:06:30");
  EXPECT_GT(flight.token(81), 120);
  EXPECT_LT(flight.token(81), 230);
  flight.to("0:08:00");
  EXPECT_NEAR(off_from(flight.pointer1(), -90), 0, 2) << "inbound, the beacon on the nose";
  flight.to("0:09:30");
  EXPECT_NEAR(flight.token(altitude_shown), 700, 1) << "at the minimum descent altitude, set to the day's pressure";
}

TEST(ShippedScenario, NightPowerLossHoldsTheInstrumentsAndTheIrsRealigns) {
  Flight flight(shipped("night_power_loss.toml"));
  flight.to("0:00:59");
  EXPECT_EQ(flight.field(electrical::name, electrical::state), 2);
  EXPECT_FALSE(flight.off_flag_shown());
  EXPECT_FALSE(flight.heading_flag_shown());
  // The gauges read the power word a frame late: the frame after the loss
  // still follows.
  flight.to("0:01:00.05");
  const double held1 = flight.pointer1(), held2 = flight.pointer2();
  const double card = flight.rmi.value(flight.rmi_row(2));

  flight.to("0:01:20");
  EXPECT_EQ(flight.field(electrical::name, electrical::state), 1) << "lit on the battery";
  EXPECT_TRUE(flight.off_flag_shown());
  EXPECT_EQ(flight.pointer1(), held1);
  EXPECT_EQ(flight.pointer2(), held2);
  EXPECT_EQ(flight.rmi.value(flight.rmi_row(2)), card);
  flight.to("0:01:40");
  EXPECT_EQ(flight.field(electrical::name, electrical::state), 0) << "dark";
  EXPECT_EQ(flight.field(starters_irs::name, starters_irs::mode), 0) << "the IRS stopped";

  // Past midnight: the clock runs on into the next day.
  flight.to("0:02:15");
  EXPECT_EQ(flight.token(8), 16);
  EXPECT_EQ(flight.token(6), 0);
  EXPECT_EQ(flight.field(electrical::name, electrical::state), 2);
  EXPECT_FALSE(flight.off_flag_shown());
  EXPECT_TRUE(flight.heading_flag_shown()) << "IRS 1 off";
  EXPECT_EQ(flight.rmi.value(flight.rmi_row(2)), 0);
  EXPECT_NE(flight.pointer1(), held1) << "the pointers follow again";
  flight.to("0:05:19");
  EXPECT_EQ(flight.field(starters_irs::name, starters_irs::mode), 1) << "aligning";
  EXPECT_TRUE(flight.heading_flag_shown());
  flight.to("0:05:21");
  EXPECT_EQ(flight.field(starters_irs::name, starters_irs::mode), 3);
  EXPECT_FALSE(flight.heading_flag_shown());
  EXPECT_NEAR(flight.rmi.value(flight.rmi_row(2)), flight.token(81), 1e-9);
}

TEST(ScenarioEvents, TheChronographEventsPressTheButtonUntilItStandsAsAsked) {
  const scenario::Scenario plan = scenario::parse_scenario(R"(
[actions]
chronograph = { click = "clock_gauge", area = 12 }
[[event]]
frame = 2
chronograph = "start"
[[event]]
frame = 40
chronograph = "stop"
[[event]]
frame = 60
chronograph = "start"
[[event]]
frame = 80
chronograph = "start"
[[event]]
frame = 100
chronograph = "reset"
[[event]]
frame = 120
chronograph = "stop"
)",
                                                           "chronograph.toml");
  Flight flight(plan);
  struct Moment {
    std::uint64_t frame;
    bool running;
    double seconds;  // on the chronograph
  };
  // Started from stopped, it is reset and started again: it counts from 0.
  const Moment moments[] = {{39, true, 1.85}, {59, false, 1.9}, {79, true, 0.95},
                            {99, true, 1.95}, {119, false, 0},  {130, false, 0}};
  for (const Moment& m : moments) {
    flight.run->run_to(m.frame + 1);
    SCOPED_TRACE(m.frame);
    EXPECT_EQ(flight.field(tr_data::name, tr_data::chr_running) != 0, m.running);
    EXPECT_NEAR(flight.field(tr_data::name, tr_data::chr_hours) * 3600, m.seconds, 0.06);
  }
}

// Every gauge's picture, frame by frame, as one fingerprint a frame.
std::uint64_t fingerprint(const Flight& flight) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const host::Gauge* gauge : {&flight.ins, &flight.rmi, &flight.altimeter, &flight.clock}) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(flight.setup.renderer().picture(*gauge).pixels.data());
    for (std::size_t i = 0; i < flight.setup.renderer().picture(*gauge).pixels.size() * 4; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  }
  return hash;
}

TEST(Replay, ARecordedSessionReplaysToBitIdenticalPictures) {
  using scenario::Action;
  const std::vector<std::pair<std::uint64_t, Action>> session = {
      {2, scenario::SetVariable{"heading", 135}},
      {2, scenario::SetVariable{"vor1_radial", 300}},
      {4, scenario::ClickArea{"rmi_gauge", 1}},
      {6, host::KeyEvent{65883, 0}},
      {6, scenario::SetVariable{"dme1_distance", 12.25}},
      {9, scenario::Chronograph{scenario::ChronographAction::start, {"TRClock", 12}}},
      {11, scenario::ClickArea{"altimeter_gauge", 4}},
      {14, host::KeyEvent{65658, 1}},
      {17, scenario::SetVariable{"electrical_state", 0}},
      {21, scenario::SetVariable{"electrical_state", 2}},
  };
  constexpr std::uint64_t frames = 30;

  // The session as the live panel runs it: each action applied as it comes,
  // and kept with the frame number it came at.
  std::vector<std::uint64_t> live;
  std::vector<scenario::TimedEvent> recorded;
  {
    Flight flight(scenario::Scenario{}, true);
    std::size_t next = 0;
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
      for (; next < session.size() && session[next].first == frame; ++next) {
        scenario::apply(flight.panel, nullptr, session[next].second);
        recorded.push_back({frame, session[next].second});
      }
      flight.panel.run_frames(1);
      live.push_back(fingerprint(flight));
    }
  }
  EXPECT_NE(live[3], live[frames - 1]) << "the session changes what the panel shows";

  const std::string text = scenario::recorded_scenario(recorded, "a recorded session");
  Flight replay(scenario::parse_scenario(text, "recorded.toml"), true);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    replay.run->run_to(frame + 1);
    ASSERT_EQ(fingerprint(replay), live[frame]) << "frame " << frame + 1 << " of\n" << text;
  }
}

// A gauge of any name, clicked, is recorded so that the recording reads
// back: a name holding three apostrophes, a backslash and a line's end
// once came back as a literal string that ended inside it.
TEST(Replay, ARecordingReadsBackWhatsoeverItsNamesHold) {
  const std::string name = "TR'''gauge\\\n\"''";
  const std::string text =
      scenario::recorded_scenario({{4, scenario::ClickArea{name, 2}}}, "a title's \"quotes\"\n", {{"heading", 1.5}});
  const scenario::Scenario read = scenario::parse_scenario(text, "recorded.toml");
  ASSERT_EQ(read.events.size(), 1u) << text;
  EXPECT_EQ(std::get<scenario::ClickArea>(read.events[0].action).gauge, name) << text;
  EXPECT_EQ(read.variables[0].value, 1.5);
}

TEST(Replay, AScenarioFliesTheSameFramesEveryRun) {
  std::vector<std::uint64_t> runs[2];
  for (std::vector<std::uint64_t>& pictures : runs) {
    Flight flight(shipped("night_power_loss.toml"), true);
    for (const char* time : {"0:00:20", "0:01:05", "0:01:35"}) {
      flight.to(time);
      pictures.push_back(fingerprint(flight));
    }
  }
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
