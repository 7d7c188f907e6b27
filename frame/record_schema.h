// The records the gauges of a panel share by name, field by field: the byte
// at which each field starts and what it holds. Other gauges of a real panel
// publish them at these very bytes, so the layout is an interface: the
// modules read it, the stand-in host publishes it, and nothing else states
// an offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace frame::schema {

enum class FieldType { int32, uint32, float32, float64 };

template <typename Value>
constexpr FieldType type_of();
template <>
constexpr FieldType type_of<std::int32_t>() {
  return FieldType::int32;
}
template <>
constexpr FieldType type_of<std::uint32_t>() {
  return FieldType::uint32;
}
template <>
constexpr FieldType type_of<float>() {
  return FieldType::float32;
}
template <>
constexpr FieldType type_of<double>() {
  return FieldType::float64;
}

// `count` values of Value, one after another from byte `offset`: one per
// IRS unit, or a single one.
template <typename Value, std::size_t Count = 1>
struct Field {
  using value_type = Value;
  static constexpr std::size_t count = Count;

  const char* name;
  std::size_t offset;

  constexpr std::size_t at(std::size_t index) const { return offset + index * sizeof(Value); }
  constexpr std::size_t end() const { return at(Count); }
};

// A field as a walk over a record sees it, whatever its type.
struct FieldLayout {
  const char* name;
  std::size_t offset;
  FieldType type;
  std::size_t count;

  constexpr std::size_t width() const { return type == FieldType::float64 ? 8 : 4; }
  constexpr std::size_t at(std::size_t index) const { return offset + index * width(); }
  constexpr std::size_t end() const { return at(count); }
};

template <typename Value, std::size_t Count>
constexpr FieldLayout layout(const Field<Value, Count>& field) {
  return {field.name, field.offset, type_of<Value>(), Count};
}

struct RecordLayout {
  const char* name;
  std::span<const FieldLayout> fields;
  // As far as any gauge reads it.
  constexpr std::size_t size() const { return fields.empty() ? 0 : fields.back().end(); }
};

// Fields in byte order, none overlapping the next, each on a boundary of
// its own width, as the gauges read them in place.
constexpr bool well_formed(std::span<const FieldLayout> fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].count == 0 || fields[i].offset % fields[i].width() != 0) return false;
    if (i > 0 && fields[i - 1].end() > fields[i].offset) return false;
  }
  return true;
}

// "ELECTRICAL", the electrical system's.
namespace electrical {
inline constexpr const char* name = "ELECTRICAL";
// 0 dark and unpowered, 1 lit but unpowered, 2 powered and lit.
inline constexpr Field<std::int32_t> state = {"state", 44};
inline constexpr std::int32_t powered = 2;

inline constexpr FieldLayout fields[] = {layout(state)};
}  // namespace electrical

// "TR_Data": the clock's timers, which outlast a reload of the panel there,
// and the word in which one gauge asks another to redraw itself whole.
namespace tr_data {
inline constexpr const char* name = "TR_Data";
inline constexpr Field<std::int32_t> et_running = {"et_running", 32};        // 1 while the ET runs
inline constexpr Field<std::int32_t> chr_running = {"chr_running", 36};      // nonzero while the chronograph runs
inline constexpr Field<float> et_hours = {"et_hours", 40};                   // ET elapsed time; 0 reset
inline constexpr Field<float> chr_hours = {"chr_hours", 44};                 // chronograph elapsed time; 0 reset
inline constexpr Field<std::uint32_t> redraw_flags = {"redraw_flags", 276};  // one bit per gauge

inline constexpr FieldLayout fields[] = {layout(et_running), layout(chr_running), layout(et_hours), layout(chr_hours),
                                         layout(redraw_flags)};
}  // namespace tr_data

// "STARTERS_IRS", the IRS panel's: the three units and the one that feeds
// the RMI. A heading, latitude or longitude above 360, 90 or 180 is invalid.
namespace starters_irs {
inline constexpr const char* name = "STARTERS_IRS";
inline constexpr std::size_t unit_count = 3;
inline constexpr Field<std::int32_t, unit_count> mode = {"mode", 40};
// Tenths of a degree; exactly 99999.0 for none.
inline constexpr Field<double, unit_count> heading_offset = {"heading_offset", 56};
inline constexpr Field<double, unit_count> heading = {"heading", 128};
inline constexpr Field<double, unit_count> latitude = {"latitude", 152};
inline constexpr Field<double, unit_count> longitude = {"longitude", 176};
inline constexpr Field<std::int32_t> selected_unit = {"selected_unit", 200};  // 0 to 2

inline constexpr FieldLayout fields[] = {layout(mode),     layout(heading_offset), layout(heading),
                                         layout(latitude), layout(longitude),      layout(selected_unit)};
}  // namespace starters_irs

inline constexpr RecordLayout named_records[] = {
    {electrical::name, electrical::fields},
    {tr_data::name, tr_data::fields},
    {starters_irs::name, starters_irs::fields},
};

static_assert(well_formed(electrical::fields));
static_assert(well_formed(tr_data::fields));
static_assert(well_formed(starters_irs::fields));

// The record of that name; null for one the gauges do not share.
constexpr const RecordLayout* find_record(std::string_view name) {
  for (const RecordLayout& record : named_records) {
    if (name == record.name) return &record;
  }
  return nullptr;
}

}  // namespace frame::schema
