// Numbers as a datasheet writes them: six significant figures, the same on
// every run and both targets.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace tools::datasheet {

inline std::string number_text(double value, int figures = 6) {
  if (value == 0) value = 0;  // no "-0"
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", figures, value);
  return text;
}

// Whether two values are the same to a panel builder: a difference a part
// in a billion of their size is rounding in the host's arithmetic (a clock
// step taken through seconds since day 0), not something a click did.
inline bool same_number(double a, double b) {
  if (a == b || (std::isnan(a) && std::isnan(b))) return true;
  return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Two values that differ, with as many figures as it takes to tell them apart.
inline std::pair<std::string, std::string> distinct_texts(double before, double after) {
  for (int figures = 6;; figures += 3) {
    std::string was = number_text(before, figures), is = number_text(after, figures);
    if (was != is || figures >= 17) return {was, is};
  }
}

}  // namespace tools::datasheet
