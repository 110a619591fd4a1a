// The line of sight and the fan: the path recorded along the refraction's own
// trace, and the fan's interpolation finding the line through a point to the
// stated accuracy.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ExactCompare.h"
#include "PlainTrace.h"
#include "atmosphere/Refraction.h"
#include "numeric/Angles.h"
#include "terrain/SightLine.h"

namespace tarvek {
namespace {

constexpr double kArcSecond = kDegToRad / 3600.0;

struct Air {
  const char* name;
  double pressureKPa, temperatureK, referenceHeightKm;
};
const Air kAirs[] = {{"standard", 101.325, 288.15, 0.0},
                     {"cold and dense", 104.0, 250.0, 0.0},
                     {"hot", 99.0, 313.0, 0.0},
                     {"given on a summit", 70.0, 265.0, 3.0}};

CRefraction Refraction(const Air& air, double heightKm) {
  CRefraction r;
  r.SetPressure(air.pressureKPa);
  r.SetTemperature(air.temperatureK);
  r.SetReferenceHeight(air.referenceHeightKm);
  r.SetObserverHeight(heightKm);
  return r;
}

// Recording the path changes nothing of the trace: followed to the end, the
// line of sight reaches the sun's sphere at the central angle of the plain
// trace written out in tests/support/PlainTrace.h (the one against which the
// refraction's own trace is held, tests/unit/RefractionTest.cpp), with a path
// or without, for every kind of ray: rising, grazing, descending past its
// turning point, meeting the ground. A path that leaves the air ends with the
// first point at or above the top of the air.
TEST(SightLine, FollowedToTheEndEndsAtTheRefractionsCentralAngle) {
  const double heights[] = {0.0, 0.002, 0.1, 1.0, 3.0};
  const double degrees[] = {-2.0, -1.0, -0.3, -0.05, -1e-6, 0.0, 1e-6, 0.01, 0.2, 1.0, 5.0, 30.0, 89.0};
  int left = 0, descended = 0, grounded = 0;
  for (const Air& air : kAirs) {
    for (double h : heights) {
      const CRefraction r = Refraction(air, h);
      plain::Model model;
      model.atmosphere = r.GetAtmosphere();
      model.observerHeight = h;
      const double R = r.GetAtmosphere().GetRadius();
      const double top = R + r.GetAtmosphere().GetTopHeight();
      for (double deg : degrees) {
        const double x = deg * kDegToRad;
        SCOPED_TRACE(::testing::Message() << air.name << ", h " << h << " km, x " << deg << " deg");
        std::vector<SightPoint> path;
        const double end = TraceSightLine(r.GetAtmosphere(), h, x, std::numeric_limits<double>::infinity(), &path);
        EXPECT_SAME_BITS(plain::Trace(model, x), end);
        EXPECT_SAME_BITS(end,
                         TraceSightLine(r.GetAtmosphere(), h, x, std::numeric_limits<double>::infinity(), nullptr));
        if (IsNoRay(end)) {
          ++grounded;
          continue;
        }
        ++left;
        ASSERT_GE(path.size(), 2u);
        if (path[1].radiusKm < path[0].radiusKm) ++descended;
        EXPECT_GE(path.back().radiusKm, top);
        EXPECT_LT(path[path.size() - 2].radiusKm, top);
      }
    }
  }
  EXPECT_GT(descended, 20) << "descending rays that leave the air";
  EXPECT_GT(grounded, 40) << "rays that meet the ground";
  EXPECT_GT(left, 150);
}

TEST(SightLine, PathRunsOutwardAndClimbsBackThroughTheTurningPoint) {
  const CRefraction r = Refraction(kAirs[0], 0.5);
  const double R = r.GetAtmosphere().GetRadius();
  std::vector<SightPoint> whole;
  const double x = -0.4 * kDegToRad;
  const double end = TraceSightLine(r.GetAtmosphere(), 0.5, x, std::numeric_limits<double>::infinity(), &whole);
  EXPECT_SAME_BITS(end, TraceSightLine(r.GetAtmosphere(), 0.5, x, std::numeric_limits<double>::infinity(), nullptr));
  ASSERT_GT(whole.size(), 100u);
  EXPECT_SAME_BITS(R + 0.5, whole.front().radiusKm);
  EXPECT_EQ(0.0, whole.front().centralAngle);
  std::size_t lowest = 0;
  for (std::size_t i = 1; i < whole.size(); ++i) {
    ASSERT_GT(whole[i].centralAngle, whole[i - 1].centralAngle) << "point " << i;
    if (whole[i].radiusKm < whole[lowest].radiusKm) lowest = i;
  }
  // The climb mirrors the descent: the point as far past the turning point as
  // the observer lies before it is back at the observer's height.
  EXPECT_GT(whole[lowest].radiusKm, R) << "the ray turns above the ground";
  EXPECT_SAME_BITS(R + 0.5, whole[2 * lowest].radiusKm);
  EXPECT_SAME_BITS(2.0 * whole[lowest].centralAngle, whole[2 * lowest].centralAngle);
  // Stopping early keeps the points up to the stop and one beyond it.
  std::vector<SightPoint> part;
  const double stop = whole[lowest + 7].centralAngle - 1e-12;
  TraceSightLine(r.GetAtmosphere(), 0.5, x, stop, &part);
  ASSERT_EQ(lowest + 8, part.size());
  EXPECT_SAME_BITS(whole[lowest + 7].radiusKm, part.back().radiusKm);
}

// The height above the surface of the line seen at x, at a distance over the
// ground, from one trace (linear in the central angle along the step); and
// whether the line is a descending one past its turning point there.
struct LineHeight {
  double heightKm;
  bool pastTurningPoint;
};
LineHeight HeightOfLine(const CRefraction& r, double x, double distanceKm) {
  const double R = r.GetAtmosphere().GetRadius();
  const double angle = distanceKm / R;
  std::vector<SightPoint> path;
  TraceSightLine(r.GetAtmosphere(), r.GetObserverHeight(), x, angle, &path);
  std::size_t lowest = 0;
  for (std::size_t p = 0; p < path.size(); ++p) {
    if (path[p].radiusKm < path[lowest].radiusKm) lowest = p;
  }
  for (std::size_t p = 0; p + 1 < path.size(); ++p) {
    if (path[p + 1].centralAngle >= angle) {
      const SightPoint& a = path[p];
      const SightPoint& b = path[p + 1];
      return {a.radiusKm + (angle - a.centralAngle) / (b.centralAngle - a.centralAngle) * (b.radiusKm - a.radiusKm) - R,
              x < 0.0 && path[lowest].centralAngle < angle};
    }
  }
  return {std::numeric_limits<double>::quiet_NaN(), false};  // the line left the air first
}

// The fan finds the line that one trace sends through a point, to the
// accuracy its header states for each kind of line.
TEST(SightFan, FindsTheLineThroughAPoint) {
  const std::vector<double> distances = {0.03, 0.4, 2.0, 9.0, 20.0, 37.5, 50.0};
  struct Kind {
    const char* name;
    double toleranceArcSeconds;
  };
  const Kind steep{"rising at 0.05 degree or more", 0.002};
  const Kind flat{"rising less steeply", 0.6};
  const Kind descending{"descending, short of its turning point", 0.06};
  const Kind pastTurn{"descending, past its turning point", 5.0};
  for (const Air& air : {kAirs[0], kAirs[1]}) {
    for (double h : {0.002, 0.05, 0.5, 3.0}) {
      const CRefraction r = Refraction(air, h);
      const CSightFan fan(r, distances);
      const double lowest = r.MinimalApparentElevation();
      EXPECT_SAME_BITS(lowest, fan.Lowest());
      std::vector<double> elevations = {lowest + 0.0173 * kDegToRad, lowest + 0.137 * kDegToRad};
      for (double deg = -2.0; deg < 80.0; deg += (std::fabs(deg) < 1.0 ? 0.0123 : 1.37)) {
        elevations.push_back(deg * kDegToRad);
      }
      for (std::size_t k = 0; k < fan.Distances(); ++k) {
        for (double x : elevations) {
          if (x < lowest) continue;
          const LineHeight line = HeightOfLine(r, x, distances[k]);
          if (!(line.heightKm < 9.0)) continue;  // higher than any terrain
          const Kind& kind = x >= 0.05 * kDegToRad   ? steep
                             : x >= 0.0              ? flat
                             : line.pastTurningPoint ? pastTurn
                                                     : descending;
          EXPECT_NEAR(fan.ApparentElevation(k, line.heightKm), x, kind.toleranceArcSeconds * kArcSecond)
              << air.name << ", h " << h << " km, d " << distances[k] << " km, x " << x * kRadToDeg
              << " deg: " << kind.name;
        }
        EXPECT_EQ(-std::numeric_limits<double>::infinity(), fan.ApparentElevation(k, -0.5))
            << "a point below the lowest line is seen below the lowest visible direction";
      }
    }
  }
}

TEST(SightFan, APointAboveTheHighestLineIsSeenAlongTheStraightLine) {
  const CRefraction r = Refraction(kAirs[0], 0.2);
  const CSightFan fan(r, {0.001, 0.05});
  const double R = r.GetAtmosphere().GetRadius();
  const double angle = 0.001 / R;
  const double height = 0.4;  // 200 m above the eye, 1 m away
  EXPECT_DOUBLE_EQ(std::atan2((R + height) * std::cos(angle) - (R + 0.2), (R + height) * std::sin(angle)),
                   fan.ApparentElevation(0, height));
  EXPECT_GT(fan.ApparentElevation(0, height), CSightFan::kHighestLine);
}

}  // namespace
}  // namespace tarvek
