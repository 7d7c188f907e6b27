// The render tool as a user runs it: what it writes, and how it refuses
// what it cannot make sense of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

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

TEST(RenderTool, WritesOneGaugeAtItsOwnSize) {
  const std::string one = temporary("render_tool_ins.png");
  const ToolRun single = run({"ins_gauge", "latitude=51.5deg", "longitude=-0.46 DEG", "--night", "--frames", "3", "-o", one});
  ASSERT_EQ(single.status, 0) << single.err;
  EXPECT_NE(single.out.find("velnor_ins, at night, after 3 frames"), std::string::npos) << single.out;
  const host::Image ins = host::render::read_png(one);
  EXPECT_EQ(ins.width, 300);
  EXPECT_EQ(ins.height, 239);
  std::remove(one.c_str());
}

// The gauge names the tool's report lists after the picture's size.
std::string named_gauges(const std::string& report) {
  const std::size_t from = report.find("): ") + 3, to = report.find(',', from);
  return report.substr(from, to - from);
}

struct Drawn {
  std::string name;
  host::Image picture;
};

// Drawn alone, with the tool's defaults, as the panel draws it among the others.
Drawn draw_alone(const std::string& module) {
  const std::string file = temporary(("render_tool_" + module + ".png").c_str());
  const ToolRun single = run({module, "-o", file});
  EXPECT_EQ(single.status, 0) << single.err;
  Drawn drawn = {named_gauges(single.out), host::render::read_png(file)};
  std::remove(file.c_str());
  return drawn;
}

TEST(RenderTool, ThePanelHoldsEveryGaugeSideBySideEachAsItIsDrawnAlone) {
  const std::vector<std::string>& modules = tools::panel_modules();
  for (const char* module : {"rmi_gauge", "altimeter_gauge", "clock_gauge", "ins_gauge"}) {
    EXPECT_NE(std::find(modules.begin(), modules.end(), module), modules.end()) << module;
  }
  std::vector<Drawn> gauges;
  for (const std::string& module : modules) gauges.push_back(draw_alone(module));

  const std::string file = temporary("render_tool_panel.png");
  const ToolRun whole = run({"-o", file});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const host::Image panel = host::render::read_png(file);
  std::remove(file.c_str());

  // Left to right in the order of the modules, each centred on the tallest, a
  // margin of 12 around and between them.
  constexpr int margin = 12;
  std::string names;
  int width = margin, tallest = 0;
  for (const Drawn& gauge : gauges) {
    names += (names.empty() ? "" : " ") + gauge.name;
    width += gauge.picture.width + margin;
    tallest = std::max(tallest, gauge.picture.height);
  }
  EXPECT_EQ(named_gauges(whole.out), names);
  ASSERT_EQ(panel.width, width);
  ASSERT_EQ(panel.height, tallest + 2 * margin);

  // Where a gauge is opaque, the panel shows exactly its pixel.
  int left = margin;
  for (const Drawn& gauge : gauges) {
    const host::Image& alone = gauge.picture;
    const int top = margin + (tallest - alone.height) / 2;
    int opaque = 0, different = 0;
    for (int y = 0; y < alone.height; ++y) {
      for (int x = 0; x < alone.width; ++x) {
        if (alone.at(x, y).a != 255) continue;
        ++opaque;
        if (!(panel.at(left + x, top + y) == alone.at(x, y))) ++different;
      }
    }
    EXPECT_GT(opaque, alone.width * alone.height / 2) << gauge.name << " is mostly opaque";
    EXPECT_EQ(different, 0) << gauge.name << " at (" << left << ", " << top << ")";
    left += alone.width + margin;
  }
}

}  // namespace
