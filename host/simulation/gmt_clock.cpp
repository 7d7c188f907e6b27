#include "host/simulation/gmt_clock.h"

#include <cmath>

#include "host/panel.h"

namespace host::gmt_clock {
namespace {

constexpr double seconds_per_minute = 60;
constexpr double seconds_per_hour = 3600;
constexpr double seconds_per_day = 86400;

// Takes the whole units out of rest, leaving it from 0 to below unit. The
// division may round to a whole number just above or below the true one, so
// the remainder is put right afterwards. All in doubles: a NaN or an
// infinity only makes NaNs.
double take_whole(double& rest, double unit) {
  double whole = std::floor(rest / unit);
  rest -= whole * unit;
  if (rest < 0) {
    rest += unit;
    whole -= 1;
  } else if (rest >= unit) {
    rest -= unit;
    whole += 1;
  }
  return whole;
}

void step(Panel& panel, double seconds) {
  write(panel.tokens(), gmt_time(seconds_since_day_0(read(panel.tokens())) + seconds));
}

FlightVariable token_variable(const char* name, const char* unit, const char* description, unsigned token,
                              std::optional<FlightRange> range) {
  return {name, {{unit}}, description,
          [token](Panel& panel, double value) { panel.tokens().set_number(token, value); },
          [token](Panel& panel) -> std::optional<double> { return panel.tokens().number(token); }, range};
}

}  // namespace

double seconds_since_day_0(const GmtTime& time) {
  return time.day * seconds_per_day + time.hours * seconds_per_hour + time.minutes * seconds_per_minute + time.seconds;
}

GmtTime gmt_time(double seconds_since_day_0) {
  double rest = seconds_since_day_0;
  GmtTime time{};
  time.day = take_whole(rest, seconds_per_day);
  time.hours = take_whole(rest, seconds_per_hour);
  time.minutes = take_whole(rest, seconds_per_minute);
  time.seconds = rest;
  return time;
}

GmtTime read(const Tokens& tokens) {
  return {tokens.number(day_token), tokens.number(hours_token), tokens.number(minutes_token),
          tokens.number(seconds_token)};
}

void write(Tokens& tokens, const GmtTime& time) {
  tokens.set_number(day_token, time.day);
  tokens.set_number(hours_token, time.hours);
  tokens.set_number(minutes_token, time.minutes);
  tokens.set_number(seconds_token, time.seconds);
}

void install(Panel& panel) {
  write(panel.tokens(), start_time);
  // The tokens are the clock: whatever sets them sets the time it runs on from.
  panel.on_frame([&panel] { step(panel, frame_seconds); });
  panel.key_events().on(hours_back_event, [&panel](std::uint32_t) { step(panel, -seconds_per_hour); });
  panel.key_events().on(hours_forward_event, [&panel](std::uint32_t) { step(panel, seconds_per_hour); });
  panel.key_events().on(minutes_back_event, [&panel](std::uint32_t) { step(panel, -seconds_per_minute); });
  panel.key_events().on(minutes_forward_event, [&panel](std::uint32_t) { step(panel, seconds_per_minute); });
}

std::vector<FlightVariable> variables() {
  return {
      //         name           unit   description                  token          range
      token_variable("gmt_day",     "day", "GMT day number",            day_token,     std::nullopt),
      token_variable("gmt_hours",   "h",   "GMT hours, 0 to 23",        hours_token,   FlightRange{0, 23}),
      token_variable("gmt_minutes", "min", "GMT minutes, 0 to 59",      minutes_token, FlightRange{0, 59}),
      token_variable("gmt_seconds", "s",   "GMT seconds of the minute", seconds_token, FlightRange{0, 59.95}),
  };
}

}  // namespace host::gmt_clock
