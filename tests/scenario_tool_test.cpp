// The render tool playing scenarios as a user runs it: pictures at a time,
// the flight variables the world worked out, animations, and refusals.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/render/png_file.h"
#include "host/simulation/systems.h"
#include "tools/render_command.h"
#include "bridge/wine_bridge.h"

#include "support.h"
#include "tool_run.h"

namespace {

using support::run;
using support::temporary;
using support::ToolRun;

// Plays scenario files through the render command inside the test process and checks its exit
// status, printed text and written files. Pictures are read back and compared by size or pixel,
// variables by name and value, and animations by frame count, delay and bytes. The later tests fly
// the same moments through the Windows build under wine, which must agree with the Linux run, and
// then go through warnings and refusals. The tests share this one scenario and a scratch folder,
// where file names are reused, so a test that depends on a fresh file removes the old one first.
const std::string departure = std::string(SCENARIO_DIRECTORY) + "/departure.toml";

// The expected figures belong to departure.toml: a change to its start time, climb or position
// changes them here too.
TEST(ScenarioTool, DrawsThePanelAtATimeAndPrintsWhatTheWorldWorkedOut) {
  const std::string png = temporary("departure.png");
  const ToolRun result = run({"--scenario", departure, "--at", "0:03:00", "-o", png, "--print-variables"});
  ASSERT_EQ(result.status, 0) << result.err;
  const host::Image picture = host::render::read_png(png);
  EXPECT_EQ(picture.width, 882);
  // One line a variable, in the registry's order: name, number, first unit.
  std::istringstream lines(result.out.substr(result.out.find('\n') + 1));
  // Reading starts after the first line break because a run with -o first prints a line about the
  // picture it wrote.
  std::map<std::string, double> values;
  for (const host::FlightVariable& variable : host::flight_variables()) {
    std::string name, unit;
    double value;
    // The fields are split at white space, so a unit name with a space in it would put every later
    // line out of step. The test stops at the first line that doesn't read for the same reason.
    ASSERT_TRUE(lines >> name >> value >> unit) << variable.name;
    EXPECT_EQ(name, variable.name);
    EXPECT_EQ(unit, variable.units.front().name);
    values[name] = value;
  }
  // Looking up a name the loop never stored gives 0 rather than an error. None of the values
  // expected here is 0, so a variable that went missing still fails.
  EXPECT_NEAR(values["altitude"], 9000, 1) << "1,500 ft and three minutes at 2,500 ft a minute";
  EXPECT_EQ(values["gmt_hours"], 7);
  EXPECT_EQ(values["gmt_minutes"], 45);
  // Counted from 1 January as day 1 in a common year: 31 + 28 + 31 + 30 + 31 = 151 days to the end
  // of May, and 21 more make 172.
  EXPECT_EQ(values["gmt_day"], 172) << "21 June";
  EXPECT_EQ(values["nav1_status"], 1);
  EXPECT_NEAR(values["dme1_distance"], 12.8, 0.1);

  // Written over the panel's picture at the same path: a width of 229 rather than 882 shows that
  // the file was replaced.
  const ToolRun one = run({"rmi_gauge", "--scenario", departure, "--at", "0:03:00", "-o", png});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(host::render::read_png(png).width, 229) << "one gauge at its own size, the panel flying behind it";
}

TEST(ScenarioTool, TakesTimesAsScenarioFilesWriteThemAndDrawsOnlyWhatIsAsked) {
  const std::string png = temporary("seconds.png");
  // A bare number is seconds, with a fraction allowed; the tool says it back in its long form with
  // two decimals, so 3.4 becomes 0:00:03.40.
  const ToolRun seconds = run({"--scenario", departure, "--at", "3.4", "-o", png});
  ASSERT_EQ(seconds.status, 0) << seconds.err;
  EXPECT_NE(seconds.out.find(" at 0:00:03.40\n"), std::string::npos) << seconds.out;

  // The variables alone: no picture unless -o names one.
  const std::filesystem::path here = std::filesystem::current_path();
  // The check is for panel.png in the current folder, so the run is moved to the scratch folder
  // and a file left by an earlier run is removed. The scenario's path has to hold from there as
  // well.
  std::filesystem::current_path(::testing::TempDir());
  std::filesystem::remove("panel.png");
  const ToolRun variables = run({"--scenario", departure, "--at", "0:00:10", "--print-variables"});
  const bool wrote = std::filesystem::exists("panel.png");
  // Put back before the first ASSERT, which would leave the test at once and keep the tests after
  // it in the wrong folder.
  std::filesystem::current_path(here);
  ASSERT_EQ(variables.status, 0) << variables.err;
  EXPECT_FALSE(wrote);
  // With no picture written there is no line about one, and the first variable opens the output.
  EXPECT_TRUE(variables.out.starts_with("latitude ")) << variables.out;
}

TEST(ScenarioTool, ShowsItsProgressRedrawnOnATerminalAndAsOneLineElsewhere) {
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "a terminal" : "a log");
    std::ostringstream out, err;
    // Called directly because support::run has no way to pass the terminal flag.
    ASSERT_EQ(tools::render_command({"--scenario", departure, "--at", "0:01:00", "--print-variables"}, out, err,
                                    terminal),
              0);
    const std::string bar = err.str();
    // The bar counts steps of the simulation: one minute at 20 a second is 60 x 20 = 1200.
    EXPECT_TRUE(bar.ends_with("100% (1200/1200)\n")) << bar;
    EXPECT_EQ(std::count(bar.begin(), bar.end(), '\n'), 1) << bar;
    // A terminal's bar goes back to the line's start for each redraw, so it holds many carriage
    // returns; 50 lies well below one for each percent. For a log the comparison must come out
    // false.
    EXPECT_EQ(std::count(bar.begin(), bar.end(), '\r') > 50, terminal) << "redrawn at whole percents: " << bar;
  }
}

// The GIF's frames laid one over the other as a viewer shows them, to the end.
host::Image last_gif_picture(const std::string& path) {
  // EXPECT is used instead of ASSERT because ASSERT can't return from a function that has a
  // result. On failure the caller gets an empty picture, which its own size check then stops at.
  int error = 0;
  GifFileType* read = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(read, nullptr);
  if (read == nullptr || DGifSlurp(read) != GIF_OK) return {};
  host::Image shown(read->SWidth, read->SHeight);
  for (int i = 0; i < read->ImageCount; ++i) {
    const SavedImage& image = read->SavedImages[i];
    const GifImageDesc& box = image.ImageDesc;
    // A frame's own palette takes precedence over the one for the whole file.
    const ColorMapObject* colours = box.ColorMap != nullptr ? box.ColorMap : read->SColorMap;
    for (int y = 0; y < box.Height; ++y) {
      for (int x = 0; x < box.Width; ++x) {
        const GifColorType c = colours->Colors[image.RasterBits[y * box.Width + x]];
        // The frame's indices run row by row in its own box, so the box's corner is added to reach
        // the place on the screen. Each pixel of the box is painted opaque: where boxes overlap
        // the later frame wins, and outside them the earlier picture stays.
        shown.at(box.Left + x, box.Top + y) = {c.Red, c.Green, c.Blue, 255};
      }
    }
  }
  DGifCloseFile(read, &error);
  return shown;
}

TEST(ScenarioTool, AnimatesAsGifAndWebpTheSameEveryRun) {
  const std::string gif = temporary("departure.gif");
  const ToolRun result = run({"altimeter_gauge", "--scenario", departure, "--animate", gif, "--from", "0:01:00", "--to",
                              "0:01:02", "--fps", "4"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Here the bar counts the animation's frames: two seconds at four a second give 8 steps, and the
  // starting moment makes 9.
  EXPECT_NE(result.err.find("100% (9/9)"), std::string::npos) << "a progress bar: " << result.err;
  int error = 0;
  GifFileType* read = DGifOpenFileName(gif.c_str(), &error);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(DGifSlurp(read), GIF_OK);
  EXPECT_EQ(read->ImageCount, 9) << "0:01:00 to 0:01:02, four a second, both ends";
  EXPECT_EQ(read->SWidth, 147);
  GraphicsControlBlock control;
  int total_delay = 0;
  // Delays are summed over the frames because each carries its own; a quarter second is 25
  // hundredths and 9 x 25 = 225, so the last frame is held as long as the others.
  for (int i = 0; i < read->ImageCount; ++i) {
    DGifSavedExtensionToGCB(read, i, &control);
    total_delay += control.DelayTime;
  }
  EXPECT_EQ(total_delay, 225) << "nine frames of a quarter second, in hundredths";
  DGifCloseFile(read, &error);
  // Each frame is the part that changed, laid where it changed: the last
  // picture a viewer shows is the last moment's, but for the palettes.
  const std::string last = temporary("last.png");
  ASSERT_EQ(run({"altimeter_gauge", "--scenario", departure, "--at", "0:01:02", "-o", last}).status, 0);
  const host::Image want = host::render::read_png(last), shown = last_gif_picture(gif);
  // The loop below indexes both pictures by the size of the first, so the sizes must match before
  // it starts.
  ASSERT_EQ(shown.pixels.size(), want.pixels.size());
  double difference = 0;
  // Alpha is left out: the sum covers red, green and blue and is divided by three times the pixel
  // count. Every channel being off by 2 would give a mean of 2 and pass.
  for (std::size_t i = 0; i < want.pixels.size(); ++i) {
    difference += std::abs(want.pixels[i].r - shown.pixels[i].r) + std::abs(want.pixels[i].g - shown.pixels[i].g) +
                  std::abs(want.pixels[i].b - shown.pixels[i].b);
  }
  EXPECT_LT(difference / double(want.pixels.size() * 3), 3) << "levels off, on average";

  std::string webps[2];
  // Both runs write to the same path, so the bytes are taken into memory before the second run
  // replaces the file.
  for (std::string& bytes : webps) {
    const std::string webp = temporary("departure.webp");
    ASSERT_EQ(run({"--scenario", departure, "--animate", webp, "--to", "0:00:01", "--fps", "5"}).status, 0);
    bytes = support::file_text(webp);
  }
  // A WebP file starts with RIFF, four bytes of size, then WEBP; the size is passed over. The ANIM
  // chunk is what marks the file as an animation.
  EXPECT_EQ(webps[0].substr(0, 4), "RIFF");
  EXPECT_EQ(webps[0].substr(8, 4), "WEBP");
  EXPECT_NE(webps[0].find("ANIM"), std::string::npos);
  EXPECT_EQ(webps[0], webps[1]);
}

TEST(ScenarioTool, AnimationsMergeRepeatedFramesAndAreWrittenAsPicturesAre) {
  // No world: the INS shows the host's stand-in position throughout.
  const std::string still = temporary("still.toml");
  // The unnamed stream closes at the end of the statement, so the text is on disk before the tool
  // reads it.
  std::ofstream(still) << "title = \"nothing moves\"\n";
  const std::string gif = temporary("still.gif"), webp = temporary("still.webp"), png = temporary("still.png");
  // A file that is overwritten in place can keep its old permissions, so all three must be created
  // anew for the modes compared below to mean anything.
  for (const std::string& file : {gif, webp, png}) std::filesystem::remove(file);
  ASSERT_EQ(run({"ins_gauge", "--scenario", still, "--animate", gif, "--to", "0:00:02", "--fps", "4"}).status, 0);
  ASSERT_EQ(run({"ins_gauge", "--scenario", still, "--animate", webp, "--to", "0:00:01"}).status, 0);
  ASSERT_EQ(run({"ins_gauge", "--scenario", still, "-o", png}).status, 0);
  int error = 0;
  GifFileType* read = DGifOpenFileName(gif.c_str(), &error);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(DGifSlurp(read), GIF_OK);
  GraphicsControlBlock control;
  DGifSavedExtensionToGCB(read, 0, &control);
  EXPECT_EQ(read->ImageCount, 1) << "nine frames, all alike";
  // The one frame left takes over the time of all nine: 9 x 25 hundredths.
  EXPECT_EQ(control.DelayTime, 225);
  DGifCloseFile(read, &error);
  const auto mode = [](const std::string& file) { return std::filesystem::status(file).permissions(); };
  // Compared with the PNG's mode rather than a fixed one, so the result doesn't depend on the
  // umask of the run.
  EXPECT_EQ(mode(gif), mode(png));
  EXPECT_EQ(mode(webp), mode(png));
}

TEST(ScenarioTool, TheWindowsBuildFliesTheSameFramesAndDrawsTheSamePictures) {
  REQUIRE_WINE_TOOL("gauge_render");
  // Looked up again because the macro above only checks that the tool is there and drops what it
  // found.
  const tools::WineTool windows = tools::find_wine_tool("gauge_render");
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
      // Removed before the first line is cut off, so that what is left can be compared as text,
      // digits and all.
      std::erase(text, '\r');
      return text.substr(text.find('\n') + 1);
    };
    EXPECT_EQ(variables(out.str()), variables(here.out));
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print every pixel of both pictures.
    EXPECT_TRUE(host::render::read_png(windows_png).pixels == host::render::read_png(linux_png).pixels);
  }

  // A .gau named beside a scenario goes to the Windows build as every .gau
  // does, and is the panel's own module there, loaded once.
  const std::string gau = (std::filesystem::path(windows.program).parent_path() / "gauges/rmi_gauge.gau").string();
  const std::string linux_png = temporary("linux_rmi.png"), windows_png = temporary("windows_rmi.png");
  ASSERT_EQ(run({"rmi_gauge", "--scenario", departure, "--at", "0:00:05", "-o", linux_png}).status, 0);
  // Goes through the ordinary command, which has to pick the Windows build itself on seeing the
  // .gau; the Linux picture above it names the same gauge without a file.
  const ToolRun bridged = run({"--scenario", departure, gau, "--at", "0:00:05", "-o", windows_png});
  ASSERT_EQ(bridged.status, 0) << bridged.err;
  EXPECT_TRUE(host::render::read_png(windows_png).pixels == host::render::read_png(linux_png).pixels);
}

TEST(ScenarioTool, WarnsOfAValueNoInstrumentShowsAndFliesIt) {
  const std::string unshown = temporary("unshown.toml");
  std::ofstream(unshown) << "[variables]\nirs_selected_unit = 5\n";
  const ToolRun result = run({"--scenario", unshown, "-o", temporary("unshown.png"), "--print-variables"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The place is line and column of the value: "irs_selected_unit = " takes 20 characters, so the
  // 5 stands in column 21.
  EXPECT_NE(result.err.find("warning: " + unshown + ":2:21: irs_selected_unit = 5 unit is beyond what the instruments "
                                                    "show (0 to 2 unit)"),
            std::string::npos)
      << result.err;
  // The leading line break ties the match to the start of a line, and the 5 shows that the value
  // was not cut down to the range.
  EXPECT_NE(result.out.find("\nirs_selected_unit 5 unit\n"), std::string::npos) << result.out;
}

TEST(ScenarioTool, RefusesWhatItCannotMakeSenseOfAndSaysWhy) {
  const std::string broken = temporary("broken.toml");
  std::ofstream(broken) << "[aircraft]\nposition = [46, 8]\nheading = 400\n";
  struct Case {
    std::vector<std::string> arguments;
    const char* says;
  };
  // Each text is only a part of the message, enough to tell which check spoke. The year's limit is
  // 366 x 24 = 8784 hours, and the twenty-digit hour count is too large for a 64-bit integer, so
  // it must be refused without wrapping round to a small time.
  const Case cases[] = {
      {{"--scenario", broken}, "broken.toml:3:11: heading must be from 0 to 360, not 400"},
      {{"--scenario", temporary("none.toml")}, "none.toml: No such file or directory"},
      {{"--scenario", departure, "--at", "3 minutes"},
       "--at takes a time as h:mm:ss or a number of seconds, not \"3 minutes\""},
      {{"--scenario", departure, "--at", "5."}, "--at takes a time as h:mm:ss or a number of seconds"},
      {{"--scenario", departure, "--at", "99999:00:00"}, "--at 99999:00:00 is beyond a year (8784:00:00)"},
      {{"--scenario", departure, "--at", "99999999999999999999:00:00"}, "is beyond a year"},
      {{"--scenario", departure, "-o", "panel.jpg"}, "-o panel.jpg: the picture is written as a PNG"},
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
    // Status 2 is common to all these refusals, so the message is what tells them apart.
    EXPECT_EQ(result.status, 2) << c.says;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
  }
}

}  // namespace
