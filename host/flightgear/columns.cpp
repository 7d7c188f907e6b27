#include "host/flightgear/columns.h"

namespace host::flightgear {
namespace {

constexpr ColumnType number = ColumnType::number, whole = ColumnType::whole, flag = ColumnType::flag;
// Angles FlightGear leaves unwrapped (the ADF needle swings past 360, a
// radial dips below 0 at north) stay well within two turns.
constexpr double angle_min = -720, angle_max = 720;

const char* type_name(ColumnType type) {
  switch (type) {
    case ColumnType::number: return "float";
    case ColumnType::whole: return "int";
    case ColumnType::flag: return "bool";
  }
  return "";
}

}  // namespace

// clang-format off
const std::array<Column, column_count> columns = {{
    {"elapsed",            "/sim/time/elapsed-sec",                            number, "%.3f", 0, 1e9},
    {"magnetic_heading",   "/orientation/heading-magnetic-deg",                number, "%.4f", angle_min, angle_max},
    {"true_heading",       "/orientation/heading-deg",                         number, "%.4f", angle_min, angle_max},
    {"latitude",           "/position/latitude-deg",                           number, "%.7f", -90, 90},
    {"longitude",          "/position/longitude-deg",                          number, "%.7f", -360, 360},
    {"indicated_altitude", "/instrumentation/altimeter/indicated-altitude-ft", number, "%.2f", -5000, 100000},
    {"setting_hpa",        "/instrumentation/altimeter/setting-hpa",           number, "%.3f", 0, 3386},
    {"nav1_in_range",      "/instrumentation/nav[0]/in-range",                 flag,   "%d",   0, 1},
    {"nav1_radial",        "/instrumentation/nav[0]/radials/actual-deg",       number, "%.4f", angle_min, angle_max},
    {"nav2_in_range",      "/instrumentation/nav[1]/in-range",                 flag,   "%d",   0, 1},
    {"nav2_bearing",       "/instrumentation/nav[1]/heading-deg",              number, "%.4f", angle_min, angle_max},
    {"dme1_in_range",      "/instrumentation/dme[0]/in-range",                 flag,   "%d",   0, 1},
    {"dme1_distance",      "/instrumentation/dme[0]/indicated-distance-nm",    number, "%.3f", -1, 9999},
    {"dme2_in_range",      "/instrumentation/dme[1]/in-range",                 flag,   "%d",   0, 1},
    {"dme2_distance",      "/instrumentation/dme[1]/indicated-distance-nm",    number, "%.3f", -1, 9999},
    {"adf_in_range",       "/instrumentation/adf[0]/in-range",                 flag,   "%d",   0, 1},
    {"adf_bearing",        "/instrumentation/adf[0]/indicated-bearing-deg",    number, "%.4f", angle_min, angle_max},
    {"year",               "/sim/time/utc/year",                               whole,  "%d",   1, 9999},
    {"month",              "/sim/time/utc/month",                              whole,  "%d",   1, 12},
    {"day",                "/sim/time/utc/day",                                whole,  "%d",   1, 31},
    {"hour",               "/sim/time/utc/hour",                               whole,  "%d",   0, 23},
    {"minute",             "/sim/time/utc/minute",                             whole,  "%d",   0, 59},
    {"second",             "/sim/time/utc/second",                             whole,  "%d",   0, 60},
    {"bus_volts",          "/systems/electrical/volts",                        number, "%.2f", -100, 100},
    {"avionics_switch",    "/controls/switches/master-avionics",               flag,   "%d",   0, 1},
}};
// clang-format on

std::string protocol_xml() {
  std::string xml =
      "<?xml version=\"1.0\"?>\n"
      "<!-- What the gauges panel reads from FlightGear, one line of comma-separated\n"
      "     values a datagram, 20 a second over UDP to the panel's port: start fgfs with\n"
      "     generic=socket,out,20,127.0.0.1,5500,udp,gauges_panel (see the README).\n"
      "     Written by the panel's build from its column table: do not edit. -->\n"
      "<PropertyList>\n"
      " <generic>\n"
      "  <output>\n"
      "   <binary_mode>false</binary_mode>\n"
      "   <line_separator>newline</line_separator>\n"
      "   <var_separator>,</var_separator>\n";
  for (const Column& column : columns) {
    xml += std::string("   <chunk><name>") + column.name + "</name><node>" + column.property + "</node><type>" +
           type_name(column.type) + "</type><format>" + column.format + "</format></chunk>\n";
  }
  xml += "  </output>\n </generic>\n</PropertyList>\n";
  return xml;
}

}  // namespace host::flightgear
