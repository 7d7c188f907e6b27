// Named records across the lives of a gauge: a module that stays loaded
// while its gauge is killed and placed again (a host closing and reopening a
// panel) binds its records afresh, and a record stays readable as long as a
// gauge that bound it lives.
#include <gtest/gtest.h>

#include "support.h"

namespace {

using support::lit;

namespace electrical = frame::schema::electrical;
namespace starters_irs = frame::schema::starters_irs;
constexpr std::uint32_t heading_token = 81;
constexpr std::int32_t unlit = 0;

struct Module {
  const char* file;
  const char* gauge;
};
const Module powered_gauges[] = {
    {"clock_gauge", "TRClock"}, {"altimeter_gauge", "TRaltimeter"}, {"rmi_gauge", "nq52xa.TRrmi"}};

void publish_power(host::Panel& panel, std::int32_t state) {
  panel.records().publish(electrical::name).write(electrical::state, state);
}

TEST(RecordLifetime, AGaugePlacedAgainForgetsTheElectricalRecordOfItsLastLife) {
  for (const Module& module : powered_gauges) {
    host::Panel panel;
    publish_power(panel, unlit);
    host::Gauge& gauge = panel.load_module(module.file, module.gauge);
    gauge.start();
    panel.run_frames(1);
    ASSERT_FALSE(lit(gauge.root())) << module.gauge;
    gauge.kill();
    panel.records().unpublish(electrical::name);
    gauge.start();
    panel.run_frames(1);
    EXPECT_TRUE(lit(gauge.root())) << module.gauge << ": without a publisher a new life starts powered and lit";
  }
}

TEST(RecordLifetime, TheRmiPlacedAgainForgetsTheIrsRecordOfItsLastLife) {
  host::Panel panel;
  panel.records().publish(starters_irs::name).write(starters_irs::selected_unit, 3);  // names no unit
  panel.tokens().set_number(heading_token, 100);
  host::Gauge& gauge = panel.load_module("rmi_gauge", "nq52xa.TRrmi");
  const frame::ElementHeader* card = gauge.root()->children[0];
  gauge.start();
  panel.run_frames(1);
  ASSERT_EQ(gauge.value(card), 0) << "a selection of no unit gives no heading";
  gauge.kill();
  panel.records().unpublish(starters_irs::name);
  gauge.start();
  panel.run_frames(1);
  EXPECT_EQ(gauge.value(card), 100) << "without an IRS record the card shows the raw heading";
}

// The host's side: unpublishing takes the name away, not the memory a living
// gauge reads through the pointer it was given.
TEST(RecordLifetime, ARecordUnpublishedUnderALivingGaugeStaysReadable) {
  host::Panel panel;
  publish_power(panel, unlit);
  panel.records().publish(starters_irs::name);
  host::Gauge& rmi = panel.load_module("rmi_gauge", "nq52xa.TRrmi");
  rmi.start();
  panel.run_frames(1);
  panel.records().unpublish(electrical::name);
  panel.records().unpublish(starters_irs::name);
  EXPECT_EQ(panel.records().find(electrical::name), nullptr);
  panel.run_frames(2);
  EXPECT_FALSE(lit(rmi.root())) << "the gauge still reads the state it bound";

  publish_power(panel, 2);
  EXPECT_EQ(panel.records().find(electrical::name)->read(electrical::state), 2)
      << "published again: a fresh record of zeros with the new state";
  rmi.kill();
  rmi.start();
  panel.run_frames(1);
  EXPECT_TRUE(lit(rmi.root()));
}

}  // namespace
