// The programs' command lines, read with CLI11: every program sets up its
// options here, so that each takes them the same way and lays out its
// --help alike (what it does, its usage line, then its options, aligned).
#pragma once

#include <CLI/CLI.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace command_line {

// A command line refused as given: the message says what is wrong.
class Refused : public std::runtime_error {
 public:
  explicit Refused(const std::string& what) : std::runtime_error(what) {}
};

// Sets the app up as every program's: `about` first in its --help, then its
// usage line; "-h, --help" asks for that text (into `help`); an option given
// twice keeps its last value; an option it does not know is left for
// unknown_options rather than refused, so each program says why.
void set_up(CLI::App& app, const std::string& about, const std::string& usage, bool& help);

// Reads the arguments (without the program's name). Throws Refused for an
// option whose value is missing or cannot be taken. Returns the options the
// app does not know, in the order given.
std::vector<std::string> parse(CLI::App& app, const std::vector<std::string>& arguments);

// Whether, of two flags (long names without their dashes), the one given
// last is the first: --night after --day is night.
bool last_of(const CLI::App& app, const std::string& first, const std::string& second);

// The text --help prints.
std::string help_text(const CLI::App& app);

}  // namespace command_line
