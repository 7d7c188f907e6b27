// The cost of one panel frame (the host's systems, then every gauge's
// update, generate and draw, whose plot brings the gauge's picture up to
// date) for each gauge alone and for the whole panel, beside a memset of the
// pictures the frame writes (each gauge's own, as large as it), in three
// kinds of frame:
//
//   GAUGE/unchanged  nothing changes: the clock is held, the rest steady
//   GAUGE/typical    the clock ticks and its chronograph runs; the rest steady
//   GAUGE/moving     every input moves (heading, bearings, altitude, the
//                    time, the position), and no frame repeats an earlier one
//   GAUGE/memset     a memset of each gauge's picture
//
// GAUGE is ins, rmi, altimeter, clock or panel. After the runs a table gives
// each frame's cost as a multiple of its memset, of the means and, with
// repetitions, of the medians.
//
//   gauge_benchmarks [--benchmark_...] [NAME=VALUE[UNIT] ...]
//
// The flight variables, as the render tool takes them, set the state the
// gauges start at.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/panel.h"
#include "host/panel_setup.h"
#include "host/render/renderer.h"
#include "host/simulation/systems.h"
#include "panel_plan/flight_state.h"
#include "panel_plan/panel_modules.h"

namespace {

struct Target {
  const char* kind;
  double ratio;
};
// What a whole-panel frame may cost, in memsets of its pixels.
constexpr Target panel_targets[] = {{"unchanged", 0.5}, {"typical", 3}, {"moving", 10}};

std::vector<tools::FlightSetting> flight_state;

void set(host::Panel& panel, const char* variable, double value) {
  host::find_flight_variable(variable)->set(panel, value);
}

// A panel of the given modules, started at a steady state (then the flight
// state given on the command line), one frame run.
struct MeasuredPanel {
  host::PanelSetup setup;
  host::Panel& panel = setup.panel();
  long moves = 0;  // moving frames so far

  explicit MeasuredPanel(const std::vector<std::string>& modules) {
    host::PanelStart start;
    start.load = [&modules](host::Panel& panel) {
      std::vector<host::Gauge*> gauges;
      for (const std::string& module : modules) gauges.push_back(&panel.load(tools::module_path(module)));
      return gauges;
    };
    start.ready_aircraft = false;
    start.set_inputs = [](host::Panel& panel) {
      // Needles at odd angles: one at a whole quarter turn would be copied
      // rather than sampled.
      set(panel, "heading", 287.3);
      set(panel, "vor1_radial", 33.7);
      set(panel, "adf_bearing", 121.1);
      set(panel, "vor2_bearing", 211.9);
      set(panel, "nav1_status", 1);
      set(panel, "nav2_status", 1);
      set(panel, "dme1_distance", 12.3);
      set(panel, "dme2_distance", 7.5);
      set(panel, "altitude", 12390.7);
      set(panel, "latitude", 47.45);
      set(panel, "longitude", 8.56);
      set(panel, "gmt_seconds", 13.3);
      set(panel, "chr_hours", 0.37 / 60);
      set(panel, "chr_running", 1);
      for (const tools::FlightSetting& setting : flight_state) setting.variable->set(panel, setting.value);
    };
    setup.start(start);
    panel.run_frames(1);
  }

  // Whether an unchanged frame leaves every picture as it was.
  bool holds_still() {
    unchanged_frame();
    unchanged_frame();
    for (const auto& gauge : panel.gauges()) {
      if (!setup.renderer().damage(*gauge).empty()) return false;
    }
    return true;
  }

  // Each gauge's picture's pixels.
  std::vector<std::size_t> pixels() const {
    std::vector<std::size_t> counts;
    for (const auto& gauge : panel.gauges()) counts.push_back(setup.renderer().picture(*gauge).pixels.size());
    return counts;
  }

  // The panel's clock held: nothing moves.
  void unchanged_frame() {
    panel.set_frame_seconds(0);
    panel.run_frames(1);
  }
  void typical_frame() {
    panel.set_frame_seconds(host::Panel::default_frame_seconds);
    panel.run_frames(1);
  }
  // Every input a step on from the frame before. The altitude and the time
  // only grow, so no frame is like an earlier one.
  void moving_frame() {
    const double k = double(++moves);
    set(panel, "heading", std::fmod(287.3 + k * 0.917, 360));
    set(panel, "vor1_radial", std::fmod(33.7 + k * 1.37, 360));
    set(panel, "adf_bearing", std::fmod(121.1 + k * 2.11, 360));
    set(panel, "vor2_bearing", std::fmod(211.9 + k * 1.73, 360));
    set(panel, "dme1_distance", std::fmod(12.3 + k * 0.1, 400));
    set(panel, "dme2_distance", std::fmod(7.5 + k * 0.1, 400));
    set(panel, "altitude", 12390.7 + k * 7.3);
    set(panel, "latitude", std::fmod(47.45 + k * 1e-3, 90));
    set(panel, "longitude", std::fmod(8.56 + k * 1e-3, 180));
    set(panel, "gmt_seconds", std::fmod(13.3 + k * 0.77, 60));
    panel.set_frame_seconds(host::Panel::default_frame_seconds);
    panel.run_frames(1);
  }
};

using Frame = void (MeasuredPanel::*)();

void panel_frames(benchmark::State& state, const std::vector<std::string>& modules, Frame frame) {
  MeasuredPanel bench(modules);
  for (auto _ : state) {
    (bench.*frame)();
    benchmark::DoNotOptimize(bench.setup.renderer().picture(*bench.panel.gauges().front()).pixels.data());
  }
}

// A buffer for each gauge, as the frame writes: one panel-sized buffer would
// spill out of the cache where the gauges' own do not, and flatter the
// frames beside it.
void memset_pictures(benchmark::State& state, const std::vector<std::size_t>& pixels) {
  std::vector<std::vector<host::Rgba>> pictures;
  for (const std::size_t count : pixels) pictures.emplace_back(count);
  for (auto _ : state) {
    for (std::vector<host::Rgba>& picture : pictures) {
      std::memset(picture.data(), 0, picture.size() * sizeof(host::Rgba));
      benchmark::DoNotOptimize(picture.data());
    }
    benchmark::ClobberMemory();
  }
}

// "rmi" for "rmi_gauge".
std::string short_name(const std::string& module) {
  const std::string suffix = "_gauge";
  return module.ends_with(suffix) ? module.substr(0, module.size() - suffix.size()) : module;
}

void register_cases(const std::string& name, const std::vector<std::string>& modules) {
  const std::pair<const char*, Frame> frames[] = {{"unchanged", &MeasuredPanel::unchanged_frame},
                                                  {"typical", &MeasuredPanel::typical_frame},
                                                  {"moving", &MeasuredPanel::moving_frame}};
  for (const auto& [kind, frame] : frames) {
    benchmark::RegisterBenchmark((name + "/" + kind).c_str(), panel_frames, modules, frame);
  }
  MeasuredPanel bench(modules);
  if (!bench.holds_still())
    std::fprintf(stderr, "gauge_benchmarks: warning: %s changes in an unchanged frame\n", name.c_str());
  benchmark::RegisterBenchmark((name + "/memset").c_str(), memset_pictures, bench.pixels());
}

// Prints the runs as the console does, then each frame beside its memset:
// with repetitions, the mean and the median of them.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
        means_[run.run_name.str()] = medians_[run.run_name.str()] = run.GetAdjustedCPUTime();
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean") {
        means_[run.run_name.str()] = run.GetAdjustedCPUTime();
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[run.run_name.str()] = run.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-20s %12s %12s %9s %12s %12s %9s\n", "frame", "mean (us)", "memset (us)", "ratio", "median (us)",
                "memset (us)", "ratio");
    for (const auto& [name, mean] : means_) {
      const std::size_t slash = name.find('/');
      const std::string gauge = name.substr(0, slash), kind = name.substr(slash + 1);
      if (kind == "memset") continue;
      const std::string memset_name = gauge + "/memset";
      if (!means_.contains(memset_name) || !medians_.contains(name) || !medians_.contains(memset_name)) continue;
      const double memset_mean = means_[memset_name], median = medians_[name], memset_median = medians_[memset_name];
      const double ratio = mean / memset_mean;
      std::string verdict;
      for (const Target& target : panel_targets) {
        if (gauge != "panel" || kind != target.kind) continue;
        char text[48];
        std::snprintf(text, sizeof text, "  (target %g: %s)", target.ratio, ratio <= target.ratio ? "met" : "missed");
        verdict = text;
      }
      std::printf("%-20s %12.2f %12.2f %9.2f %12.2f %12.2f %9.2f%s\n", name.c_str(), mean / 1000, memset_mean / 1000,
                  ratio, median / 1000, memset_median / 1000, median / memset_median, verdict.c_str());
    }
  }

 private:
  std::map<std::string, double> means_, medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
#if defined(GAUGES_SANITIZED)
  std::fprintf(stderr, "note: built with the sanitizers; build the bench preset for figures that mean something\n");
#endif
  try {
    for (int i = 1; i < argc; ++i) flight_state.push_back(tools::parse_flight_setting(argv[i]));
    const std::vector<std::string>& modules = tools::panel_modules();
    for (const std::string& module : modules) register_cases(short_name(module), {module});
    register_cases("panel", modules);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gauge_benchmarks: %s\n", error.what());
    return 2;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
