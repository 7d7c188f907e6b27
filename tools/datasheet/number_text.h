// Numbers as a datasheet writes them: six significant figures, the same on
// every run and both targets.
#pragma once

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

// Two values that differ, with as many figures as it takes to tell them apart.
inline std::pair<std::string, std::string> distinct_texts(double before, double after) {
  for (int figures = 6;; figures += 3) {
    std::string was = number_text(before, figures), is = number_text(after, figures);
    if (was != is || figures >= 17) return {was, is};
  }
}

}  // namespace tools::datasheet
