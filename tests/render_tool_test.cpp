// The render tool as a user runs it: what it writes, and how it refuses
// what it cannot make sense of.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "host/library.h"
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

std::string temporary(const char* name) { return ::testing::TempDir() + name; }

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
      {{"ins_gauge!"}, "ins_gauge!: no gauge name after the !"},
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

TEST(RenderTool, PicksAGaugeOfAModuleByNameAndDrawsItAtItsOwnSize) {
  const std::string module = host::program_folder() + "fixtures/" + host::module_file_name("fixture_elsewhere_pair");
  struct Case {
    std::string argument;
    const char* gauge;
    int width, height;
  };
  const Case cases[] = {
      {module, "elsewhere.wide", 120, 50},
      {module + "!elsewhere.wide", "elsewhere.wide", 120, 50},
      {module + "!elsewhere.square", "elsewhere.square", 80, 80},
  };
  const std::string path = temporary("render_tool_elsewhere.png");
  for (const Case& c : cases) {
    const ToolRun result = run({c.argument, "-o", path});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(std::string(": ") + c.gauge + ", by day"), std::string::npos) << result.out;
    const host::Image picture = host::render::read_png(path);
    EXPECT_EQ(picture.width, c.width) << c.argument;
    EXPECT_EQ(picture.height, c.height) << c.argument;
  }
  std::remove(path.c_str());
  const ToolRun unknown = run({module + "!elsewhere.round", "-o", path});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("holds no gauge \"elsewhere.round\""), std::string::npos) << unknown.err;
}

}  // namespace
