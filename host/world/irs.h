// An inertial reference unit: off, aligning for a set time on the ground
// truth of where the aircraft is, then navigating, when its heading and
// position follow the aircraft. Without power it stops and must be aligned
// again.
#pragma once

#include <cstdint>

#include "frame/record_schema.h"

namespace host::world {

constexpr int irs_unit_count = int(frame::schema::starters_irs::unit_count);

enum class IrsState { off, aligning, navigating };

struct IrsUnit {
  IrsState state = IrsState::off;
  double alignment_left_seconds = 0;
};

// Starts an alignment of that length (a unit without power cannot start).
void start_alignment(IrsUnit& unit, double seconds, bool powered);
// One time step; without power the unit stops.
void run_unit(IrsUnit& unit, double seconds, bool powered);

// The fields of the unit in the IRS record. The mode word is 0 off,
// 1 aligning, 3 navigating (2 is the attitude mode with an entered heading,
// which the world does not fly). A unit that is not navigating gives
// heading, latitude and longitude beyond their limits (999), which the RMI
// takes as invalid, and no heading offset.
struct IrsFields {
  std::int32_t mode;
  double heading_offset, heading, latitude, longitude;
};
constexpr double no_heading_offset = 99999.0;
constexpr double invalid_reading = 999.0;

IrsFields irs_fields(const IrsUnit& unit, double magnetic_heading, double latitude, double longitude);

}  // namespace host::world
