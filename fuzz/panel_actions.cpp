#include "fuzz/panel_actions.h"

#include <algorithm>
#include <cstring>

#include "frame/record_schema.h"

namespace fuzz {
namespace {

// The values a hostile or broken publisher might leave in a variable, as raw
// 8 bytes: NaNs with payloads, infinities, the double range's ends,
// denormals, integers beyond 32 and 64 bits, and status words of every bit.
constexpr std::uint64_t extreme_values[] = {
    0x7FF8000000000000,  // quiet NaN
    0x7FF0000000000001,  // signalling NaN
    0xFFF8DEADBEEF0001,  // negative NaN with a payload
    0x7FF0000000000000,  // +infinity
    0xFFF0000000000000,  // -infinity
    0x7E37E43C8800759C,  // 1e300
    0xFE37E43C8800759C,  // -1e300
    0x7FEFFFFFFFFFFFFF,  // the largest double
    0x0000000000000001,  // the smallest denormal
    0x000FFFFFFFFFFFFF,  // the largest denormal
    0x8000000000000000,  // -0
    0x43E0000000000000,  // 2^63
    0xC3E0000000000000,  // -2^63
    0x41E0000000000000,  // 2^31
    0x41F0000000000000,  // 2^32
    0x00000000FFFFFFFF,  // a status word of every bit
    0x0000000080000000,  // a status word of the top bit
    0x4076800000000000,  // 360
    0x40F869F000000000,  // 99999, the IRS's "no offset"
};

using frame::schema::named_records;

// The host's clock-setting and barometric-setting key events.
constexpr std::uint32_t host_key_events[] = {65657, 65658, 65659, 65660, 65883, 65884};

template <typename Item, std::size_t count>
const Item& choose(ByteStream& input, const Item (&items)[count]) {
  return items[input.take<std::uint8_t>() % count];
}

std::uint64_t take_value(ByteStream& input) {
  switch (input.take<std::uint8_t>() % 4) {
    case 0: return input.take<std::uint64_t>();
    case 1: {
      const auto payload = input.take<std::uint64_t>();
      return (payload & 0x800FFFFFFFFFFFFF) | 0x7FF0000000000001;
    }
    case 2: return choose(input, extreme_values);
    default: {
      const double thousandths = input.take<std::int32_t>() / 1000.0;
      std::uint64_t bits;
      std::memcpy(&bits, &thousandths, sizeof bits);
      return bits;
    }
  }
}

// Placing a gauge anew installs its whole tree again and a drawn frame paints
// whole pictures: each costs as much as many plain frames, so they are
// the rare actions, picked by the last bytes only. A fuzzer takes kill and
// reinstall alone of them; killing and placing apart, drawing, loading and
// unloading are the stress program's (libFuzzer cannot follow a module that
// goes, and its coverage of the pixel loops would take nearly all its time).
// clang-format off
enum class Action : std::uint8_t {
  gauge_frame, panel_frame, set_token, write_record_bytes, write_record_value, unpublish_record, click, key_event,
  restart, kill_only, start_only, drawn_frame, load_module, unload_module
};
// clang-format on
constexpr int frequent_actions = int(Action::restart);

Action action_of(std::uint8_t byte, bool stress) {
  const int first_rare_byte = stress ? 240 : 255;
  if (byte < first_rare_byte) return Action(byte % frequent_actions);
  const auto last = stress ? Action::unload_module : Action::restart;
  const int rare_actions = int(last) - frequent_actions + 1;
  return Action(frequent_actions + (byte - first_rare_byte) % rare_actions);
}

}  // namespace

PanelDriver::PanelDriver(host::Panel& panel, const std::vector<const FuzzedGauge*>& kinds, bool stress)
    : panel_(panel), stress_(stress) {
  panel_.keep_service_log(false);
  for (const FuzzedGauge* kind : kinds) gauges_.push_back({kind});
  for (DrivenGauge& driven : gauges_) load(driven);
}

void PanelDriver::reset() {
  for (const auto& record : named_records) panel_.records().unpublish(record.name);
  for (DrivenGauge& driven : gauges_) {
    for (std::uint32_t token : driven.kind->tokens) panel_.tokens().set_number(token, 0);
    start(driven);
  }
}

void PanelDriver::run(ByteStream& input) {
  while (!input.empty()) act(input);
}

DrivenGauge& PanelDriver::pick(ByteStream& input) {
  return gauges_.size() == 1 ? gauges_.front() : gauges_[input.take<std::uint8_t>() % gauges_.size()];
}

void PanelDriver::load(DrivenGauge& driven) {
  if (driven.gauge == nullptr) driven.gauge = &panel_.load_module(driven.kind->module, driven.kind->name);
}

void PanelDriver::unload(DrivenGauge& driven) {
  if (driven.gauge == nullptr) return;
  panel_.unload(*driven.gauge);
  driven.gauge = nullptr;
  ++unloads_done_;
}

void PanelDriver::start(DrivenGauge& driven) {
  if (driven.gauge != nullptr && !driven.started()) driven.gauge->start();
}

void PanelDriver::kill(DrivenGauge& driven) {
  if (driven.started()) driven.gauge->kill();
}

void PanelDriver::act(ByteStream& input) {
  const Action action = action_of(input.take<std::uint8_t>(), stress_);
  switch (action) {
    case Action::gauge_frame: {
      DrivenGauge& driven = pick(input);
      const auto phase = input.take<std::uint32_t>();
      if (!driven.started()) return;
      driven.gauge->run_frame(phase);
      ++frames_;
      return;
    }
    case Action::panel_frame: return panel_frames(input);
    case Action::set_token: return set_token(input);
    case Action::write_record_bytes: return write_record(input, false);
    case Action::write_record_value: return write_record(input, true);
    case Action::unpublish_record: return panel_.records().unpublish(choose(input, named_records).name);
    case Action::click: return click(input);
    case Action::key_event: return send_key_event(input);
    case Action::restart: {
      DrivenGauge& driven = pick(input);
      kill(driven);
      return start(driven);
    }
    case Action::kill_only: return kill(pick(input));
    case Action::start_only: return start(pick(input));
    case Action::drawn_frame: return drawn_frame(input);
    case Action::load_module: return load(pick(input));
    case Action::unload_module: return unload(pick(input));
  }
}

void PanelDriver::set_token(ByteStream& input) {
  const DrivenGauge& driven = pick(input);
  const auto index = input.take<std::uint8_t>();
  // Mostly a token the gauge reads; now and then any token at all.
  const std::uint32_t token =
      index < 224 ? driven.kind->tokens[index % driven.kind->tokens.size()] : input.take<std::uint8_t>();
  const std::uint64_t value = take_value(input);
  double number;
  std::memcpy(&number, &value, sizeof number);
  panel_.tokens().set_number(token, number);
}

void PanelDriver::write_record(ByteStream& input, bool whole_value) {
  host::ByteRecord& record = panel_.records().publish(choose(input, named_records).name);
  const std::size_t offset = input.take<std::uint16_t>() % record.size();
  std::uint8_t bytes[16];
  std::size_t length;
  if (whole_value) {
    const std::uint64_t value = take_value(input);
    std::memcpy(bytes, &value, sizeof value);
    length = sizeof value;
  } else {
    const auto taken = input.take_bytes(1 + input.take<std::uint8_t>() % sizeof bytes);
    std::copy(taken.begin(), taken.end(), bytes);
    length = taken.size();
  }
  std::memcpy(record.data() + offset, bytes, std::min(length, record.size() - offset));
}

void PanelDriver::click(ByteStream& input) {
  DrivenGauge& driven = pick(input);
  const auto how = input.take<std::uint8_t>();
  const auto button = how % 2 == 0 ? host::MouseButton::left : host::MouseButton::right;
  const bool near = how / 2 % 2 == 0;
  const auto x = input.take<std::int16_t>();
  const auto y = input.take<std::int16_t>();
  if (driven.gauge == nullptr) return;
  if (!near) {
    driven.gauge->click(x, y, button);
    return;
  }
  // Near the gauge: within its background and a margin round it, where the
  // areas are.
  const host::Box size = driven.gauge->size();
  const auto around = [](std::int16_t raw, int side) { return int(std::uint16_t(raw) % (side + 32)) - 16; };
  driven.gauge->click(around(x, size.width), around(y, size.height), button);
}

void PanelDriver::send_key_event(ByteStream& input) {
  const bool any = input.take<std::uint8_t>() % 8 == 0;
  const std::uint32_t event = any ? input.take<std::uint32_t>() : choose(input, host_key_events);
  panel_.key_events().send(event, input.take<std::uint32_t>());
}

void PanelDriver::drawn_frame(ByteStream& input) {
  renderer_.set_lighting(input.take<std::uint8_t>() % 2 == 0 ? host::render::PanelLighting::day
                                                             : host::render::PanelLighting::night);
  panel_.set_renderer(&renderer_);
  panel_frames(input);
  panel_.set_renderer(nullptr);
}

void PanelDriver::panel_frames(ByteStream& input) {
  const int count = 1 + input.take<std::uint8_t>() % 4;
  // The panel runs every loaded gauge; a gauge that is not placed has no
  // frames to run.
  const bool all_started = std::all_of(gauges_.begin(), gauges_.end(), [](const DrivenGauge& driven) {
    return driven.gauge == nullptr || driven.started();
  });
  if (!all_started) return;
  panel_.run_frames(count);
  frames_ += count;
}

}  // namespace fuzz
