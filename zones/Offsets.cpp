/*
 * Splits an offset in seconds into sign, hours, minutes and seconds and writes it in a short or an
 * ISO form; rounding to a whole hour is separate arithmetic.
 */
#include "zones/Offsets.h"

#include <cstdio>

namespace tarvek {

namespace {

struct OffsetParts {
  char sign;
  std::int32_t hours, minutes, seconds;
};

OffsetParts Split(std::int32_t secondsEast) {
  // Widened before negating, since the lowest 32-bit value has no positive counterpart. The sign
  // is kept apart so that -1800 still reads -0:30.
  const std::int64_t a = secondsEast < 0 ? -static_cast<std::int64_t>(secondsEast) : secondsEast;
  return {secondsEast < 0 ? '-' : '+', static_cast<std::int32_t>(a / 3600), static_cast<std::int32_t>(a / 60 % 60),
          static_cast<std::int32_t>(a % 60)};
}

}  // namespace

std::int64_t WholeHoursAtOrWest(std::int64_t secondsEast) {
  // Adding 3599 before dividing rounds negative offsets away from zero: -12600 gives 16199 / 3600
  // = 4, so -4, while -3600 stays -1.
  return secondsEast >= 0 ? secondsEast / 3600 : -((-secondsEast + 3599) / 3600);
}

std::string OffsetText(std::int32_t secondsEast) {
  const OffsetParts p = Split(secondsEast);
  char buf[32];
  // Seconds bring the minutes with them even at zero: 3605 gives +1:00:05.
  if (p.seconds != 0) {
    std::snprintf(buf, sizeof buf, "%c%d:%02d:%02d", p.sign, p.hours, p.minutes, p.seconds);
  } else if (p.minutes != 0) {
    std::snprintf(buf, sizeof buf, "%c%d:%02d", p.sign, p.hours, p.minutes);
  } else {
    std::snprintf(buf, sizeof buf, "%c%d", p.sign, p.hours);
  }
  return buf;
}

std::string OffsetName(std::int32_t secondsEast) { return "UTC" + OffsetText(secondsEast); }

std::string IsoOffset(std::int32_t secondsEast) {
  const OffsetParts p = Split(secondsEast);
  char buf[32];
  if (p.seconds != 0) {
    std::snprintf(buf, sizeof buf, "%c%02d:%02d:%02d", p.sign, p.hours, p.minutes, p.seconds);
  } else {
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", p.sign, p.hours, p.minutes);
  }
  return buf;
}

}  // namespace tarvek
