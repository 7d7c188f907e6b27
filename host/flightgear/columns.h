// The columns of the datagrams FlightGear sends the panel: one line of
// comma-separated values, in this order, for each datagram. The shipped
// protocol file (flightgear/gauges_panel.xml) is written from this table
// (protocol_xml) and a test holds the two together, so the order lives in
// one place.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace host::flightgear {

enum class ColumnType { number, whole, flag };

struct Column {
  const char* name;      // what the panel calls the value
  const char* property;  // FlightGear's property the value comes from
  ColumnType type;
  const char* format;  // printf format FlightGear writes the value with
  // The values a sound stream carries; anything outside is taken as a
  // damaged datagram, not as a reading.
  double min, max;
};

enum Col : std::size_t {
  elapsed,
  magnetic_heading,
  true_heading,
  latitude,
  longitude,
  indicated_altitude,
  setting_hpa,
  nav1_in_range,
  nav1_radial,
  nav2_in_range,
  nav2_bearing,
  dme1_in_range,
  dme1_distance,
  dme2_in_range,
  dme2_distance,
  adf_in_range,
  adf_bearing,
  year,
  month,
  day,
  hour,
  minute,
  second,
  bus_volts,
  avionics_switch,
  column_count
};

extern const std::array<Column, column_count> columns;

// The protocol's name in FlightGear's Protocol folder, and its file's text.
constexpr const char* protocol_name = "gauges_panel";
std::string protocol_xml();

}  // namespace host::flightgear
