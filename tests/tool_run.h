// The render tool run in-process, as a user runs it from the shell, for the
// suites that link it.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/render_command.h"

namespace support {

struct ToolRun {
  int status;
  std::string out, err;
};

inline ToolRun run(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = tools::render_command(arguments, out, err);
  return {status, out.str(), err.str()};
}

// A file of that name in the test's scratch folder.
inline std::string temporary(const std::string& name) { return ::testing::TempDir() + name; }

}  // namespace support
