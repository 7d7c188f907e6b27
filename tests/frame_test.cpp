// The frame's shared steps, on fixture gauges that carry the redraw bits and
// draw orders of the real ones.
#include <gtest/gtest.h>

#include "frame/named_records.h"
#include "support.h"

namespace {

using support::hidden;
using support::lit;

namespace electrical = frame::schema::electrical;
namespace tr_data = frame::schema::tr_data;

// Base of the tests below. The gauge pointer stays null until load() sets it, and root() and the
// needle helpers go through it, so a test loads first. The plot log is built on the panel and so
// is declared after it.
struct FixtureGauge : ::testing::Test {
  host::Panel panel;
  support::PlotLog plots{panel};
  host::Gauge* gauge = nullptr;

  frame::ElementHeader* root() { return gauge->root(); }
  // The path {0} is the root's first child and {0, 0} is that child's own first child, so the
  // unlit needle hangs below the lit one.
  frame::ElementHeader* lit_needle() { return support::element_at(root(), {0}); }
  frame::ElementHeader* unlit_needle() { return support::element_at(root(), {0, 0}); }

  // Only loads: the test calls install() or start() itself, so it can publish records before or
  // after the gauge binds its names.
  host::Gauge& load(const char* module = "fixture_first") { return *(gauge = &support::load_fixture(panel, module)); }
  // The returned record lets a test change the state later. Name lookup before a double colon
  // passes over functions, so the namespace alias is still reached inside this method of the same
  // name.
  host::ByteRecord& electrical(std::int32_t state) {
    host::ByteRecord& record = panel.records().publish(electrical::name);
    record.write(electrical::state, state);
    return record;
  }
  // Not the plain opposite of the next helper: with the root lit but both needles hidden, both
  // return false, so a half-done switch fails either way.
  bool lit_variants_showing() { return lit(root()) && !hidden(lit_needle()) && hidden(unlit_needle()); }
  bool unlit_variants_showing() { return !lit(root()) && hidden(lit_needle()) && !hidden(unlit_needle()); }
};

TEST_F(FixtureGauge, InstallHandsTheMouseListTheBackgroundSize) {
  load().install();
  EXPECT_EQ(gauge->mouse().gauge_size.width, 80u);
  EXPECT_EQ(gauge->mouse().gauge_size.height, 80u);
  EXPECT_TRUE(gauge->mouse().registered);
  gauge->kill();
  EXPECT_FALSE(gauge->mouse().registered);
}

// The click at x = 25 returns 0, and the log of exactly two entries shows that it sent nothing.
TEST_F(FixtureGauge, ClicksReachTheHandlerOrSendTheAreasKeyEvent) {
  load().start();
  EXPECT_EQ(gauge->click(5, 5), 1);
  EXPECT_EQ(gauge->click(15, 5), 2);
  EXPECT_EQ(gauge->click(25, 5), 0);
  ASSERT_EQ(panel.key_events().log().size(), 2u);
  EXPECT_EQ(panel.key_events().log()[0].event, 0x4321u) << "the handler ran";
  EXPECT_EQ(panel.key_events().log()[1].event, 0x1234u) << "the host sent the area's event";
}

TEST_F(FixtureGauge, WithoutElectricalTheGaugeStaysLitAndNeverSwitchesAgain) {
  // Switched on before start(), so that the last entry is the last service called while starting.
  panel.keep_service_log(true);
  load().start();
  EXPECT_EQ(panel.service_log().back().service, "element_list_initialize");
  EXPECT_TRUE(lit_variants_showing());
  gauge->run_frame();
  EXPECT_TRUE(plots.last(*gauge).whole_gauge) << "lighting at initialize asks for a whole redraw";
  gauge->run_frame();
  EXPECT_FALSE(plots.last(*gauge).whole_gauge) << "nothing changed, nothing switched";
}

// Follows the state's value, not just lit against unlit: going from 2 to 1 asks for a redraw
// although the gauge stays lit.
TEST_F(FixtureGauge, ElectricalStateSwitchesLightingOnlyWhenItChanges) {
  host::ByteRecord& record = electrical(2);
  load().start();
  // Uses up the redraw asked for at initialize, so that a redraw in the first step comes from the
  // change of state.
  gauge->run_frame();
  EXPECT_TRUE(lit_variants_showing());

  struct Step {
    std::int32_t state;
    bool redrawn;
    bool lit;
  };
  const Step steps[] = {{1, true, true}, {1, false, true}, {0, true, false}, {0, false, false}, {2, true, true}};
  for (const Step& step : steps) {
    record.write(electrical::state, step.state);
    gauge->run_frame();
    EXPECT_EQ(plots.last(*gauge).whole_gauge, step.redrawn) << "state " << step.state;
    EXPECT_EQ(step.lit ? lit_variants_showing() : unlit_variants_showing(), true) << "state " << step.state;
  }
}

TEST_F(FixtureGauge, UnpoweredAtInitializeShowsTheUnlitVariants) {
  electrical(0);
  load().start();
  EXPECT_TRUE(unlit_variants_showing());
  EXPECT_EQ(root()->draw_flags & 0x3, 0x1u) << "other bits stay as declared";
}

TEST_F(FixtureGauge, HiddenParentLeavesItsUnlitTwinDrawn) {
  electrical(0);
  load().start();
  gauge->run_frame();
  const auto& flags = plots.last(*gauge).flags;
  // The plotted elements come parent before child: the root at 0, the lit needle at 1, its unlit
  // child at 2. An ASSERT, as the lines below index the list.
  ASSERT_EQ(flags.size(), 3u) << "the host walks the hidden parent's children too";
  EXPECT_EQ(flags[1].first, lit_needle());
  EXPECT_NE(flags[1].second & frame::draw_hidden, 0u);
  EXPECT_EQ(flags[2].first, unlit_needle());
  EXPECT_EQ(flags[2].second & frame::draw_hidden, 0u);
}

// Calls install() and not start(), so both draws come before the record is bound. Only the second
// draw's plot is checked.
TEST_F(FixtureGauge, DrawBeforeTrDataIsBoundReadsTheModulesOwnZeros) {
  host::ByteRecord& tr_data = panel.records().publish(tr_data::name);
  tr_data.write(tr_data::redraw_flags, 0x80);
  load().install();
  gauge->draw();
  gauge->draw();
  EXPECT_FALSE(plots.last(*gauge).whole_gauge);
  EXPECT_EQ(tr_data.read(tr_data::redraw_flags), 0x80u) << "the publisher's record is not bound yet";
}

TEST_F(FixtureGauge, RedrawRequestIsConsumedByEachGaugeInTurn) {
  host::ByteRecord& tr_data = panel.records().publish(tr_data::name);
  host::Gauge& first = support::load_fixture(panel, "fixture_first");
  host::Gauge& second = support::load_fixture(panel, "fixture_second");
  host::Gauge& third = support::load_fixture(panel, "fixture_third");
  // Each gauge runs one frame first, which binds its record and gets its opening redraw out of the
  // way.
  for (host::Gauge* each : {&first, &second, &third}) {
    each->start();
    each->run_frame();
  }
  // 0x86 is 0x80 + 0x04 + 0x02, one bit for each gauge. The first clears 0x80 and leaves 0x06, the
  // second clears 0x02 and leaves 0x04, the third clears the rest.
  tr_data.write(tr_data::redraw_flags, 0x86);
  first.run_frame();
  EXPECT_TRUE(plots.last(first).whole_gauge);
  EXPECT_EQ(tr_data.read(tr_data::redraw_flags), 0x06u);
  second.run_frame();
  EXPECT_TRUE(plots.last(second).whole_gauge);
  EXPECT_EQ(tr_data.read(tr_data::redraw_flags), 0x04u);
  third.run_frame();
  EXPECT_TRUE(plots.last(third).whole_gauge);
  EXPECT_EQ(tr_data.read(tr_data::redraw_flags), 0x00u);
  panel.run_frames(1);
  for (host::Gauge* each : {&first, &second, &third}) EXPECT_FALSE(plots.last(*each).whole_gauge);
}

TEST_F(FixtureGauge, UnboundTrDataKeepsTheOwnRecordSoNoRequestArrives) {
  load().start();
  gauge->run_frame();
  // Published only after the gauge bound its names: the gauge never sees it.
  panel.records().publish(tr_data::name).write(tr_data::redraw_flags, 0xFF);
  gauge->run_frame();
  EXPECT_FALSE(plots.last(*gauge).whole_gauge);
}

// Without an electrical record the unlit needle is hidden, yet its value is refreshed too.
TEST_F(FixtureGauge, ElementUpdateRefreshesEachSourceFromTheTokenTable) {
  load().start();
  panel.tokens().set_number(10, 42.5);
  gauge->update();
  EXPECT_EQ(gauge->value(lit_needle()), 42.5);
  EXPECT_EQ(gauge->value(unlit_needle()), 42.5);
}

TEST_F(FixtureGauge, TheHostCountsFramesOnTheTickToken) {
  load().start();
  panel.run_frames(3);
  // Exactly 3 after three frames: starting the gauge adds nothing to the count.
  EXPECT_EQ(panel.tokens().number(1), 3.0);
}

}  // namespace
