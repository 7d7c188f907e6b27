/*
 * Builds the table of variables through which a user sets the RMI's inputs and reads them back.
 * Each entry pairs a setter and a getter on the same panel token, so a value read back comes from
 * the token itself and not from a separate copy. Numbers are stored as doubles and status words as
 * plain bits, so a token has to be read in the form it was written.
 */
#include "host/simulation/rmi_radios.h"

#include "host/panel.h"
#include "host/simulation/whole_number.h"

namespace host::rmi_radios {
namespace {

// Any angle turns a pointer or the card, but one beyond a turn either way is
// more likely a slip than meant.
constexpr ValueRange angle = {-360, 360};
// The readout shows a tenth of a mile down to -99.9 and whole miles up to 9999.
constexpr ValueRange distance = {-99.9, 9999};

FlightVariable number(const char* name, const char* unit, const char* description, unsigned token, ValueRange range) {
  // clang-format off
  return {name, {{unit}}, description,
          [token](Panel& panel, double value) { panel.tokens().set_number(token, value); }, range,
          [token](Panel& panel) -> std::optional<double> { return panel.tokens().number(token); }};
  // clang-format on
}

FlightVariable status_word(const char* name, const char* description, unsigned token) {
  // The setter keeps its own copy of the name for the error text, so it does not rely on the
  // caller's pointer later.
  return {name,
          {{"bits"}},
          description,
          [name = std::string(name), token](Panel& panel, double bits) {
            // whole_number throws before set_status runs, so a refused value such as 1.5 leaves
            // the old word in place.
            panel.tokens().set_status(token, whole_number<std::uint32_t>(name, bits));
          },
          word_values<std::uint32_t>,
          [token](Panel& panel) -> std::optional<double> { return double(std::uint32_t(panel.tokens().raw(token))); },
          {},
          word_values<std::uint32_t>};
}

}  // namespace

// 90 degrees gives 90 / 360 * 65536 = 16384. Nothing is wrapped or rounded, so -90 gives -16384
// and 360 gives 65536, not 0. The vor1_radial getter applies the inverse; change both together.
double vor1_units(double degrees) { return degrees / 360 * 65536; }

std::vector<FlightVariable> variables() {
  return {
      number("heading", "deg", "compass heading the card turns to", heading_token, angle),
      {"vor1_radial",
       {{"deg"}},
       "VOR 1 radial the aircraft is on; pointer 1 points at the station",
       [](Panel& panel, double degrees) { panel.tokens().set_number(vor1_token, vor1_units(degrees)); },
       angle,
       [](Panel& panel) -> std::optional<double> { return panel.tokens().number(vor1_token) / 65536 * 360; }},
      status_word("nav1_status", "NAV 1 status word: 0x1 DME 1 good, 0x8 or 0x80 no VOR 1", nav1_status_token),
      number("dme1_distance", "nm", "DME 1 distance, shown at the left; -1 for none", dme1_token, distance),
      number("vor2_bearing", "deg", "VOR 2 bearing relative to the nose", vor2_token, angle),
      status_word("nav2_status", "NAV 2 status word: 0x1 DME 2 good, 0x80 no VOR 2", nav2_status_token),
      number("dme2_distance", "nm", "DME 2 distance, shown at the right; -1 for none", dme2_token, distance),
      number("adf_bearing", "deg", "ADF bearing relative to the nose", adf_token, angle),
  };
}

}  // namespace host::rmi_radios
