// The fixed numbers of the sun and of the searches over its day, each named
// once. The numeric ground (pi's family, the stored reciprocals) is in
// numeric/Angles.h, and the sun's angular radius kSolarRadius, which the
// refraction hands out too, in atmosphere/Figures.h; this header brings both
// along.
#pragma once

#include "atmosphere/Figures.h"
#include "numeric/Angles.h"

namespace tarvek {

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
