// Day number, day fraction, degree reduction, angle conversion and the solar
// position. Values with arithmetic fixed to the bit are compared exactly; the
// worked figures of the solar position are approximate and carry a tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "astro/Constants.h"
#include "astro/SunCalculation.h"

namespace tarvek {
namespace {

// One reduction to try: `in` goes in as degrees, `out` is the exact double expected back, and
// `name` is printed when they differ.
struct NormalizeCase {
  const char* name;
  double in;
  double out;
};

// The reduced range is closed at both ends: positive whole turns end at 0, negative ones at 360.
// The tiny case follows from rounding: doubles near 360 lie about 5.7e-14 apart, so 360 - 1e-14
// rounds back to 360.
TEST(NormalizeDegrees, ReducesIntoOneTurn) {
  const NormalizeCase cases[] = {
      {"370 reduces to 10", 370.0, 10.0},         {"-10 reduces to 350", -10.0, 350.0},
      {"-370 reduces to 350", -370.0, 350.0},     {"360 reduces to 0", 360.0, 0.0},
      {"720 reduces to 0", 720.0, 0.0},           {"0 stays 0", 0.0, 0.0},
      {"-360 gives 360, not 0", -360.0, 360.0},   {"-720 gives 360", -720.0, 360.0},
      {"tiny negative gives 360", -1e-14, 360.0},
  };
  for (const auto& c : cases) {
    double a = c.in;
    CSunCalculation::NormalizeDegrees(a);
    EXPECT_EQ(a, c.out) << c.name;
  }
  double negativeZero = -0.0;
  CSunCalculation::NormalizeDegrees(negativeZero);
  // The sign bit is tested because -0.0 == 0.0 holds, so an equality check could not tell the two
  // zeros apart.
  EXPECT_TRUE(std::signbit(negativeZero)) << "a negative zero stays a negative zero";
}

// Day 0 is 1 January 2000 and earlier dates are negative. 1 January 1900 is 100 * 365 + 24 leap
// days before it, hence -36524. 1900 and 2100 have no 29 February, so 1 March 2100 is 36525 + 59 =
// 36584.
TEST(ComputeDayNumber, CountsGregorianDaysFrom2000) {
  struct Case {
    int y, m, d, expected;
  };
  const Case cases[] = {
      {2000, 1, 1, 0},     {1999, 12, 31, -1},   {2001, 1, 1, 366},      {1999, 1, 1, -365},   {1996, 1, 1, -1461},
      {2003, 6, 28, 1274}, {1900, 1, 1, -36524}, {1900, 12, 31, -36160}, {1901, 1, 1, -36159}, {2100, 12, 31, 36889},
      {2000, 2, 29, 59},   {2000, 3, 1, 60},     {1995, 1, 1, -1826},    {2100, 3, 1, 36584},
  };
  CSunCalculation c;
  for (const auto& k : cases) {
    c.ComputeDayNumber(k.y, k.m, k.d);
    EXPECT_EQ(c.m_nDayNumber, k.expected) << k.y << "-" << k.m << "-" << k.d;
  }
}

TEST(ComputeDayNumber, EveryDayFrom1900To2100FollowsTheDayBefore) {
  CSunCalculation c;
  c.ComputeDayNumber(1900, 1, 1);
  int previous = c.m_nDayNumber;
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int count = 0;
  for (int y = 1900; y <= 2100; ++y) {
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    for (int m = 1; m <= 12; ++m) {
      const int last = lengths[m - 1] + (m == 2 && leap ? 1 : 0);
      // 1 January 1900 already seeded `previous`, so the walk starts on the 2nd.
      for (int d = (y == 1900 && m == 1) ? 2 : 1; d <= last; ++d) {
        c.ComputeDayNumber(y, m, d);
        // An assertion that stops the test, since `previous` would carry one wrong day on into the
        // following comparisons.
        ASSERT_EQ(c.m_nDayNumber, previous + 1) << y << "-" << m << "-" << d;
        previous = c.m_nDayNumber;
        ++count;
      }
    }
  }
  EXPECT_EQ(previous, 36889);
  // The days walked equal the distance between the first and last day numbers, so no date was
  // skipped by the loops.
  EXPECT_EQ(count, 36889 + 36524);
}

TEST(ComputeDayNumber, InvalidDayCarriesIntoTheNextMonth) {
  CSunCalculation c;
  c.ComputeDayNumber(2003, 5, 1);
  const int firstOfMay = c.m_nDayNumber;
  c.ComputeDayNumber(2003, 4, 31);
  EXPECT_EQ(c.m_nDayNumber, firstOfMay) << "31 April counts as 1 May";
  c.ComputeDayNumber(2003, 2, 30);
  c.ComputeDayNumber(2003, 3, 2);
  const int secondOfMarch = c.m_nDayNumber;
  c.ComputeDayNumber(2003, 2, 30);
  EXPECT_EQ(c.m_nDayNumber, secondOfMarch) << "30 February 2003 counts as 2 March";
}

// A quarter and a half are exact in binary; the last literal pins the rounded sum for one second
// before midnight.
TEST(ComputeDayFraction, SumsSecondsMinutesHours) {
  CSunCalculation c;
  c.ComputeDayFraction(6, 0, 0);
  EXPECT_EQ(c.m_dDayFraction, 0.25);
  c.ComputeDayFraction(12, 0, 0);
  EXPECT_EQ(c.m_dDayFraction, 0.5);
  c.ComputeDayFraction(23, 59, 59);
  EXPECT_EQ(c.m_dDayFraction, 0.9999884259259259);
}

// Each part carries its own sign: -10 degrees with +30 minutes is -9.5, so a negative angle needs
// the minus on every nonzero part. Only the low 16 bits count, read as signed: 0xFFC5 is 65477 -
// 65536 = -59.
TEST(DmsToRadians, AddsSignedPartsOfSixteenBits) {
  EXPECT_EQ(DmsToRadians(45, 0, 0), 45 * kDegToRad);
  // Doubles between 0.5 and 1 lie 1.1e-16 apart, so this tolerance admits no neighbouring value.
  EXPECT_NEAR(DmsToRadians(45, 0, 0), 0.7853981635, 1e-16);
  EXPECT_EQ(DmsToRadians(90, 0, 0), kRightAngle) << "slightly more than the exact right angle";
  EXPECT_GT(DmsToRadians(90, 0, 0), 3.14159265358979323846 / 2);
  EXPECT_NEAR(DmsToRadians(-18, 0, 0), -0.3141592654, 1e-16);
  EXPECT_NEAR(DmsToRadians(-10, -30, 0), -10.5 * kDegToRad, 1e-16);
  EXPECT_NEAR(DmsToRadians(-10, 30, 0), -9.5 * kDegToRad, 1e-16);
  EXPECT_NEAR(DmsToRadians(0, -30, 0), -0.5 * kDegToRad, 1e-16);
  EXPECT_EQ(DmsToRadians(0, 0xFFC5, 0), DmsToRadians(0, -59, 0)) << "0xFFC5 counts as -59";
  EXPECT_EQ(DmsToRadians(0x10000 + 12, 0, 0), DmsToRadians(12, 0, 0)) << "bits above 16 do not count";
  EXPECT_EQ(DmsToRadians(0, 0, 0), 0.0);
}

// The position at a moment, as the dialog would read it in.
struct Moment {
  // Clock time, with `zone` the hours added to it to reach universal time, so zones west of
  // Greenwich are positive.
  int y, mo, d, h, mi, s, zone;
  // Degrees, minutes and seconds, north and east positive; southern and western places negate
  // every part.
  int latD, latM, latS, lonD, lonM, lonS;
};

// Sets all inputs before ComputeSunPosition, which derives the other members from them, and
// returns the whole calculation so that tests can read intermediate values too.
CSunCalculation PositionAt(const Moment& m) {
  CSunCalculation c;
  c.ComputeDayNumber(m.y, m.mo, m.d);
  c.ComputeDayFraction(m.h, m.mi, m.s);
  c.m_nZoneCorrection = m.zone;
  c.m_dLatitude = DmsToRadians(m.latD, m.latM, m.latS);
  c.m_dLongitude = DmsToRadians(m.lonD, m.lonM, m.lonS);
  c.ComputeSunPosition();
  return c;
}

// Days count from noon, so this moment is exactly 0 and the terms that grow with time vanish. The
// mean angles, obliquity and sidereal angle are then their bare starting constants and can be
// compared exactly.
TEST(ComputeSunPosition, NoonOfTheFirstDayOf2000At45North) {
  const CSunCalculation c = PositionAt({2000, 1, 1, 12, 0, 0, 0, 45, 0, 0, 0, 0, 0});
  EXPECT_EQ(c.m_dDays, 0.0);
  EXPECT_EQ(c.m_dMeanLongitude, 280.46061837);
  EXPECT_EQ(c.m_dMeanAnomaly, 357.528);
  EXPECT_EQ(c.m_dObliquity, 23.439281);
  EXPECT_NEAR(c.m_dEclipticLongitude, 280.376273, 1e-6);
  EXPECT_NEAR(c.m_dRightAscension, 4.9093757, 1e-7);
  EXPECT_NEAR(c.m_dDeclination, -0.4020132, 1e-7);
  EXPECT_EQ(c.m_dSiderealAngle, 280.46061837);
  EXPECT_NEAR(c.m_dHourAngle, -0.0144145, 1e-7);
  EXPECT_NEAR(c.m_dElevation, 0.3833121, 1e-7);
  EXPECT_NEAR(c.m_dAzimuth, 3.1272894, 1e-7);
}

TEST(ComputeSunPosition, SouthernWinterAfternoon) {
  const CSunCalculation c = PositionAt({2003, 6, 28, 15, 30, 0, 3, -34, -36, 0, -58, -22, 0});
  // 15:30 plus 3 hours is 18:30 universal time: 1274 + 18.5 / 24 - 0.5 = 1274.2708333.
  EXPECT_NEAR(c.m_dDays, 1274.2708333, 1e-7);
  EXPECT_NEAR(c.m_dDeclination * kRadToDeg, 23.27144, 1e-5);
  EXPECT_NEAR(c.m_dHourAngle * kRadToDeg, 38.32682, 1e-5);
  EXPECT_NEAR(c.m_dElevation * kRadToDeg, 21.64508, 1e-5);
  EXPECT_NEAR(c.m_dAzimuth * kRadToDeg, 322.19965, 1e-5) << "north-west";
}

// 90 degrees converts to slightly more than the exact right angle, so its cosine is negative. One
// arc second short of it the cosine is positive, and the two azimuths differ by 180 degrees.
TEST(ComputeSunPosition, LatitudeOfExactly90DegreesTurnsTheAzimuthByHalfACircle) {
  const CSunCalculation pole = PositionAt({2000, 1, 1, 12, 0, 0, 0, 90, 0, 0, 0, 0, 0});
  const CSunCalculation near = PositionAt({2000, 1, 1, 12, 0, 0, 0, 89, 59, 59, 0, 0, 0});
  EXPECT_NEAR(pole.m_dAzimuth * kRadToDeg, 359.17, 0.01);
  EXPECT_NEAR(near.m_dAzimuth * kRadToDeg, 179.17, 0.01);
}

TEST(ComputeSunPosition, ReducedAnglesStayInOneTurnOverTwoCenturies) {
  CSunCalculation c;
  c.m_dLatitude = DmsToRadians(52, 0, 0);
  c.m_dLongitude = DmsToRadians(-120, 0, 0);
  // 97 is four times 24 plus 1, so each step also moves the time of day on by an hour and the
  // sweep meets every hour.
  for (int dayNumber = -36524; dayNumber <= 36889; dayNumber += 97) {
    c.m_nDayNumber = dayNumber;
    // The remainder takes the sign of the day number, so before 2000 the fraction is zero or
    // negative: -36524 gives -20 / 24, a moment on the day before.
    c.m_dDayFraction = (dayNumber % 24) / 24.0;
    c.ComputeSunPosition();
    ASSERT_GE(c.m_dMeanLongitude, 0.0);
    // The angles in degrees may equal 360, as NormalizeDegrees can return it; right ascension and
    // azimuth, in radians, must stay below a full turn.
    ASSERT_LE(c.m_dMeanLongitude, 360.0);
    ASSERT_GE(c.m_dMeanAnomaly, 0.0);
    ASSERT_LE(c.m_dMeanAnomaly, 360.0);
    ASSERT_GE(c.m_dSiderealAngle, 0.0);
    ASSERT_LE(c.m_dSiderealAngle, 360.0);
    ASSERT_GE(c.m_dRightAscension, 0.0);
    ASSERT_LT(c.m_dRightAscension, kTwoPi);
    ASSERT_GE(c.m_dAzimuth, 0.0) << dayNumber;
    ASSERT_LT(c.m_dAzimuth, kTwoPi) << dayNumber;
  }
}

}  // namespace
}  // namespace tarvek
