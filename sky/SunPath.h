// The sun path diagram as a value: what the Day and year window's Sky tab and
// tarvek-cli --sky-chart draw, computed once here and only drawn there. The
// sky as the observer sees it (azimuth across, apparent elevation up): the
// skyline (or the horizon angle) as ground, the sun's path on the chosen day
// with the clock's hours, the paths on the 21st of every month (the solstices
// among them), the sunrise and sunset directions (the visible ones over a
// skyline) and the lowest visible direction. Degrees throughout.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "astro/Observation.h"
#include "sky/DayTable.h"
#include "zones/ClockChoice.h"

namespace tarvek {

class CSkylineProfile;

struct SunPathPoint {
  double azimuth = 0.0;    // from north through east
  double elevation = 0.0;  // apparent, of the centre; NaN below the lowest visible direction, which breaks a line
};

// One path of the sun, a point every five minutes.
struct SunPathLine {
  enum class Kind { kMonth, kJune, kDecember, kChosen };
  Kind kind = Kind::kMonth;
  int month = 1;
  std::string label;  // "Jun 21"
  std::vector<SunPathPoint> points;
  // Where the path stands highest (its label goes there), if it is seen at all.
  std::optional<SunPathPoint> top;
};

struct SunPathHour {
  SunPathPoint at;
  int hour = 0;  // the clock's whole hour
};

struct SunPathDiagram {
  // The skyline every 0.25 degree of azimuth from 0 to 360, or the horizon
  // angle all round.
  std::vector<SunPathPoint> skyline;
  bool measured = false;  // a skyline profile
  double lowest = 0.0;    // the lowest visible direction
  double latitude = 0.0, longitude = 0.0;
  std::vector<SunPathLine> months;  // the 21st of every month, January first
  SunPathLine chosen;
  std::vector<SunPathHour> hours;  // the chosen day's
  std::optional<double> sunriseAzimuth, sunsetAzimuth;
  std::string sunriseText, sunsetText;                    // "visible sunrise 07:31", "sunset 16:02"
  std::vector<SunPathPoint> appearances, disappearances;  // the chosen day's, over the skyline
  // The elevations drawn: from a little below the lowest of the skyline and
  // the lowest visible direction to a little above the highest sun.
  double low = 0.0, high = 10.0;
  std::string title;  // "The sun's path on 2026-12-21 and on the 21st of every month"
  // Which side of the sky lies in the middle of the view: south north of
  // the equator, north south of it. The view starts at this azimuth.
  double viewFrom = 0.0;
};

// The paths of the 21st of every month of the year.
std::vector<SunPathLine> MonthPaths(const Observation& observation, const CClockChoice& clock, int year);
// A date's path, with the clock's whole hours where hours is given.
SunPathLine DayPath(const Observation& observation, const CClockChoice& clock, int year, int month, int day,
                    std::vector<SunPathHour>* hours);

// The diagram of the table's date over the skyline (null: the observation's
// horizon angle all round), with the month paths given (computed where
// none are given).
SunPathDiagram SunPathOf(const Observation& observation, const CClockChoice& clock, const DayTable& table,
                         const CSkylineProfile* skyline, std::vector<SunPathLine> months = {});

// The three-letter names of the months, "Jan" to "Dec", and the compass's
// eight points, "N" to "NW".
const char* MonthName(int month);
const char* CompassPoint(int eighth);

}  // namespace tarvek
