// The sun over a skyline: its appearances and disappearances against a
// brute-force scan of the apparent top of the rim, minute by minute and then
// refined; a flat skyline at the horizon angle against the day table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "astro/Constants.h"
#include "sky/Csv.h"
#include "sky/DayTable.h"
#include "sky/SunDay.h"
#include "sky/VisibleDay.h"
#include "zones/ClockChoice.h"

namespace tarvek {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Observation At(double latitudeDeg, double longitudeDeg, double heightKm = 0.0, double horizonDeg = 0.0) {
  Observation o;
  o.latitudeRad = latitudeDeg * kDegToRad;
  o.longitudeRad = longitudeDeg * kDegToRad;
  o.observerHeightKm = heightKm;
  o.horizonAngleRad = horizonDeg * kDegToRad;
  o.twilightLimitRad = -10.0 * kDegToRad;
  return o;
}

// Teeth of 1 to 5 degrees every 1.5 degree of azimuth: a rising or setting
// sun passes several of them.
CSkylineProfile Jagged() {
  std::vector<SkylinePoint> p;
  for (int i = 0; i < 240; ++i) p.push_back({1.5 * i, 1.0 + static_cast<double>((i * 7) % 5)});
  return CSkylineProfile(p);
}

struct Crossing {
  double moment;  // day fraction of the frame
  bool appears;
};

// The brute force: the top of the rim seen through the air (its apparent
// elevation searched by the refraction itself) against the profile, or the
// geometric top without air; positive where the rim is seen.
double BruteSign(CSunDayEngine& engine, const SunDay& day, const CSkylineProfile& profile, bool refracted, double t) {
  const SunPosition p = engine.PositionAt(day, t);
  const CRefraction& r = engine.Sun().Refraction();
  const double top = p.elevation + r.GetSolarRadius();
  const double lowest = r.MinimalApparentElevation();
  double sky = profile.ElevationDeg(p.azimuth * kRadToDeg) * kDegToRad;
  if (!refracted) return top - sky;
  sky = std::max(sky, lowest);
  if (top > sky) return top - sky;                    // the air only lifts the rim
  if (top < sky - 3.0 * kDegToRad) return top - sky;  // no refraction of 3 degrees
  return r.ApparentElevation(top, lowest, top + 3.0 * kDegToRad, r.GetTolerance()) - sky;
}

std::vector<Crossing> BruteForce(CSunDayEngine& engine, const SunDay& day, const CSkylineProfile& profile,
                                 bool refracted) {
  const double to = engine.NextLowestOf(day).moment;
  const double from = day.events.lowestSun;
  std::vector<Crossing> out;
  double a = from;
  double va = BruteSign(engine, day, profile, refracted, a);
  while (a < to) {
    double b = std::min(a + 1.0 / 1440.0, to);
    const double vb = BruteSign(engine, day, profile, refracted, b);
    if ((va > 0.0) != (vb > 0.0)) {
      double lo = a, hi = b;
      while (hi - lo > kDaySearchTolerance) {
        const double m = 0.5 * (lo + hi);
        if ((BruteSign(engine, day, profile, refracted, m) > 0.0) == (va > 0.0)) {
          lo = m;
        } else {
          hi = m;
        }
      }
      out.push_back({0.5 * (lo + hi), vb > 0.0});
    }
    a = b;
    va = vb;
  }
  return out;
}

// Every event of the brute force is the engine's within the tolerance; the
// engine's others come in pairs within one minute's step of the brute force
// (a glimpse through a notch, or the sun behind a tooth, too short for it to
// see), each confirmed by the brute force at the pair's middle.
void ExpectSameEvents(CSunDayEngine& engine, const SunDay& day, const CSkylineProfile& profile, bool refracted,
                      const VisibleSky& sky, const std::vector<Crossing>& brute, double toleranceSeconds) {
  std::size_t i = 0;
  for (const Crossing& b : brute) {
    while (i + 1 < sky.events.size() && sky.events[i].moment.computed < b.moment - toleranceSeconds / 86400.0) {
      const VisibleEvent& first = sky.events[i];
      const VisibleEvent& second = sky.events[i + 1];
      EXPECT_NE(first.appears, second.appears);
      EXPECT_LT(second.moment.computed - first.moment.computed, 1.0 / 1440.0);
      const double middle = 0.5 * (first.moment.computed + second.moment.computed);
      EXPECT_EQ(BruteSign(engine, day, profile, refracted, middle) > 0.0, first.appears) << middle;
      i += 2;
    }
    ASSERT_LT(i, sky.events.size()) << b.moment;
    EXPECT_EQ(sky.events[i].appears, b.appears) << b.moment;
    EXPECT_NEAR(sky.events[i].moment.computed, b.moment, toleranceSeconds / 86400.0);
    ++i;
  }
  while (i + 1 < sky.events.size()) {
    const double middle = 0.5 * (sky.events[i].moment.computed + sky.events[i + 1].moment.computed);
    EXPECT_LT(sky.events[i + 1].moment.computed - sky.events[i].moment.computed, 1.0 / 1440.0);
    EXPECT_EQ(BruteSign(engine, day, profile, refracted, middle) > 0.0, sky.events[i].appears) << middle;
    i += 2;
  }
  EXPECT_EQ(i, sky.events.size());
}

// The true elevation the searches take for the skyline keeps within 3 arc
// seconds of a single trace at the skyline's apparent elevation, and is the
// trace itself at the profile's points.
TEST(VisibleDay, SkylineTrueFollowsTheTrace) {
  for (const double height : {0.0, 1.0}) {
    const CClockChoice clock = CClockChoice::Program(1, false, 47.0 * kDegToRad);
    CSunDayEngine engine(At(47.0, 8.0, height), clock);
    CVisibleDayEngine visible(engine, {Jagged(), std::nullopt});
    const CRefraction& r = engine.Sun().Refraction();
    double worst = 0.0;
    for (int k = 0; k < 400; ++k) {
      const double azimuth = (0.3 + 0.9 * k) * kDegToRad;
      const double exact = r.TrueElevation(visible.SkylineApparent(azimuth));
      worst = std::max(worst, std::fabs(visible.SkylineTrue(azimuth) - exact));
    }
    EXPECT_LT(worst, 3.0 / 3600.0 * kDegToRad) << height;
    EXPECT_GT(worst, 0.0);  // between the points it is not the trace
    const double vertex = 1.5 * 17 * kDegToRad;
    EXPECT_EQ(visible.SkylineTrue(vertex), r.TrueElevation(visible.SkylineApparent(vertex)));
  }
}

// Several appearances a day behind the teeth, with and without air, at the
// brute force's moments within a second.
TEST(VisibleDay, JaggedSkylineAgreesWithTheBruteForce) {
  struct Case {
    double latitude, longitude;
    int zone, year, month, day;
    std::size_t leastEvents;  // with refraction
  } cases[] = {{47.0, 8.0, 1, 2026, 3, 21, 6}, {60.0, 25.0, 2, 2026, 6, 21, 6}, {-33.9, 151.2, 10, 2026, 7, 1, 2}};
  for (const Case& c : cases) {
    const CClockChoice clock = CClockChoice::Program(c.zone, false, c.latitude * kDegToRad);
    CSunDayEngine engine(At(c.latitude, c.longitude), clock);
    const SunDay day = engine.Compute({c.year, c.month, c.day});
    CVisibleDayEngine visible(engine, {Jagged(), std::nullopt});
    const VisibleDay v = visible.Compute(day);
    SCOPED_TRACE(c.latitude);
    EXPECT_GE(v.refracted.events.size(), c.leastEvents);
    ExpectSameEvents(engine, day, Jagged(), true, v.refracted, BruteForce(engine, day, Jagged(), true), 1.0);
    ExpectSameEvents(engine, day, Jagged(), false, v.airless, BruteForce(engine, day, Jagged(), false), 0.02);
    // Visible sunrise and sunset are the first appearance and the last
    // disappearance; the day's length is the time between its events.
    ASSERT_NE(v.refracted.Sunrise(), nullptr);
    EXPECT_EQ(v.refracted.Sunrise(), &v.refracted.events.front());
    EXPECT_EQ(v.refracted.Sunset(), &v.refracted.events.back());
    double length = 0.0;
    for (std::size_t i = 0; i + 1 < v.refracted.events.size(); i += 2) {
      length += v.refracted.events[i + 1].moment.computed - v.refracted.events[i].moment.computed;
    }
    EXPECT_NEAR(v.refracted.length, length, 1e-12);
  }
}

// The error bars against a brute force over the same moved skyline (the
// engine's true elevation of the skyline, higher and lower by the scatter of
// the refraction there),
// minute by minute from the event and then refined: the engine's change is
// the brute force's, or an earlier one that the minute's steps pass over,
// where the rim indeed stands on the other side of the moved skyline. Behind
// the teeth many a change lies past the next event (the rim slips out
// through a notch and back before it clears the higher skyline).
TEST(VisibleDay, ErrorBarsAgreeWithTheBruteForce) {
  struct Case {
    double latitude, longitude;
    int zone, year, month, day;
  } cases[] = {{47.0, 8.0, 1, 2026, 3, 21}, {60.0, 25.0, 2, 2026, 6, 21}, {69.65, 19.0, 1, 2026, 2, 12}};
  constexpr double kTolerance = 3.0 * kDaySearchTolerance;
  std::size_t changes = 0, pastTheNextEvent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latitude);
    const CClockChoice clock = CClockChoice::Program(c.zone, false, c.latitude * kDegToRad);
    CSunDayEngine engine(At(c.latitude, c.longitude), clock);
    const SunDay day = engine.Compute({c.year, c.month, c.day});
    CVisibleDayEngine visible(engine, {Jagged(), std::nullopt});
    const std::vector<VisibleEvent> events = visible.Compute(day).refracted.events;
    const double from = day.events.lowestSun, to = engine.NextLowestOf(day).moment;
    for (std::size_t i = 0; i < events.size(); ++i) {
      const VisibleEvent& e = events[i];
      for (const double shift : {kHorizonRefractionScatter, -kHorizonRefractionScatter}) {
        SCOPED_TRACE(testing::Message() << "event " << i << ", shift " << shift);
        // Whether the rim stands above the moved skyline at t.
        const auto shown = [&](double t) {
          const SunPosition p = engine.PositionAt(day, t);
          return p.elevation + engine.Sun().Refraction().GetSolarRadius() -
                     (visible.SkylineTrue(p.azimuth) + shift * visible.ScatterShare(p.azimuth)) >
                 0.0;
        };
        const bool wantShown = shift > 0.0;
        const double way = e.appears == wantShown ? 1.0 : -1.0;
        const double t0 = e.moment.computed;
        std::optional<double> brute;
        for (double a = t0; way > 0.0 ? a < to : a > from;) {
          const double b = way > 0.0 ? std::min(a + 1.0 / 1440.0, to) : std::max(a - 1.0 / 1440.0, from);
          if (shown(b) == wantShown) {
            double lo = a, hi = b;
            while (std::fabs(hi - lo) > kDaySearchTolerance) {
              const double m = 0.5 * (lo + hi);
              (shown(m) == wantShown ? hi : lo) = m;
            }
            brute = (0.5 * (lo + hi) - t0) * 1440.0;
            break;
          }
          a = b;
        }
        const std::optional<double> change = shift > 0.0 ? e.scatterLower : e.scatterHigher;
        if (brute) {
          ASSERT_TRUE(change.has_value()) << *brute;
        }
        if (!change) continue;
        ++changes;
        const double at = t0 + *change / 1440.0;
        const std::size_t next = way > 0.0 ? i + 1 : i - 1;
        if (next < events.size() && way * (at - events[next].moment.computed) > 0.0) ++pastTheNextEvent;
        EXPECT_GT(way * *change, 0.0);
        if (brute) {
          EXPECT_LT(way * (*change - *brute), kTolerance * 1440.0);
        }
        if (!brute || std::fabs(*change - *brute) > kTolerance * 1440.0) {
          EXPECT_EQ(shown(at + way * kTolerance), wantShown) << *change;
        }
      }
    }
  }
  EXPECT_GT(changes, 40U);
  // Over the teeth (1 to 5 degrees) the moves are 0.4 to 0.8 of the
  // horizon's: a few changes still lie past the next event.
  EXPECT_GE(pastTheNextEvent, 2U);
}

// A winter sun at 65 N that only grazes a peak at its transit: with the
// peak's top 0.05 degree above the rim's apparent top it hides for minutes,
// 0.05 degree below it it stays in sight.
TEST(VisibleDay, GrazedPeakAgreesWithTheBruteForce) {
  const CClockChoice clock = CClockChoice::Program(1, false, 65.0 * kDegToRad);
  for (const double above : {0.05, -0.05}) {
    CSunDayEngine engine(At(65.0, 20.0), clock);
    const SunDay day = engine.Compute({2026, 12, 10});
    const SunPosition atTransit = engine.PositionAt(day, day.transit);
    const CRefraction& r = engine.Sun().Refraction();
    const double top = atTransit.elevation + r.GetSolarRadius();
    const double apparentTop = r.ApparentElevation(top, 0.0, top + kThreeDegrees, r.GetTolerance()) * kRadToDeg;
    const double azimuth = atTransit.azimuth * kRadToDeg;
    const CSkylineProfile peak(
        {{0.0, 0.0}, {azimuth - 30.0, 0.0}, {azimuth, apparentTop + above}, {azimuth + 30.0, 0.0}});
    CVisibleDayEngine visible(engine, {peak, std::nullopt});
    const VisibleDay v = visible.Compute(day);
    SCOPED_TRACE(above);
    EXPECT_EQ(v.refracted.events.size(), above > 0.0 ? 4U : 2U);
    ExpectSameEvents(engine, day, peak, true, v.refracted, BruteForce(engine, day, peak, true), 1.0);
    ExpectSameEvents(engine, day, peak, false, v.airless, BruteForce(engine, day, peak, false), 0.02);
  }
}

// A flat skyline at the horizon angle gives the day table's own sunrise and
// sunset, their error bars and the day's length, within the searches'
// tolerance.
TEST(VisibleDay, FlatSkylineIsTheDayTable) {
  struct Case {
    double latitude, longitude, height, horizon;
    int zone, year, month, day;
  } cases[] = {{47.0, 8.0, 0.0, 0.0, 1, 2026, 3, 21},
               {52.0, 13.0, 0.0, 2.0, 1, 2026, 6, 21},
               {-33.9, 151.2, 1.0, -0.5, 10, 2026, 7, 1},
               {69.65, 19.0, 0.1, 0.0, 1, 2026, 2, 10}};
  constexpr double kTolerance = 1.5 * kDaySearchTolerance;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latitude);
    const Observation o = At(c.latitude, c.longitude, c.height, c.horizon);
    const CClockChoice clock = CClockChoice::Program(c.zone, false, o.latitudeRad);
    const DayTable table = ComputeDayTable(o, clock, c.year, c.month, c.day);
    const VisibleDay v =
        ComputeVisibleDay(o, clock, {CSkylineProfile({{0.0, c.horizon}}), std::nullopt}, c.year, c.month, c.day);
    for (const auto& [sky, rs] : {std::pair{&v.airless, &table.airless}, std::pair{&v.refracted, &table.refracted}}) {
      ASSERT_EQ(sky->events.size(), 2U);
      ASSERT_TRUE(rs->sunrise && rs->sunset);
      EXPECT_NEAR(sky->Sunrise()->moment.computed, rs->sunrise->computed, kTolerance);
      EXPECT_NEAR(sky->Sunset()->moment.computed, rs->sunset->computed, kTolerance);
      EXPECT_NEAR(sky->Sunrise()->azimuth, *rs->sunriseAzimuth, 1e-5);
      EXPECT_NEAR(sky->length, rs->dayLength, 2.0 * kTolerance);
    }
    // The error bars are the day table's at or near the lowest visible
    // direction; above it the scatter of the refraction is smaller.
    CSunDayEngine engine(o, clock);
    const bool raised = c.horizon * kDegToRad > engine.Sun().Refraction().MinimalApparentElevation() + 0.1 * kDegToRad;
    const VisibleEvent& rise = *v.refracted.Sunrise();
    const VisibleEvent& set = *v.refracted.Sunset();
    for (const auto& [mine, table] : {std::pair{rise.scatterLower, table.sunriseSpread.scatterLower},
                                      std::pair{rise.scatterHigher, table.sunriseSpread.scatterHigher},
                                      std::pair{set.scatterLower, table.sunsetSpread.scatterLower},
                                      std::pair{set.scatterHigher, table.sunsetSpread.scatterHigher}}) {
      ASSERT_EQ(mine.has_value(), table.has_value());
      if (!mine) continue;
      if (!raised) {
        EXPECT_NEAR(*mine, *table, 2.0 * kTolerance * 1440.0);
      } else {
        EXPECT_LT(std::fabs(*mine), std::fabs(*table));
        EXPECT_GT(*mine * *table, 0.0);
      }
    }
  }
}

// The error bars over flat skylines from the horizon to 20 degrees: the
// skyline's true elevation moved by 0.175 degree times the refraction at its
// apparent elevation over that in the lowest visible direction, both traced
// here, the moved crossing found here by bisection of the sun's own path. At
// Innsbruck (580 m) on 21 December and at 47 N on 21 March: over a 10 degree
// skyline the bars are some 0.15 of the horizon's. Terrain 40 km away adds
// in quadrature the scatter of the sight line's bending, a terrestrial
// refraction coefficient spread by 0.0325: 0.0325 * 40 km / 2R.
TEST(VisibleDay, ErrorBarsFitTheSkylinesHeight) {
  struct Case {
    double latitude, longitude, height;
    int zone, month, day;
  } cases[] = {{47.27, 11.39, 0.58, 1, 12, 21}, {47.0, 8.0, 0.0, 1, 3, 21}};
  for (const Case& c : cases) {
    const Observation o = At(c.latitude, c.longitude, c.height);
    const CClockChoice clock = CClockChoice::Program(c.zone, false, o.latitudeRad);
    CSunDayEngine engine(o, clock);
    const SunDay day = engine.Compute({2026, c.month, c.day});
    const CRefraction& r = engine.Sun().Refraction();
    const double lowest = r.MinimalApparentElevation();
    const double horizonRefraction = lowest - r.TrueElevation(lowest);
    double horizonBar = 0.0;
    for (const auto& [skylineDeg, distanceKm] :
         {std::pair{0.0, kNaN}, std::pair{2.0, kNaN}, std::pair{5.0, kNaN}, std::pair{10.0, kNaN},
          std::pair{20.0, kNaN}, std::pair{0.0, 40.0}, std::pair{10.0, 40.0}, std::pair{20.0, 40.0}}) {
      SCOPED_TRACE(testing::Message() << c.latitude << " N, skyline at " << skylineDeg << " degrees, " << distanceKm
                                      << " km");
      const double apparent = std::max(skylineDeg * kDegToRad, lowest);
      const double trueElevation = r.TrueElevation(apparent);
      const double air = std::min(1.0, (apparent - trueElevation) / horizonRefraction);
      const double bending = std::isnan(distanceKm) ? 0.0
                                                    : 0.0325 * distanceKm / (2.0 * r.GetAtmosphere().GetRadius()) /
                                                          kHorizonRefractionScatter;
      const double share = std::sqrt(air * air + bending * bending);
      CVisibleDayEngine visible(engine, {CSkylineProfile({{0.0, skylineDeg, distanceKm}}), std::nullopt});
      const VisibleDay v = visible.Compute(day);
      // Innsbruck's winter sun stands at most 19.3 degrees high.
      const double noon = engine.PositionAt(day, day.transit).elevation;
      ASSERT_EQ(v.refracted.events.size(), noon > trueElevation ? 2U : 0U);
      for (const VisibleEvent& e : v.refracted.events) {
        for (const double shift : {kHorizonRefractionScatter, -kHorizonRefractionScatter}) {
          const std::optional<double> bar = shift > 0.0 ? e.scatterLower : e.scatterHigher;
          ASSERT_TRUE(bar.has_value());
          // Where the rim's top meets the moved skyline: bisected between the
          // event and ten minutes the way the bar goes.
          const auto over = [&](double t) {
            const SunPosition p = engine.PositionAt(day, t);
            return p.elevation + r.GetSolarRadius() - (trueElevation + shift * share) > 0.0;
          };
          double lo = e.moment.computed, hi = e.moment.computed + (*bar > 0.0 ? 10.0 : -10.0) / 1440.0;
          ASSERT_NE(over(lo), over(hi));
          const bool overAtLo = over(lo);
          while (std::fabs(hi - lo) > 1e-9) {
            const double m = 0.5 * (lo + hi);
            (over(m) == overAtLo ? lo : hi) = m;
          }
          EXPECT_NEAR(*bar, (0.5 * (lo + hi) - e.moment.computed) * 1440.0, 0.001);
          if (skylineDeg == 0.0 && std::isnan(distanceKm) && e.appears && shift > 0.0) horizonBar = *bar;
          if (skylineDeg == 10.0 && std::isnan(distanceKm) && e.appears && shift > 0.0) {
            EXPECT_GT(*bar / horizonBar, 0.1);
            EXPECT_LT(*bar / horizonBar, 0.2);
          }
        }
      }
    }
  }
}

// The tables with a skyline hold the day's visible events, and everything
// else as without one; the year's CSV gains the visible columns.
TEST(VisibleDay, TablesGainTheVisibleEvents) {
  const Observation o = At(47.0, 8.0);
  const CClockChoice clock = CClockChoice::Named("Europe/Zurich");
  const VisibleSkyline skyline{Jagged(), std::nullopt};
  const DayTable plain = ComputeDayTable(o, clock, 2026, 3, 21);
  const DayTable with = ComputeDayTable(o, clock, 2026, 3, 21, &skyline);
  EXPECT_EQ(plain.visible, nullptr);
  ASSERT_NE(with.visible, nullptr);
  EXPECT_EQ(with.refracted.sunrise->universal, plain.refracted.sunrise->universal);
  EXPECT_EQ(with.sunsetSpread.scatterLower, plain.sunsetSpread.scatterLower);
  EXPECT_EQ(with.twilight[3].refracted.evening->universal, plain.twilight[3].refracted.evening->universal);
  const VisibleDay alone = ComputeVisibleDay(o, clock, skyline, 2026, 3, 21);
  ASSERT_EQ(with.visible->refracted.events.size(), alone.refracted.events.size());
  for (std::size_t i = 0; i < alone.refracted.events.size(); ++i) {
    EXPECT_EQ(with.visible->refracted.events[i].moment.universal, alone.refracted.events[i].moment.universal);
  }

  const std::vector<YearRow> rows = ComputeYearTable(o, clock, 2026);
  const std::vector<YearRow> visible = ComputeYearTable(o, clock, 2026, nullptr, {}, &skyline);
  ASSERT_EQ(rows.size(), visible.size());
  std::vector<YearRow> stripped = visible;
  for (YearRow& r : stripped) r.visible = nullptr;
  EXPECT_EQ(YearTableCsv(stripped, "Europe/Zurich"), YearTableCsv(rows, "Europe/Zurich"));
  // The row of 21 March holds that day's events.
  const YearRow& march = visible[31 + 28 + 20];
  ASSERT_NE(march.visible, nullptr);
  ASSERT_EQ(march.visible->refracted.events.size(), alone.refracted.events.size());
  EXPECT_EQ(march.visible->refracted.Sunset()->moment.universal, alone.refracted.Sunset()->moment.universal);

  const std::string csv = YearTableCsv(visible, "Europe/Zurich");
  std::istringstream lines(csv);
  std::string header, first;
  std::getline(lines, header);
  EXPECT_NE(header.find(",visible_sunrise (Europe/Zurich),"), std::string::npos);
  for (int i = 0; i <= 31 + 28 + 20; ++i) std::getline(lines, first);
  const std::string sunrise = IsoMoment(2026, 3, 21, alone.refracted.Sunrise()->moment);
  EXPECT_EQ(sunrise.substr(0, 11), "2026-03-21T");
  EXPECT_NE(first.find("," + sunrise + ","), std::string::npos) << first;
  std::size_t appearances = 0;
  for (const VisibleEvent& e : alone.refracted.events) appearances += e.appears ? 1 : 0;
  EXPECT_EQ(first.substr(first.rfind(',') + 1), std::to_string(appearances) + "\r");
}

// Grazes shorter than the scan's step, away from the culminations: a straight
// skyline touching the rim's path half an hour after noon, 1e-6 to 1e-5
// degree below the rim's top there (seen for seconds), or above it (never
// seen). The turn between two steps is searched and found.
TEST(VisibleDay, GrazeShorterThanAStepIsFound) {
  const CClockChoice clock = CClockChoice::Program(1, false, 65.0 * kDegToRad);
  CSunDayEngine engine(At(65.0, 20.0), clock);
  const SunDay day = engine.Compute({2026, 12, 10});
  const auto topAt = [&](double t) {
    const SunPosition p = engine.PositionAt(day, t);
    return std::pair(p.azimuth * kRadToDeg, (p.elevation + engine.Sun().Refraction().GetSolarRadius()) * kRadToDeg);
  };
  const double touch = day.transit + 30.0 / 1440.0;
  const auto [azimuth, top] = topAt(touch);
  const auto before = topAt(touch - 1.0 / 1440.0);
  const auto after = topAt(touch + 1.0 / 1440.0);
  const double slope = (after.second - before.second) / (after.first - before.first);
  for (const double below : {1e-6, 2e-6, 3e-6, 5e-6, 7e-6, 1e-5, -1e-5}) {
    SCOPED_TRACE(below);
    const double at = top - below;
    const CSkylineProfile line({{azimuth - 20.0, at - 20.0 * slope}, {azimuth + 20.0, at + 20.0 * slope}});
    CVisibleDayEngine visible(engine, {line, std::nullopt});
    const VisibleDay v = visible.Compute(day);
    std::vector<VisibleEvent> near;
    for (const VisibleEvent& e : v.airless.events) {
      if (std::fabs(e.moment.computed - touch) < 10.0 / 1440.0) near.push_back(e);
    }
    if (below < 0.0) {
      EXPECT_TRUE(near.empty());
      continue;
    }
    ASSERT_EQ(near.size(), 2U);
    EXPECT_TRUE(near[0].appears);
    const double shown = near[1].moment.computed - near[0].moment.computed;
    EXPECT_GT(shown, 1.0 / 86400.0);
    EXPECT_LT(shown, 0.5 / 1440.0);
    EXPECT_NEAR(0.5 * (near[0].moment.computed + near[1].moment.computed), touch, 3.0 / 86400.0);
  }
}

// Without air, an airless profile given beside the apparent one is the
// skyline of the geometric top; the refracted sky keeps the apparent one.
TEST(VisibleDay, AirlessProfileServesTheAirlessSky) {
  std::vector<SkylinePoint> raised = Jagged().Points();
  for (SkylinePoint& p : raised) p.elevationDeg += 1.0;
  const CSkylineProfile airless(raised);
  const CClockChoice clock = CClockChoice::Program(1, false, 47.0 * kDegToRad);
  CSunDayEngine engine(At(47.0, 8.0), clock);
  const SunDay day = engine.Compute({2026, 3, 21});
  CVisibleDayEngine plain(engine, {Jagged(), std::nullopt});
  CVisibleDayEngine both(engine, {Jagged(), airless});
  const VisibleDay a = plain.Compute(day);
  const VisibleDay b = both.Compute(day);
  ASSERT_EQ(a.refracted.events.size(), b.refracted.events.size());
  for (std::size_t i = 0; i < a.refracted.events.size(); ++i) {
    EXPECT_EQ(a.refracted.events[i].moment.universal, b.refracted.events[i].moment.universal);
  }
  ExpectSameEvents(engine, day, airless, false, b.airless, BruteForce(engine, day, airless, false), 0.02);
  EXPECT_LT(b.airless.length, a.airless.length - 10.0 / 1440.0);
}

// Days without a crossing: the midnight sun stays above a low skyline all day,
// the polar night's sun below it, and near the pole (no culminations to find)
// the day is the span between the turns the day engine finds, about 24
// hours.
TEST(VisibleDay, DaysWithoutACrossing) {
  struct Case {
    double latitude;
    int month, day;
    double skyline;
    bool shown;
  } cases[] = {{69.65, 6, 21, 0.0, true}, {69.65, 12, 21, 2.0, false}, {89.99, 6, 21, 5.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latitude);
    const CClockChoice clock = CClockChoice::Program(1, false, c.latitude * kDegToRad);
    CSunDayEngine engine(At(c.latitude, 19.0), clock);
    const SunDay day = engine.Compute({2026, c.month, c.day});
    CVisibleDayEngine visible(engine, {CSkylineProfile({{0.0, c.skyline}, {180.0, c.skyline}}), std::nullopt});
    const VisibleDay v = visible.Compute(day);
    for (const VisibleSky* sky : {&v.airless, &v.refracted}) {
      EXPECT_TRUE(sky->events.empty());
      EXPECT_EQ(sky->shownAtStart, c.shown);
      EXPECT_EQ(sky->Sunrise(), nullptr);
      EXPECT_NEAR(sky->length, c.shown ? engine.NextLowestOf(day).moment - day.events.lowestSun : 0.0, 1e-12);
      if (c.shown) {
        EXPECT_NEAR(sky->length, 1.0, 0.05);
      }
    }
  }
}

// A forest's edge photographed point by point (36,000 points, tree tops 1 to
// 11 degrees in no order): the points a day needs are traced at its start on
// a pool of threads, and every event, error bar and true elevation of the
// skyline is the one of the traces one after another, to the bit.
TEST(VisibleDay, PointsTracedOnThreadsAreTheSerialTraces) {
  std::vector<SkylinePoint> trees;
  for (std::uint32_t i = 0; i < 36000; ++i) {
    const std::uint32_t h = (i * 2654435761u) >> 20;
    trees.push_back({0.01 * i, 1.0 + 10.0 * static_cast<double>(h) / 4096.0});
  }
  const CSkylineProfile profile(trees);
  for (const auto& [latitude, month, day] : {std::tuple{47.0, 3, 21}, std::tuple{69.65, 2, 20}}) {
    const CClockChoice clock = CClockChoice::Program(1, false, latitude * kDegToRad);
    CSunDayEngine serialDays(At(latitude, 8.0), clock);
    CSunDayEngine pooledDays(At(latitude, 8.0), clock);
    const SunDay d = serialDays.Compute(CivilDay{2026, month, day});
    CVisibleDayEngine serial(serialDays, {profile, std::nullopt});
    CVisibleDayEngine pooled(pooledDays, {profile, std::nullopt});
    serial.SetTraceThreads(1);
    pooled.SetTraceThreads(8);
    const VisibleDay a = serial.Compute(d);
    const VisibleDay b = pooled.Compute(pooledDays.Compute(CivilDay{2026, month, day}));
    EXPECT_EQ(serial.PointsTracedAhead(), 0u);
    EXPECT_GT(pooled.PointsTracedAhead(), 500u) << latitude;
    for (const bool refracted : {false, true}) {
      const VisibleSky& x = refracted ? a.refracted : a.airless;
      const VisibleSky& y = refracted ? b.refracted : b.airless;
      ASSERT_EQ(x.events.size(), y.events.size()) << latitude;
      EXPECT_GT(x.events.size(), 100u) << latitude;
      EXPECT_EQ(x.length, y.length);
      for (std::size_t i = 0; i < x.events.size(); ++i) {
        EXPECT_EQ(x.events[i].appears, y.events[i].appears) << i;
        EXPECT_EQ(x.events[i].moment.computed, y.events[i].moment.computed) << i;
        EXPECT_EQ(x.events[i].scatterLower, y.events[i].scatterLower) << i;
        EXPECT_EQ(x.events[i].scatterHigher, y.events[i].scatterHigher) << i;
      }
    }
    // The skyline as the searches took it beside every event (the points
    // and the grid of the refraction's curvature traced on the pool).
    for (const VisibleEvent& e : a.refracted.events) {
      for (const double beside : {-0.02, 0.0, 0.005, 0.02}) {
        const double azimuth = e.azimuth + beside * kDegToRad;
        ASSERT_EQ(serial.SkylineTrue(azimuth), pooled.SkylineTrue(azimuth)) << e.azimuth * kRadToDeg;
      }
    }
  }
}

}  // namespace
}  // namespace tarvek
