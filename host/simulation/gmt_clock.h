// The simulated GMT clock: day number, hours, minutes and seconds on the
// tokens the clock gauge reads. It runs on by each frame's time step and the
// clock-setting key events step it by an hour or a minute.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/simulation/flight_variable.h"
#include "host/system.h"

namespace host {
class Tokens;
}

namespace host::gmt_clock {

constexpr unsigned seconds_token = 5;  // seconds of the minute, with their fraction
constexpr unsigned hours_token = 6;    // 0 to 23
constexpr unsigned minutes_token = 7;  // 0 to 59
constexpr unsigned day_token = 8;      // day number

constexpr std::uint32_t hours_back_event = 65657;
constexpr std::uint32_t hours_forward_event = 65658;
constexpr std::uint32_t minutes_back_event = 65659;
constexpr std::uint32_t minutes_forward_event = 65660;
// What the events do, in a pilot's words.
constexpr const char* hours_back_name = "GMT hours back";
constexpr const char* hours_forward_name = "GMT hours forward";
constexpr const char* minutes_back_name = "GMT minutes back";
constexpr const char* minutes_forward_name = "GMT minutes forward";

struct GmtTime {
  double day, hours, minutes, seconds;
};

// The time a new panel starts at.
constexpr GmtTime start_time = {1, 12, 0, 0};

// Seconds counted from the start of day 0, and back to day, hours 0 to 23,
// minutes 0 to 59 and seconds from 0 to below 60. Every step carries, both
// ways, into the next unit and into the day number, which counts on past a
// year's end and below 0 alike: the clock never starts again.
double seconds_since_day_0(const GmtTime& time);
GmtTime gmt_time(double seconds_since_day_0);

GmtTime read(const Tokens& tokens);
void write(Tokens& tokens, const GmtTime& time);

// Sets the start time, runs the clock with the frames and steps it on the
// clock-setting key events (whatever their argument: one step per event).
std::unique_ptr<System> system();

std::vector<FlightVariable> variables();

}  // namespace host::gmt_clock
