/*
 * Cuts day fractions and angles into three whole parts and prints them in the report's fixed
 * layouts. AngleText and TimeText chain the two steps: each part is computed from the full value,
 * not from the part before it, and the formatter then narrows and joins them.
 */
#include "report/AngleText.h"

#include <cmath>
#include <cstdio>

#include "numeric/Truncate.h"
#include "report/Text.h"

namespace tarvek {

std::int32_t HoursOf(double t) { return Trunc(t * 24.0); }

std::int32_t MinutesOf(double t) {
  const double u = t * 24.0;
  return Trunc((u - static_cast<double>(Trunc(u))) * 60.0);
}

// Works on the day in minutes: 0.2601 gives 374.544, whose fraction times 60 is 32.64, so 32.
std::int32_t SecondsOf(double t) {
  const double v = t * 1440.0;
  return Trunc((v - static_cast<double>(Trunc(v))) * 60.0);
}

std::int32_t DegreesOf(double a) { return Trunc(a); }

std::int32_t ArcMinutesOf(double a) { return Trunc(std::fabs((a - static_cast<double>(Trunc(a))) * 60.0)); }

std::int32_t ArcSecondsOf(double a) {
  const double w = a * 60.0;
  return Trunc(std::fabs((w - static_cast<double>(Trunc(w))) * 60.0));
}

namespace {

const char* Separator(std::int16_t part, const char* plain, const char* padded) {
  return (part >= -9 && part <= 9) ? padded : plain;
}

// A minute or second part of a time: two digits at least, after a minus sign
// when there is one ("07", "-07", "-44", "123").
std::string TimePart(std::int16_t part) {
  char buffer[16];
  // The sign is printed apart so that it does not use up one of the two digits. Negating as int
  // keeps -32768 in range.
  std::snprintf(buffer, sizeof buffer, "%s%02d", part < 0 ? "-" : "", part < 0 ? -static_cast<int>(part) : part);
  return buffer;
}

}  // namespace

std::string FormatAngle(std::int32_t degrees, std::int32_t minutes, std::int32_t seconds) {
  const std::int16_t d = Low16(degrees);
  const std::int16_t m = Low16(minutes);
  const std::int16_t s = Low16(seconds);
  // The degree sign becomes part of the format itself, so it must not contain a percent sign.
  const std::string format = std::string("%3d") + std::string(kDegreeSign) + "%s%d'%s%d''";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format.c_str(), d, Separator(m, " ", " 0"), m, Separator(s, " ", " 0"), s);
  return buffer;
}

std::string FormatTime(std::int32_t hours, std::int32_t minutes, std::int32_t seconds) {
  const std::int16_t h = Low16(hours);
  const std::int16_t m = Low16(minutes);
  const std::int16_t s = Low16(seconds);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%2d:%s:%s", h, TimePart(m).c_str(), TimePart(s).c_str());
  return buffer;
}

std::string AngleText(double a) { return FormatAngle(DegreesOf(a), ArcMinutesOf(a), ArcSecondsOf(a)); }

// 0.2601 of a day gives 6, 14 and 32, so " 6:14:32".
std::string TimeText(double t) { return FormatTime(HoursOf(t), MinutesOf(t), SecondsOf(t)); }

}  // namespace tarvek
