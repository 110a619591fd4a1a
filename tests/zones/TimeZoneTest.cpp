// The daylight-saving rule, the computer's time zone and real zones' corrections.
#include <date/tz.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ZoneCases.h"
#include "astro/Constants.h"
#include "zones/Calendar.h"
#include "zones/ComputerZone.h"
#include "zones/ProgramClock.h"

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

TEST(SystemZone, SharedZoneCases) {
  for (const test::ZoneCase& c : test::kZoneCases) {
    const ZoneCorrections zc =
        ComputeSystemZoneCorrection(NamedZoneRules(c.zone), c.year, c.month, c.day, c.daylightSaving);
    EXPECT_EQ(zc.withSummerTime, c.withSummerTime)
        << c.zone << " " << c.year << "-" << c.month << "-" << c.day << ": " << c.shows;
    EXPECT_EQ(zc.standard, c.standard) << c.zone << " " << c.year << "-" << c.month << "-" << c.day << ": " << c.shows;
  }
}

// Rules that never change offset but for one jump forward and one back, to
// show how a local clock reading is placed: half an hour east, summer time
// (one hour more) from universal time kSpring to kAutumn.
constexpr std::int64_t kSpring = 1000 * 86400 + 1800;  // 1972-09-27 00:30 universal time, 01:00 local
constexpr std::int64_t kAutumn = 1200 * 86400;         // 1973-04-15 00:00 universal time, 01:30 local
ZoneOffset ThreeSeasons(std::int64_t universal) {
  const bool summer = universal >= kSpring && universal < kAutumn;
  return {summer ? 5400 : 1800, summer};
}

TEST(SystemZone, DaysRunOnAndTheClockJumps) {
  struct Case {
    int year, month, day;
    int withSummerTime, standard;
  };
  const Case cases[] = {
      {1972, 9, 26, -1, -1},  // 01:01:01 local is 00:31:01 universal time
      {1972, 9, 27, -2, -1},  // the jump: 02:01:01 summer time, still 00:31:01 universal time
      {1972, 9, 28, -2, -1},  // 01:01:01 summer time is 23:31:01 the day before
      {1973, 4, 15, -2, -1},  // 01:01:01 comes twice: the first, summer time; standard from 1 July
      {1973, 4, 16, -1, -1},  {1972, 8, 58, -2, -1},  // 58 August is 27 September
      {1973, 0, 15, -2, -1},                          // month 0 is December of the year before
      {1973, 16, 15, -1, -1},                         // month 16 is April of the year after
  };
  const ZoneRules zone = ThreeSeasons;
  for (const Case& c : cases) {
    const ZoneCorrections zc = ComputeSystemZoneCorrection(zone, c.year, c.month, c.day, true);
    EXPECT_EQ(zc.withSummerTime, c.withSummerTime) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(zc.standard, c.standard) << c.year << "-" << c.month << "-" << c.day;
  }
}

// A zone in summer time all year: standard time is an hour less.
TEST(SystemZone, SummerTimeAllYear) {
  const ZoneRules zone = [](std::int64_t) { return ZoneOffset{3 * 3600, true}; };
  EXPECT_EQ(ComputeSystemZoneCorrection(zone, 2003, 7, 15, true).withSummerTime, -3);
  EXPECT_EQ(ComputeSystemZoneCorrection(zone, 2003, 7, 15, true).standard, -2);
}

// The computer's zone is the C library's: it gives the offsets of the zone
// the process runs in (TZ, else the system zone), to the second, from 1900 to
// 2100, the same as that zone's rules by name. The suite runs this test once
// more with TZ=America/New_York in its environment.
TEST(ComputerZone, FollowsTheZoneTheProcessRunsIn) {
  const char* tz = std::getenv("TZ");
  std::string name = tz != nullptr ? tz : "";
  if (!name.empty() && name[0] == ':') name.erase(0, 1);
  if (name.empty()) name = date::current_zone()->name();
  ZoneRules named;
  try {
    named = NamedZoneRules(name);
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "TZ names no zone of the database: " << name;
  }
  const ZoneRules computer = ComputerZone();
  for (std::int64_t t = -2208988800; t < 4133980800; t += 86400 * 7 + 3599) {
    const ZoneOffset a = computer(t);
    const ZoneOffset b = named(t);
    ASSERT_EQ(a.secondsEast, b.secondsEast) << name << " at " << t;
    ASSERT_EQ(a.summerTime, b.summerTime) << name << " at " << t;
  }
}

}  // namespace
}  // namespace tarvek
