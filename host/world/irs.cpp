#include "host/world/irs.h"

namespace host::world {
namespace {

constexpr std::int32_t mode_off = 0, mode_aligning = 1, mode_navigating = 3;

}  // namespace

void start_alignment(IrsUnit& unit, double seconds, bool powered) {
  if (!powered) return;
  unit.state = seconds > 0 ? IrsState::aligning : IrsState::navigating;
  unit.alignment_left_seconds = seconds;
}

void run_unit(IrsUnit& unit, double seconds, bool powered) {
  if (!powered) {
    unit = IrsUnit{};
    return;
  }
  if (unit.state != IrsState::aligning) return;
  unit.alignment_left_seconds -= seconds;
  // Frames of 0.05 s do not add up to a whole second exactly; a remainder
  // far below one frame counts as done.
  if (unit.alignment_left_seconds <= 1e-9) {
    unit.alignment_left_seconds = 0;
    unit.state = IrsState::navigating;
  }
}

IrsFields irs_fields(const IrsUnit& unit, double magnetic_heading, double latitude, double longitude) {
  switch (unit.state) {
    case IrsState::navigating: return {mode_navigating, no_heading_offset, magnetic_heading, latitude, longitude};
    case IrsState::aligning:
      return {mode_aligning, no_heading_offset, invalid_reading, invalid_reading, invalid_reading};
    case IrsState::off: break;
  }
  return {mode_off, no_heading_offset, invalid_reading, invalid_reading, invalid_reading};
}

}  // namespace host::world
