// The crossing search between culminations: the premise its fast form rests
// on (astro/Premises.h), measured again with the plain position, and
// the fast form's bits against the plain form's over the same days.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include "ExactCompare.h"
#include "astro/Constants.h"
#include "astro/Premises.h"
#include "astro/SunCalculation.h"

namespace tarvek {
namespace {

// Where the culminations are looked for: the calculation's own windows, or
// the windows moved to the sun of a place whose clock runs 9 hours from it.
// Own windows 9 hours from the sun hold the wrong culminations; own windows
// 6 hours from it miss some, whose search gives -1.
struct Windows {
  double longitudeDegrees;
  bool moved;
};

// Every latitude where the day changes its shape: the tropics, the polar
// circles, and close to the poles, where the sun's lowest and highest points
// move away from midnight and noon.
const double kLatitudes[] = {0,   10,  -10,  30,    -30,   45,   -45,   52,    -52,    60,    -60,   63.5, -63.5,
                             65,  -65, 66.5, -66.5, 67,    -67,  70,    -70,   75,     -75,   80,    -80,  85,
                             -85, 88,  -88,  89.5,  -89.5, 89.9, -89.9, 89.99, -89.99, 23.44, -23.44};
const Windows kWindows[] = {{0.0, false}, {135.0, false}, {88.0, false}, {135.0, true}, {-135.0, true}};
const int kYears[] = {1900, 2024, 2100};

// One date at one latitude and longitude, its culminations looked for as the
// windows say.
struct Span {
  double a, b;
};
struct SweptDay {
  double lowestSun, highestSun, lowestElevation, highestElevation;
  std::vector<Span> spans;  // the morning's and the evening's brackets
};

void SetDay(CSunCalculation& c, double latitudeDegrees, const Windows& w, int year, int dayOfYear) {
  c.m_dLatitude = latitudeDegrees * kDegToRad;
  c.m_dLongitude = w.longitudeDegrees * kDegToRad;
  c.m_nZoneCorrection = 0;
  c.ComputeDayNumber(year, 1, dayOfYear);
}

// The culminations as the day's events find them, and their elevations.
SweptDay Culminations(CSunCalculation& c, const Windows& w) {
  const auto windows = w.moved ? CSunCalculation::CulminationWindows::Moved(-w.longitudeDegrees / 360.0)
                               : CSunCalculation::CulminationWindows{};
  SweptDay s;
  s.lowestSun = c.FindElevationExtremum(windows.lowStart, windows.lowEnd, kDaySearchTolerance);
  s.highestSun = c.FindElevationExtremum(windows.highStart, windows.highEnd, kDaySearchTolerance);
  s.lowestElevation = c.ElevationAt(s.lowestSun);
  s.highestElevation = c.ElevationAt(s.highestSun);
  s.spans = {{s.lowestSun, s.highestSun}, {s.highestSun, s.lowestSun + 1.0}};
  return s;
}

template <typename F>
void ForEverySweptDay(int everyDays, const F& f) {
  for (double latitude : kLatitudes) {
    for (const Windows& w : kWindows) {
      for (int year : kYears) {
        for (int d = 1; d <= 365; d += everyDays) f(latitude, w, year, d);
      }
    }
  }
}

// Between the levels the margin inside its ends, the elevation over a span
// whose culminations were found never moves back: every level there is
// crossed once. Sampled at 500 moments a span.
TEST(CrossingPremise, BetweenCulminationsTheSunCrossesEachLevelOnce) {
  CSunCalculation c(TraceForm::kPlain);
  int spans = 0;
  double worst = 0.0;
  std::int32_t farthest = 0;
  ForEverySweptDay(10, [&](double latitude, const Windows& w, int year, int d) {
    SetDay(c, latitude, w, year, d);
    farthest = std::max(farthest, std::abs(c.m_nDayNumber));
    const SweptDay s = Culminations(c, w);
    for (const Span& span : s.spans) {
      if (!(span.b - span.a > 0.0 && span.b - span.a <= kLongestCrossingSpan)) continue;
      if (s.lowestSun == kNoEvent || s.highestSun == kNoEvent) continue;
      const double ea = c.ElevationAt(span.a);
      const double eb = c.ElevationAt(span.b);
      const double direction = eb > ea ? 1.0 : -1.0;
      // The elevation times the direction rises from a to b.
      const double bandLow = std::min(ea * direction, eb * direction) + kCrossingMargin;
      const double bandHigh = std::max(ea * direction, eb * direction) - kCrossingMargin;
      double highest = -1e9;
      double fall = 0.0;
      constexpr int kSamples = 500;
      for (int i = 0; i <= kSamples; ++i) {
        const double moment = span.a + (span.b - span.a) * i / kSamples;
        const double g = std::clamp(c.ElevationAt(moment) * direction, bandLow, bandHigh);
        highest = std::max(highest, g);
        fall = std::max(fall, highest - g);
      }
      if (fall > worst) {
        worst = fall;
        ADD_FAILURE() << "the elevation moves back by " << fall << " rad at latitude " << latitude << ", longitude "
                      << w.longitudeDegrees << (w.moved ? " (moved windows)" : "") << ", " << year << " day " << d
                      << ", from " << span.a << " to " << span.b;
      }
      ++spans;
    }
  });
  EXPECT_GT(spans, 30000) << "spans swept";
  // The shortcut is taken for day numbers up to kCrossingDays: no further
  // than a year beyond the dates swept here.
  EXPECT_LE(farthest, kCrossingDays);
  EXPECT_LE(kCrossingDays - farthest, 366);
}

void ExpectSameMembers(const CSunCalculation& plain, const CSunCalculation& fast) {
  EXPECT_SAME_BITS(plain.m_dDays, fast.m_dDays) << "the last moment tried";
  EXPECT_SAME_BITS(plain.m_dDeclination, fast.m_dDeclination);
  EXPECT_SAME_BITS(plain.m_dHourAngle, fast.m_dHourAngle);
  EXPECT_SAME_BITS(plain.m_dElevation, fast.m_dElevation);
  EXPECT_SAME_BITS(plain.m_dDayFraction, fast.m_dDayFraction);
}

// The fast form against the plain one over the same days: targets of the
// horizon, twilight and high sun, and targets just inside and just beyond
// the culminations' elevations, where the shortcut must keep out; the
// morning's and the evening's brackets and the twilight's, which end at a
// crossing. Also where the own windows miss the culminations, so that a
// bracket runs over more than a span.
TEST(CrossingPremise, FastCrossingsGiveThePlainSearchsBits) {
  CSunCalculation plain(TraceForm::kPlain);
  CSunCalculation fast;
  const double degrees[] = {-18.0, -12.0, -6.0, -0.833, -0.567, -0.267, 0.0, 5.0, 30.0};
  const double nearEnds[] = {1e-12, 1e-9, 3e-9, 1e-7, -1e-9};
  long searches = 0;
  long shortcuts = 0;
  ForEverySweptDay(20, [&](double latitude, const Windows& w, int year, int d) {
    SetDay(plain, latitude, w, year, d);
    SetDay(fast, latitude, w, year, d);
    const SweptDay s = Culminations(plain, w);
    Culminations(fast, w);
    std::vector<double> targets;
    for (double t : degrees) targets.push_back(t * kDegToRad);
    for (double n : nearEnds) {
      targets.push_back(s.lowestElevation + n);
      targets.push_back(s.highestElevation - n);
    }
    for (double target : targets) {
      std::vector<Span> brackets = s.spans;
      for (const Span& span : s.spans) {
        const double crossing = plain.FindCrossingBetweenCulminations(-0.833 * kDegToRad, span.a, span.b, 1e-07);
        fast.FindCrossingBetweenCulminations(-0.833 * kDegToRad, span.a, span.b, 1e-07);
        brackets.push_back(span.a < s.highestSun ? Span{span.a, crossing} : Span{crossing, span.b});
      }
      for (const Span& bracket : brackets) {
        const double expected = plain.FindCrossingBetweenCulminations(target, bracket.a, bracket.b, 1e-07);
        const double got = fast.FindCrossingBetweenCulminations(target, bracket.a, bracket.b, 1e-07);
        ++searches;
        shortcuts += bracket.b - bracket.a > 0.0 && bracket.b - bracket.a <= kLongestCrossingSpan;
        EXPECT_SAME_BITS(expected, got) << "latitude " << latitude << ", longitude " << w.longitudeDegrees
                                        << (w.moved ? " (moved)" : "") << ", " << year << " day " << d << ", target "
                                        << target << ", from " << bracket.a << " to " << bracket.b;
        ExpectSameMembers(plain, fast);
        if (HasFailure()) return;
      }
    }
  });
  EXPECT_GT(searches, 250000);
  EXPECT_GT(shortcuts, searches / 2) << "brackets where the shortcut may apply";
}

// Where the shortcut cannot prove its steps it must keep out, and what it
// remembers must never answer for what it did not compute: a moment that is
// not a number on a fresh calculation (whose empty places hold such a moment
// in the fresh frame), a search whose last step is that moment after another
// position was computed, a bracket from a culmination search that found none
// (-1) near the pole, shorter than the span limit, and a day number far
// outside the dates measured, set directly.
TEST(CrossingPremise, TheShortcutKeepsOutWhereItCannotProve) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double latitudeDegrees, longitudeDegrees;
    int zone;
    std::int32_t dayNumber;  // 0: the fresh calculation's own frame
    std::vector<std::function<double(CSunCalculation&)>> calls;
  };
  const Case cases[] = {
      {"a moment that is no number, fresh", 0.0, 0.0, 0, 0, {[&](CSunCalculation& c) {
         return c.FindElevationCrossing(0.1, 0.5, nan, 1e-07);
       }}},
      {"its last step no number, after another position",
       0.8 * kRadToDeg,
       0.2 * kRadToDeg,
       0,
       8918,
       {[&](CSunCalculation& c) { return c.FindElevationCrossing(0.1, nan, 0.5, 1e-07); },
        [](CSunCalculation& c) { return c.ElevationAt(0.3); },
        [&](CSunCalculation& c) { return c.FindElevationCrossing(0.2, nan, 0.5, 1e-07); }}},
      {"from a culmination not found, near the pole",
       -89.873922947683624,
       152.75175361977119,
       0,
       3938,
       {[](CSunCalculation& c) {
         return c.FindCrossingBetweenCulminations(0.12894671578318365, -1.0, -0.3726100289391906, 1e-07);
       }}},
      {"a day number far outside", 54.92460295970335, -55.633865967451356, 1, 1162512807, {[](CSunCalculation& c) {
         return c.FindCrossingBetweenCulminations(-0.85640517290538209, 0.64319737376687114, 1.1408287337668719, 1e-07);
       }}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CSunCalculation plain(TraceForm::kPlain);
    CSunCalculation fast;
    for (CSunCalculation* c : {&plain, &fast}) {
      if (k.dayNumber == 0) continue;
      c->m_dLatitude = k.latitudeDegrees * kDegToRad;
      c->m_dLongitude = k.longitudeDegrees * kDegToRad;
      c->m_nZoneCorrection = k.zone;
      c->m_nDayNumber = k.dayNumber;
    }
    for (const auto& call : k.calls) {
      EXPECT_SAME_BITS(call(plain), call(fast));
      ExpectSameMembers(plain, fast);
    }
  }
}

}  // namespace
}  // namespace tarvek
