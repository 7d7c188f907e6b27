// The render tool as a user runs it: what it writes, and how it refuses
// what it cannot make sense of.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "host/render/png_file.h"
#include "host/simulation/systems.h"
#include "tools/panel_modules.h"
#include "tools/render_command.h"

namespace {

struct ToolRun {
  int status;
  std::string out, err;
};

ToolRun run(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = tools::render_command(arguments, out, err);
  return {status, out.str(), err.str()};
}

std::string temporary(const std::string& name) { return ::testing::TempDir() + name; }

TEST(RenderTool, RefusesWhatItCannotMakeSenseOfAndSaysWhy) {
  struct Case {
    std::vector<std::string> arguments;
    const char* says;
  };
  const Case cases[] = {
      {{"no_such_gauge"}, "unknown gauge \"no_such_gauge\""},
      {{"/nowhere/gauge.so"}, "no gauge module file /nowhere/gauge.so"},
      {{"airspeed=120kt"}, "unknown flight variable \"airspeed\""},
      {{"latitude=north"}, "\"north\" is not a number"},
      {{"latitude="}, "is not a number"},
      {{"latitude=51.5ft"}, "unknown unit \"ft\" (latitude takes deg)"},
      {{"--frames", "0"}, "--frames takes a whole number"},
      {{"--frames", "2x"}, "--frames takes a whole number"},
      {{"--frames"}, "--frames needs a value"},
      {{"--colour"}, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    const ToolRun result = run(c.arguments);
    EXPECT_EQ(result.status, 2) << c.says;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
  }
  const ToolRun unwritable = run({"ins_gauge", "-o", "/nonexistent-folder/ins.png"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("cannot write /nonexistent-folder/ins.png"), std::string::npos) << unwritable.err;
}

TEST(RenderTool, ListsEveryFlightVariableWithItsUnits) {
  const ToolRun result = run({"--list"});
  EXPECT_EQ(result.status, 0);
  for (const host::FlightVariable& variable : host::flight_variables()) {
    std::string units;
    for (const host::FlightUnit& unit : variable.units) units += (units.empty() ? "" : ", ") + unit.name;
    EXPECT_NE(result.out.find(variable.name + " [" + units + "]"), std::string::npos) << result.out;
  }
  for (const std::string& module : tools::panel_modules()) EXPECT_NE(result.out.find(module), std::string::npos);
}

TEST(RenderTool, WritesOneGaugeAtItsOwnSizeAndThePanelSideBySide) {
  const std::string one = temporary("render_tool_ins.png");
  const ToolRun single = run({"ins_gauge", "latitude=51.5deg", "longitude=-0.46 DEG", "--night", "--frames", "3", "-o", one});
  ASSERT_EQ(single.status, 0) << single.err;
  EXPECT_NE(single.out.find("velnor_ins, at night, after 3 frames"), std::string::npos) << single.out;
  const host::Image ins = host::render::read_png(one);
  EXPECT_EQ(ins.width, 300);
  EXPECT_EQ(ins.height, 239);

  const std::string panel = temporary("render_tool_panel.png");
  const ToolRun whole = run({"-o", panel});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const host::Image picture = host::render::read_png(panel);
  EXPECT_GE(picture.width, 300 + 24) << "the panel holds at least the INS, with a margin";
  EXPECT_GE(picture.height, 239 + 24);
  std::remove(one.c_str());
  std::remove(panel.c_str());
}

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
  ASSERT_EQ(run({"ins_gauge", "latitude=51.5", "-o", own}).status, 0);
  const host::Image ins = host::render::read_png(own);

  struct Case {
    const char* box;
    int x, y, width, height;
  };
  const Case cases[] = {{"x = 5\ny = 7\n", 5, 7, 300, 239}, {"x = 20\ny = 30\nwidth = 150\nheight = 120\n", 20, 30, 150, 120}};
  for (const Case& c : cases) {
    const std::string file = panel_file("panel.toml", std::string(panel_size) + "[[gauge]]\nmodule = \"ins_gauge\"\n" + c.box);
    const std::string out = temporary("render_tool_file.png");
    const ToolRun result = run({"--panel", file, "latitude=51.5", "-o", out});
    ASSERT_EQ(result.status, 0) << result.err;
    const host::Image picture = host::render::read_png(out);
    ASSERT_EQ(picture.width, 400);
    ASSERT_EQ(picture.height, 300);
    const host::Rgba grey = picture.at(0, 0);
    EXPECT_EQ(picture.at(c.x - 1, c.y - 1), grey);
    EXPECT_EQ(picture.at(c.x + c.width, c.y + c.height), grey);
    // At its own size the gauge's picture lies on the panel as it is; scaled,
    // each quarter of it keeps its colour on the whole.
    const auto mean = [](const host::Image& image, int left, int top, int width, int height) {
      double sum = 0;
      for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) sum += image.at(x, y).r + image.at(x, y).g + image.at(x, y).b;
      }
      return sum / (3.0 * width * height);
    };
    for (int quarter = 0; quarter < 4; ++quarter) {
      const int qx = quarter % 2, qy = quarter / 2;
      const double want = mean(ins, qx * ins.width / 2, qy * ins.height / 2, ins.width / 2, ins.height / 2);
      const double have = mean(picture, c.x + qx * c.width / 2, c.y + qy * c.height / 2, c.width / 2, c.height / 2);
      EXPECT_NEAR(have, want, c.width == ins.width ? 0 : 3) << c.box << " quarter " << quarter;
    }
    std::remove(out.c_str());
  }
  std::remove(own.c_str());
}

TEST(RenderTool, RefusesAMalformedPanelFileWithItsLineAndColumn) {
  struct Case {
    std::string text;
    const char* says;
  };
  const std::string gauge = "[[gauge]]\nmodule = \"ins_gauge\"\n";
  const Case cases[] = {
      {"[panel\n", ":1:7: Error while parsing table header"},
      {"[panel]\nwidth = 100\n", ":1:1: \"height\" is missing"},
      {"[panel]\nwidth = -3\nheight = 5\n", ":2:9: \"width\" must be a whole number of pixels"},
      {"[panel]\nwidth = 1.5\nheight = 5\n", ":2:9: \"width\" must be a whole number of pixels"},
      {"[panel]\nwidth = 100\nheight = 50\ncolour = \"grey\"\n", ":4:1: unknown key \"colour\" in [panel]"},
      {panel_size, ":1:1: the panel lists no [[gauge]]"},
      {std::string(panel_size) + gauge + "x = 0\n", ":4:1: \"y\" is missing"},
      {std::string(panel_size) + gauge + "x = 0\ny = 0\nwidth = 100\n", ":4:1: a gauge's \"width\" and \"height\" go together"},
      {std::string(panel_size) + gauge + "x = 0\ny = 0\nwidth = 500\nheight = 10\n", ":4:1: the gauge at (0, 0) of 500 x 10 pixels lies outside"},
      // Its own size is known once it is loaded.
      {std::string(panel_size) + gauge + "x = 200\ny = 0\n", ":4:1: the gauge at (200, 0) of 300 x 239 pixels lies outside"},
      {std::string(panel_size) + "[[gauge]]\nmodule = \"no_gauge\"\nx = 0\ny = 0\n", ":4:1: unknown gauge \"no_gauge\""},
      {std::string(panel_size) + "[[gauge]]\nmodule = 7\nx = 0\ny = 0\n", ":5:10: \"module\" must be a non-empty string"},
  };
  for (const Case& c : cases) {
    const std::string file = panel_file("bad_panel.toml", c.text);
    const ToolRun result = run({"--panel", file, "-o", temporary("never.png")});
    EXPECT_EQ(result.status, 2) << c.text;
    EXPECT_NE(result.err.find(file + c.says), std::string::npos) << result.err;
  }
  EXPECT_EQ(run({"--panel", temporary("no_such_panel.toml")}).status, 2);
  EXPECT_EQ(run({"--panel", panel_file("p.toml", panel_size), "ins_gauge"}).status, 2);
}

}  // namespace
