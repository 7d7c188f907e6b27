#include "host/world/geodesy.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <cmath>

namespace host::world {

Geodesic geodesic_between(GeoPoint from, GeoPoint to) {
  Geodesic path{};
  GeographicLib::Geodesic::WGS84().Inverse(from.latitude, from.longitude, to.latitude, to.longitude, path.metres,
                                           path.departure_azimuth, path.arrival_azimuth);
  return path;
}

Destination travel(GeoPoint from, double azimuth, double metres) {
  Destination destination{};
  GeographicLib::Geodesic::WGS84().Direct(from.latitude, from.longitude, azimuth, metres,
                                          destination.point.latitude, destination.point.longitude,
                                          destination.azimuth);
  return destination;
}

double slant_metres(GeoPoint a, double a_height_metres, GeoPoint b, double b_height_metres) {
  const GeographicLib::Geocentric& earth = GeographicLib::Geocentric::WGS84();
  double ax, ay, az, bx, by, bz;
  earth.Forward(a.latitude, a.longitude, a_height_metres, ax, ay, az);
  earth.Forward(b.latitude, b.longitude, b_height_metres, bx, by, bz);
  return std::hypot(ax - bx, ay - by, az - bz);
}

}  // namespace host::world
