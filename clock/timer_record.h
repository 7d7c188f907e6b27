// The clock's timers as they live in the panel's shared "TR_Data" record, so
// that they outlast a reload of the panel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/named_records.h"

namespace clock_gauge {

#pragma pack(push, 4)
struct TimerRecord {
  std::int32_t et_running;   // 1 while the ET runs, 0 while it holds or is reset
  std::int32_t chr_running;  // nonzero while the chronograph runs
  float et_hours;            // ET elapsed time; 0 means reset
  float chr_hours;           // chronograph elapsed time; 0 means reset
};
#pragma pack(pop)

constexpr std::size_t timer_record_offset = 32;

static_assert(sizeof(TimerRecord) == 16);
static_assert(offsetof(TimerRecord, et_running) == 0x20 - timer_record_offset);
static_assert(offsetof(TimerRecord, chr_running) == 0x24 - timer_record_offset);
static_assert(offsetof(TimerRecord, et_hours) == 0x28 - timer_record_offset);
static_assert(offsetof(TimerRecord, chr_hours) == 0x2C - timer_record_offset);
static_assert(timer_record_offset + sizeof(TimerRecord) <= frame::redraw_flags_offset);

inline TimerRecord read_timers(const std::uint8_t* record) {
  return frame::read_field<TimerRecord>(record, timer_record_offset);
}
inline void write_timers(std::uint8_t* record, const TimerRecord& timers) {
  frame::write_field(record, timer_record_offset, timers);
}

}  // namespace clock_gauge
