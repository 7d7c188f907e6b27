// Modules from elsewhere: the host takes any module of the interface,
// whatever its gauges are called, however many it lists, at their own
// sizes, with or without a mouse list; and a module that calls a service the
// host does not provide stops alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/error.h"
#include "host/render/renderer.h"
#include "support.h"

namespace {

constexpr std::uint32_t wide_needle_token = 30, square_needle_token = 31, where_token = 33, missing_needle_token = 32,
                        later_needle_token = 34;

std::string error_of(const std::function<void()>& act) {
  try {
    act();
  } catch (const host::HostError& error) {
    return error.what();
  }
  return {};
}

struct DrawnPanel {
  host::Panel panel;
  host::render::PixelRenderer renderer;
  DrawnPanel() { panel.set_renderer(&renderer); }
};

TEST(ModulesFromElsewhere, AnyGaugeOfAModulePicksByNameTheFirstByDefault) {
  DrawnPanel drawn;
  host::Panel& panel = drawn.panel;
  host::Gauge& first = support::load_fixture(panel, "fixture_elsewhere_pair");
  host::Gauge& square = support::load_fixture(panel, "fixture_elsewhere_pair", "elsewhere.square");
  EXPECT_EQ(first.name(), "elsewhere.wide");
  EXPECT_EQ(square.name(), "elsewhere.square");
  EXPECT_NE(error_of([&] {
              support::load_fixture(panel, "fixture_elsewhere_pair", "elsewhere.wide");
            }).find("its gauge \"elsewhere.wide\" has one instance"),
            std::string::npos)
      << "each gauge's records are the module's static data";
  EXPECT_NE(error_of([&] {
              support::load_fixture(panel, "fixture_elsewhere_pair", "elsewhere.round");
            }).find("holds no gauge \"elsewhere.round\" (it holds \"elsewhere.wide\", \"elsewhere.square\")"),
            std::string::npos);

  // Two gauges of one module: each its own records and size.
  first.start();
  square.start();
  panel.run_frames();
  EXPECT_EQ(drawn.renderer.picture(first).width, 120);
  EXPECT_EQ(drawn.renderer.picture(first).height, 50);
  EXPECT_EQ(drawn.renderer.picture(square).width, 80);
  EXPECT_EQ(drawn.renderer.picture(square).height, 80);

  // The wide gauge's mouse list routes its clicks; the square one has none.
  EXPECT_EQ(first.click(10, 10), 1);
  EXPECT_EQ(first.click(100, 10), 0);
  EXPECT_EQ(square.click(10, 10), 0);
  const auto& events = panel.key_events().log();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, 0x5555u);
}

TEST(ModulesFromElsewhere, AGaugeThatCallsAMissingServiceStopsAndTheOthersGoOn) {
  struct Case {
    std::uint32_t where;
    const char* routine;
    int slot;
  };
  const Case cases[] = {
      {1, "update", 5},   // from its update routine
      {2, "update", 5},   // from a value callback, inside the host's element_list_update
      {3, "click", 5},    // from a mouse handler
      {4, "update", 50},  // past the last slot the host knows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    DrawnPanel drawn;
    host::Panel& panel = drawn.panel;
    host::Gauge& other = support::load_fixture(panel, "fixture_elsewhere_pair");
    host::Gauge& missing = support::load_fixture(panel, "fixture_elsewhere_missing_service");
    other.start();
    missing.start();
    panel.run_frames();

    panel.tokens().set_number(missing_needle_token, 32.5);
    panel.tokens().set_number(later_needle_token, 7);
    panel.tokens().set_number(where_token, c.where);
    const std::string error = error_of([&] {
      if (c.where == 3) {
        missing.click(40, 40);
      } else {
        panel.run_frames();
      }
    });
    EXPECT_NE(error.find("elsewhere.missing " + std::string(c.routine) + ": called service slot " +
                         std::to_string(c.slot) + ", which the host does not provide"),
              std::string::npos)
        << error;
    EXPECT_TRUE(missing.stopped());
    EXPECT_FALSE(other.stopped());
    if (c.where == 2) {
      // The abandoned callback's needle keeps its source's value; the
      // needle after it is taken without its callback, the gauge stopped.
      const frame::ElementHeader* const* needles = missing.root()->children;
      EXPECT_EQ(missing.value(needles[0]), 32.5);
      EXPECT_EQ(missing.value(needles[1]), 7.0);
    }

    // The panel goes on: the other gauge keeps drawing, the stopped one is
    // called no more.
    const std::size_t mark = panel.service_log().size();
    const host::Image before = drawn.renderer.picture(other);
    panel.tokens().set_number(wide_needle_token, 90);
    EXPECT_NO_THROW(panel.run_frames(2));
    EXPECT_NE(drawn.renderer.picture(other).pixels, before.pixels);
    EXPECT_EQ(missing.click(40, 40), 0);
    const auto& log = panel.service_log();
    EXPECT_TRUE(std::none_of(log.begin() + std::ptrdiff_t(mark), log.end(),
                             [&](const host::ServiceCall& call) { return call.subject == missing.root(); }));
  }
}

}  // namespace
