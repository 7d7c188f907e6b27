// What the world costs a frame with the three receivers tuned (the target:
// at most 5 us), what reading a scenario costs a station however many it
// lists, and how many frames a second a scenario renders to an animation,
// WebP and GIF, through the render tool.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "host/panel.h"
#include "host/scenario/scenario_file.h"
#include "host/world/world_system.h"
#include "tools/render_command.h"

namespace {

constexpr double world_target_microseconds = 5;

// The departure's world, but flying a leg that lasts far longer than any
// run (a point 3,000 nm on), so that every frame steers toward it and every
// receiver works out its station.
host::world::WorldSetup long_flight() {
  host::world::WorldSetup setup =
      *host::scenario::read_scenario_file(std::string(SCENARIO_DIRECTORY) + "/departure.toml").world;
  host::world::Leg far_away;
  far_away.kind = host::world::LegKind::fly_to;
  far_away.target = {40.0, -60.0};
  setup.legs = {far_away};
  return setup;
}

void BM_WorldFrame(benchmark::State& state) {
  host::Panel panel;
  host::world::World world(long_flight());
  world.write_start(panel);
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    world.advance(host::scenario::frame_seconds);
    world.write_instruments(panel);
    benchmark::DoNotOptimize(world.aircraft());
  }
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - started;
  const double per_frame = spent.count() / double(state.iterations());
  state.SetLabel(per_frame <= world_target_microseconds ? "target 5 us a frame: met" : "target 5 us a frame: missed");
  state.counters["us_per_frame"] = per_frame;
}
BENCHMARK(BM_WorldFrame)->Name("world/frame_three_receivers")->Unit(benchmark::kMicrosecond);

// A scenario listing that many VORs, each named apart.
std::string scenario_of_stations(int count) {
  std::string text = "[aircraft]\nposition = [46.5, 8.5]\n";
  for (int i = 0; i < count; ++i) {
    text += "[[station]]\nident = \"S" + std::to_string(i) +
            "\"\nkind = \"VOR\"\nposition = [46.6, 8.6]\nfrequency = 113.1\n";
  }
  return text;
}

// A station read costs the same in a file of 100,000 as in one of 10,000
// (the target: at most twice as much), where a reader that looks through
// the stations before it for a second of the name costs ten times as much.
void BM_ReadStations(benchmark::State& state) {
  constexpr int few = 10000, many = 100000;
  const std::string few_text = scenario_of_stations(few), many_text = scenario_of_stations(many);
  const auto microseconds_a_station = [](const std::string& text, int count) {
    const auto started = std::chrono::steady_clock::now();
    const host::scenario::Scenario read = host::scenario::parse_scenario(text, "stations.toml");
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - started;
    if (read.world->stations.size() != std::size_t(count)) std::abort();
    return spent.count() / count;
  };
  double few_cost = 0, many_cost = 0;
  for (auto _ : state) {
    few_cost += microseconds_a_station(few_text, few);
    many_cost += microseconds_a_station(many_text, many);
  }
  const double ratio = many_cost / few_cost;
  state.SetLabel(ratio <= 2 ? "target at most 2x a station: met" : "target at most 2x a station: missed");
  state.counters["us_per_station_of_10000"] = few_cost / double(state.iterations());
  state.counters["us_per_station_of_100000"] = many_cost / double(state.iterations());
  state.counters["ratio"] = ratio;
}
BENCHMARK(BM_ReadStations)->Name("scenario/read_stations")->Unit(benchmark::kMillisecond)->Iterations(2);

// Twenty seconds of the departure at 10 frames a second: 201 frames, the
// panel running all 400 of its own frames between them.
void animation(benchmark::State& state, const char* ending) {
  const std::string output = "/tmp/world_benchmark_animation" + std::string(ending);
  const std::vector<std::string> arguments = {"--scenario", std::string(SCENARIO_DIRECTORY) + "/departure.toml",
                                              "--animate",  output,
                                              "--from",     "0:00:00",
                                              "--to",       "0:00:20",
                                              "--fps",      "10"};
  constexpr double frames = 201;
  for (auto _ : state) {
    std::ostringstream out, err;
    if (tools::render_command(arguments, out, err) != 0) state.SkipWithError(err.str().c_str());
  }
  std::remove(output.c_str());
  state.counters["animation_frames_per_second"] =
      benchmark::Counter(frames * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(animation, webp, ".webp")->Name("animation/webp")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(animation, gif, ".gif")->Name("animation/gif")->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
