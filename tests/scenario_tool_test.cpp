// The render tool playing scenarios as a user runs it: pictures at a time,
// the flight variables the world worked out, animations, and refusals.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/render/png_file.h"
#include "host/simulation/systems.h"
#include "tools/render_command.h"
#include "tools/wine_bridge.h"

#include "tool_run.h"

namespace {

using support::run;
using support::temporary;
using support::ToolRun;

const std::string departure = std::string(SCENARIO_DIRECTORY) + "/departure.toml";

std::string file_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(ScenarioTool, DrawsThePanelAtATimeAndPrintsWhatTheWorldWorkedOut) {
  const std::string png = temporary("departure.png");
  const ToolRun result = run({"--scenario", departure, "--at", "0:03:00", "-o", png, "--print-variables"});
  ASSERT_EQ(result.status, 0) << result.err;
  const host::Image picture = host::render::read_png(png);
  EXPECT_EQ(picture.width, 882);
  // One line a variable, in the registry's order: name, number, first unit.
  std::istringstream lines(result.out.substr(result.out.find('\n') + 1));
  std::map<std::string, double> values;
  for (const host::FlightVariable& variable : host::flight_variables()) {
    std::string name, unit;
    double value;
    ASSERT_TRUE(lines >> name >> value >> unit) << variable.name;
    EXPECT_EQ(name, variable.name);
    EXPECT_EQ(unit, variable.units.front().name);
    values[name] = value;
  }
  EXPECT_NEAR(values["altitude"], 9000, 1) << "1,500 ft and three minutes at 2,500 ft a minute";
  EXPECT_EQ(values["gmt_hours"], 7);
  EXPECT_EQ(values["gmt_minutes"], 45);
  EXPECT_EQ(values["gmt_day"], 172) << "21 June";
  EXPECT_EQ(values["nav1_status"], 1);
  EXPECT_NEAR(values["dme1_distance"], 12.8, 0.1);

  const ToolRun one = run({"rmi_gauge", "--scenario", departure, "--at", "0:03:00", "-o", png});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(host::render::read_png(png).width, 229) << "one gauge at its own size, the panel flying behind it";
}

TEST(ScenarioTool, AnimatesAsGifAndWebpTheSameEveryRun) {
  const std::string gif = temporary("departure.gif");
  const ToolRun result = run({"altimeter_gauge", "--scenario", departure, "--animate", gif, "--from", "0:01:00", "--to",
                              "0:01:02", "--fps", "4"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("100% (9/9)"), std::string::npos) << "a progress bar: " << result.err;
  int error = 0;
  GifFileType* read = DGifOpenFileName(gif.c_str(), &error);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(DGifSlurp(read), GIF_OK);
  EXPECT_EQ(read->ImageCount, 9) << "0:01:00 to 0:01:02, four a second, both ends";
  EXPECT_EQ(read->SWidth, 147);
  GraphicsControlBlock control;
  int total_delay = 0;
  for (int i = 0; i < read->ImageCount; ++i) {
    DGifSavedExtensionToGCB(read, i, &control);
    total_delay += control.DelayTime;
  }
  EXPECT_EQ(total_delay, 225) << "nine frames of a quarter second, in hundredths";
  DGifCloseFile(read, &error);

  std::string webps[2];
  for (std::string& bytes : webps) {
    const std::string webp = temporary("departure.webp");
    ASSERT_EQ(run({"--scenario", departure, "--animate", webp, "--to", "0:00:01", "--fps", "5"}).status, 0);
    bytes = file_bytes(webp);
  }
  EXPECT_EQ(webps[0].substr(0, 4), "RIFF");
  EXPECT_EQ(webps[0].substr(8, 4), "WEBP");
  EXPECT_NE(webps[0].find("ANIM"), std::string::npos);
  EXPECT_EQ(webps[0], webps[1]);
}

TEST(ScenarioTool, TheWindowsBuildFliesTheSameFramesAndDrawsTheSamePictures) {
  tools::WineTool windows;
  try {
    windows = tools::find_wine_tool("gauge_render");
  } catch (const tools::BridgeError& missing) {
    if (std::getenv("GAUGES_REQUIRE_WINE") != nullptr) FAIL() << missing.what();
    GTEST_SKIP() << missing.what();
  }
  struct Moment {
    const char* scenario;
    const char* at;
  };
  // The climb, the station passage, the inbound leg with the beacon dead
  // ahead, and the realigned IRS after midnight.
  for (const Moment& m : {Moment{"departure.toml", "0:03:24"}, Moment{"departure.toml", "0:06:02"},
                          Moment{"ndb_approach.toml", "0:08:00"}, Moment{"night_power_loss.toml", "0:05:30"}}) {
    SCOPED_TRACE(std::string(m.scenario) + " at " + m.at);
    const std::string scenario = std::string(SCENARIO_DIRECTORY) + "/" + m.scenario;
    const std::string linux_png = temporary("linux.png"), windows_png = temporary("windows.png");
    const ToolRun here = run({"--scenario", scenario, "--at", m.at, "-o", linux_png, "--print-variables"});
    ASSERT_EQ(here.status, 0) << here.err;
    std::ostringstream out, err;
    ASSERT_EQ(tools::run_under_wine(
                  windows, {"--scenario", scenario, "--at", m.at, "-o", windows_png, "--print-variables"}, out, err),
              0)
        << err.str();
    // The first line names the file written; the variables follow. The
    // Windows build ends its lines as Windows does.
    const auto variables = [](std::string text) {
      std::erase(text, '\r');
      return text.substr(text.find('\n') + 1);
    };
    EXPECT_EQ(variables(out.str()), variables(here.out));
    EXPECT_TRUE(host::render::read_png(windows_png).pixels == host::render::read_png(linux_png).pixels);
  }
}

TEST(ScenarioTool, WarnsOfAValueNoInstrumentShowsAndFliesIt) {
  const std::string unshown = temporary("unshown.toml");
  std::ofstream(unshown) << "[variables]\nirs_selected_unit = 5\n";
  const ToolRun result = run({"--scenario", unshown, "-o", temporary("unshown.png"), "--print-variables"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("warning: " + unshown + ":2:21: irs_selected_unit = 5 unit is beyond what the instruments "
                                                    "show (0 to 2 unit)"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.out.find("\nirs_selected_unit 5 unit\n"), std::string::npos) << result.out;
}

TEST(ScenarioTool, RefusesWhatItCannotMakeSenseOfAndSaysWhy) {
  const std::string broken = temporary("broken.toml");
  std::ofstream(broken) << "[aircraft]\nposition = [46, 8]\nheading = 400\n";
  struct Case {
    std::vector<std::string> arguments;
    const char* says;
  };
  const Case cases[] = {
      {{"--scenario", broken}, "broken.toml:3:11: heading must be from 0 to 360, not 400"},
      {{"--scenario", temporary("none.toml")}, "cannot read the scenario"},
      {{"--scenario", departure, "--at", "3 minutes"}, "--at takes a time as h:mm:ss, not \"3 minutes\""},
      {{"--scenario", departure, "--animate", "a.webp"}, "--animate needs --to"},
      {{"--scenario", departure, "--animate", "a.webp", "--from", "0:01:00", "--to", "0:00:30"},
       "--to must come after --from"},
      {{"--scenario", departure, "--animate", "a.mp4", "--to", "0:00:01"},
       "an animation is written as .webp or .gif, not a.mp4"},
      {{"--scenario", departure, "--animate", "a.gif", "--to", "0:00:01", "--fps", "25"},
       "--fps takes a whole number from 1 to the panel's 20"},
      {{"--scenario", departure, "--fps", "5"}, "--from, --to and --fps go with --animate"},
      {{"--scenario", departure, "altitude=5000"}, "a scenario sets its variables in its file"},
  };
  for (const Case& c : cases) {
    const ToolRun result = run(c.arguments);
    EXPECT_EQ(result.status, 2) << c.says;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
  }
}

}  // namespace
