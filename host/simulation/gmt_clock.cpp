/*
 * Keeps a clock whose whole state is four tokens: day, hours, minutes and seconds. Each frame and
 * each clock-setting key event takes the same path: read the tokens, turn them into one count of
 * seconds, add the step, split the count again and write all four back. The system object holds no
 * time of its own, so a variable set by the user is simply where the next step starts.
 */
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
  // Floor goes down for negative counts too, which keeps the remainder positive: -3600 s over a
  // day of 86400 s gives -1 whole day and leaves 82800 s, that is 23:00 on day -1.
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
  // Going through a single count makes every carry happen here, also for tokens set out of their
  // usual range: 60 in the seconds token becomes 0 and one more minute at the next step.
  write(panel.tokens(), gmt_time(seconds_since_day_0(read(panel.tokens())) + seconds));
}

void set_token(Panel& panel, unsigned token, double value) { panel.tokens().set_number(token, value); }

std::function<std::optional<double>(Panel&)> token_reader(unsigned token) {
  return [token](Panel& panel) -> std::optional<double> { return panel.tokens().number(token); };
}

}  // namespace

double seconds_since_day_0(const GmtTime& time) {
  return time.day * seconds_per_day + time.hours * seconds_per_hour + time.minutes * seconds_per_minute + time.seconds;
}

GmtTime gmt_time(double seconds_since_day_0) {
  double rest = seconds_since_day_0;
  GmtTime time{};
  // Largest unit first, as each call leaves in rest what the next one splits. One minute back from
  // the start time is 129540 s: day 1 leaves 43140, 11 hours leave 3540, 59 minutes leave 0.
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

namespace {

// The tokens are the clock: whatever sets them sets the time it runs on from.
class GmtClock : public System {
 public:
  std::string name() const override { return "gmt_clock"; }
  void install(Panel& panel) override {
    write(panel.tokens(), start_time);
    const auto stepping = [&panel](double seconds) {
      // The handler keeps its own copy of seconds but refers to the panel, which must therefore
      // outlive it.
      return [&panel, seconds](std::uint32_t) { step(panel, seconds); };
    };
    panel.key_events().on(hours_back_event, hours_back_name, stepping(-seconds_per_hour), this);
    panel.key_events().on(hours_forward_event, hours_forward_name, stepping(seconds_per_hour), this);
    panel.key_events().on(minutes_back_event, minutes_back_name, stepping(-seconds_per_minute), this);
    panel.key_events().on(minutes_forward_event, minutes_forward_name, stepping(seconds_per_minute), this);
  }
  void advance(Panel& panel, double seconds) override { step(panel, seconds); }
};

}  // namespace

std::unique_ptr<System> system() { return std::make_unique<GmtClock>(); }

std::vector<FlightVariable> variables() {
  return {
      {"gmt_day",
       {{"day"}},
       "GMT day number",
       [](Panel& panel, double day) { set_token(panel, day_token, day); },
       {-unbounded, unbounded, true},
       token_reader(day_token)},
      {"gmt_hours",
       {{"h"}},
       "GMT hours, 0 to 23",
       [](Panel& panel, double hours) { set_token(panel, hours_token, hours); },
       {0, 23, true},
       token_reader(hours_token)},
      {"gmt_minutes",
       {{"min"}},
       "GMT minutes, 0 to 59",
       [](Panel& panel, double minutes) { set_token(panel, minutes_token, minutes); },
       {0, 59, true},
       token_reader(minutes_token)},
      {"gmt_seconds",
       {{"s"}},
       "GMT seconds of the minute",
       [](Panel& panel, double seconds) { set_token(panel, seconds_token, seconds); },
       {0, 60},
       token_reader(seconds_token)},
  };
}

}  // namespace host::gmt_clock
