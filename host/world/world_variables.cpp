#include "host/world/world_variables.h"

#include <algorithm>
#include <cctype>

namespace host::world {

bool computed_by_world(const std::string& variable) {
  static const char* const computed[] = {"heading",      "vor1_radial", "nav1_status",   "dme1_distance",
                                         "vor2_bearing", "nav2_status", "dme2_distance", "adf_bearing",
                                         "latitude",     "longitude",   "altitude",      "electrical_state"};
  if (std::find(std::begin(computed), std::end(computed), variable) != std::end(computed)) return true;
  // irsN_FIELD: every field of a unit; the selected unit is the IRS panel's.
  return variable.size() > 5 && variable.starts_with("irs") && std::isdigit(static_cast<unsigned char>(variable[3])) &&
         variable[4] == '_';
}

}  // namespace host::world
