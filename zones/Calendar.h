// The Gregorian calendar, as every clock of the program counts its dates: the
// one calendar library is the date library's (date/date.h), which the zone
// reader uses too.
#pragma once

#include <cstdint>

namespace tarvek {

// Gregorian leap year: divisible by 4, except centuries not divisible by 400.
bool IsLeapYear(int year);
// Days in a month of a year (28 to 31); 0 for a month outside 1..12.
int DaysInMonth(int year, int month);
// Weekday of a date, 1 = Sunday to 7 = Saturday; -1 for a date that does not
// exist (31 September).
int DayOfWeek(int year, int month, int day);

// Seconds since 1970-01-01 00:00 of a date's midnight (proleptic Gregorian).
std::int64_t DaySeconds(int year, int month, int day);

// A date of the Gregorian calendar; days past the end of a month run on.
struct CivilDay {
  int year = 2000, month = 1, day = 1;
  CivilDay Shifted(int days) const;
  // Days from 2000-01-01 (the calculation's day number), for any date.
  std::int32_t DayNumber() const;
  // The date a count of seconds since 1970-01-01 00:00 falls on.
  static CivilDay OfSeconds(std::int64_t seconds);
  bool operator==(const CivilDay&) const = default;
};

}  // namespace tarvek
