// Scenario files refused, with the line, column and what is wrong, before
// anything runs.
#include <gtest/gtest.h>

#include "host/panel.h"
#include "host/scenario/recording.h"
#include "host/scenario/scenario_file.h"
#include "host/scenario/scenario_run.h"

namespace {

namespace scenario = host::scenario;

// What the reader says of a scenario file, empty when it takes the file.
std::string refusal(const std::string& text) {
  try {
    // The name given here heads the expected messages, as in "x.toml:3:1:". Only ScenarioError is
    // caught, so another kind of exception leaves this function and fails the test instead of
    // passing for a refusal.
    scenario::parse_scenario(text, "x.toml");
  } catch (const scenario::ScenarioError& error) {
    return error.what();
  }
  // The empty string stands for acceptance, so a case must expect some text: an empty expectation
  // would be found in every result.
  return "";
}

TEST(ScenarioFile, AnErrorIsRefusedWithItsLineColumnAndWhatIsWrong) {
  const std::string world = "[aircraft]\nposition = [46.5, 8.5]\n";
  const std::string stations =
      world +
      "[[station]]\nident = \"NB\"\nkind = \"NDB\"\nposition = [46.6, 8.6]\nfrequency = 400\n"
      "[[station]]\nident = \"VO\"\nkind = \"VOR\"\nposition = [46.6, 8.6]\nfrequency = 113.1\n";
  struct Case {
    // Held as a std::string because many rows are joined at run time from the texts above; a
    // pointer into such a temporary would dangle once the array is built.
    std::string text;
    const char* says;
  };
  // A wrong value is reported where the value starts, a wrong key at the key, and a missing key at
  // the head of its table. In heading = "west" the value starts at column 11; in [91, 8] the
  // latitude itself is meant, at 13. A character counts once however many bytes it has: in title =
  // "é" é the second é is at column 13, though it is the 14th byte. Limits hold after conversion
  // too: 1e308 inHg is about 3.4e309 mb, more than a double can hold.
  const Case cases[] = {
      {"[aircraft\nposition = 1", "x.toml:1:"},
      {world + "speeed = 250\n", "x.toml:3:1: unknown key \"speeed\" in [aircraft] (known: position, altitude"},
      {"[aircraft]\naltitude = 1000\n", "x.toml:1:1: [aircraft] needs a position = [latitude, longitude]"},
      {"[aircraft]\nposition = [91, 8]\n", "x.toml:2:13: position latitude must be from -90 to 90, not 91"},
      {"[aircraft]\nposition = [46, 8]\nheading = \"west\"\n", "x.toml:3:11: heading must be a number"},
      {world + "[[station]]\nident = \"T\"\nkind = \"TACAN\"\nposition = [1, 1]\nfrequency = 110\n",
       "x.toml:5:8: kind must be one of \"VOR\", \"VOR-DME\", \"DME\", \"NDB\", not \"TACAN\""},
      {world + "[[station]]\nident = \"T\"\nkind = \"VOR\"\nposition = [1, 1]\nfrequency = 400\n",
       "x.toml:7:13: a VOR or DME frequency (MHz) must be from 108 to 118, not 400"},
      {stations + "[tuning]\nadf = \"VO\"\n",
       "x.toml:14:7: the ADF receives NDBs, and none is named VO (the scenario's: NB)"},
      {stations + "[[station]]\nident = \"NB\"\nkind = \"DME\"\nposition = [1, 1]\nfrequency = 110\n",
       "x.toml:14:9: a second station named \"NB\""},
      {stations + "[tuning]\nnav1 = 117.0\n",
       "x.toml:14:8: NAV receivers receive VOR and DME stations, and none is on 117 (the scenario's: VO)"},
      {stations + "[[leg]]\nto = \"XX\"\n", "x.toml:14:6: no station named \"XX\" to fly to"},
      {world + "[[leg]]\nto = [1, 1]\nheading = 90\n",
       "x.toml:3:1: a leg flies to a station or position (to), turns to a heading (heading) or holds for a time "
       "(hold)"},
      {world + "[[leg]]\nhold = \"2:00\"\n", "x.toml:4:8: hold must be a time as h:mm:ss, not \"2:00\""},
      {world + "[[leg]]\nheading = 90\nrate = 1000\n", "x.toml:5:8: a rate needs an altitude to climb or descend to"},
      {world + "[[event]]\nset = \"baro_setting\"\nvalue = 1000\n",
       "x.toml:3:1: an event happens at a time (at = \"h:mm:ss\") or after a number of frames (frame = N)"},
      {world + "[[event]]\nat = \"0:01:75\"\nset = \"baro_setting\"\nvalue = 1\n",
       "x.toml:4:6: at must be a time as h:mm:ss"},
      {world + "[[event]]\nat = \"0:01:00\"\nset = \"heading\"\nvalue = 90\n",
       "x.toml:5:7: heading is computed by the world; change the flight or the stations instead"},
      {"[[event]]\nframe = 3\nset = \"airspeed\"\nvalue = 90\n", "x.toml:3:7: unknown flight variable \"airspeed\""},
      {"[[event]]\nframe = 3\nset = \"baro_setting\"\nvalue = 29.92\nunit = \"psi\"\n",
       "x.toml:5:8: unknown unit \"psi\" (baro_setting takes mb, inHg)"},
      {"[[event]]\nframe = 3\nswitch = \"battery\"\non = false\n",
       "x.toml:3:10: switch needs an [aircraft] to fly in a world"},
      {"[[event]]\nframe = 3\nclick = \"rmi_gauge\"\n", "x.toml:1:1: a click on a gauge needs the area number"},
      {"[[event]]\nframe = 3\nkey = 65883\nchronograph = \"start\"\n",
       "x.toml:4:15: an event does one thing: key or chronograph, not both"},
      {"[[station]]\nident = \"A\"\n", "x.toml:1:1: [station] needs an [aircraft] to fly in a world"},
      {"[[event]]\nframe = 3\nclick = \"rmi_gauge\"\narea = 1\npoint = [40]\n",
       "x.toml:5:9: point = [x, y] takes two of the gauge's own pixels"},
      {"[[event]]\nframe = 3\nlighting = \"dusk\"\n",
       "x.toml:3:12: lighting must be one of \"day\", \"night\", not \"dusk\""},
      {"[variables]\nairspeed = 120\n", "x.toml:2:12: unknown flight variable \"airspeed\""},
      {"[variables]\naltitude = \"high\"\n", "x.toml:2:12: altitude must be a number"},
      {world + "[variables]\nheading = 90\n", "x.toml:4:11: heading is computed by the world"},
      // Each value as the host would take it when it is set, refused here.
      {"[variables]\naltitude = nan\n", "x.toml:2:12: altitude must be a finite number"},
      {"[[event]]\nframe = 3\nset = \"baro_setting\"\nvalue = -inf\n", "x.toml:4:9: value must be a finite number"},
      {"[[event]]\nframe = 3\nset = \"baro_setting\"\nvalue = 1e308\nunit = \"inHg\"\n",
       "x.toml:4:9: 1e+308 inHg is beyond the range of a number in mb"},
      // A chronograph event presses the button the file names, and only that.
      {"[[event]]\nframe = 3\nchronograph = \"start\"\n",
       "x.toml:3:15: a chronograph event presses the chronograph's button: say which gauge's click area that is"},
      {"[actions]\nchronograph = { area = 12 }\n",
       "x.toml:2:15: the chronograph's button needs the gauge it is on, click = GAUGE"},
      {"[actions]\nchronograph = { click = \"TRClock\" }\n", "x.toml:2:15: a click on a gauge needs the area number"},
      {"[actions]\nstopwatch = { click = \"TRClock\", area = 12 }\n",
       "x.toml:2:1: unknown key \"stopwatch\" in [actions] (known: chronograph)"},
      {"[variables]\ngmt_hours = 1.5\n", "x.toml:2:13: gmt_hours takes a whole number"},
      {"[[event]]\nat = \"2:00:00\"\nset = \"gmt_minutes\"\nvalue = 0.5\n", "x.toml:4:9: gmt_minutes takes a whole number"},
      {"[[event]]\nat = \"2:00:00\"\nset = \"irs_selected_unit\"\nvalue = 3e9\n",
       "x.toml:4:9: irs_selected_unit takes a whole number from -2147483648 to 2147483647"},
      {"[variables]\nnav1_status = -1\n", "x.toml:2:15: nav1_status takes a whole number from 0 to 4294967295"},
      {"[[event]]\nframe = 1\nset = \"et_hours\"\nvalue = 1e41\nunit = \"min\"\n",
       "x.toml:4:9: et_hours takes a number from -3.40282e+38 to 3.40282e+38"},
      // toml++ is not given a character beyond ASCII where TOML has no place
      // for one; columns count characters.
      {"title = \"Zürich\"\nkö = 1\n", "x.toml:2:2: a character beyond ASCII outside a string or comment"},
      {"title = \"é\" é\n", "x.toml:1:13: a character beyond ASCII outside a string or comment"},
      {"title = 'é'\n\xc2\xa0= 1\n", "x.toml:2:1: a character beyond ASCII outside a string or comment"},
      // A quote inside a bare value starts no string: toml++ reads on.
      {"x = 1.'é'\n", "x.toml:1:8: a character beyond ASCII outside a string or comment"},
      {"x = [32_0\"é\"]\n", "x.toml:1:11: a character beyond ASCII outside a string or comment"},
      {"x = [1, \"é\", { a.\"é\" = 'ü' }, []] # ö\n", "x.toml:1:1: unknown key \"x\" in the scenario"},
      {"description = \"\"\"Kloten \\\n    ö\"\"\"\n", "x.toml:2:5: a character beyond ASCII first on a line"},
      {"description = \"\"\"Kloten \\é\"\"\"\n", "x.toml:1:26: a character beyond ASCII after a backslash"},
  };
  for (const Case& c : cases) {
    const std::string refused = refusal(c.text);
    // The expected text may stand anywhere in the message, so a row can stop short of its end, as
    // the first does after the line number. An accepted file gives an empty string, in which
    // nothing is found, and the failure then prints the file's own text. EXPECT lets the remaining
    // cases run.
    EXPECT_NE(refused.find(c.says), std::string::npos)
        << (refused.empty() ? "accepted:\n" + c.text : refused) << "\nnot: " << c.says;
  }
}

// Strings and comments hold any character, and the reader finds its way past
// what looks like the end of a string inside one; a value no instrument shows
// is flown as given, with a warning at its place.
TEST(ScenarioFile, TakesAnyCharacterInStringsAndCommentsAndWarnsOfUnshownValues) {
  // The text opens with a UTF-8 byte order mark, which must not count as a character outside a
  // string. The escaped quote in the title does not end it, so the # after it starts no comment.
  // In the description two quotes before ü do not close the string, and of the five at the end the
  // last three do. The backslash at the line's end is allowed because the next line begins with
  // ASCII, unlike the refused case above.
  const scenario::Scenario plan = scenario::parse_scenario(
      "\xEF\xBB\xBF# Zürich, départ à l'est\n"
      "title = \"Départ \\\" # é\"\n"
      "description = \"\"\"Kloten \\\n    Ost \"\"ü\"\"\"\"\"\n"
      "[variables]\n"
      "gmt_hours = 25 # über Mitternacht\n"
      "irs_selected_unit = 2\n",
      "x.toml");
  // Stops the test on a wrong count, since the next line indexes the list.
  ASSERT_EQ(plan.variables.size(), 2u);
  EXPECT_EQ(plan.variables[0].value, 25);
  EXPECT_EQ(plan.warnings, (std::vector<std::string>{
                               "x.toml:6:13: gmt_hours = 25 h is beyond what the instruments show (0 to 23 h); flown "
                               "as given"}));
}

// Every action a scenario can hold, each kind with each of its words and
// buttons, written as a recording writes it and read back the same.
TEST(ScenarioFile, EveryActionWrittenReadsBackTheSame) {
  using namespace scenario;
  using host::MouseButton;
  using host::world::Receiver;
  // In a file the chronograph's button stands once, under [actions], and not in the event. The
  // three Chronograph actions below therefore share this one; different buttons could not be told
  // apart when read back.
  const ClickArea chronograph_button{"TRClock", 12, MouseButton::right};
  // The rows come in pairs that a careless writer would merge: a click without a point and one at
  // {0, 0}, a key with and without its second number, a receiver tuned by name and by frequency.
  // 4294967295 is the largest 32-bit unsigned value and would be lost in a signed one; -3 checks
  // that a sign survives. A new kind of action needs its rows here.
  const std::vector<Action> actions = {
      SetVariable{"baro_setting", 1018.5},
      ClickArea{"rmi_gauge", 2},
      ClickArea{"nq52xa.TRrmi", 1, MouseButton::right},
      ClickArea{"altimeter_gauge", 4, MouseButton::right, host::Point{130, 118}},
      ClickArea{"altimeter_gauge", 3, MouseButton::left, host::Point{0, 0}},
      ClickPanel{17, -3},
      ClickPanel{400, 120, MouseButton::right},
      KeyEvent{65883},
      KeyEvent{65658, 4294967295u},
      SetSwitch{BusSwitch::battery, false},
      SetSwitch{BusSwitch::generator, true},
      SetSwitch{BusSwitch::lights, false},
      AlignIrs{2},
      Chronograph{ChronographAction::start, chronograph_button},
      Chronograph{ChronographAction::stop, chronograph_button},
      Chronograph{ChronographAction::reset, chronograph_button},
      Tune{Receiver::nav1, {"VO", std::nullopt}},
      Tune{Receiver::nav2, {"", 113.1}},
      Tune{Receiver::adf, {"NB", std::nullopt}},
      Tune{Receiver::adf, {"", 400.5}},
      Lighting{true},
      Lighting{false},
  };
  std::vector<TimedEvent> events;
  // The size before each push gives frames 0, 3, 6 and so on. They rise strictly, so sorting by
  // frame on reading cannot change the order, and the loop below may compare by index.
  for (const Action& action : actions) events.push_back({3 * events.size(), action});
  // The world the switches, units and receivers need, after the recording.
  const std::string text = recorded_scenario(events, "every action") +
                           "[aircraft]\nposition = [46.5, 8.5]\n"
                           "[[station]]\nident = \"NB\"\nkind = \"NDB\"\nposition = [46.6, 8.6]\nfrequency = 400.5\n"
                           "[[station]]\nident = \"VO\"\nkind = \"VOR\"\nposition = [46.6, 8.6]\nfrequency = 113.1\n";
  // Reading succeeds only with the tables appended above: switches need an [aircraft], and the
  // stations carry the names and frequencies that the Tune actions ask for, NB on 400.5 and VO on
  // 113.1.
  const Scenario read = parse_scenario(text, "every.toml");
  ASSERT_EQ(read.events.size(), events.size()) << text;
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(read.events[i].frame, events[i].frame);
    // Actions are variants, equal only when they hold the same kind with equal contents, so a
    // click read back as another kind of action fails too.
    EXPECT_TRUE(read.events[i].action == events[i].action) << "event " << i << " of\n" << text;
  }
}

// These files are well formed, so the reader takes them; only a panel with its gauges loaded can
// tell that a gauge or area is missing. The message names the line of the [[event]] head, not of
// the faulty key: the blank first line of the second case moves it to 2, and the [actions] table
// of the last two moves it to 3.
TEST(ScenarioFile, AnEventOnAGaugeOrAreaThePanelLacksIsRefusedBeforeAnythingRuns) {
  // In the point case 14 is one pixel left of the area's edge at 15, while 230 lies within its
  // height, 220 to 270, so x alone causes the refusal.
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"[[event]]\nframe = 3\nclick = \"airspeed_gauge\"\narea = 1\n", "the event of line 1: no gauge airspeed_gauge"},
      {"\n[[event]]\nframe = 3\nclick = \"rmi_gauge\"\narea = 3\n",
       "the event of line 2: rmi_gauge has no mouse area 3"},
      // The knob's area 1 lies at (15, 220) and is 50 pixels square.
      {"[[event]]\nframe = 3\nclick = \"rmi_gauge\"\narea = 1\npoint = [14, 230]\n",
       "the event of line 1: rmi_gauge has no mouse area 1 for that button at that point"},
      {"[actions]\nchronograph = { click = \"TRClock\", area = 12 }\n[[event]]\nframe = 3\nchronograph = \"stop\"\n",
       "the event of line 3: the chronograph's button: no gauge TRClock on the panel to click"},
      {"[actions]\nchronograph = { click = \"rmi_gauge\", area = 12 }\n[[event]]\nframe = 3\nchronograph = \"stop\"\n",
       "the event of line 3: the chronograph's button: rmi_gauge has no mouse area 12"},
  };
  for (const auto& [text, says] : cases) {
    host::Panel panel;
    host::Gauge& rmi = panel.load_module("rmi_gauge");
    // Parsed outside the try block, so that a refusal by the reader fails the test and is not
    // mistaken for one by check_events.
    const scenario::Scenario plan = scenario::parse_scenario(text, "x.toml");
    scenario::ScenarioRun run(panel, plan);
    rmi.start();
    try {
      run.check_events();
      // Reached only when check_events throws nothing. The failure is not fatal, so the other
      // cases still run.
      ADD_FAILURE() << text;
    } catch (const scenario::ScenarioError& error) {
      EXPECT_NE(std::string(error.what()).find(says), std::string::npos) << error.what();
    }
    // The check must come before the first frame, so a refused scenario leaves the count at 0.
    EXPECT_EQ(run.frames_run(), 0u);
  }
}

// Times as scenarios write them: minutes and seconds below 60, and what is
// written reads back as the same time however long the flight.
TEST(ScenarioTime, ClockTimesReadAndWriteWithMinutesAndSecondsBelowSixty) {
  const struct {
    const char* text;
    // No value means the text must be refused. 1:02:03.5 is 3600 + 120 + 3.5 = 3723.5 seconds.
    // Hours have no upper limit, but minutes and seconds need two digits each, and a decimal point
    // needs a digit after it.
    std::optional<double> seconds;
  } read[] = {
      {"0:00:00", 0},          {"1:02:03.5", 3723.5}, {"0:59:59", 3599}, {"100:00:00", 360000},
      {"0:60:00", std::nullopt}, {"0:65:00", std::nullopt}, {"0:69:59", std::nullopt}, {"0:00:60", std::nullopt},
      {"0:00:65", std::nullopt}, {"1:5:00", std::nullopt},  {"1:05", std::nullopt},    {"1:05:00.", std::nullopt},
      {":05:00", std::nullopt},  {"-1:05:00", std::nullopt},
  };
  for (const auto& c : read) EXPECT_EQ(scenario::parse_clock_time(c.text), c.seconds) << c.text;
  // Whole seconds are written without decimals, others with two: 59.5 gives 0:00:59.50. Minutes
  // carry into hours, so 3900 is 1:05:00 and not 0:65:00, which the reader refuses. Hours do not
  // wrap at a day: 86461 gives 24:01:01.
  const struct {
    double seconds;
    const char* text;
  } written[] = {{0, "0:00:00"},       {59.5, "0:00:59.50"}, {3599, "0:59:59"},         {3600, "1:00:00"},
                 {3900, "1:05:00"},    {7199.99, "1:59:59.99"}, {86400 + 61, "24:01:01"}, {36 * 3600 + 65 * 60, "37:05:00"}};
  for (const auto& c : written) {
    EXPECT_EQ(scenario::clock_time(c.seconds), c.text) << c.seconds << " s";
    // A text that cannot be read back counts as -1, which is far from every time listed, as none
    // is negative.
    EXPECT_NEAR(scenario::parse_clock_time(scenario::clock_time(c.seconds)).value_or(-1), c.seconds, 1e-9) << c.text;
  }
}

// The host's day number counts 1 for 1 January; a leap year's 29 February
// adds a day from March on, not before.
TEST(ScenarioStart, TheDateIsTheDayOfTheYearWithTheLeapDayFromMarch) {
  // 1 March is 31 + 28 + 1 = 60 in a common year and 61 in a leap year. The pair 2000 and 1900
  // checks the rule for centuries: a leap year only when divisible by 400.
  const struct {
    const char* date;
    double day;
  } cases[] = {
      {"2026-01-01", 1},  {"2024-02-10", 41}, {"2024-02-28", 59}, {"2024-02-29", 60}, {"2024-03-01", 61},
      {"2023-03-01", 60}, {"2000-03-01", 61}, {"1900-03-01", 60}, {"2024-12-31", 366}, {"2023-12-31", 365},
  };
  for (const auto& c : cases) {
    // The date goes in without quotes, as a TOML date and not a string. A [start] table alone is a
    // complete scenario; it needs no [aircraft].
    const scenario::Scenario plan =
        scenario::parse_scenario(std::string("[start]\ndate = ") + c.date + "\n", "x.toml");
    EXPECT_EQ(plan.start.day, c.day) << c.date;
  }
}

// Events act in the order of their frames, whatever the file's order; those
// of one frame in the file's.
TEST(ScenarioEvents, EventsAreSortedByTheirFramesKeepingTheFilesOrderWithinOne) {
  // Both ways of placing an event must end on one scale of 20 frames a second: 0:00:01 is frame 20
  // and 0:00:10 is frame 200. Each time thus meets an event given by frame number, once after it
  // in the file and once before.
  const scenario::Scenario plan = scenario::parse_scenario(R"(
[[event]]
at = "0:00:10"
key = 1
[[event]]
frame = 20
key = 2
[[event]]
frame = 5
key = 3
[[event]]
at = "0:00:01"
key = 4
[[event]]
frame = 200
key = 5
)",
                                                           "x.toml");
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
  for (const scenario::TimedEvent& event : plan.events) {
    // The key numbers serve as labels for the events' places in the file. std::get throws if an
    // action is not a KeyEvent, which fails the test.
    order.emplace_back(event.frame, std::get<host::KeyEvent>(event.action).event);
  }
  // At frame 20 key 2 precedes key 4, and at frame 200 key 1 precedes key 5, as in the file. A
  // sort that is not stable could swap either pair.
  EXPECT_EQ(order, (std::vector<std::pair<std::uint64_t, std::uint32_t>>{{5, 3}, {20, 2}, {20, 4}, {200, 1}, {200, 5}}));
}

}  // namespace
