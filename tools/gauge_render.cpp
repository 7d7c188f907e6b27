// gauge_render: see render_command.h, or run it with --help.
#include <iostream>

#include "console/progress_bar.h"
#include "tools/render_command.h"

int main(int argc, char** argv) {
  return tools::render_command(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                               tools::stderr_is_terminal());
}
