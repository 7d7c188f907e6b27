// FlightGear as the panel's source, from datagrams as FlightGear writes
// them: the committed capture of a real flight (tests/fixtures/flightgear/)
// and damaged copies of its lines, played through the system that the live
// bench runs on its socket.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "host/flightgear/capture.h"
#include "host/flightgear/columns.h"
#include "host/flightgear/readings.h"
#include "host/flightgear/replay.h"
#include "host/panel.h"
#include "host/simulation/baro_setting.h"
#include "host/simulation/gmt_clock.h"
#include "host/simulation/systems.h"
#include "support.h"

namespace {

namespace flightgear = host::flightgear;

// FIXTURE_DIRECTORY has to expand to a string literal, since the path is made by joining two
// adjacent literals when the file is compiled.
const std::string capture_file = FIXTURE_DIRECTORY "/flightgear/honolulu.capture";

// A variable without a value reads as NaN, which equals nothing, itself included, so EXPECT_EQ and
// EXPECT_NEAR both fail on it rather than pass on a default. The lookup's result is dereferenced
// directly, so the name must be one the panel knows.
double variable(host::Panel& panel, const std::string& name) {
  return host::find_flight_variable(name)->read(panel).value_or(NAN);
}

// What the knobs asked of FlightGear.
struct Asked {
  // Steps are kept in the order they were asked, repeats included, so a test can compare the whole
  // list at once.
  std::vector<std::pair<std::string, double>> steps;
};
// Stands in for the command side of FlightGear: it writes each step down and sends nothing. The
// record is held by reference because the system owns this object; the test keeps the Asked and
// must let it outlive the Flown.
class AskedCommands : public flightgear::Commands {
 public:
  explicit AskedCommands(Asked& asked) : asked_(asked) {}
  void adjust(const std::string& property, double step) override { asked_.steps.emplace_back(property, step); }

 private:
  Asked& asked_;
};

// A panel flown by datagrams given at their frames.
struct Flown {
  // Without a record the system gets a null Commands. The raw pointer is taken before the system
  // is moved into the panel: moving a unique_ptr leaves the object where it is, so fg still points
  // at it afterwards.
  explicit Flown(std::vector<flightgear::CapturedDatagram> datagrams, Asked* asked = nullptr) {
    auto system = std::make_unique<flightgear::FlightGearSystem>(
        std::make_unique<flightgear::Replay>(std::move(datagrams), "a test"),
        asked ? std::make_unique<AskedCommands>(*asked) : nullptr);
    fg = system.get();
    panel = std::make_unique<host::Panel>(flightgear::flown_by(std::move(system)));
  }
  // Steps a frame at a time and stops once the panel's frame number reaches the one asked for; a
  // frame already reached runs nothing. Calls in one test therefore have to go forward.
  void run_to(std::uint64_t frame) {
    while (panel->frame_number() < frame) panel->run_frames(1);
  }
  std::unique_ptr<host::Panel> panel;
  // Not owned: it points into the system handed to the panel, and is there for the counts, notes
  // and source state that the tests read from the system itself.
  flightgear::FlightGearSystem* fg;
};

// The shipped file is compared as text with what the column table generates, so a change to the
// table fails here until the file is generated again.
TEST(FlightGearProtocol, TheShippedProtocolFileIsTheColumnTableWritten) {
  EXPECT_EQ(support::file_text(PROTOCOL_FILE), flightgear::protocol_xml())
      << "write it again: build/release/gauge_bench --flightgear-protocol > flightgear/gauges_panel.xml";
}

// The capture's 200th datagram, the c172p 1.7 nm north-east of Honolulu VOR
// at 5,480 ft, at 22:30:36 GMT on the 25th of December 2026:
//   9.325,266.3109,275.8058,21.3252888,-157.9107971,5482.60,1014.992,1,36.3216,1,107.1325,
//   1,1.749,0,0.000,1,360.2145,2026,12,25,22,30,36,28.00,1
TEST(FlightGearProtocol, EveryVariableAfterAKnownDatagramOfTheCapture) {
  // Index 199 is the 200th datagram. The size check keeps the index in range, and the check of its
  // first two columns stops the test if the capture has shifted, before the numbers below are held
  // against another datagram.
  const std::vector<flightgear::CapturedDatagram> capture = flightgear::read_capture(capture_file);
  ASSERT_GT(capture.size(), 200u);
  ASSERT_TRUE(capture[199].bytes.starts_with("9.325,266.3109,"));
  Flown flown({{5, capture[199].bytes}});
  flown.run_to(5);
  // Worked from the line above: 107.1325 - 275.8058 is -168.6733, and a full turn more gives
  // 191.3267 for vor2_bearing. The 25th of December is day 334 + 25 = 359 in a year that is not a
  // leap year. The headings expected are the magnetic column, 266.3109, while the VOR 2 bearing is
  // taken from the true one.
  const std::pair<const char*, double> expected[] = {
      {"heading", 266.3109},
      {"vor1_radial", 36.3216},
      {"nav1_status", 0x1},  // VOR 1 and its DME received
      {"dme1_distance", 1.749},
      {"vor2_bearing", 107.1325 - 275.8058 + 360},  // from the nose: the bearing less the true heading
      {"nav2_status", 0},                           // VOR 2 received, no DME 2
      {"dme2_distance", -1},
      {"adf_bearing", 0.2145},  // FlightGear's 360.2145 within a turn
      {"latitude", 21.3252888},
      {"longitude", -157.9107971},
      {"altitude", 5482.60},
      {"baro_setting", 1014.992},
      {"gmt_day", 359},
      {"gmt_hours", 22},
      {"gmt_minutes", 30},
      {"gmt_seconds", 36},
      {"electrical_state", 2},
      {"irs0_mode", 3},
      {"irs1_mode", 3},
      {"irs2_mode", 3},
      {"irs0_heading_offset", 99999},
      {"irs2_heading", 266.3109},
      {"irs1_latitude", 21.3252888},
      {"irs2_longitude", -157.9107971},
  };
  for (const auto& [name, value] : expected) {
    EXPECT_NEAR(variable(*flown.panel, name), value, 1e-6) << name;
  }
  // The table samples one unit or another; this holds all three to the same source. EXPECT_EQ on
  // doubles is exact, so a position has to arrive as the very double its text parses to.
  for (int unit = 0; unit < 3; ++unit) {
    const std::string irs = "irs" + std::to_string(unit) + "_";
    EXPECT_EQ(variable(*flown.panel, irs + "heading"), variable(*flown.panel, "heading"));
    EXPECT_EQ(variable(*flown.panel, irs + "latitude"), 21.3252888);
    EXPECT_EQ(variable(*flown.panel, irs + "longitude"), -157.9107971);
  }
}

TEST(FlightGearProtocol, TheStatusWordsAndTheElectricalWordFollowFlightGearsFlags) {
  EXPECT_EQ(flightgear::electrical_word(0, true), 0) << "a dead bus: dark";
  EXPECT_EQ(flightgear::electrical_word(24.72, false), 1) << "the avionics switch off: lit, unpowered";
  EXPECT_EQ(flightgear::electrical_word(24.72, true), 2) << "on the battery";
  // With the 24.72 volts above, this puts the limit somewhere between 19.9 and 24.72; the avionics
  // switch makes no difference below it.
  EXPECT_EQ(flightgear::electrical_word(19.9, true), 0) << "too low to feed anything";
  EXPECT_EQ(flightgear::day_of_year(2024, 12, 31), 366);
  EXPECT_EQ(flightgear::day_of_year(2026, 1, 1), 1);

  // The capture's first datagram: FlightGear before its flight model runs,
  // every receiver silent and the bus dead.
  const std::vector<flightgear::CapturedDatagram> capture = flightgear::read_capture(capture_file);
  Flown flown({capture[0]});
  // The datagram is played at the frame it was captured on, so the panel has to run that far
  // before it is read.
  flown.run_to(capture[0].frame);
  EXPECT_EQ(variable(*flown.panel, "nav1_status"), 0x80);
  EXPECT_EQ(variable(*flown.panel, "nav2_status"), 0x80);
  EXPECT_EQ(variable(*flown.panel, "dme1_distance"), -1);
  EXPECT_EQ(variable(*flown.panel, "adf_bearing"), 90) << "the ADF's pointer at the wing";
  EXPECT_EQ(variable(*flown.panel, "electrical_state"), 0);
}

// One way to spoil a datagram. The text in said is looked for anywhere in the parser's error, so
// the message may say more around it.
struct Damage {
  const char* what;
  std::string datagram;
  const char* said;
};

TEST(FlightGearProtocol, ADamagedDatagramIsCountedSkippedAndSaidOncePerFiveSeconds) {
  const std::string sound = flightgear::read_capture(capture_file)[199].bytes;
  // Drops the final newline, so that columns can be cut or added at the end before a newline is
  // put back.
  std::string fields = sound.substr(0, sound.size() - 1);
  // Columns count from 0 here and from 1 in the parser's messages: with_column(3, ...) is answered
  // by "column 4". The join writes a comma once there is text before it, so column 0 must not be
  // emptied; the cases below leave it alone.
  const auto with_column = [&](std::size_t column, const std::string& value) {
    std::vector<std::string> split;
    std::stringstream in(fields);
    for (std::string field; std::getline(in, field, ',');) split.push_back(field);
    split[column] = value;
    std::string joined;
    for (const std::string& field : split) joined += (joined.empty() ? "" : ",") + field;
    return joined + "\n";
  };
  // An empty datagram is reported by its first column, not by its column count. The order of the
  // entries also decides which damage falls on which frame in the stream further down.
  const Damage damages[] = {
      {"a column short", fields.substr(0, fields.rfind(',')) + "\n", "24 columns where the protocol has 25"},
      {"a column more", fields + ",1\n", "26 columns where the protocol has 25"},
      {"text in a number", with_column(1, "north"), "column 2 (magnetic_heading): \"north\" is not a number"},
      {"a number with text after it", with_column(3, "21.3x"), "column 4 (latitude): \"21.3x\" is not a number"},
      {"an empty column", with_column(6, ""), "column 7 (setting_hpa): \"\" is not a number"},
      {"NaN", with_column(5, "nan"), "column 6 (indicated_altitude): \"nan\" is not a finite number"},
      {"-NaN", with_column(5, "-nan"), "column 6 (indicated_altitude): \"-nan\" is not a finite number"},
      {"infinity", with_column(12, "inf"), "column 13 (dme1_distance): \"inf\" is not a finite number"},
      {"a latitude off the globe", with_column(3, "91.0"), "column 4 (latitude): \"91.0\" is out of range"},
      {"an hour past 23", with_column(20, "24"), "column 21 (hour): \"24\" is out of range"},
      {"a flag that is neither", with_column(7, "2"), "column 8 (nav1_in_range): \"2\" is out of range"},
      {"a fraction of an hour", with_column(20, "12.5"), "column 21 (hour): \"12.5\" is not a whole number"},
      {"bytes that are not text", with_column(2, std::string("\x01\xff", 2)), "column 3 (true_heading): \"??\""},
      {"nothing", "", "column 1 (elapsed): \"\" is not a number"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    const flightgear::ParsedDatagram parsed = flightgear::parse_datagram(damage.datagram);
    EXPECT_FALSE(parsed.sample);
    EXPECT_NE(parsed.error.find(damage.said), std::string::npos) << parsed.error;
  }
  EXPECT_TRUE(flightgear::parse_datagram(sound).sample);
  EXPECT_TRUE(flightgear::parse_datagram(fields).sample) << "a line without its newline";

  // A sound datagram at frame 1, then a damaged one every frame for 150
  // frames: the panel keeps what the sound one said, and is lost (a panel
  // fed nothing it can read is a panel without its simulator) until a
  // sound one comes again.
  std::vector<flightgear::CapturedDatagram> stream = {{1, sound}};
  // Frames 2 to 151 make 150 damaged datagrams. The remainder walks through the 14 kinds,
  // beginning with damages[2] at frame 2, so each kind comes round at least ten times.
  for (std::uint64_t frame = 2; frame <= 151; ++frame) {
    stream.push_back({frame, damages[frame % std::size(damages)].datagram});
  }
  stream.push_back({152, sound});
  Flown flown(stream);
  flown.run_to(1);
  const double heading = variable(*flown.panel, "heading");
  flown.run_to(151);
  EXPECT_EQ(flown.fg->malformed(), 150u);
  EXPECT_EQ(flown.fg->taken(), 1u);
  // The reading is held while the power goes: damaged datagrams change no value, but neither do
  // they count as hearing from FlightGear.
  EXPECT_EQ(variable(*flown.panel, "heading"), heading);
  EXPECT_EQ(variable(*flown.panel, "electrical_state"), 0);
  flown.run_to(152);
  EXPECT_EQ(variable(*flown.panel, "electrical_state"), 2);
  const std::vector<std::string> notes = flown.fg->take_notes();
  // In order: live at frame 1, the first damage at frame 2, lost at frame 41 after 40 frames
  // without a sound datagram, the next 100 damages at frame 102, and live again at 152. The 49
  // damages after frame 102 have no note yet.
  const char* said[] = {"FlightGear is live", "skipped 1 damaged FlightGear datagram (1 in all); the last: ",
                        "FlightGear is lost: no sound datagram", "skipped 100 damaged FlightGear datagrams (101 in all)",
                        "FlightGear is live"};
  ASSERT_EQ(notes.size(), std::size(said)) << "the first damage at once, the next 100 frames later";
  for (std::size_t i = 0; i < notes.size(); ++i) EXPECT_TRUE(notes[i].starts_with(said[i])) << notes[i];
}

TEST(FlightGearProtocol, WithNothingForTwoSecondsThePanelIsUnpoweredUntilDatagramsComeBack) {
  const std::string sound = flightgear::read_capture(capture_file)[199].bytes;
  // The second datagram shows that the silence is counted from the latest one: 40 frames after
  // frame 3 would be frame 43, yet the panel is still live at 49 and lost at 50, which is 10 + 40.
  Flown flown({{3, sound}, {10, sound}, {80, sound}});
  flown.run_to(2);
  EXPECT_EQ(variable(*flown.panel, "electrical_state"), 0) << "unpowered until FlightGear is heard";
  EXPECT_EQ(flown.fg->source_state()->state, "waiting");
  flown.run_to(3);
  EXPECT_EQ(variable(*flown.panel, "electrical_state"), 2);
  flown.run_to(49);
  EXPECT_EQ(flown.fg->source_state()->state, "live") << "39 frames without a datagram";
  EXPECT_EQ(variable(*flown.panel, "electrical_state"), 2);
  flown.run_to(50);
  EXPECT_EQ(flown.fg->source_state()->state, "lost");
  EXPECT_EQ(variable(*flown.panel, "electrical_state"), 0);
  flown.run_to(80);
  EXPECT_EQ(flown.fg->source_state()->state, "live");
  EXPECT_EQ(variable(*flown.panel, "electrical_state"), 2);
  const std::vector<std::string> notes = flown.fg->take_notes();
  // Live, lost and live again; the waiting at the start leaves no note.
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_NE(notes[1].find("FlightGear is lost"), std::string::npos) << notes[1];
  EXPECT_NE(notes[2].find("FlightGear is live"), std::string::npos) << notes[2];
}

TEST(FlightGearProtocol, TheSettingKnobAndTheClockAreasStepFlightGearAndTheStreamBringsTheResult) {
  Asked asked;
  // No datagrams at all, so nothing from the stream can move the setting. The record is declared
  // first and so is destroyed after the panel that refers to it.
  Flown flown({}, &asked);
  flown.run_to(1);
  const std::uint32_t events[] = {host::baro_setting::setting_up_event, host::baro_setting::setting_down_event,
                                  host::gmt_clock::hours_forward_event, host::gmt_clock::hours_back_event,
                                  host::gmt_clock::minutes_forward_event, host::gmt_clock::minutes_back_event};
  const double setting = variable(*flown.panel, "baro_setting");
  for (const std::uint32_t event : events) flown.panel->key_events().send(event, 0);
  // Hours and minutes both step the same clock offset, in seconds: 3600 and 60. No frame runs
  // between the sends and the comparison, so the steps must be asked for while the event is being
  // sent.
  const std::vector<std::pair<std::string, double>> expected = {
      {flightgear::setting_property, 1}, {flightgear::setting_property, -1},
      {flightgear::clock_offset_property, 3600}, {flightgear::clock_offset_property, -3600},
      {flightgear::clock_offset_property, 60}, {flightgear::clock_offset_property, -60}};
  EXPECT_EQ(asked.steps, expected);
  flown.run_to(2);
  EXPECT_EQ(variable(*flown.panel, "baro_setting"), setting) << "the panel shows FlightGear's setting, not its own";
}

TEST(FlightGearCapture, KeepsEveryByteAndSaysWhereALineIsWrong) {
  // The length of 10 is given because the text holds a zero byte, which would otherwise end the
  // string.
  const std::string bytes = std::string("1.5,\\x,\x00\x7f\xe9", 10) + "\r\n";
  const std::string line = flightgear::capture_line(42, bytes);
  // The backslash is escaped too, so that the "\x" in the data can't be read back as the start of
  // an escape. The datagram's own CR and LF are escaped as well, which leaves the bare newline
  // free to end the record.
  EXPECT_EQ(line, "42 1.5,\\x5Cx,\\x00\\x7F\\xE9\\x0D\\x0A\n");
  // Two datagrams may share a frame: 42 comes twice here and is accepted, while a frame number
  // that goes back is an error below.
  const auto read = flightgear::parse_capture(std::string(flightgear::capture_header) + line + "42 a\n43 b\n", "c");
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].frame, 42u);
  EXPECT_EQ(read[0].bytes, bytes);
  EXPECT_EQ(read[2].frame, 43u);

  const std::pair<const char*, const char*> wrong[] = {
      {"x 1,2\n", "c:1:1: a line starts with its frame number and a space"},
      {"7\n", "c:1:1: a line starts with its frame number and a space"},
      {"# note\n7 a\n5 b\n", "c:3:1: frame 5 comes after frame 7"},
      {"7 ab\\x4\n", "c:1:5: a backslash starts \\xNN, two hexadecimal digits"},
      {"7 ab\\y41\n", "c:1:5: a backslash starts"},
  };
  for (const auto& [text, said] : wrong) {
    try {
      flightgear::parse_capture(text, "c");
      // Reached when the parser throws nothing, which would otherwise let the case pass unnoticed.
      ADD_FAILURE() << "took " << text;
    } catch (const flightgear::CaptureError& error) {
      EXPECT_NE(std::string(error.what()).find(said), std::string::npos) << error.what();
    }
  }
}

}  // namespace
