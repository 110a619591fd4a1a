#include "zones/ComputerZone.h"

#include <date/date.h>

#include <cstdlib>
#include <ctime>
#include <initializer_list>

#include "zones/SummerTime.h"

namespace tarvek {

namespace {

constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerDay = 86400;

int WrapHours(int h) {
  if (h < -12) h += 24;
  if (h > 12) h -= 24;
  return h;
}

// The hour that a clock shows at a count of seconds since 1970-01-01 00:00.
int HourOf(std::int64_t seconds) {
  const std::int64_t inDay = ((seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
  return static_cast<int>(inDay / kSecondsPerHour);
}

// The year of a clock's reading in seconds since 1970-01-01 00:00.
int YearOf(std::int64_t seconds) {
  const date::sys_days day = date::floor<date::days>(date::sys_seconds{date::sys_seconds::duration{seconds}});
  return static_cast<int>(date::year_month_day{day}.year());
}

// The local clock's reading on a date, in seconds since 1970-01-01 00:00 of
// the same clock. Months and days out of range run on into the next (or back
// into the previous) ones.
std::int64_t LocalSeconds(int year, int month, int day, std::int64_t secondsOfDay) {
  const int monthsFromJanuary = month - 1;
  const int yearShift = monthsFromJanuary >= 0 ? monthsFromJanuary / 12 : -((11 - monthsFromJanuary) / 12);
  const unsigned monthOfYear = static_cast<unsigned>(monthsFromJanuary - 12 * yearShift + 1);
  const date::sys_days d =
      date::sys_days{date::year{year + yearShift} / date::month{monthOfYear} / 1} + date::days{day - 1};
  return static_cast<std::int64_t>(d.time_since_epoch().count()) * kSecondsPerDay + secondsOfDay;
}

// The universal instant at which the zone's clock reads local: of the offsets
// in force 12 hours before and after, the one that gives back the same offset,
// the earlier instant when both do. When neither does, the clock jumps over
// local; of the instants the two offsets give, the one in summer time, else
// the one the offset before the jump gives.
std::int64_t UniversalOf(const ZoneRules& zone, std::int64_t local) {
  const std::int32_t before = zone(local - 12 * kSecondsPerHour).secondsEast;
  const std::int32_t after = zone(local + 12 * kSecondsPerHour).secondsEast;
  for (const std::int32_t offset : {std::max(before, after), std::min(before, after)}) {
    if (zone(local - offset).secondsEast == offset) return local - offset;
  }
  const std::int64_t past = local - before;  // the clock reads later than local
  const std::int64_t early = local - after;  // the clock reads earlier than local
  return zone(early).summerTime && !zone(past).summerTime ? early : past;
}

// The offset of standard time in the year of a local date, from the offset at
// an instant of that date.
std::int64_t StandardOffsetSeconds(const ZoneRules& zone, int year, const ZoneOffset& at) {
  if (!at.summerTime) {
    return at.secondsEast;
  }
  for (const int month : {1, 7}) {
    const ZoneOffset probe = zone(UniversalOf(zone, LocalSeconds(year, month, 1, 12 * kSecondsPerHour)));
    if (!probe.summerTime) {
      return probe.secondsEast;
    }
  }
  return static_cast<std::int64_t>(at.secondsEast) - kSecondsPerHour;  // summer time all year
}

}  // namespace

namespace {

// The C library's own reading of the computer's zone at an instant: its offset
// and whether it marks the instant as daylight saving.
struct LibraryReading {
  std::int32_t offset = 0;
  bool marked = false;
  bool operator==(const LibraryReading&) const = default;
};
LibraryReading ReadLibrary(std::int64_t universalSeconds) {
  const auto instant = static_cast<std::time_t>(universalSeconds);
  std::tm local{};
  if (localtime_r(&instant, &local) == nullptr) return {};
  return {static_cast<std::int32_t>(local.tm_gmtoff), local.tm_isdst > 0};
}

// The span of the library's reading around an instant: looked for a week at
// a time up to two years either side, each end then found to the second.
OffsetPeriod LibraryPeriod(std::int64_t universalSeconds) {
  constexpr std::int64_t kWeek = 7 * kSecondsPerDay;
  constexpr int kWeeks = 105;
  const LibraryReading here = ReadLibrary(universalSeconds);
  OffsetPeriod p{here.offset, here.marked, -kNoEnd, kNoEnd};
  for (const int direction : {-1, 1}) {
    std::int64_t inside = universalSeconds;
    for (int w = 0; w < kWeeks; ++w) {
      const std::int64_t probe = inside + direction * kWeek;
      if (ReadLibrary(probe) == here) {
        inside = probe;
        continue;
      }
      std::int64_t outside = probe;
      while (std::llabs(outside - inside) > 1) {
        const std::int64_t mid = inside + (outside - inside) / 2;
        (ReadLibrary(mid) == here ? inside : outside) = mid;
      }
      if (direction < 0) {
        p.begin = inside;
      } else {
        p.end = outside;
      }
      break;
    }
  }
  return p;
}

}  // namespace

ZoneRules ComputerZone() {
  return [](std::int64_t universalSeconds) {
    tzset();
    const OffsetPeriod p = LibraryPeriod(universalSeconds);
    return ZoneOffset{p.offset, IsSummerTime(p, LibraryPeriod)};
  };
}

ZoneCorrections ComputeSystemZoneCorrection(const ZoneRules& zone, int year, int month, int day, bool daylightSaving) {
  const std::int64_t universal = UniversalOf(zone, LocalSeconds(year, month, day, 1 * kSecondsPerHour + 61));
  const ZoneOffset at = zone(universal);
  const int universalHour = HourOf(universal);
  const int withSummer = WrapHours(universalHour - HourOf(universal + at.secondsEast));
  const int localYear = YearOf(universal + at.secondsEast);
  const int standard = WrapHours(universalHour - HourOf(universal + StandardOffsetSeconds(zone, localYear, at)));
  return {daylightSaving ? withSummer : standard, standard};
}

}  // namespace tarvek
