// The day of one calculation as a value: its culminations and, for the airless
// and for the refracted sky, the morning twilight, sunrise, sunset and evening
// twilight, with the kind of day they make.
//
// Moments are day fractions of the observer's local clock (0 at the local
// midnight that starts the entered date); they may lie before 0 or after 1.
// Elevations are radians of the sun's centre above the horizontal plane, no
// refraction. A moment that does not happen holds kNoEvent; the kind of day
// says why.
#pragma once

namespace tarvek {

// What a day is like in one sky, tested in this order: the top of the rim
// stays below the horizontal plane all day (polar night) or above it (polar
// day); the top of the rim at the lowest sun does not go below the twilight
// threshold (twilight all night); otherwise the sun rises and sets, and morning
// and evening twilight have their moments.
enum class DayKind { kOrdinary, kPolarDay, kPolarNight, kTwilightAllNight };

// Whether the sun's rim crosses the observation horizon. The polar kinds look
// at the horizontal plane; a raised or lowered horizon can leave a day that is
// neither polar day nor polar night without a crossing: then the sunrise and
// sunset searches end at a culmination.
enum class HorizonContact {
  kCrosses,     // the top of the rim passes the observation horizon twice
  kStaysBelow,  // even at the highest sun the top of the rim stays below it
  kStaysAbove,  // even at the lowest sun the top of the rim stays above it
};

// One sky's events.
struct SkyEvents {
  DayKind kind = DayKind::kOrdinary;
  HorizonContact horizon = HorizonContact::kCrosses;
  // The elevation of the sun's centre that ends twilight in this sky, rad.
  double twilightThreshold = 0.0;
  // Moments. In a polar day or night all four are kNoEvent; with twilight all
  // night the two twilight moments are kNoEvent.
  double twilightStart = 0.0;  // start of morning twilight
  double sunrise = 0.0;        // top of the rim at the observation horizon, rising
  double sunset = 0.0;         // the same, setting
  double twilightEnd = 0.0;    // end of evening twilight
};

struct DayEvents {
  // The lower culmination, searched around local midnight, and the upper one,
  // searched around local noon. Where a search finds no turn (at the poles)
  // its moment is -1.0, local midnight of the day before, which serves as a
  // moment like any other.
  double lowestSun = 0.0;
  double lowestElevation = 0.0;
  double highestSun = 0.0;
  double highestElevation = 0.0;
  // The true elevation seen at the observation horizon, rad.
  double horizonTrue = 0.0;
  SkyEvents airless;
  SkyEvents refracted;
};

}  // namespace tarvek
