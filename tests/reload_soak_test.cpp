// A thousand times placing each gauge again (kill, install, initialize) and a
// thousand times unloading and loading its module, one frame after each: the
// clock's timers carry on in the panel's "TR_Data" through every reload, and
// the process holds no more memory, files or mappings at the end than once
// the first cycles have warmed it up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "host/named_records.h"
#include "host/simulation/clock_timers.h"
#include "process_usage.h"
#include "support.h"

namespace {

namespace tr_data = frame::schema::tr_data;

constexpr int cycles = 1000;
constexpr int warm_up = 100;
constexpr int et_run_area = 9, chr_button_area = 12;
constexpr double hours_per_frame = host::Panel::default_frame_seconds / 3600;

// What the process may gain over the cycles after the warm-up: the
// allocator's bookkeeping and the stand-in's log of the latest Windows
// calls, not a byte per cycle.
constexpr std::int64_t heap_slack_bytes = 8192;
constexpr std::int64_t resident_slack_kib = 512;

struct Soaked {
  const char* module;
  const char* gauge;
};

class ReloadSoak : public ::testing::TestWithParam<Soaked> {
 protected:
  host::Panel panel;
  host::ByteRecord& timers = host::clock_timers::publish(panel);
  host::Gauge* gauge = nullptr;
  bool clock = std::string(GetParam().module) == "clock_gauge";
  std::uint64_t timers_started_at = 0;
  int timer_faults = 0;

  void load() {
    gauge = &panel.load_module(GetParam().module, GetParam().gauge);
    gauge->start();
  }
  void press(int area) {
    const frame::MouseRect& box = gauge->mouse().list[area];
    ASSERT_EQ(gauge->click(box.x + box.width / 2, box.y + box.height / 2), area);
  }
  double et_hours() { return timers.read(tr_data::et_hours); }
  double chr_hours() { return timers.read(tr_data::chr_hours); }

  // One frame, then the timers as the clock left them in the record: both
  // still running, and as far on as the frames since they started.
  void frame() {
    panel.run_frames(1);
    if (!clock) return;
    const double expected = double(panel.frame_number() - timers_started_at) * hours_per_frame;
    const bool running = timers.read(tr_data::et_running) == 1 && timers.read(tr_data::chr_running) != 0;
    if (!running || std::abs(et_hours() - expected) > 2 * hours_per_frame ||
        std::abs(chr_hours() - expected) > 2 * hours_per_frame) {
      ++timer_faults;
    }
  }
  void place_again() {
    gauge->kill();
    gauge->start();
    frame();
  }
  void reload() {
    panel.unload(*gauge);
    load();
    frame();
  }
  void soak(int count) {
    for (int i = 0; i < count; ++i) place_again();
    for (int i = 0; i < count; ++i) reload();
  }
};

TEST_P(ReloadSoak, HoldsNothingMoreAndKeepsTheClocksTimers) {
  load();
  panel.run_frames(1);
  if (clock) {
    press(et_run_area);
    press(chr_button_area);
    timers_started_at = panel.frame_number();
  }
  soak(warm_up);
  const support::ProcessUsage before = support::process_usage();
  soak(cycles - warm_up);
  const support::ProcessUsage after = support::process_usage();
  std::printf("%s after %d cycles of each kind: %s; after %d: %s\n", GetParam().module, warm_up,
              support::describe(before).c_str(), cycles, support::describe(after).c_str());

  EXPECT_EQ(timer_faults, 0) << "frames whose timers were not carried on";
  if (clock) {
    EXPECT_NEAR(et_hours(), 2 * cycles * hours_per_frame, 3 * hours_per_frame);
  }
  EXPECT_EQ(after.handles, before.handles);
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer keeps records of its own for every module mapped anew
  // (each load's stacks, its shadow), which grow with the reloads; there its
  // leak check at exit stands for these, which the build without sanitizers
  // holds to (scripts/run-tests.sh runs it).
#else
  EXPECT_LE(after.heap_bytes - before.heap_bytes, heap_slack_bytes);
  EXPECT_LE(after.resident_kib - before.resident_kib, resident_slack_kib);
  EXPECT_LE(after.mappings, before.mappings);
#endif
}

INSTANTIATE_TEST_SUITE_P(EachGauge, ReloadSoak,
                         ::testing::Values(Soaked{"rmi_gauge", "nq52xa.TRrmi"},
                                           Soaked{"altimeter_gauge", "TRaltimeter"}, Soaked{"clock_gauge", "TRClock"},
                                           Soaked{"ins_gauge", "velnor_ins"}),
                         [](const ::testing::TestParamInfo<Soaked>& soaked) {
                           return std::string(soaked.param.module);
                         });

}  // namespace
