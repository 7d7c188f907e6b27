// A panel set up as every program and test starts one: its systems, the
// renderer that draws it (made first, so that it outlives the panel, which
// may draw while it closes), then the gauges loaded, the panel's inputs set
// before the gauges start (they bind what the systems publish when they
// start), the gauges started, and the panel laid out.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "host/panel.h"
#include "host/render/renderer.h"
#include "host/simulation/systems.h"

namespace host {

// What a program starts its panel with. Only load is required.
struct PanelStart {
  // Loads the panel's gauges, in order, without starting them.
  std::function<std::vector<Gauge*>(Panel&)> load;
  // The records of an aircraft ready to fly, published after the gauges
  // load and before the inputs are set (see ready_aircraft.h).
  bool ready_aircraft = true;
  // Sets the panel's inputs (flight variables, a scenario's start) while
  // the gauges are loaded and not yet started.
  std::function<void(Panel&)> set_inputs;
  // Places the started gauges; without it the panel keeps its own row.
  std::function<void(Panel&, const std::vector<Gauge*>&)> lay_out;
};

class PanelSetup {
 public:
  // The panel with its systems, drawn at the lighting given, or by no
  // renderer without one (its gauges then keep no picture).
  explicit PanelSetup(Systems systems = standin_systems(),
                      std::optional<render::PanelLighting> lighting = render::PanelLighting::day);
  PanelSetup(const PanelSetup&) = delete;
  PanelSetup& operator=(const PanelSetup&) = delete;

  // Loads and starts the gauges, once; what load, set_inputs and the gauges'
  // routines throw reaches the caller.
  const std::vector<Gauge*>& start(const PanelStart& start);

  Panel& panel() { return panel_; }
  const Panel& panel() const { return panel_; }
  // Throws HostError for a panel drawn by no renderer.
  render::PixelRenderer& renderer();
  const render::PixelRenderer& renderer() const;
  // The started gauges, in the order load gave them.
  const std::vector<Gauge*>& gauges() const { return gauges_; }

 private:
  std::optional<render::PixelRenderer> renderer_;
  Panel panel_;
  std::vector<Gauge*> gauges_;
  bool started_ = false;
};

}  // namespace host
