// The skyline computed from an elevation model, seen through the layered air.
//
// For each azimuth of a regular set the line of sight is swept outward along
// the geodesic of the WGS 84 ellipsoid that leaves the observer in that
// direction, point after point at a fixed spacing up to the greatest
// distance, and the skyline there is the highest apparent elevation at which
// a point of the terrain is seen: the elevation of the line of sight of the
// fan (CSightFan, traced once for the air and the observer's height) that
// passes through the point. Where no point rises above the lowest visible
// direction (the sea, a plain seen from a mountain), the skyline is that
// direction. The same sweep gives the skyline without air: straight lines
// over the ground's curve, the lowest visible direction then being the dip of the
// geometric horizon over the sphere of the direction, -acos(rho / (rho + h)).
//
// The ground curves away under each line of sight with the radius rho of the
// WGS 84 ellipsoid's normal section in that direction at the observer
// (Euler's theorem from the radii along and across the meridian): a point at
// the distance s along the geodesic lies at the central angle s / rho over the
// sphere of radius rho, at its height from the elevation model. Without air
// it is seen along the straight line over that sphere; through the air, the
// air's own sphere has the radius R (6378.4 km), and the point is looked up in
// the fan at the height over that sphere, at the central angle s / R, where
// the straight line from the eye has the same elevation. Against the
// ellipsoid itself (the straight line between the two points in space) this
// holds within 0.03 arc second within 50 km; taking the ground as the sphere
// of radius R alone would err by up to 5 arc seconds. The observer stands at
// the height of the terrain under them plus the height above the ground given.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

#include "atmosphere/Refraction.h"
#include "terrain/ElevationModel.h"
#include "terrain/SkylineProfile.h"

namespace tarvek {

struct SkylineSettings {
  double azimuthStepDeg = 0.25;  // from one direction to the next, degrees (at least 0.01)
  double maxDistanceKm = 50.0;   // how far out the terrain is searched, km over the ground
  // Spacing of the points along each direction, km; 0: the model's finest
  // post spacing along the meridian (about 0.031 km for one arc second), or
  // wider where that would put more than 10 000 points on a direction.
  double sampleStepKm = 0.0;
  // Told the share of the directions done, in (0, 1], after each direction,
  // on the thread that computes (a window hands it to its own thread).
  std::function<void(double)> progress;
  // Set (from any thread) to stop: the computation throws
  // CSkylineCancelled before its next direction.
  const std::atomic<bool>* cancel = nullptr;
};

// The computation was stopped by its cancel flag.
class CSkylineCancelled : public CSkylineError {
 public:
  CSkylineCancelled() : CSkylineError("the skyline's computation was cancelled") {}
};

struct SkylineDirection {
  double azimuthDeg;         // from north through east
  double elevation;          // apparent, through the air, rad
  double distanceKm;         // of the terrain seen there; NaN where the lowest visible direction is the skyline
  double airlessElevation;   // straight lines over the ellipsoid's curve in this direction, rad
  double airlessDistanceKm;  // NaN where the geometric horizon is the skyline
  double airlessLowest;      // the geometric horizon's dip in this direction, rad
};

struct Skyline {
  double latitudeDeg;
  double longitudeDeg;
  double groundHeightKm;                     // of the terrain under the observer, km above sea level
  double observerHeightKm;                   // of the eye, km above sea level
  double lowestVisible;                      // the lowest visible direction through the air, rad
  std::vector<SkylineDirection> directions;  // by increasing azimuth from 0
};

// Why a tile that covers a place holds no height there.
inline constexpr const char kNoDataThere[] =
    "a post beside it holds no data (the tile's no-data value, or a height that is not a finite number)";

// The skyline around the observer at the latitude and longitude (degrees,
// north and east positive), heightAboveGroundKm above the terrain, with the
// air of the refraction (its pressure, temperature and their reference
// height; its observer height is replaced by the observer's). The model's
// heights are read around the place to the distance searched first. Throws
// CSkylineError where the model holds no height under the observer (no tile
// covers the place, or its posts there hold no data), its heights cannot be
// read, the observer stands below sea level (the ground of the air), or a
// setting lies outside its range (a spacing that would put more than 10 000
// points on a direction among them); CSkylineCancelled where the settings'
// cancel flag is set.
Skyline ComputeSkyline(CElevationModel& model, double latitudeDeg, double longitudeDeg, double heightAboveGroundKm,
                       const CRefraction& air, const SkylineSettings& settings = {});

// The skyline as a profile of apparent elevations through the air, or (airless)
// of straight lines, with the distances of the terrain seen.
CSkylineProfile SkylineProfileOf(const Skyline& skyline, bool airless = false);

}  // namespace tarvek
