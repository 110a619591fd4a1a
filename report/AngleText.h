// The text of angles and times in the results report.
//
// Six splitting operations cut a day fraction into hours, minutes and seconds
// and an angle in degrees into degrees, arc minutes and arc seconds. All of them
// truncate toward zero (through a 64-bit integer, keeping the low 32 bits);
// nothing is ever rounded, so a value a hair below a whole minute shows the
// previous minute. The time parts keep the sign of a negative day fraction on
// every part; the angle parts put it on the degrees alone (minutes and seconds
// are magnitudes, so -0.5 degree is 0, 30, 0).
//
// Two formatting operations join three parts, each narrowed to 16 bits, into
// the report's fixed forms:
//   FormatAngle(123, 27, 21) = "123° 27' 21''"   FormatAngle(0, 5, 0) = "  0° 05' 00''"
//   FormatTime(6, 0, 0)      = " 6:00:00"        FormatTime(0, -15, -15) = " 0:-15:-15"
// In an angle a part from -9 to 9 gets a "0" in front; in a time the minutes
// and seconds take two digits at least, after their minus sign when they have
// one: FormatTime(0, -44, -5) = " 0:-44:-05".
// Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace tarvek {

std::int32_t HoursOf(double dayFraction);
std::int32_t MinutesOf(double dayFraction);
std::int32_t SecondsOf(double dayFraction);  // from the whole day in minutes
std::int32_t DegreesOf(double angleDegrees);
std::int32_t ArcMinutesOf(double angleDegrees);
std::int32_t ArcSecondsOf(double angleDegrees);  // from the whole angle in arc minutes

std::string FormatAngle(std::int32_t degrees, std::int32_t minutes, std::int32_t seconds);
std::string FormatTime(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);

// The angle text of an angle in degrees and the time text of a day fraction.
std::string AngleText(double angleDegrees);
std::string TimeText(double dayFraction);

}  // namespace tarvek
