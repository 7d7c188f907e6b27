/*
 * Converts between seconds, frame numbers and the h:mm:ss text of scenarios, each function on its
 * own and without shared state.
 */
#include "host/scenario/scenario.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/panel.h"

namespace host::scenario {

// Frame numbers replay at the right moment only while both steps are equal.
static_assert(frame_seconds == Panel::default_frame_seconds);

// Rounds to the nearest frame: 0.12 s is 2.4 frames and gives 2. Seconds must not be negative, as
// the result is unsigned.
std::uint64_t frame_at(double seconds) { return std::uint64_t(std::llround(seconds / frame_seconds)); }

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// h:mm:ss[.fff]: hours of any number of digits, minutes and seconds of two,
// each below 60.
std::optional<double> parse_clock_time(const std::string& text) {
  const std::size_t first_colon = text.find(':');
  // The six characters from the colon on are ":mm:ss", so m[0] to m[4] below all exist.
  if (first_colon == 0 || first_colon == std::string::npos || text.size() < first_colon + 6) return std::nullopt;
  for (std::size_t i = 0; i < first_colon; ++i) {
    if (!digit(text[i])) return std::nullopt;
  }
  const char* m = text.c_str() + first_colon + 1;
  if (!digit(m[0]) || !digit(m[1]) || m[2] != ':' || !digit(m[3]) || !digit(m[4]) || m[0] > '5' || m[3] > '5') {
    return std::nullopt;
  }
  const std::string fraction = text.substr(first_colon + 6);
  if (!fraction.empty() &&
      (fraction[0] != '.' || fraction.size() < 2 || fraction.find_first_not_of("0123456789", 1) != std::string::npos)) {
    return std::nullopt;
  }
  const double hours = std::strtod(text.substr(0, first_colon).c_str(), nullptr);
  const double minutes = (m[0] - '0') * 10 + (m[1] - '0');
  const double seconds =
      (m[3] - '0') * 10 + (m[4] - '0') + (fraction.empty() ? 0 : std::strtod(fraction.c_str(), nullptr));
  return hours * 3600 + minutes * 60 + seconds;
}

std::string clock_time(double seconds) {
  // Rounding comes before the split, so that it carries: 59.999 s becomes 6000 hundredths and
  // prints 0:01:00, not 0:00:60.
  const auto hundredths = std::llround(seconds * 100);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hundredths / 360000, hundredths / 6000 % 60,
                hundredths / 100 % 60);
  std::string result = text;
  if (hundredths % 100 != 0) {
    std::snprintf(text, sizeof text, ".%02lld", hundredths % 100);
    result += text;
  }
  return result;
}

}  // namespace host::scenario
