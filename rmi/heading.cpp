/*
 * Picks one IRS unit out of the raw record and decides from it what the card and the flag show.
 * The unit is copied out by value first, and the other functions work on that copy without keeping
 * state. The caller holds heading_valid between calls and passes the same value to the card rule
 * and the flag rule, so that the two agree.
 */
#include "rmi/heading.h"

#include "frame/named_records.h"
#include "rmi/bit_patterns.h"

namespace rmi {
namespace {

constexpr double heading_limit = 360;
constexpr double latitude_limit = 90;
constexpr double longitude_limit = 180;
constexpr double offset_units_per_degree = 10;
constexpr double full_turn = 360;

bool has_offset(const IrsUnit& unit) { return !has_bits(unit.heading_offset, no_offset_bits); }

}  // namespace

std::optional<IrsUnit> selected_unit(const std::uint8_t* record) {
  using frame::read_field;
  namespace irs = frame::schema::starters_irs;
  const auto index = read_field(record, irs::selected_unit);
  if (index < 0 || index >= std::int32_t{irs::unit_count}) return std::nullopt;
  const auto i = static_cast<std::size_t>(index);
  return IrsUnit{
      read_field(record, irs::mode, i),      read_field(record, irs::heading_offset, i),
      read_field(record, irs::heading, i),   read_field(record, irs::latitude, i),
      read_field(record, irs::longitude, i),
  };
}

bool heading_within_limits(const IrsUnit& unit) {
  // Only upper limits are tested: negative values pass, and so does a NaN, which compares false.
  return !(unit.heading > heading_limit || unit.latitude > latitude_limit || unit.longitude > longitude_limit);
}

double card_rule(double heading, bool heading_valid, const std::optional<IrsUnit>& unit) {
  if (heading_valid) return heading;
  if (!unit || unit->mode != offset_mode || !has_offset(*unit)) return 0;
  // Heading 5 with an offset of 100 tenths gives -5, which the added turn makes 355.
  double corrected = heading - unit->heading_offset / offset_units_per_degree;
  // One correction only: an offset of more than a turn is shown as it comes.
  if (corrected >= full_turn) {
    corrected -= full_turn;
  } else if (corrected < 0) {
    corrected += full_turn;
  }
  return corrected;
}

bool heading_flag_shown(bool powered, bool heading_valid, const std::optional<IrsUnit>& unit) {
  if (powered && heading_valid) return false;
  if (!unit || unit->mode != offset_mode) return true;
  return !has_offset(*unit);
}

}  // namespace rmi
