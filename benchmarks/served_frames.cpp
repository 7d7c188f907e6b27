/*
 * Runs a live session on three panels in turn and prints a table row for each kind of frame. For
 * each panel, measure_panel hands pieces of work to measured, which times them, and print_row
 * writes out the summary. The outlet is shared: the session sends into it, while measured clears
 * its byte count before every run and reads it afterwards. The rows of a panel also share one
 * session, so their order matters: still frames come first, then the running clock, then moving
 * inputs.
 */
#include "benchmarks/served_frames.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "host/simulation/systems.h"
#include "live/panel_session.h"
#include "panel_plan/flight_state.h"
#include "panel_plan/panel_modules.h"

namespace served_frames {
namespace {

namespace fs = std::filesystem;

// Nothing here waits for this period; it only turns a mean into a load. The table's heading says
// "at 20/s" in plain text, so the two have to change together.
constexpr double frame_period_ms = 50;
constexpr int ticks_measured = 40;
constexpr int connections_measured = 10;
// The many-gauge panel: this many copies of each module, in a grid.
constexpr int copies = 16;
constexpr int grid_columns = 8;

// Counts what the session sends every page; a page may be made to wait
// for the whole picture.
class CountingOutlet : public live::Outlet {
 public:
  void send_picture(std::shared_ptr<const std::string> message) override { bytes += message->size(); }
  void send_text(std::shared_ptr<const std::string> message) override { bytes += message->size(); }
  // Reading the flag clears it, so each request has to set it again.
  bool whole_picture_wanted() override { return std::exchange(page_waits, false); }
  // The picture is kept but adds nothing to bytes.
  void send_whole_picture(host::Image picture, std::uint64_t) override { taken = std::move(picture); }
  std::size_t bytes = 0;
  bool page_waits = false;
  host::Image taken;
};

// Time spent waiting, or by other threads, does not count.
double thread_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Sample {
  double ms;
  std::size_t bytes;
};

struct Summary {
  double mean_ms, median_ms, mean_kb;
};

// Needs at least one sample. The list is taken by value because it is sorted here.
Summary summary(std::vector<Sample> samples) {
  const double n = double(samples.size());
  const double ms = std::accumulate(samples.begin(), samples.end(), 0.0,
                                    [](double sum, const Sample& sample) { return sum + sample.ms; });
  const double bytes = std::accumulate(samples.begin(), samples.end(), 0.0,
                                       [](double sum, const Sample& sample) { return sum + double(sample.bytes); });
  std::ranges::sort(samples, {}, &Sample::ms);
  const std::size_t half = samples.size() / 2;
  // Times of 1, 2, 3 and 10 ms give half = 2 and a median of (2 + 3) / 2 = 2.5, where the mean is
  // 4: one slow run shows in the mean alone.
  const double median = samples.size() % 2 ? samples[half].ms : (samples[half - 1].ms + samples[half].ms) / 2;
  return {ms / n, median, bytes / n / 1000};
}

// Runs `work` `count` times, each timed and its messages counted.
Summary measured(int count, CountingOutlet& outlet, const std::function<void()>& work) {
  std::vector<Sample> samples;
  for (int i = 0; i < count; ++i) {
    // Cleared before the work, so sizes the work adds itself count along with what the session
    // sends.
    outlet.bytes = 0;
    const double started = thread_ms();
    work();
    samples.push_back({thread_ms() - started, outlet.bytes});
  }
  return summary(std::move(samples));
}

void set(live::PanelSession& session, const char* variable, double value) {
  // The result is used unchecked, so the name has to be a known flight variable.
  host::find_flight_variable(variable)->set(session.panel().host(), value);
}

// Every input a step on from the frame before, as in the frame benchmark:
// no frame repeats an earlier one.
void move(live::PanelSession& session, long step) {
  // Each value comes from the step number, not from the value before it. The wrapped ones stay
  // below their limit: heading at step 80 is 360.66, set as 0.66. Altitude just climbs, to 12682.7
  // at step 40.
  const double k = double(step);
  set(session, "heading", std::fmod(287.3 + k * 0.917, 360));
  set(session, "vor1_radial", std::fmod(33.7 + k * 1.37, 360));
  set(session, "adf_bearing", std::fmod(121.1 + k * 2.11, 360));
  set(session, "vor2_bearing", std::fmod(211.9 + k * 1.73, 360));
  set(session, "dme1_distance", std::fmod(12.3 + k * 0.1, 400));
  set(session, "dme2_distance", std::fmod(7.5 + k * 0.1, 400));
  set(session, "altitude", 12390.7 + k * 7.3);
  set(session, "latitude", std::fmod(47.45 + k * 1e-3, 90));
  set(session, "longitude", std::fmod(8.56 + k * 1e-3, 180));
  set(session, "gmt_seconds", std::fmod(13.3 + k * 0.77, 60));
}

void print_row(const char* panel, const char* kind, const Summary& figures, bool per_frame) {
  std::printf("%-10s %-12s %10.3f %10.3f %10.1f", panel, kind, figures.mean_ms, figures.median_ms, figures.mean_kb);
  if (per_frame) {
    // A mean of 2 ms in a 50 ms period is 4 % of a core, and 10 kB a frame is 200 kB/s.
    std::printf(" %9.1f %9.0f\n", 100 * figures.mean_ms / frame_period_ms, figures.mean_kb * 1000 / frame_period_ms);
  } else {
    std::printf(" %9s %9s\n", "-", "-");
  }
}

void measure_panel(const char* name, const tools::PanelPlan& plan) {
  // Declared before the session that sends to it, so it is destroyed after it.
  CountingOutlet outlet;
  live::PanelSession session(plan, {}, outlet);
  session.panel().host().set_frame_seconds(0);
  // What a connecting page costs the panel thread: its greeting and the
  // picture taken, both once a frame however many connect; the whole
  // picture is encoded beside it.
  print_row(name, "connecting", measured(connections_measured, outlet, [&] {
              // The greeting is returned, not sent through the outlet, so its size is added by
              // hand.
              outlet.bytes += session.greeting()->size();
              // Has to be set before the tick, in which the session takes the picture for a
              // waiting page.
              outlet.page_waits = true;
              session.tick();
            }),
            false);
  print_row(name, "whole", measured(connections_measured, outlet, [&] {
              outlet.bytes += session.full_picture().size();
            }),
            false);
  session.panel().host().set_frame_seconds(0);
  print_row(name, "unchanged", measured(ticks_measured, outlet, [&] { session.tick(); }), true);
  // The rows from here on need time to pass again.
  session.panel().host().set_frame_seconds(host::Panel::default_frame_seconds);
  // Its chronograph started, the clock's sweep hand moves every frame.
  const nlohmann::json description = session.description();
  for (const nlohmann::json& gauge : description["gauges"]) {
    if (!gauge["module"].get<std::string>().ends_with("clock_gauge")) continue;
    // The button is found by position alone: the clock must list at least twelve areas, with this
    // one in twelfth place.
    const nlohmann::json& button = gauge["areas"][11];
    // Clicks the middle: x 100 and width 21 give 110.
    session.panel().click(button["x"].get<int>() + button["width"].get<int>() / 2,
                          button["y"].get<int>() + button["height"].get<int>() / 2, host::MouseButton::left);
  }
  print_row(name, "typical", measured(ticks_measured, outlet, [&] { session.tick(); }), true);
  long step = 0;
  print_row(name, "moving", measured(ticks_measured, outlet, [&] {
              // Setting the inputs is part of the timed work.
              move(session, ++step);
              session.tick();
            }),
            true);
}

// The row of the four gauges, each drawn at twice its size.
tools::PanelPlan doubled(const tools::PanelPlan& row) {
  // This session never ticks; it is made only to read the laid-out sizes from its description.
  CountingOutlet outlet;
  const live::PanelSession session(row, {}, outlet);
  const nlohmann::json description = session.description();
  tools::PanelPlan plan;
  plan.width = 2 * description["width"].get<int>();
  plan.height = 2 * description["height"].get<int>();
  for (const nlohmann::json& gauge : description["gauges"]) {
    plan.gauges.push_back({gauge["module"], "",
                           {2 * gauge["x"].get<int>(), 2 * gauge["y"].get<int>(), 2 * gauge["width"].get<int>(),
                            2 * gauge["height"].get<int>()},
                           ""});
  }
  return plan;
}

// A module is loaded once a panel: the many-gauge panel's copies are files
// of their own, in a folder that goes with it.
struct ManyGauges {
  // The process id keeps runs at the same time out of each other's folder.
  fs::path folder = fs::temp_directory_path() / ("served_frames_" + std::to_string(::getpid()));
  tools::PanelPlan plan;

  ManyGauges() {
    fs::create_directories(folder);
    const std::vector<std::string>& modules = tools::panel_modules();
    constexpr int cell_width = 300, cell_height = 330;
    int placed = 0;
    for (int copy = 0; copy < copies; ++copy) {
      for (const std::string& module : modules) {
        const fs::path original = tools::module_path(module);
        // The copy number keeps the copies of one module from sharing a file name.
        const fs::path file = folder / (std::to_string(copy) + "_" + original.filename().string());
        fs::copy_file(original, file, fs::copy_options::overwrite_existing);
        // Fills row by row: with placed at 9, column 1 and row 1 give (300, 330).
        plan.gauges.push_back(
            {file.string(), "", {(placed % grid_columns) * cell_width, (placed / grid_columns) * cell_height, 0, 0}, ""});
        ++placed;
      }
    }
    plan.width = grid_columns * cell_width;
    // Rounds up to whole rows before multiplying: 64 gauges take 8 rows, 65 would take 9.
    plan.height = (placed + grid_columns - 1) / grid_columns * cell_height;
  }
  ~ManyGauges() {
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

}  // namespace

bool print_table() {
  std::printf("%-10s %-12s %10s %10s %10s %9s %9s\n", "panel", "frame", "CPU mean", "median", "kB", "% core",
              "kB/s");
  std::printf("%-10s %-12s %10s %10s %10s %9s %9s\n", "", "", "(ms)", "(ms)", "", "at 20/s", "at 20/s");
  try {
    const tools::PanelPlan row = tools::row_plan({});
    measure_panel("default", row);
    measure_panel("2x", doubled(row));
    const ManyGauges many;
    // The label is fixed text: it holds for 16 copies of four modules.
    measure_panel("64 gauges", many.plan);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "live_load_benchmark: %s\n", error.what());
    return false;
  }
  std::printf("\n");
  std::fflush(stdout);
  return true;
}

}  // namespace served_frames
