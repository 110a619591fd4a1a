/*
 * Gathers what a sun path diagram needs into one value in degrees. Each path is thinned from the
 * day's curve, and its highest seen point is noted once its points are complete. The diagram then
 * takes the ground, the month paths, the chosen day and its sunrise and sunset directions, and
 * last fits the elevation range around them, which is why that step must follow the others.
 */
#include "sky/SunPath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "astro/Constants.h"
#include "astro/ObservedSun.h"
#include "sky/Csv.h"
#include "sky/DayCurve.h"
#include "sky/VisibleDay.h"
#include "terrain/SkylineProfile.h"

namespace tarvek {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// NaN points are passed over, so a path that is never seen has no top; of equal heights the first
// one stays.
std::optional<SunPathPoint> Highest(const std::vector<SunPathPoint>& points) {
  std::optional<SunPathPoint> top;
  for (const SunPathPoint& p : points) {
    if (!std::isnan(p.elevation) && (!top || p.elevation > top->elevation)) top = p;
  }
  return top;
}

}  // namespace

const char* MonthName(int month) {
  static const char* const kNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Out-of-range months are held to the ends: 0 gives "Jan" and 13 gives "Dec".
  return kNames[std::clamp(month, 1, 12) - 1];
}

const char* CompassPoint(int eighth) {
  static const char* const kPoints[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  // The remainder of a negative number is negative in C++, hence the added 8: -1 becomes 7, "NW",
  // and 8 becomes 0, "N".
  return kPoints[((eighth % 8) + 8) % 8];
}

SunPathLine DayPath(const Observation& observation, const CClockChoice& clock, int year, int month, int day,
                    std::vector<SunPathHour>* hours) {
  SunPathLine path;
  path.month = month;
  // Drawn: the table alone is well within a pixel.
  for (const CurvePoint& c : ComputeDayCurve(observation, clock, year, month, day, CurveThroughAir::kFromTable)) {
    // An absent apparent elevation becomes NaN, so the point keeps its place in the path but
    // breaks the line there.
    const double elevation = c.refracted ? *c.refracted * kRadToDeg : kNaN;
    if (c.minute % 5 == 0) path.points.push_back({c.azimuth * kRadToDeg, elevation});
    // The hours go by the clock's reading, not by the curve's own minute count used for the
    // points, and are kept only where the sun is seen. The remainder brings readings outside the
    // date into 0 to 23: 1500 gives hour 1, and -60 gives 23.
    if (hours != nullptr && c.readingMinute % 60 == 0 && c.refracted) {
      hours->push_back({{c.azimuth * kRadToDeg, elevation}, ((c.readingMinute / 60) % 24 + 24) % 24});
    }
  }
  path.label = std::string(MonthName(month)) + " " + std::to_string(day);
  path.top = Highest(path.points);
  return path;
}

std::vector<SunPathLine> MonthPaths(const Observation& observation, const CClockChoice& clock, int year) {
  std::vector<SunPathLine> paths;
  for (int m = 1; m <= 12; ++m) {
    SunPathLine p = DayPath(observation, clock, year, m, 21, nullptr);
    p.kind = m == 6 ? SunPathLine::Kind::kJune : m == 12 ? SunPathLine::Kind::kDecember : SunPathLine::Kind::kMonth;
    paths.push_back(std::move(p));
  }
  return paths;
}

SunPathDiagram SunPathOf(const Observation& o, const CClockChoice& clock, const DayTable& t,
                         const CSkylineProfile* skyline, std::vector<SunPathLine> months) {
  SunPathDiagram d;
  d.latitude = o.latitudeRad * kRadToDeg;
  d.longitude = o.longitudeRad * kRadToDeg;
  // The equator counts as north, so latitude 0 has south in the middle.
  d.viewFrom = d.latitude >= 0.0 ? 0.0 : -180.0;
  d.lowest = LowestVisibleElevation(o) * kRadToDeg;
  d.measured = skyline != nullptr;
  // 1441 points, both ends included, so that the ground reaches from azimuth 0 to 360.
  for (int k = 0; k <= 1440; ++k) {
    const double az = 0.25 * k;
    d.skyline.push_back({az, skyline ? skyline->ElevationDeg(az) : o.horizonAngleRad * kRadToDeg});
  }
  // Month paths handed in are used as they are, without a check against the table's year, so they
  // must have been made for the same year, place and clock.
  d.months = months.empty() ? MonthPaths(o, clock, t.year) : std::move(months);
  d.chosen = DayPath(o, clock, t.year, t.month, t.day, &d.hours);
  d.chosen.kind = SunPathLine::Kind::kChosen;
  // Over a skyline the directions come from the visible events alone; where there is no visible
  // sunrise or sunset, its azimuth and text stay empty and the table's ordinary ones do not take
  // their place.
  if (t.visible) {
    const VisibleSky& sky = t.visible->refracted;
    if (const VisibleEvent* e = sky.Sunrise()) {
      d.sunriseAzimuth = e->azimuth * kRadToDeg;
      d.sunriseText = "visible sunrise " + MomentText(e->moment, false);
    }
    if (const VisibleEvent* e = sky.Sunset()) {
      d.sunsetAzimuth = e->azimuth * kRadToDeg;
      d.sunsetText = "visible sunset " + MomentText(e->moment, false);
    }
    for (const VisibleEvent& e : sky.events) {
      (e.appears ? d.appearances : d.disappearances).push_back({e.azimuth * kRadToDeg, e.skyline * kRadToDeg});
    }
  } else {
    if (t.refracted.sunrise && t.refracted.sunriseAzimuth) {
      d.sunriseAzimuth = *t.refracted.sunriseAzimuth * kRadToDeg;
      d.sunriseText = "sunrise " + MomentText(*t.refracted.sunrise, false);
    }
    if (t.refracted.sunset && t.refracted.sunsetAzimuth) {
      d.sunsetAzimuth = *t.refracted.sunsetAzimuth * kRadToDeg;
      d.sunsetText = "sunset " + MomentText(*t.refracted.sunset, false);
    }
  }
  // Starting from 10 keeps a useful height even when the sun is never seen.
  double low = d.lowest, high = 10.0;
  for (const SunPathPoint& s : d.skyline) {
    low = std::min(low, s.elevation);
    high = std::max(high, s.elevation);
  }
  for (const SunPathLine* path : {&d.chosen}) {
    if (path->top) high = std::max(high, path->top->elevation);
  }
  for (const SunPathLine& path : d.months) {
    if (path.top) high = std::max(high, path.top->elevation);
  }
  d.low = std::floor(low - 1.0);
  // Leaves at least 5 degrees above the highest point, then goes up to a full ten: 52.3 gives 60,
  // while 87 would give 100 and is held at the zenith, 90.
  d.high = std::min(90.0, std::ceil((high + 5.0) / 10.0) * 10.0);
  char title[160];
  std::snprintf(title, sizeof title, "The sun's path on %04d-%02d-%02d and on the 21st of every month%s", t.year,
                t.month, t.day, skyline != nullptr ? ", over the skyline" : "");
  d.title = title;
  return d;
}

}  // namespace tarvek
