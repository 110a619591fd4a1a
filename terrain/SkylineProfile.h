// The skyline as a profile: the apparent elevation of the boundary between
// ground and sky as a function of azimuth.
//
// Azimuths are degrees from north through east, elevations degrees above the
// observer's horizontal plane (apparent: where the eye, a clinometer or a
// photograph sees the skyline), distances km to the point of the terrain seen
// there. The points may come in any order and spacing; between them the
// elevation is interpolated linearly in azimuth, wrapping through north.
//
// Files the profile reads (the form is recognised from the text):
//  - the plain form: one point a line, azimuth and elevation, optionally the
//    distance, separated by commas, semicolons, tabs or spaces; '#' begins a
//    comment; one line of column names may come before the first point;
//  - a horizon file of PVGIS in CSV (a line of column names holding "A" and
//    "H_hor", then one point a line) or JSON (outputs.horizon_profile, a list
//    of points with "A" and "H_hor"), whose azimuth A counts from south, west
//    positive and east negative: north through east is A + 180 degrees.
// The profile writes the plain form, with the distance where it is known.
#pragma once

#include <cmath>
#include <iosfwd>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarvek {

// A file or a value that cannot be a skyline; the message names the file, the
// line where there is one, and what it must hold.
class CSkylineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SkylinePoint {
  double azimuthDeg;    // from north through east, in [0, 360) once in a profile
  double elevationDeg;  // apparent, in [-90, 90]
  double distanceKm = std::numeric_limits<double>::quiet_NaN();  // NaN: not known
};

class CSkylineProfile {
 public:
  // The profile through the points: each azimuth is reduced into [0, 360),
  // the points are sorted by it. Throws CSkylineError for no point, an
  // elevation outside [-90, 90], a value that is not a finite number, a
  // negative distance, or one azimuth given twice with different elevations
  // (the same point given twice counts once).
  explicit CSkylineProfile(std::vector<SkylinePoint> points);

  // The apparent elevation (degrees) at the azimuth (degrees, any value).
  double ElevationDeg(double azimuthDeg) const;

  const std::vector<SkylinePoint>& Points() const { return m_points; }

 private:
  std::vector<SkylinePoint> m_points;
};

// The azimuth from north through east (degrees, in [0, 360)) of PVGIS's
// azimuth A (degrees from south, west positive).
double AzimuthFromPvgis(double pvgisAzimuthDeg);

// Reads a profile from text in any of the forms above; name (the file's)
// begins every message.
CSkylineProfile ParseSkylineProfile(std::string_view text, const std::string& name);
// Reads the file; a file that cannot be read gives a CSkylineError.
CSkylineProfile ReadSkylineProfile(const std::string& path);

// Writes the plain form: comment lines that say what the columns hold, then
// one point a line, azimuth, elevation and (where known) distance, each number
// in the fewest digits that read back to the same double.
void WriteSkylineProfile(const CSkylineProfile& profile, std::ostream& out);

}  // namespace tarvek
