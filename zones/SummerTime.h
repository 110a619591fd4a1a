// What a clock calls summer time, shared by the zones of the database and the
// computer's own zone. Inside the zones' room only.
#pragma once

#include <cstdint>
#include <optional>

namespace tarvek {

// One span of a clock at one offset: the offset, whether the zone marks it as
// daylight saving, and when it begins and ends (seconds since 1970 UT; a span
// without an end on one side reaches kNoEnd there).
struct OffsetPeriod {
  std::int32_t offset;
  bool marked;
  std::int64_t begin, end;
};
constexpr std::int64_t kNoEnd = std::int64_t{1} << 50;

// Summer time is the part of the year whose offset is ahead of the other.
// Zone files mostly mark it so; some keep summer time as the standard and
// mark winter as a negative saving (Europe/Dublin; Africa/Windhoek until
// 2017). A marked span behind the unmarked one beside it is winter; an
// unmarked span between two marked winters behind it, each of 60 days or
// more, is summer time. A marked span shorter than that is no winter but the
// clocks put back for a few weeks (Africa/Casablanca during Ramadan), and an
// unmarked span with a marked one on one side only is a change of the
// standard offset itself (Europe/Minsk in 1944): both stay standard time.
template <typename PeriodAt>
bool IsSummerTime(const OffsetPeriod& p, const PeriodAt& periodAt) {
  std::optional<OffsetPeriod> before, after;
  if (p.begin > -kNoEnd) before = periodAt(p.begin - 1);
  if (p.end < kNoEnd) after = periodAt(p.end);
  if (p.marked) {
    const std::optional<OffsetPeriod>& standard = before && !before->marked ? before : after;
    return !(standard && !standard->marked && p.offset < standard->offset);
  }
  constexpr std::int64_t kSixtyDays = 60 * 86400;
  const auto winter = [&p](const std::optional<OffsetPeriod>& side) {
    return side && side->marked && side->offset < p.offset && side->end - side->begin >= kSixtyDays;
  };
  return winter(before) && winter(after);
}

}  // namespace tarvek
