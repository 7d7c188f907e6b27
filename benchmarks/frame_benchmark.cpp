// The cost of one panel frame (the host's systems, then every gauge's
// update, generate and draw, which plots its whole tree) for each gauge of
// the panel alone and for the whole panel, beside a memset of as many RGBA
// pixels as the gauges' pictures hold. The target is a whole-panel frame
// within 20 memsets.
//
//   gauge_benchmarks [--benchmark_...] [NAME=VALUE[UNIT] ...]
//
// The flight variables, as the render tool takes them, set the state the
// gauges are drawn at; a needle at a whole quarter turn is copied rather
// than sampled, so a state with needles at odd angles is the fair one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/panel.h"
#include "host/render/renderer.h"
#include "tools/flight_state.h"
#include "tools/panel_modules.h"

namespace {

constexpr double target_ratio = 20;

std::vector<tools::FlightSetting> flight_state;

// A panel of the given modules, started at the flight state, one frame run.
struct BenchPanel {
  host::Panel panel;
  host::render::PixelRenderer renderer;

  explicit BenchPanel(const std::vector<std::string>& modules) {
    panel.set_renderer(&renderer);
    for (const std::string& module : modules) panel.load(tools::module_path(module));
    for (const tools::FlightSetting& setting : flight_state) setting.variable->set(panel, setting.value);
    for (const auto& gauge : panel.gauges()) gauge->start();
    panel.run_frames(1);
  }
  std::size_t pixels() const {
    std::size_t count = 0;
    for (const auto& gauge : panel.gauges()) count += gauge->picture().pixels.size();
    return count;
  }
};

void panel_frame(benchmark::State& state, const std::vector<std::string>& modules) {
  BenchPanel bench(modules);
  for (auto _ : state) {
    bench.panel.run_frames(1);
    benchmark::DoNotOptimize(bench.panel.gauges().front()->picture().pixels.data());
  }
}

void memset_pixels(benchmark::State& state, std::size_t pixels) {
  std::vector<host::Rgba> picture(pixels);
  for (auto _ : state) {
    std::memset(picture.data(), 0, picture.size() * sizeof(host::Rgba));
    benchmark::DoNotOptimize(picture.data());
    benchmark::ClobberMemory();
  }
}

// Prints the runs as the console does, then each frame beside its memset.
// With repetitions, the mean of them.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
        nanoseconds_[run.run_name.str()] = run.GetAdjustedCPUTime();
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean") {
        nanoseconds_[run.run_name.str()] = run.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-20s %14s %14s %10s\n", "frame of", "frame (us)", "memset (us)", "ratio");
    for (const auto& [name, frame_time] : nanoseconds_) {
      if (!name.starts_with("frame/")) continue;
      const auto memset_time = nanoseconds_.find("memset/" + name.substr(6));
      if (memset_time == nanoseconds_.end()) continue;
      const double ratio = frame_time / memset_time->second;
      std::printf("%-20s %14.1f %14.2f %10.1f%s\n", name.substr(6).c_str(), frame_time / 1000, memset_time->second / 1000,
                  ratio, name == "frame/panel" ? (ratio <= target_ratio ? "  (target 20: met)" : "  (target 20: missed)") : "");
    }
  }

 private:
  std::map<std::string, double> nanoseconds_;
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
    for (const std::string& module : modules) {
      const std::size_t pixels = BenchPanel({module}).pixels();
      benchmark::RegisterBenchmark(("frame/" + module).c_str(), panel_frame, std::vector<std::string>{module});
      benchmark::RegisterBenchmark(("memset/" + module).c_str(), memset_pixels, pixels);
    }
    const std::size_t pixels = BenchPanel(modules).pixels();
    benchmark::RegisterBenchmark("frame/panel", panel_frame, modules);
    benchmark::RegisterBenchmark("memset/panel", memset_pixels, pixels);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gauge_benchmarks: %s\n", error.what());
    return 2;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
