// The day's airless events against two independent ephemerides (PyEphem and
// astropy, fixtures written by make-sun-events.py): for every day of a year at
// places from the equator to beyond the polar circles, every event happens
// exactly when the ephemeris says it happens, and lies within 10 seconds of
// the ephemeris' moment where the sun moves at least 0.05 degree a minute.
// Where it moves slower the sun grazes its target, and the solar formulae's
// 0.009 degree error in the elevation moves the moment further: those
// differences are bounded apart, from what was measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "astro/Constants.h"
#include "sky/SunDay.h"
#include "zones/Zones.h"

namespace tarvek {
namespace {

struct Site {
  const char* file;
  double latitude, longitude;
  int zoneHours;
};
const Site kSites[] = {
    {"54.5N-10E-2024", 54.5, 10.0, 1},    {"54.5N-10E-2040", 54.5, 10.0, 1}, {"60N-25E-2024", 60.0, 25.0, 2},
    {"61N-10E-2024", 61.0, 10.0, 1},      {"tromso-2024", 69.65, 18.96, 1},  {"tromso-2040", 69.65, 18.96, 1},
    {"mcmurdo-2024", -77.85, 166.67, 11}, {"45N-0E-2024", 45.0, 0.0, 0},     {"0N-0E-2024", 0.0, 0.0, 0},
    {"35S-150E-2024", -35.0, 150.0, 10},
};

// "2024-01-01T10:47:27.1" as seconds since 1970 (UTC); NaN for an empty cell.
double UtcSeconds(const std::string& cell) {
  int y, mo, d, h, mi;
  double s;
  if (cell.empty() || std::sscanf(cell.c_str(), "%d-%d-%dT%d:%d:%lf", &y, &mo, &d, &h, &mi, &s) != 6) return NAN;
  return static_cast<double>(DaySeconds(y, mo, d)) + h * 3600.0 + mi * 60.0 + s;
}

std::vector<std::vector<std::string>> ReadRows(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) cells.push_back(cell);
    cells.resize(17);
    rows.push_back(cells);
  }
  return rows;
}

TEST(SunEventsTruth, EveryDayOfTheYearAgainstTheEphemeris) {
  const double targetsDeg[5] = {-0.265, -6.0, -12.0, -18.0, -10.0};
  double worstFast = 0.0, worstSlow = 0.0, worstNoon = 0.0;
  int events = 0;
  for (const Site& site : kSites) {
    SCOPED_TRACE(site.file);
    const auto rows = ReadRows(std::string(TARVEK_TRUTH_DIR) + "/fixtures/sun-events-" + site.file + ".tsv");
    ASSERT_GE(rows.size(), 365u);
    Observation o;
    o.latitudeRad = site.latitude * kDegToRad;
    o.longitudeRad = site.longitude * kDegToRad;
    CSunDayEngine engine(o, CClockChoice::Program(site.zoneHours, false, o.latitudeRad));
    for (const auto& row : rows) {
      SCOPED_TRACE(row[0]);
      CivilDay date;
      ASSERT_EQ(std::sscanf(row[0].c_str(), "%d-%d-%d", &date.year, &date.month, &date.day), 3);
      const SunDay day = engine.Compute(date);
      // Solar noon: the sun on the meridian.
      const double noon = engine.MomentOf(day, day.transit).universal;
      worstNoon = std::max(worstNoon, std::fabs(noon - UtcSeconds(row[1])));
      for (int k = 0; k < 5; ++k) {
        for (const bool morning : {true, false}) {
          const double reference = UtcSeconds(row[7 + 2 * k + (morning ? 0 : 1)]);
          const Moment mine = engine.Event(day, targetsDeg[k] * kDegToRad, morning);
          ASSERT_EQ(mine.has_value(), !std::isnan(reference))
              << targetsDeg[k] << " deg, " << (morning ? "morning" : "evening");
          if (!mine) continue;
          ++events;
          // How fast the sun passes the target there, degrees a minute.
          const double before = engine.ElevationAt(day, mine->computed - 0.5 / 1440.0);
          const double rate = std::fabs(engine.ElevationAt(day, mine->computed + 0.5 / 1440.0) - before) * kRadToDeg;
          const double difference = std::fabs(mine->universal - reference);
          if (rate >= 0.05) {
            worstFast = std::max(worstFast, difference);
            EXPECT_LT(difference, 10.0) << targetsDeg[k] << " deg";
          } else {
            worstSlow = std::max(worstSlow, difference);
          }
        }
      }
    }
  }
  // Measured over the 30,282 events of the fixtures: solar noon within 1.9 s;
  // events where the sun moves at least 0.05 degree a minute within 5.4 s;
  // grazing events within 61 s (a sun that skims its target for a long while).
  EXPECT_LT(worstNoon, 3.0);
  EXPECT_LT(worstSlow, 120.0);
  std::printf("%d events: solar noon within %.1f s, moving sun within %.1f s, grazing sun within %.0f s\n", events,
              worstNoon, worstFast, worstSlow);
}

}  // namespace
}  // namespace tarvek
