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

// The timers are read and written as one block, which must lie over the
// record's four timer fields exactly.
constexpr std::size_t timer_record_offset = frame::schema::tr_data::et_running.offset;

static_assert(offsetof(TimerRecord, et_running) == frame::schema::tr_data::et_running.offset - timer_record_offset);
static_assert(offsetof(TimerRecord, chr_running) == frame::schema::tr_data::chr_running.offset - timer_record_offset);
static_assert(offsetof(TimerRecord, et_hours) == frame::schema::tr_data::et_hours.offset - timer_record_offset);
static_assert(offsetof(TimerRecord, chr_hours) == frame::schema::tr_data::chr_hours.offset - timer_record_offset);
static_assert(timer_record_offset + sizeof(TimerRecord) == frame::schema::tr_data::chr_hours.end());

inline TimerRecord read_timers(const std::uint8_t* record) {
  return frame::read_field<TimerRecord>(record, timer_record_offset);
}
inline void write_timers(std::uint8_t* record, const TimerRecord& timers) {
  frame::write_field(record, timer_record_offset, timers);
}

}  // namespace clock_gauge
