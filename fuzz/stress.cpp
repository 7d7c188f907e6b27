// The random stress program: what the fuzz targets cannot do, because
// libFuzzer cannot follow an instrumented module that is unloaded. Panels of
// all four gauges come and go, and random actions load and unload the
// modules between frames, raw token values, record bytes, clicks and key
// events. The same seed gives the same run.
//
//   gauge_stress [--seed N] [--frames N]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "fuzz/panel_actions.h"
#include "host/error.h"

namespace {

constexpr std::size_t episode_bytes = 4096;

struct Options {
  std::uint64_t seed = 1;
  long frames = 20000;
};

long whole_number(const std::string& text, const char* what) {
  std::size_t used = 0;
  long value = -1;
  try {
    value = std::stol(text, &used);
  } catch (const std::exception&) {
  }
  if (used != text.size() || value < 0)
    throw host::HostError(std::string(what) + " must be a whole number, not \"" + text + "\"");
  return value;
}

Options read_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc || (option != "--seed" && option != "--frames")) {
      throw host::HostError("usage: gauge_stress [--seed N] [--frames N]");
    }
    const long value = whole_number(argv[++i], option.c_str());
    if (option == "--seed") {
      options.seed = std::uint64_t(value);
    } else {
      options.frames = value;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = read_options(argc, argv);
    std::vector<const fuzz::FuzzedGauge*> kinds;
    for (const fuzz::FuzzedGauge& gauge : fuzz::fuzzed_gauges()) kinds.push_back(&gauge);
    std::mt19937_64 random(options.seed);
    std::vector<std::uint8_t> bytes(episode_bytes);
    long frames = 0;
    long unloads = 0;
    long episodes = 0;
    while (frames < options.frames) {
      for (std::uint8_t& byte : bytes) byte = std::uint8_t(random());
      host::Panel panel;
      fuzz::PanelDriver driver(panel, kinds, true);
      driver.reset();
      fuzz::ByteStream input(bytes);
      driver.run(input);
      frames += driver.frames();
      unloads += driver.unloads();
      ++episodes;
    }
    std::printf("gauge_stress: %ld frames, %ld modules unloaded between them, %ld panels, seed %llu\n", frames, unloads,
                episodes, static_cast<unsigned long long>(options.seed));
    return 0;
  } catch (const host::HostError& error) {
    std::fprintf(stderr, "gauge_stress: %s\n", error.what());
    return 2;
  }
}
