#include "host/panel_setup.h"

#include "host/error.h"
#include "host/simulation/ready_aircraft.h"

namespace host {

PanelSetup::PanelSetup(Systems systems, std::optional<render::PanelLighting> lighting) : panel_(std::move(systems)) {
  if (!lighting) return;
  renderer_.emplace();
  renderer_->set_lighting(*lighting);
  panel_.set_renderer(&*renderer_);
}

const std::vector<Gauge*>& PanelSetup::start(const PanelStart& start) {
  if (started_) throw HostError("the panel is set up already");
  started_ = true;
  gauges_ = start.load(panel_);
  if (start.ready_aircraft) publish_ready_aircraft(panel_);
  if (start.set_inputs) start.set_inputs(panel_);
  for (Gauge* gauge : gauges_) gauge->start();
  if (start.lay_out) start.lay_out(panel_, gauges_);
  return gauges_;
}

render::PixelRenderer& PanelSetup::renderer() {
  if (!renderer_) throw HostError("the panel is drawn by no renderer");
  return *renderer_;
}

const render::PixelRenderer& PanelSetup::renderer() const {
  if (!renderer_) throw HostError("the panel is drawn by no renderer");
  return *renderer_;
}

}  // namespace host
