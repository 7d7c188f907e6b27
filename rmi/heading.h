// The compass card's heading and the heading flag, under the validity rules
// of the IRS unit that feeds the RMI ("STARTERS_IRS", published by the IRS
// panel).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace rmi {

// The mode in which the card takes the unit's heading offset.
constexpr std::int32_t offset_mode = 2;

struct IrsUnit {
  std::int32_t mode;
  double heading_offset;  // tenths of a degree; the 99999.0 pattern means none
  double heading, latitude, longitude;
};

// The unit the record selects, or nothing when the selection names no unit
// of the record: such a selection gives no heading at all.
std::optional<IrsUnit> selected_unit(const std::uint8_t* record);

// Heading, latitude and longitude within their limits; a value equal to its
// limit is valid.
bool heading_within_limits(const IrsUnit& unit);

// The card's heading from the host's heading while powered, with the IRS
// record bound: the heading itself while valid, else corrected by the
// selected unit's offset in its offset mode, else 0.
double card_rule(double heading, bool heading_valid, const std::optional<IrsUnit>& unit);

// Whether the heading flag shows. unit is the selected unit, or nothing when
// there is no IRS record or no such unit; without one the flag shows unless
// a powered card has a valid heading.
bool heading_flag_shown(bool powered, bool heading_valid, const std::optional<IrsUnit>& unit);

}  // namespace rmi
