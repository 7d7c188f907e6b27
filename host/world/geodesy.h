// The aircraft and its stations on the WGS-84 ellipsoid. GeographicLib does
// the geodesy; this file only names what the world asks of it.
#pragma once

namespace host::world {

constexpr double metres_per_nautical_mile = 1852;
constexpr double metres_per_foot = 0.3048;

struct GeoPoint {
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
};

// The geodesic between two points: its length and its azimuths (degrees
// clockwise from true north) where it leaves the first point and where it
// arrives at the second, both in the direction of travel.
struct Geodesic {
  double metres;
  double departure_azimuth;
  double arrival_azimuth;
};

Geodesic geodesic_between(GeoPoint from, GeoPoint to);

// Where a geodesic leaving from on that azimuth is after that many metres,
// and the azimuth it has there.
struct Destination {
  GeoPoint point;
  double azimuth;
};
Destination travel(GeoPoint from, double azimuth, double metres);

// A point at a height above the ellipsoid, in earth-centred coordinates
// (metres): straight lines between such points are a DME's slant ranges.
struct SpacePoint {
  double x, y, z;
};
SpacePoint in_space(GeoPoint point, double height_metres);
double metres_apart(const SpacePoint& a, const SpacePoint& b);

}  // namespace host::world
