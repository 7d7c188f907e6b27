// A gauge alone on a panel of its own, as the datasheet watches it: loaded,
// started as the render tool starts it (the host's defaults, with the
// records of an aircraft ready to fly) and drawn every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/panel.h"
#include "host/panel_setup.h"
#include "host/render/renderer.h"

namespace tools::datasheet {

// What the host took from one element at the last update.
struct ElementReading {
  double value = 0, horizontal = 0, sprite_x = 0, sprite_y = 0;
  std::string text;
  bool hidden = false;
  bool operator==(const ElementReading&) const = default;
};

// Everything of a panel a click could have changed.
struct Snapshot {
  std::vector<ElementReading> elements;  // in tree order
  std::map<std::uint32_t, std::uint64_t> tokens;
  std::map<std::string, std::vector<std::uint8_t>> records;  // the published ones of those asked for
  host::Image picture;
};

class ScratchPanel {
 public:
  // Loads the gauge of the module (the first its Linkage lists when no name
  // is given) and starts it; before_start sees the gauge loaded and not yet
  // installed. Throws HostError when the host cannot.
  ScratchPanel(const std::string& path, const std::string& gauge_name, host::render::PanelLighting lighting,
               bool keep_service_log = false, const std::function<void(host::Gauge&)>& before_start = {});
  // Runs the frames with the panel's clock held.
  void settle(int frames);

  host::Panel& panel() { return setup_.panel(); }
  host::Gauge& gauge() { return *setup_.gauges().front(); }
  const host::Image& picture() const { return setup_.renderer().picture(*setup_.gauges().front()); }
  Snapshot snapshot(const std::vector<std::string>& records);

 private:
  host::PanelSetup setup_;
};

}  // namespace tools::datasheet
