// The render tool as a user runs it: what it writes, and how it refuses
// what it cannot make sense of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "host/library.h"
#include "host/render/png_file.h"
#include "host/simulation/systems.h"
#include "panel_plan/panel_modules.h"
#include "tools/render_command.h"

#include "tool_run.h"

namespace {

using support::run;
using support::temporary;
using support::ToolRun;

// Arguments the tool refuses as a usage error, and what it says of each.
struct Refusal {
  // Passed to the tool as they stand, one string per argument, so a value with a space in it such
  // as "-infinity nm" stays one argument.
  std::vector<std::string> arguments;
  // A fragment that must occur somewhere in the error output, not the whole message. A case can
  // therefore leave out the part that varies or is tested elsewhere.
  const char* says;
};

// Each is refused with status 2, saying what was wrong and where the usage is.
void expect_refused(std::span<const Refusal> refusals) {
  for (const Refusal& refusal : refusals) {
    // A wrong status does not end the loop, so one run of the test reports on all the refusals in
    // the list.
    const ToolRun result = run(refusal.arguments);
    EXPECT_EQ(result.status, 2) << refusal.says;
    EXPECT_NE(result.err.find(refusal.says), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--help for the usage"), std::string::npos) << result.err;
  }
}

TEST(RenderTool, RefusesWhatItCannotMakeSenseOfAndSaysWhy) {
  // The cases cover a bad gauge, a bad setting, a bad option value and an option without the one
  // it depends on. "latitude=" has an empty value, so its fragment starts after the place where
  // the value would be quoted.
  const Refusal refusals[] = {
      {{"no_such_gauge"}, "unknown gauge \"no_such_gauge\""},
      {{"/nowhere/gauge.so"}, "no gauge module file /nowhere/gauge.so"},
      {{"airspeed=120kt"}, "unknown flight variable \"airspeed\""},
      {{"latitude=north"}, "\"north\" is not a number"},
      {{"latitude="}, "is not a number"},
      {{"latitude=51.5ft"}, "unknown unit \"ft\" (latitude takes deg)"},
      {{"--frames", "0"}, "--frames takes a whole number"},
      {{"--frames", "2x"}, "--frames takes a whole number"},
      {{"--frames"}, "--frames: 1 required N missing"},
      {{"--colour"}, "unknown option --colour"},
      {{"ins_gauge!"}, "ins_gauge!: no gauge name after the !"},
      {{"ins_gauge", "-o", "ins.jpg"}, "-o ins.jpg: the picture is written as a PNG, so its name ends in .png"},
      {{"--at", "0:01:00"}, "--at goes with --scenario FILE"},
      {{"--print-variables"}, "--print-variables goes with --scenario FILE"},
      {{"--verbose"}, "--verbose goes with --version"},
  };
  expect_refused(refusals);
  // Nothing is wrong with these arguments: the name ends in .png and the gauge exists. The failure
  // comes from writing the file, so the status is 1 and not the 2 of a usage error.
  const ToolRun unwritable = run({"ins_gauge", "-o", "/nonexistent-folder/ins.png"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("cannot write /nonexistent-folder/ins.png"), std::string::npos) << unwritable.err;
}

TEST(RenderTool, SaysItsVersionAndWhatItHoldsWithTheirLicences) {
  // Both runs are made before any check, as the loop below compares each component with the two
  // outputs side by side.
  const ToolRun brief = run({"--version"}), verbose = run({"--version", "--verbose"});
  ASSERT_EQ(brief.status, 0);
  ASSERT_EQ(verbose.status, 0);
  EXPECT_TRUE(brief.out.starts_with("gauge_render ")) << brief.out;
  std::string names;
  for (const tools::Component& component : tools::render_components()) {
    // The separator keeps a name sought further down from matching across the end of one component
    // and the start of the next.
    names += component.name + ";";
    EXPECT_NE(brief.out.find(component.name + " " + component.version + ", " + component.licence), std::string::npos)
        << brief.out;
    // Checked on its own because the search above would also succeed if the list and the output
    // both had nothing between the name and the comma.
    EXPECT_FALSE(component.version.empty()) << component.name;
    EXPECT_NE(verbose.out.find(component.notice), std::string::npos) << component.name;
  }
  // The Windows build has the MinGW-w64 runtime inside, and no animations.
#if defined(_WIN32)
  const char* const platform[] = {"MinGW-w64"};
#else
  const char* const platform[] = {"libwebp", "giflib", "libimagequant"};
#endif
  // The loop above takes its expectations from the component list itself, so a component dropped
  // from that list would go unnoticed there. These names are spelled out to pin the list.
  for (const char* held : {"FreeType", "libpng", "zlib", "toml++", "GeographicLib", "DSEG7", "Liberation"}) {
    EXPECT_NE(names.find(held), std::string::npos) << held << " in " << names;
  }
  for (const char* held : platform) EXPECT_NE(names.find(held), std::string::npos) << held << " in " << names;
  // The faces' licences ask for their notices to go with every copy.
  EXPECT_NE(verbose.out.find("Reserved Font Name \"DSEG\""), std::string::npos);
  EXPECT_NE(verbose.out.find("with Reserved Font Name Liberation"), std::string::npos);
  EXPECT_NE(verbose.out.find("The FreeType Project LICENSE"), std::string::npos);
}

TEST(RenderTool, ListsEveryFlightVariableWithItsUnits) {
  const ToolRun result = run({"--list"});
  EXPECT_EQ(result.status, 0);
  for (const host::FlightVariable& variable : host::flight_variables()) {
    std::string units;
    // Builds the units as the listing shows them, with a comma between two but none before the
    // first: mb and inHg give "mb, inHg".
    for (const host::FlightUnit& unit : variable.units) units += (units.empty() ? "" : ", ") + unit.name;
    EXPECT_NE(result.out.find(variable.name + " [" + units + "]"), std::string::npos) << result.out;
  }
  for (const std::string& module : tools::panel_modules()) EXPECT_NE(result.out.find(module), std::string::npos);
}

TEST(RenderTool, WritesOneGaugeAtItsOwnSize) {
  const std::string one = temporary("render_tool_ins.png");
  // The two settings also cover the ways to write a unit: directly after the number, and after a
  // space in capitals.
  const ToolRun single =
      run({"ins_gauge", "latitude=51.5deg", "longitude=-0.46 DEG", "--night", "--frames", "3", "-o", one});
  ASSERT_EQ(single.status, 0) << single.err;
  EXPECT_NE(single.out.find("velnor_ins, at night, after 3 frames"), std::string::npos) << single.out;
  // Reading the file back proves that it is a whole PNG. The size is that of the gauge alone, with
  // no panel margin around it.
  const host::Image ins = host::render::read_png(one);
  EXPECT_EQ(ins.width, 300);
  EXPECT_EQ(ins.height, 239);
  std::remove(one.c_str());
}

// The gauge names the tool's report lists after the picture's size.
std::string named_gauges(const std::string& report) {
  // Takes what lies between "): " and the next comma, so "...): velnor_ins, at night, after 3
  // frames" gives "velnor_ins". The report must contain both marks, and a gauge name must not
  // contain a comma. For a panel the names come back as one string with spaces between them.
  const std::size_t from = report.find("): ") + 3, to = report.find(',', from);
  return report.substr(from, to - from);
}

struct Drawn {
  // The gauge's name as the tool reports it, which can differ from the module's: ins_gauge reports
  // velnor_ins.
  std::string name;
  host::Image picture;
};

// Drawn alone, with the tool's defaults, as the panel draws it among the others.
Drawn draw_alone(const std::string& module) {
  // Named after the module, so that a failure message with the path in it tells which gauge was
  // being drawn.
  const std::string file = temporary(("render_tool_" + module + ".png").c_str());
  const ToolRun single = run({module, "-o", file});
  // EXPECT and not ASSERT, because a failed ASSERT returns without a value and so cannot be used
  // in a function that returns one.
  EXPECT_EQ(single.status, 0) << single.err;
  Drawn drawn = {named_gauges(single.out), host::render::read_png(file)};
  std::remove(file.c_str());
  return drawn;
}

// The expected layout is worked out from the gauges' separate pictures, so the test needs no
// change when a gauge is added or its size changes.
TEST(RenderTool, ThePanelHoldsEveryGaugeSideBySideEachAsItIsDrawnAlone) {
  const std::vector<std::string>& modules = tools::panel_modules();
  // Both the panel and the expectations below follow the module list, so a list that lost a gauge
  // would still agree with itself. These four must be in it whatever else is.
  for (const char* module : {"rmi_gauge", "altimeter_gauge", "clock_gauge", "ins_gauge"}) {
    EXPECT_NE(std::find(modules.begin(), modules.end(), module), modules.end()) << module;
  }
  std::vector<Drawn> gauges;
  for (const std::string& module : modules) gauges.push_back(draw_alone(module));

  const std::string file = temporary("render_tool_panel.png");
  // With no gauge named, the tool draws the whole panel.
  const ToolRun whole = run({"-o", file});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const host::Image panel = host::render::read_png(file);
  std::remove(file.c_str());

  // Left to right in the order of the modules, each centred on the tallest, a
  // margin of 12 around and between them.
  constexpr int margin = 12;
  std::string names;
  // The width starts with the left margin, and each gauge adds its own width and the margin to its
  // right. Gauges 300 and 100 wide make 12 + 312 + 112 = 436.
  int width = margin, tallest = 0;
  for (const Drawn& gauge : gauges) {
    names += (names.empty() ? "" : " ") + gauge.name;
    width += gauge.picture.width + margin;
    tallest = std::max(tallest, gauge.picture.height);
  }
  EXPECT_EQ(named_gauges(whole.out), names);
  // The sizes are asserted, not just expected, because the pixel loops below index the panel by
  // positions that follow from them.
  ASSERT_EQ(panel.width, width);
  ASSERT_EQ(panel.height, tallest + 2 * margin);

  // Where a gauge is opaque, the panel shows exactly its pixel.
  int left = margin;
  for (const Drawn& gauge : gauges) {
    const host::Image& alone = gauge.picture;
    // Integer division puts an odd spare pixel below the gauge. With a tallest gauge of 300, one
    // of 239 has 61 to spare and starts at 12 + 30 = 42.
    const int top = margin + (tallest - alone.height) / 2;
    int opaque = 0, different = 0;
    for (int y = 0; y < alone.height; ++y) {
      for (int x = 0; x < alone.width; ++x) {
        // Elsewhere the gauge lets the panel behind it through, so the two pictures may rightly
        // differ there.
        if (alone.at(x, y).a != 255) continue;
        ++opaque;
        // Counted and checked once after the loops, so that a misplaced gauge gives one failure
        // with its position instead of one for each pixel.
        if (!(panel.at(left + x, top + y) == alone.at(x, y))) ++different;
      }
    }
    // Guards the comparison itself: a gauge that came out mostly transparent would have few pixels
    // to compare and could pass with nothing shown.
    EXPECT_GT(opaque, alone.width * alone.height / 2) << gauge.name << " is mostly opaque";
    EXPECT_EQ(different, 0) << gauge.name << " at (" << left << ", " << top << ")";
    // Must use the same step as the width above, or the gauges after this one are compared at the
    // wrong place.
    left += alone.width + margin;
  }
}

TEST(RenderTool, DrawsValuesNoInstrumentShowsButWarnsOfEach) {
  const std::string path = temporary("render_tool_warned.png");
  // Each value can be held by its variable but lies outside what an instrument can show. Values
  // that cannot be held at all are refused instead, in the next test.
  const char* unshown[] = {"latitude=123.456", "longitude=999", "irs_selected_unit=5", "gmt_hours=25",
                           "altitude=-1e300",  "et_hours=-1"};
  for (const char* setting : unshown) {
    // No gauge is named, so the setting goes to the whole panel. Status 0 shows that a warning
    // does not stop the picture.
    const ToolRun result = run({"-o", path, setting});
    EXPECT_EQ(result.status, 0) << setting << ": " << result.err;
    // The part before the equals sign: "latitude=123.456" gives "latitude", and the search is for
    // "warning: latitude=".
    const std::string name = std::string(setting).substr(0, std::string(setting).find('='));
    EXPECT_NE(result.err.find("warning: " + name + "="), std::string::npos) << setting << ": " << result.err;
  }
  // A setting without its unit is read in the first; where the number fits
  // another unit, the warning names it.
  const struct {
    const char* setting;
    const char* says;
  } meant[] = {
      {"baro_setting=29.92", "baro_setting=29.92 mb is outside the instruments' range (850 to 1100 mb): did you mean "
                             "29.92inHg?"},
      {"baro_setting=1013inHg", "baro_setting=1013 inHg is outside the instruments' range (850 to 1100 mb): did you "
                                "mean 1013mb?"},
      {"latitude=123", "latitude=123 deg is outside the instruments' range (-90 to 90 deg) (drawn as given)"},
  };
  for (const auto& c : meant) {
    const ToolRun result = run({"-o", path, c.setting});
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
  }
  // The empty error output also covers baro_setting twice over: 29.92 inHg, judged after
  // conversion to about 1013 mb, and 850 without a unit, the lower end of the range.
  const ToolRun shown = run({"-o", path, "latitude=-90", "longitude=180", "irs_selected_unit=2", "gmt_hours=23",
                             "baro_setting=29.92inHg", "baro_setting=850"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.err, "") << "every value at the end of its range shows";
  std::remove(path.c_str());
}

TEST(RenderTool, RefusesNonFiniteValuesFractionsOfWholeNumbersValuesBeyondADoubleAndEndlessRuns) {
  // The bounds differ by variable. 1e12 is too big for a 32-bit integer. 1e39 fits a double but is
  // past the largest float, about 3.4e38. 1e999 is past the largest double, about 1.8e308. 1e307
  // is itself a valid double, but from inHg to mb it grows about 34 times, to some 3.4e308, and so
  // overflows in the conversion.
  const Refusal refusals[] = {
      {{"nav1_status=1.7"}, "nav1_status takes a whole number"},
      {{"gmt_hours=1.5"}, "gmt_hours=1.5: gmt_hours takes a whole number"},
      {{"irs_selected_unit=nan"}, "\"nan\" is not a finite number"},
      {{"altitude=NAN"}, "\"NAN\" is not a finite number"},
      {{"heading=inf"}, "\"inf\" is not a finite number"},
      {{"dme1_distance=-infinity nm"}, "is not a finite number"},
      {{"irs_selected_unit=1e12"}, "irs_selected_unit takes a whole number from -2147483648 to 2147483647"},
      {{"nav1_status=-1"}, "nav1_status takes a whole number from 0 to 4294967295"},
      {{"chr_hours=1e39"}, "chr_hours takes a number from"},
      {{"altitude=1e999"}, "\"1e999\" is beyond the range of a number"},
      {{"altitude=-1e999ft"}, "is beyond the range of a number"},
      {{"baro_setting=1e307inHg"}, "is beyond the range of a number"},
      {{"--frames", "100001"}, "--frames takes a whole number of frames from 1 to 100000"},
      {{"-o", ""}, "-o needs a file name"},
  };
  expect_refused(refusals);
  EXPECT_NE(run({"--help"}).out.find("100000"), std::string::npos) << "the bound is in the usage";
}

TEST(RenderTool, DrawsASettledPictureByDefault) {
  // The cases a first frame gets wrong: the RMI's pointer turning to its
  // bearing, and the clock's RESET image and missing colon.
  const std::vector<std::string> requests[] = {
      {"rmi_gauge", "heading=100", "nav1_status=1", "vor1_radial=200", "dme1_distance=7.5"},
      {"clock_gauge", "gmt_hours=23", "gmt_minutes=59"},
  };
  const std::string settled = temporary("render_tool_settled.png"), fifty = temporary("render_tool_fifty.png"),
                    first = temporary("render_tool_first.png");
  for (const auto& request : requests) {
    // Puts the frame options between the request and the output path. An empty list leaves the
    // number of frames to the tool's default.
    const auto draw = [&request](const std::string& path, std::vector<std::string> frames) {
      std::vector<std::string> arguments = request;
      arguments.insert(arguments.end(), frames.begin(), frames.end());
      arguments.insert(arguments.end(), {"-o", path});
      const ToolRun result = run(arguments);
      // The lambda returns an image, so ASSERT cannot be used here either.
      EXPECT_EQ(result.status, 0) << result.err;
      return host::render::read_png(path);
    };
    const host::Image picture = draw(settled, {});
    // Exact equality, not a tolerance: a pointer still moving at the end of the default run would
    // leave different pixels after fifty frames.
    EXPECT_EQ(picture.pixels, draw(fifty, {"--frames", "50"}).pixels) << request[0];
    // Shows that the request does need time to settle. A gauge that was right from its first frame
    // would pass the check above without testing anything.
    EXPECT_NE(picture.pixels, draw(first, {"--frames", "1"}).pixels) << request[0] << ": one frame is not settled";
  }
  EXPECT_NE(run({"--help"}).out.find("--day"), std::string::npos);
  for (const std::string& path : {settled, fifty, first}) std::remove(path.c_str());
}

// Options as the command-line library takes them: the last of --day and
// --night counts, and an option's value may follow an "=".
TEST(RenderTool, TakesTheLastLightingAskedAndValuesAfterAnEqualsSign) {
  const std::string path = temporary("render_tool_lighting.png");
  // The fragments start with a comma to match the lighting as its own item in the report. The last
  // one also covers the singular "1 frame".
  const struct {
    std::vector<std::string> arguments;
    const char* says;
  } cases[] = {
      {{"--night", "--day"}, ", by day"},
      {{"--day", "--night"}, ", at night"},
      {{"--night", "--frames=1"}, ", at night, after 1 frame"},
  };
  for (const auto& c : cases) {
    // The output path is joined to its option here, where the other tests give -o and the path as
    // two arguments.
    std::vector<std::string> arguments = {"ins_gauge", "--output=" + path};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ToolRun result = run(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(c.says), std::string::npos) << result.out;
  }
  std::remove(path.c_str());
}

TEST(RenderTool, PicksAGaugeOfAModuleByNameAndDrawsItAtItsOwnSize) {
  // A module outside the panel's own list, given by the path of its file. It holds at least two
  // gauges of different sizes, so the size of the picture shows which was drawn.
  const std::string module = host::program_folder() + "fixtures/" + host::module_file_name("fixture_elsewhere_pair");
  struct Case {
    std::string argument;
    const char* gauge;
    int width, height;
  };
  // Without a name after the path the tool draws elsewhere.wide, the same gauge as when it is
  // asked for by name.
  const Case cases[] = {
      {module, "elsewhere.wide", 120, 50},
      {module + "!elsewhere.wide", "elsewhere.wide", 120, 50},
      {module + "!elsewhere.square", "elsewhere.square", 80, 80},
  };
  const std::string path = temporary("render_tool_elsewhere.png");
  for (const Case& c : cases) {
    const ToolRun result = run({c.argument, "-o", path});
    ASSERT_EQ(result.status, 0) << result.err;
    // The marks on both sides pin the whole name, so a longer name that merely contains this one
    // does not match.
    EXPECT_NE(result.out.find(std::string(": ") + c.gauge + ", by day"), std::string::npos) << result.out;
    const host::Image picture = host::render::read_png(path);
    EXPECT_EQ(picture.width, c.width) << c.argument;
    EXPECT_EQ(picture.height, c.height) << c.argument;
  }
  std::remove(path.c_str());
  // The argument is well formed, and whether the gauge exists depends on what the module holds, so
  // the status is 1. An empty name after the ! is a usage error with status 2.
  const ToolRun unknown = run({module + "!elsewhere.round", "-o", path});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("holds no gauge \"elsewhere.round\""), std::string::npos) << unknown.err;
}

// Writes the text to a temporary file and returns its path for --panel. An earlier file of the
// same name is replaced, so the cases of a loop can share one name.
std::string panel_file(const std::string& name, const std::string& text) {
  const std::string path = temporary(name);
  std::FILE* file = std::fopen(path.c_str(), "w");
  std::fputs(text.c_str(), file);
  std::fclose(file);
  return path;
}

const char* const panel_size = "[panel]\nwidth = 400\nheight = 300\n";

TEST(RenderTool, DrawsThePanelAPanelFileLaysOutWithGaugesScaledToTheirBoxes) {
  const std::string own = temporary("render_tool_own.png");
  // The reference for both cases, drawn at the same latitude as the panels below so that the
  // readouts agree.
  ASSERT_EQ(run({"ins_gauge", "latitude=51.5", "-o", own}).status, 0);
  const host::Image ins = host::render::read_png(own);

  struct Case {
    const char* box;
    int x, y, width, height;
  };
  // The first box gives no size, so the gauge keeps its own 300 × 239. The second shrinks it to
  // half, with 239 / 2 rounded up to 120.
  const Case cases[] = {{"x = 5\ny = 7\n", 5, 7, 300, 239},
                        {"x = 20\ny = 30\nwidth = 150\nheight = 120\n", 20, 30, 150, 120}};
  for (const Case& c : cases) {
    // The accented letters are in a comment, where the panel file may have them. In a key they are
    // refused, as the next test shows.
    const std::string file = panel_file("panel.toml", "# Le tableau de bord, côté gauche\n" + std::string(panel_size) +
                                                          "[[gauge]]\nmodule = \"ins_gauge\"\n" + c.box);
    const std::string out = temporary("render_tool_file.png");
    const ToolRun result = run({"--panel", file, "latitude=51.5", "-o", out});
    ASSERT_EQ(result.status, 0) << result.err;
    const host::Image picture = host::render::read_png(out);
    ASSERT_EQ(picture.width, 400);
    ASSERT_EQ(picture.height, 300);
    // The top left pixel lies outside both boxes, so it gives the panel's background without the
    // test having to fix its colour.
    const host::Rgba grey = picture.at(0, 0);
    // The pixels diagonally just outside two opposite corners must still be background. For the
    // first box these are (4, 6) and (305, 246), so a gauge drawn too large or shifted outwards
    // along the diagonal shows up.
    EXPECT_EQ(picture.at(c.x - 1, c.y - 1), grey);
    EXPECT_EQ(picture.at(c.x + c.width, c.y + c.height), grey);
    // At its own size the gauge's picture lies on the panel as it is; scaled,
    // each quarter of it keeps its colour on the whole.
    const auto mean = [](const host::Image& image, int left, int top, int width, int height) {
      // The sum runs over three channels of each pixel, hence the 3 in the divisor. The result is
      // a mean level from 0 to 255.
      double sum = 0;
      for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) sum += image.at(x, y).r + image.at(x, y).g + image.at(x, y).b;
      }
      return sum / (3.0 * width * height);
    };
    for (int quarter = 0; quarter < 4; ++quarter) {
      // Quarters 0 to 3 are top left, top right, bottom left and bottom right: quarter 2 gives qx
      // = 0 and qy = 1.
      const int qx = quarter % 2, qy = quarter / 2;
      // Halves are rounded down, so at a height of 239 the lower quarters start at row 119 and are
      // 119 high, leaving out the last row. At its own size the gauge is measured in the same way
      // in both pictures.
      const double want = mean(ins, qx * ins.width / 2, qy * ins.height / 2, ins.width / 2, ins.height / 2);
      const double have = mean(picture, c.x + qx * c.width / 2, c.y + qy * c.height / 2, c.width / 2, c.height / 2);
      // At its own size the same pixels are summed in the same order, so the means must be equal.
      // Scaling mixes neighbouring pixels and rounds, for which three levels are allowed.
      EXPECT_NEAR(have, want, c.width == ins.width ? 0 : 3) << c.box << " quarter " << quarter;
    }
    std::remove(out.c_str());
  }
  std::remove(own.c_str());
}

TEST(RenderTool, RefusesAMalformedPanelFileWithItsLineAndColumn) {
  struct Case {
    // The whole file, given in full because the expected line numbers count from its first line.
    std::string text;
    // What must directly follow the file's path: line, column and message.
    std::string says;
  };
  const std::string gauge = "[[gauge]]\nmodule = \"ins_gauge\"\n";
  // A wrong value is reported where the value starts: in "width = -3" that is column 9. Something
  // missing, or a gauge that does not fit or load, is reported at the header of its table. 16384
  // is the largest size taken: with a width of 16384 and a height of 16385 it is the height that
  // is refused.
  const Case cases[] = {
      {"[panel\n", ":1:7: Error while parsing table header"},
      {"[panel]\nwidth = 100\n", ":1:1: \"height\" is missing"},
      {"[panel]\nwidth = -3\nheight = 5\n", ":2:9: \"width\" must be a whole number of pixels"},
      {"[panel]\nwidth = 1.5\nheight = 5\n", ":2:9: \"width\" must be a whole number of pixels"},
      {"[panel]\nwidth = nan\nheight = 5\n", ":2:9: \"width\" must be a whole number of pixels"},
      {"[panel]\nwidth = 100000\nheight = 100000\n",
       ":2:9: \"width\" must be a whole number of pixels from 1 to 16384"},
      {"[panel]\nwidth = 16384\nheight = 16385\n", ":3:10: \"height\" must be a whole number of pixels from 1 to 16384"},
      {"[panel]\nwidth = 100\nhéight = 5\n", ":3:2: a character beyond ASCII outside a string or comment"},
      {"[panel]\nwidth = 100\nheight = 50\ncolour = \"grey\"\n", ":4:1: unknown key \"colour\" in [panel]"},
      {panel_size, ":1:1: the panel lists no [[gauge]]"},
      {std::string(panel_size) + gauge + "x = 0\n", ":4:1: \"y\" is missing"},
      {std::string(panel_size) + gauge + "x = 0\ny = 0\nwidth = 100\n",
       ":4:1: a gauge's \"width\" and \"height\" go together"},
      {std::string(panel_size) + gauge + "x = 0\ny = 0\nwidth = 500\nheight = 10\n",
       ":4:1: the gauge at (0, 0) of 500 x 10 pixels lies outside"},
      // Its own size is known once it is loaded.
      {std::string(panel_size) + gauge + "x = 200\ny = 0\n",
       ":4:1: the gauge at (200, 0) of 300 x 239 pixels lies outside"},
      {std::string(panel_size) + "[[gauge]]\nmodule = \"no_gauge\"\nx = 0\ny = 0\n",
       ":4:1: unknown gauge \"no_gauge\""},
      {std::string(panel_size) + "[[gauge]]\nmodule = 7\nx = 0\ny = 0\n",
       ":5:10: \"module\" must be a non-empty string"},
      // What the host refuses when it loads the gauge, at its table too.
      {std::string(panel_size) + gauge + "name = \"TRClock\"\nx = 0\ny = 0\n",
       ":4:1: " + tools::module_path("ins_gauge") + " holds no gauge \"TRClock\""},
      {std::string(panel_size) + gauge + "x = 0\ny = 0\n" + gauge + "x = 0\ny = 0\n",
       ":8:1: " + tools::module_path("ins_gauge") + " is loaded on the panel already"},
  };
  for (const Case& c : cases) {
    const std::string file = panel_file("bad_panel.toml", c.text);
    const ToolRun result = run({"--panel", file, "-o", temporary("never.png")});
    // Also 2 for what comes to light only when the gauge is loaded, such as a name the module does
    // not hold. The same mistake in a command-line argument gives 1.
    EXPECT_EQ(result.status, 2) << c.text;
    // The path and the position are sought as one string, so the message must have the form
    // file:line:column.
    EXPECT_NE(result.err.find(file + c.says), std::string::npos) << result.err;
  }
  // A file that cannot be opened has no line to point at, so the message gives the path and the
  // system's reason instead.
  const ToolRun missing = run({"--panel", temporary("no_such_panel.toml")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot read the panel file " + temporary("no_such_panel.toml") + ": No such file"),
            std::string::npos)
      << missing.err;
  EXPECT_EQ(run({"--panel", panel_file("p.toml", panel_size), "ins_gauge"}).status, 2);
}

}  // namespace
