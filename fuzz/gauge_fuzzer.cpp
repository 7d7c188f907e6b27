// libFuzzer target for one gauge module (FUZZED_MODULE names it): each input
// is a sequence of panel actions on that gauge. The module stays loaded for
// the whole run, and so does its panel.
#include <cstring>
#include <stdexcept>

#include "fuzz/panel_actions.h"

namespace {

const fuzz::FuzzedGauge& fuzzed_gauge() {
  for (const fuzz::FuzzedGauge& gauge : fuzz::fuzzed_gauges()) {
    if (std::strcmp(gauge.module, FUZZED_MODULE) == 0) return gauge;
  }
  throw std::logic_error("no fuzzed gauge is called " FUZZED_MODULE);
}

fuzz::PanelDriver& driver() {
  // Never destroyed: destroying the panel would unload the module while the
  // fuzzer still counts its coverage.
  static host::Panel& panel = *new host::Panel;
  static fuzz::PanelDriver& driver = *new fuzz::PanelDriver(panel, {&fuzzed_gauge()}, false);
  return driver;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::PanelDriver& panel = driver();
  panel.reset();
  fuzz::ByteStream input({data, size});
  panel.run(input);
  return 0;
}
