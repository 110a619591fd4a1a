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
//    comment; one line of column names, words only, may come before the
//    first point (a line with a number in it, or "nan" or "inf", is a point,
//    and read as one or refused);
//  - a horizon file of PVGIS in CSV (a line of column names holding "A" and
//    "H_hor", then one point a line) or JSON (outputs.horizon_profile, a list
//    of points with "A" and "H_hor"), whose azimuth A counts from south, west
//    positive and east negative: north through east is A + 180 degrees.
// Decimals are written with a point. A spreadsheet that writes a decimal
// comma separates its cells by semicolons: where a line of numbers holds a
// semicolon, every line's numbers are separated by semicolons alone and a
// comma within a number is its decimal comma ("67,5;20" is 67.5 and 20);
// an empty cell there, but at a line's end, is refused. Elsewhere a line
// whose numbers are separated by commas and also by spaces or tabs
// ("67,5 20") is refused, as its comma may be a decimal one. Every number
// must be finite and within a double's range (1e309 is refused, and so is
// 1e-400, which reads as no double but 0).
// A file is read whole from a regular file of at most kMaxSkylineFileBytes
// (files/UserFile.h): a FIFO or a device is refused without waiting on it.
// The profile writes the plain form, with the distance where it is known.
#pragma once

#include <cmath>
#include <cstddef>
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

// The largest skyline file read, 64 MiB: a profile with a point every 0.001
// degree (360,000 points, with distances) takes some 10 MB, a PVGIS file a
// few KB; past that lies no profile, and the points of one so large would
// take some hundred bytes each to sort and search.
inline constexpr std::size_t kMaxSkylineFileBytes = std::size_t{64} << 20;

// Reads a profile from text in any of the forms above; name (the file's)
// begins every message. Every fault, the JSON library's too, is a
// CSkylineError.
CSkylineProfile ParseSkylineProfile(std::string_view text, const std::string& name);
// Reads the file; a file that cannot be read gives a CSkylineError with the
// system's reason ("No such file or directory", "not a regular file",
// "larger than 64 MiB").
CSkylineProfile ReadSkylineProfile(const std::string& path);

// Writes the plain form: comment lines that say what the columns hold, then
// one point a line, azimuth, elevation and (where known) distance, each number
// in the fewest digits that read back to the same double.
void WriteSkylineProfile(const CSkylineProfile& profile, std::ostream& out);

}  // namespace tarvek
