#include "datasheet/scratch_panel.h"

#include "host/simulation/ready_aircraft.h"

namespace tools::datasheet {

ScratchPanel::ScratchPanel(const std::string& path, const std::string& gauge_name, host::render::PanelLighting lighting,
                           bool keep_service_log) {
  renderer_.set_lighting(lighting);
  panel_.set_renderer(&renderer_);
  panel_.keep_service_log(keep_service_log);
  gauge_ = &panel_.load(path, gauge_name);
  host::publish_ready_aircraft(panel_);
}

void ScratchPanel::start() { gauge_->start(); }

void ScratchPanel::settle(int frames) {
  // With the clock held, as the render tool settles: the pictures show the
  // very state it draws. The frames after run at the panel's own pace.
  panel_.set_frame_seconds(0);
  panel_.run_frames(frames);
  panel_.set_frame_seconds(host::Panel::default_frame_seconds);
}

Snapshot ScratchPanel::snapshot(const std::vector<std::string>& records) {
  Snapshot taken;
  host::walk_tree(gauge_->root(), [&](frame::ElementHeader* element) {
    ElementReading reading;
    if (const host::ElementState* state = gauge_->elements().find(element)) {
      reading = {state->value, state->horizontal, state->sprite_x, state->sprite_y, gauge_->text(element), false};
    }
    reading.hidden = (element->draw_flags & frame::draw_hidden) != 0;
    taken.elements.push_back(reading);
  });
  for (const auto& [token, raw] : panel_.tokens().all()) taken.tokens[token] = raw;
  for (const std::string& name : records) {
    if (host::ByteRecord* record = panel_.records().find(name)) {
      taken.records[name] = std::vector<std::uint8_t>(record->data(), record->data() + record->size());
    }
  }
  taken.picture = renderer_.picture(*gauge_);
  return taken;
}

}  // namespace tools::datasheet
