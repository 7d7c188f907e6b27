/*
 * Runs one gauge on a panel of its own and copies out its state, so that two runs can be compared
 * value by value. The constructor loads and starts the gauge, settle runs frames while the clock
 * stands still, and snapshot gathers the readings. All of them work on the one setup_, so a
 * snapshot shows what the last frame left.
 */
#include "datasheet/scratch_panel.h"

namespace tools::datasheet {

ScratchPanel::ScratchPanel(const std::string& path, const std::string& gauge_name, host::render::PanelLighting lighting,
                           bool keep_service_log, const std::function<void(host::Gauge&)>& before_start)
    : setup_(host::standin_systems(), lighting) {
  host::PanelStart start;
  start.load = [&](host::Panel& panel) {
    panel.keep_service_log(keep_service_log);
    return std::vector<host::Gauge*>{&panel.load(path, gauge_name)};
  };
  // An empty before_start must not be wrapped, since calling an empty std::function throws.
  if (before_start) start.set_inputs = [&](host::Panel& panel) { before_start(*panel.gauges().front()); };
  setup_.start(start);
}

void ScratchPanel::settle(int frames) {
  // With the clock held, as the render tool settles: the pictures show the
  // very state it draws. The frames after run at the panel's own pace.
  panel().set_frame_seconds(0);
  panel().run_frames(frames);
  panel().set_frame_seconds(host::Panel::default_frame_seconds);
}

Snapshot ScratchPanel::snapshot(const std::vector<std::string>& records) {
  Snapshot taken;
  host::walk_tree(gauge().root(), [&](frame::ElementHeader* element) {
    ElementReading reading;
    if (const host::ElementState* state = gauge().elements().find(element)) {
      reading = {state->value, state->horizontal, state->sprite_x, state->sprite_y, gauge().text(element), false};
    }
    reading.hidden = (element->draw_flags & frame::draw_hidden) != 0;
    // An element without host state still gets an entry, so index n means the same element in two
    // snapshots of one tree.
    taken.elements.push_back(reading);
  });
  for (const auto& [token, raw] : panel().tokens().all()) taken.tokens[token] = raw;
  for (const std::string& name : records) {
    if (host::ByteRecord* record = panel().records().find(name)) {
      taken.records[name] = std::vector<std::uint8_t>(record->data(), record->data() + record->size());
    }
  }
  taken.picture = setup_.renderer().picture(gauge());
  return taken;
}

}  // namespace tools::datasheet
