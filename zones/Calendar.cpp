/*
 * Turns civil dates into day counts and back through the date library, for weekdays, day numbers
 * and seconds since 1970. CivilDay's methods pass through SysDays and DayOf, which carry
 * overrunning months and days into a real date, while the free functions take year, month and day
 * as they are.
 */
#include "zones/Calendar.h"

#include <date/date.h>

namespace tarvek {

namespace {

date::sys_days SysDays(const CivilDay& d) {
  // Months carry over first, on the first of the month, and days after: 31 September becomes 1
  // October.
  const date::year_month ym = date::year{d.year} / date::January + date::months{d.month - 1};
  return date::sys_days{ym / 1} + date::days{d.day - 1};
}

CivilDay DayOf(date::sys_days d) {
  const date::year_month_day ymd{d};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

}  // namespace

bool IsLeapYear(int year) { return date::year{year}.is_leap(); }

int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  const date::year_month_day_last last{date::year{year} / date::month{static_cast<unsigned>(month)} / date::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

int DayOfWeek(int year, int month, int day) {
  // Checked first, since the conversion below would run 31 September on into October.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return -1;
  }
  const date::weekday wd{date::sys_days{date::year{year} / month / day}};
  return static_cast<int>(wd.c_encoding()) + 1;  // c_encoding: 0 = Sunday
}

std::int64_t DaySeconds(int year, int month, int day) {
  const date::sys_days d = date::year{year} / month / day;
  return static_cast<std::int64_t>(d.time_since_epoch().count()) * 86400;
}

CivilDay CivilDay::Shifted(int days) const { return DayOf(SysDays(*this) + date::days{days}); }

std::int32_t CivilDay::DayNumber() const {
  const date::sys_days epoch = date::year{2000} / date::January / 1;
  return static_cast<std::int32_t>((SysDays(*this) - epoch).count());
}

CivilDay CivilDay::OfSeconds(std::int64_t seconds) {
  // Rounds down, where plain division rounds toward zero: second -1 gives day -1, 31 December
  // 1969.
  const std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  return DayOf(date::sys_days{date::days{days}});
}

}  // namespace tarvek
