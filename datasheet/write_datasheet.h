// gauge_render --datasheet: a gauge module's datasheet, written as
// FOLDER/MODULE.md with its pictures beside it.
#pragma once

#include <ostream>
#include <string>

namespace tools::datasheet {

// MODULE as the render tool takes it: a module of the build's gauges folder
// or a module file. Throws host::RequestError for an unknown module, HostError when
// the host cannot run it or a file cannot be written.
void write_datasheet(const std::string& module, const std::string& folder, std::ostream& out);

}  // namespace tools::datasheet
