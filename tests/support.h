// Helpers for suites that drive gauge modules through the host.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/records.h"
#include "host/element_tree.h"
#include "host/library.h"
#include "host/panel.h"

namespace support {

// Loads a fixture module from the fixtures folder beside the test program.
inline host::Gauge& load_fixture(host::Panel& panel, const std::string& module, const std::string& expected = "") {
  return panel.load(host::program_folder() + "fixtures/" + host::module_file_name(module), expected);
}

// The panel's renderer, which draws nothing: for each gauge it notes what
// its last plot asked for and the draw flags each element had then, which
// is what a module has set up by the time it plots.
class PlotLog : public host::Renderer {
 public:
  struct Plot {
    bool whole_gauge = false;                                                  // the root's bit 31 was clear
    std::vector<std::pair<const frame::ElementHeader*, std::uint32_t>> flags;  // in tree order
  };

  explicit PlotLog(host::Panel& panel) { panel.set_renderer(this); }
  void plot(host::Gauge& gauge, bool whole_gauge) override {
    Plot& plot = plots_[&gauge];
    plot.whole_gauge = whole_gauge;
    plot.flags.clear();
    host::walk_tree(gauge.root(),
                    [&plot](frame::ElementHeader* element) { plot.flags.emplace_back(element, element->draw_flags); });
  }
  void forget(const host::Gauge& gauge) override { plots_.erase(&gauge); }

  // The gauge's last plot; a gauge never plotted fails the test.
  const Plot& last(const host::Gauge& gauge) const {
    static const Plot none;
    const auto found = plots_.find(&gauge);
    if (found != plots_.end()) return found->second;
    ADD_FAILURE() << gauge.name() << " was never plotted";
    return none;
  }

 private:
  std::map<const host::Gauge*, Plot> plots_;
};

// The element reached from root through child indices, e.g. {0, 0}: the
// first child of the first child.
inline frame::ElementHeader* element_at(frame::ElementHeader* root, std::initializer_list<int> path) {
  frame::ElementHeader* element = root;
  for (int index : path) element = element->children[index];
  return element;
}

inline bool hidden(const frame::ElementHeader* element) { return (element->draw_flags & frame::draw_hidden) != 0; }
inline bool lit(const frame::ElementHeader* element) { return (element->draw_flags & frame::draw_lit) != 0; }

// Element `number` of a gauge whose elements hang from its background (1)
// as one chain, each the first child of the one before: the altimeter's.
inline frame::ElementHeader* chain_element(host::Gauge& gauge, int number) {
  frame::ElementHeader* element = gauge.root();
  for (int n = 1; n < number; ++n) element = element->children[0];
  return element;
}

// The RMI's rows: 2 to 10 hang from the background (1) as a chain, 11 and
// 12 (the DME readouts) beside it.
inline frame::ElementHeader* rmi_row(host::Gauge& rmi, int number) {
  if (number >= 11) return rmi.root()->children[number - 10];
  return chain_element(rmi, number);
}

// One child area of a gauge's mouse list, as it should be declared.
struct ExpectedArea {
  int x, y, width, height, cursor;
  std::uint32_t button_flags;
  std::uint32_t key_event = 0;
  bool handler = true;
};

// The gauge's mouse list: the parent entry over the whole gauge, the child
// areas in order, none overlapping another, and the end.
inline void expect_mouse_list(const frame::MouseRect* list, std::uint32_t parent_help_id,
                              std::span<const ExpectedArea> areas) {
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list[0].kind, frame::mouse_parent);
  EXPECT_EQ(list[0].help_id, parent_help_id);
  EXPECT_EQ(list[0].cursor, -1);
  const frame::MouseHandler parent_handler = list[0].handler;
  EXPECT_EQ(parent_handler, nullptr);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const frame::MouseRect& rect = list[i + 1];
    const ExpectedArea& area = areas[i];
    SCOPED_TRACE("area " + std::to_string(i + 1));
    EXPECT_EQ(rect.kind, frame::mouse_child);
    EXPECT_EQ((std::vector<int>{rect.x, rect.y, rect.width, rect.height, rect.cursor}),
              (std::vector<int>{area.x, area.y, area.width, area.height, area.cursor}));
    EXPECT_EQ(rect.help_id, 0u);
    EXPECT_EQ(rect.button_flags, area.button_flags);
    EXPECT_EQ(rect.key_event, area.key_event);
    const frame::MouseHandler handler = rect.handler;
    EXPECT_EQ(handler != nullptr, area.handler);
    EXPECT_EQ(rect.data, 0u);
    for (std::size_t other = 0; other < i; ++other) {
      const ExpectedArea& o = areas[other];
      const bool overlap = area.x < o.x + o.width && o.x < area.x + area.width && area.y < o.y + o.height &&
                           o.y < area.y + area.height;
      EXPECT_FALSE(overlap) << "overlaps area " << other + 1;
    }
  }
  EXPECT_EQ(list[areas.size() + 1].kind, frame::mouse_end);
  EXPECT_EQ(list[areas.size() + 1].cursor, -1);
}

// A file's bytes, as they are.
inline std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace support

// In a test of a suite that includes the bridge (bridge/wine_bridge.h): wine
// and the Windows build of the tool are there, or the test is skipped, unless
// the run says they must be (scripts/run-tests.sh does).
#define REQUIRE_WINE_TOOL(tool)                                                    \
  do {                                                                             \
    try {                                                                          \
      tools::find_wine_tool(tool);                                                 \
    } catch (const tools::BridgeError& missing) {                                  \
      if (std::getenv("GAUGES_REQUIRE_WINE") != nullptr) FAIL() << missing.what(); \
      GTEST_SKIP() << missing.what();                                              \
    }                                                                              \
  } while (false)
