// The numeric ground of Tarvek's computing core: pi and the angles derived
// from it, and the stored reciprocals by which divisions are made.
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

}  // namespace tarvek
