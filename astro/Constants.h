// The fixed numbers of Tarvek's computing core, each named once.
//
// Every angle constant derives from pi taken as 3.141592654 (ten significant
// digits), not from the full-precision value: the results of the program are
// defined by these numbers to the last bit.
#pragma once

namespace tarvek {

// pi and the angles derived from it.
inline constexpr double kPi = 3.141592654;
inline constexpr double kTwoPi = 6.283185308;
inline constexpr double kRightAngle = 1.570796327;
inline constexpr double kDegToRad = 0.017453292522222223;  // 3.141592654 / 180
inline constexpr double kRadToDeg = 57.29577950560105;     // 180 / 3.141592654
inline constexpr double kTwoDegrees = 0.034906585044444445;
inline constexpr double kThreeDegrees = 0.05235987756666667;
inline constexpr double kFiveDegrees = 0.08726646261111111;

// Divisions by 24, 1440, 86400, 60, 3600 and 360 multiply by these stored reciprocals.
inline constexpr double kOneOver24 = 0.041666666666666664;
inline constexpr double kOneOver1440 = 0.0006944444444444445;
inline constexpr double kOneOver86400 = 1.1574074074074073e-05;
inline constexpr double kOneOver60 = 0.016666666666666666;
inline constexpr double kOneOver3600 = 0.0002777777777777778;
inline constexpr double kOneOver360 = 0.002777777777777778;

// Angular radius of the solar disc, 0.265 degree in radians. Sunrise and sunset
// are the moments at which the top of the rim stands at the observation horizon.
inline constexpr double kSolarRadius = 0.004625122518388889;

// Every search over the time of day stops at this many days.
inline constexpr double kDaySearchTolerance = 1e-07;

// The searches for the lower and the upper culmination: local midnight and
// local noon, each six hours either side.
inline constexpr double kMidnightWindowStart = -0.25;
inline constexpr double kMidnightWindowEnd = 0.25;
inline constexpr double kNoonWindowStart = 0.25;
inline constexpr double kNoonWindowEnd = 0.75;

// Marker in a rise or set member for an event that does not happen that day.
inline constexpr double kNoEvent = -1.0;

// Factor that turns east longitude in radians into hours with the sign of a
// zone correction: -12 / 3.141592654.
inline constexpr double kLongitudeToZoneHours = -3.8197186337067364;

}  // namespace tarvek
