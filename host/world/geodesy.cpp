/*
 * Passes points in degrees to GeographicLib's WGS-84 solvers and returns their output arguments as
 * one struct, keeping no state of its own.
 */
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
  GeographicLib::Geodesic::WGS84().Direct(from.latitude, from.longitude, azimuth, metres, destination.point.latitude,
                                          destination.point.longitude, destination.azimuth);
  return destination;
}

SpacePoint in_space(GeoPoint point, double height_metres) {
  SpacePoint space{};
  GeographicLib::Geocentric::WGS84().Forward(point.latitude, point.longitude, height_metres, space.x, space.y, space.z);
  return space;
}

// This is the chord through space, not a ground distance, so height counts: two points over one
// spot, at 0 and 100 m, are 100 m apart while their geodesic has length 0.
double metres_apart(const SpacePoint& a, const SpacePoint& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

}  // namespace host::world
