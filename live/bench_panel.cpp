#include "live/bench_panel.h"

#include <algorithm>

#include "host/winapi_standin/standin.h"
#include "tools/planned_panel.h"

namespace live {
namespace {

// The host's button bits in an area's button-flag word.
constexpr std::uint32_t left_button = 0x20000000;
constexpr std::uint32_t right_button = 0x00200000;

std::uint32_t button_bit(MouseButton button) { return button == MouseButton::left ? left_button : right_button; }

// A box in the gauge's own pixels as it lies on the panel, scaled with the
// gauge.
host::Box placed_box(const host::Box& own, const host::Box& gauge_box, const host::Box& gauge_size) {
  const auto scale = [](int value, int to, int from) { return from == 0 ? value : int(std::int64_t{value} * to / from); };
  const int left = gauge_box.x + scale(own.x, gauge_box.width, gauge_size.width);
  const int top = gauge_box.y + scale(own.y, gauge_box.height, gauge_size.height);
  const int right = gauge_box.x + scale(own.x + own.width, gauge_box.width, gauge_size.width);
  const int bottom = gauge_box.y + scale(own.y + own.height, gauge_box.height, gauge_size.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace

BenchPanel::BenchPanel(const tools::PanelPlan& plan, const std::vector<tools::FlightSetting>& settings) {
  panel_.keep_service_log(false);
  panel_.set_renderer(&renderer_);
  standin::clear_calls();
  gauges_ = tools::load_planned_gauges(panel_, plan);
  for (const tools::FlightSetting& setting : settings) setting.variable->set(panel_, setting.value);
  for (host::Gauge* gauge : gauges_) gauge->start();
  layout_ = tools::planned_layout(plan, gauges_);
  records_seen_ = panel_.records().names();
}

BenchPanel::~BenchPanel() {
  for (host::Gauge* gauge : gauges_) {
    try {
      gauge->kill();
    } catch (const std::exception&) {
      // A gauge that fails its kill routine is unloaded all the same.
    }
  }
  for (auto gauge = gauges_.rbegin(); gauge != gauges_.rend(); ++gauge) panel_.unload(**gauge);
}

void BenchPanel::run_frame() {
  ++frames_;
  panel_.run_frames(1);
}

void BenchPanel::set_night(bool night) {
  renderer_.set_lighting(night ? host::render::PanelLighting::night : host::render::PanelLighting::day);
}

host::Image BenchPanel::picture() const { return tools::panel_picture(layout_); }

std::vector<MouseArea> BenchPanel::areas(const host::Gauge& gauge) const {
  std::vector<MouseArea> found;
  const frame::MouseRect* list = gauge.mouse().list;
  const std::optional<host::Box> box = layout_.box_of(gauge);
  if (list == nullptr || !gauge.mouse().registered || !box) return found;
  const host::Box size = tools::own_box(gauge);
  int number = 0;
  for (int i = 0; list[i].kind != frame::mouse_end && i < 256; ++i) {
    if (list[i].kind != frame::mouse_child) continue;
    const host::Box own = {list[i].x, list[i].y, list[i].width, list[i].height};
    found.push_back({++number, own, placed_box(own, *box, size), list[i].cursor, list[i].button_flags});
  }
  return found;
}

std::optional<BenchPanel::Placed> BenchPanel::gauge_at(int x, int y) const {
  // The last placed is drawn on top, so it takes the click.
  for (auto placement = layout_.placements.rbegin(); placement != layout_.placements.rend(); ++placement) {
    if (placement->box.contains(x, y)) {
      return Placed{*std::find(gauges_.begin(), gauges_.end(), placement->gauge), placement->box};
    }
  }
  return std::nullopt;
}

ClickAnswer BenchPanel::click(int x, int y, MouseButton button) {
  ClickAnswer answer;
  const std::optional<Placed> placed = gauge_at(x, y);
  if (!placed) return answer;
  answer.gauge = placed->gauge;
  const host::Box size = tools::own_box(*placed->gauge);
  // The point in the gauge's own pixels, scaled back where it is drawn scaled.
  const int gauge_x = int(std::int64_t{x - placed->box.x} * size.width / placed->box.width);
  const int gauge_y = int(std::int64_t{y - placed->box.y} * size.height / placed->box.height);
  for (const MouseArea& area : areas(*placed->gauge)) {
    if (!area.own.contains(gauge_x, gauge_y)) continue;
    if ((area.buttons & button_bit(button)) == 0) return answer;
    const std::size_t before = panel_.key_events().log().size();
    answer.area = placed->gauge->click(gauge_x, gauge_y);
    const auto& log = panel_.key_events().log();
    for (std::size_t i = before; i < log.size(); ++i) answer.key_events.push_back(log[i].event);
    return answer;
  }
  return answer;
}

PanelEvents BenchPanel::take_events() {
  PanelEvents events;
  for (const host::KeyEvent& event : panel_.key_events().log()) events.key_events.push_back(event.event);
  panel_.key_events().clear_log();
  for (const standin::Call& call : standin::calls()) {
    if (call.function != "PlaySoundA") continue;
    host::Gauge* gauge = panel_.gauge_with_handle(call.module);
    PlayedSound sound{gauge != nullptr ? gauge->name() : "", call.sound, call.flags, {}};
    if (gauge != nullptr && !call.sound.empty()) {
      if (const auto wave = gauge->library().wave(call.sound.c_str())) sound.wave.assign(wave->begin(), wave->end());
    }
    events.sounds.push_back(std::move(sound));
  }
  standin::clear_calls();
  const std::vector<std::string> records = panel_.records().names();
  std::set_difference(records.begin(), records.end(), records_seen_.begin(), records_seen_.end(),
                      std::back_inserter(events.records_published));
  records_seen_ = records;
  return events;
}

}  // namespace live
