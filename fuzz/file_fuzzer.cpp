// libFuzzer target for the files a user hands the tools: each input is read
// as a scenario file and as a panel file. A scenario the reader takes is
// flown for 400 frames on a panel of the build's gauges, as the render tool
// flies one; what the reader took must then fly without a host error, and
// its events and variables, recorded, must read again.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/error.h"
#include "host/library.h"
#include "host/panel.h"
#include "host/scenario/recording.h"
#include "host/scenario/scenario_file.h"
#include "host/scenario/scenario_run.h"
#include "panel_plan/flight_state.h"
#include "panel_plan/panel_file.h"
#include "panel_plan/panel_modules.h"

namespace {

namespace scenario = host::scenario;

constexpr std::uint64_t flown_frames = 400;

// The build's gauges. Each module is held open for the whole run, so that
// the panel of each input loads a module the fuzzer counts the coverage of,
// as a simulator keeps a module loaded while its panels come and go.
struct HeldGauges {
  std::vector<std::string> paths;
  std::vector<std::unique_ptr<host::Library>> open;
};

const std::vector<std::string>& gauge_paths() {
  static HeldGauges& held = *[] {
    auto* gauges = new HeldGauges;
    for (const std::string& module : tools::panel_modules()) {
      gauges->paths.push_back(host::program_folder() + "gauges/" + host::module_file_name(module));
      gauges->open.push_back(std::make_unique<host::Library>(gauges->paths.back()));
    }
    return gauges;
  }();
  return held.paths;
}

[[noreturn]] void finding(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  __builtin_trap();
}

void fly(const scenario::Scenario& flight) {
  host::Panel panel;
  std::vector<host::Gauge*> gauges;
  for (const std::string& path : gauge_paths()) gauges.push_back(&panel.load(path));
  scenario::ScenarioRun run(panel, flight);
  for (host::Gauge* gauge : gauges) gauge->start();
  try {
    run.check_events();
  } catch (const scenario::ScenarioError&) {
    return;  // refused before anything runs, as the tool refuses it
  }
  try {
    run.run_to(flown_frames);
  } catch (const std::exception& error) {
    finding("a scenario the reader took failed in flight", error.what());
  }
}

// What the live panel records of a session without a world reads back.
void record(const scenario::Scenario& flight) {
  if (flight.world) return;
  const std::string recorded = scenario::recorded_scenario(flight.events, "recorded", flight.variables);
  try {
    scenario::parse_scenario(recorded, "recorded.toml");
  } catch (const scenario::ScenarioError& error) {
    finding("a recording did not read back", std::string(error.what()) + "\n" + recorded);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const scenario::Scenario flight = scenario::parse_scenario(text, "fuzzed.toml");
    record(flight);
    fly(flight);
  } catch (const scenario::ScenarioError&) {
    // Refused with its place: what the reader does with a bad file.
  }
  try {
    tools::parse_panel(text, "fuzzed.toml");
  } catch (const host::RequestError&) {
  }
  return 0;
}
