// The daylight-saving rule and the computer's time zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "astro/Constants.h"
#include "astro/TimeZone.h"

namespace tarvek {
namespace {

TEST(ZoneCorrection, BoxClearIsTheNegatedZone) {
  for (int month : {1, 7}) {
    const ZoneCorrections zc = ComputeZoneCorrection(-5, false, 2003, month, 15, -0.5);
    EXPECT_EQ(zc.withSummerTime, 5);
    EXPECT_EQ(zc.standard, 5);
  }
}

TEST(ZoneCorrection, SummerTimeByTheCalendarRuleInBothHemispheres) {
  struct Case {
    int month, day;
    int north, south;
  };
  const Case cases[] = {
      {1, 15, -2, -3},  {3, 29, -2, -3},  // the Saturday before the last Sunday of March 2003
      {3, 30, -3, -2},                    // the last Sunday of March 2003
      {7, 15, -3, -2},  {9, 27, -3, -2},  // the Saturday before the last Sunday of September
      {9, 28, -2, -3},                    // the last Sunday of September 2003
      {10, 15, -2, -3}, {9, 31, -2, -3},  // a day that does not exist counts outside the northern summer
  };
  const double north = 47 * kDegToRad;
  const double south = -34 * kDegToRad;
  for (const auto& c : cases) {
    EXPECT_EQ(ComputeZoneCorrection(2, true, 2003, c.month, c.day, north).withSummerTime, c.north)
        << "north " << c.month << "-" << c.day;
    EXPECT_EQ(ComputeZoneCorrection(2, true, 2003, c.month, c.day, south).withSummerTime, c.south)
        << "south " << c.month << "-" << c.day;
    EXPECT_EQ(ComputeZoneCorrection(2, true, 2003, c.month, c.day, south).standard, -2);
  }
  EXPECT_EQ(ComputeZoneCorrection(2, true, 2003, 7, 1, 0.0).withSummerTime, -3) << "the equator follows the north";
  EXPECT_EQ(ComputeZoneCorrection(12, true, 2003, 7, 1, 0.1).withSummerTime, -13);
}

TEST(Calendar, WeekdaysAndMonthLengths) {
  EXPECT_EQ(DayOfWeek(2003, 3, 30), 1);
  EXPECT_EQ(DayOfWeek(2003, 3, 29), 7);
  EXPECT_EQ(DayOfWeek(2003, 9, 31), -1);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2004, 2), 29);
  EXPECT_EQ(DaysInMonth(2003, 4), 30);
  EXPECT_EQ(DaysInMonth(2003, 13), 0);
}

// Sets TZ for the life of the object and puts the old value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) m_old = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (m_old)
      setenv("TZ", m_old->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> m_old;
};

TEST(SystemZone, OneHourEastInWinterAndSummer) {
  const ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(ComputeSystemZoneCorrection(2003, 1, 15, false).standard, -1);
  EXPECT_EQ(ComputeSystemZoneCorrection(2003, 7, 15, false).standard, -1);
  EXPECT_EQ(ComputeSystemZoneCorrection(2003, 7, 15, true).withSummerTime, -2);
  EXPECT_EQ(ComputeSystemZoneCorrection(2003, 1, 15, true).withSummerTime, -1);
  EXPECT_EQ(ComputeSystemZoneCorrection(2003, 7, 15, false).withSummerTime, -1) << "box clear: standard time";
}

TEST(SystemZone, HalfHourZonesComparetheClocksHours) {
  const ScopedTimeZone tz("IST-5:30");
  EXPECT_EQ(ComputeSystemZoneCorrection(2003, 6, 1, false).standard, -6);
}

TEST(SystemZone, WestOfGreenwichFrom1900To2100) {
  {
    const ScopedTimeZone tz("EST5EDT,M3.2.0,M11.1.0");
    for (int year : {1970, 2000, 2037, 2050, 2100}) {
      EXPECT_EQ(ComputeSystemZoneCorrection(year, 7, 4, false).standard, 5) << year;
      EXPECT_EQ(ComputeSystemZoneCorrection(year, 7, 4, true).withSummerTime, 4) << year;
      EXPECT_EQ(ComputeSystemZoneCorrection(year, 1, 4, true).withSummerTime, 5) << year;
    }
  }
  // The time-zone database knows the history: no summer time in 1900, summer
  // time in 1969.
  const ScopedTimeZone tz("America/New_York");
  EXPECT_EQ(ComputeSystemZoneCorrection(1900, 7, 4, true).withSummerTime, 5);
  EXPECT_EQ(ComputeSystemZoneCorrection(1900, 7, 4, true).standard, 5);
  EXPECT_EQ(ComputeSystemZoneCorrection(1969, 7, 4, true).withSummerTime, 4);
  EXPECT_EQ(ComputeSystemZoneCorrection(1969, 7, 4, true).standard, 5);
}

}  // namespace
}  // namespace tarvek
