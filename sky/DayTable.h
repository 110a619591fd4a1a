// The table of one day and the table of a year, built from the day's events
// of the calculation (ComputeDayEvents) and its searches over the time of day.
//
// Moments are day fractions of the shown clock (see Zone.h), 0 at the local
// midnight that starts the date; they may lie before 0 or after 1. A moment
// that does not happen is empty; the kind of day says why. Elevations and
// azimuths are radians: elevations of the sun's centre above the horizontal
// plane without refraction, azimuths from north through east.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "astro/DayEvents.h"
#include "astro/SunCalculation.h"
#include "report/Inputs.h"
#include "sky/Zone.h"

namespace tarvek {

// The observed scatter of the refraction at the horizon: standard deviation
// 0.175 degree over 379 observed sunrises and sunsets, in radians.
inline constexpr double kHorizonRefractionScatter = 0.175 * 0.017453292522222223;

using Moment = std::optional<double>;

// Morning and evening moments of one twilight.
struct TwilightPair {
  Moment morning;
  Moment evening;
};
struct TwilightRow {
  double depressionDegrees = 0.0;  // 6, 12, 18, or the user's limit (negated)
  TwilightPair airless;            // the centre at minus the depression
  TwilightPair refracted;          // the centre at the true elevation seen at the horizontal minus the depression
};

// How far a refracted moment can be trusted. Changes are minutes, negative for
// earlier; an empty change is a moved target that the sun never reaches.
struct EventSpread {
  std::optional<double> scatterLower;                   // horizon refraction 0.175 degree less (true target higher)
  std::optional<double> scatterHigher;                  // horizon refraction 0.175 degree more (true target lower)
  std::optional<double> warmer, colder;                 // temperature +10 / -10 degrees
  std::optional<double> higherPressure, lowerPressure;  // pressure +2 / -2 kPa
  // The earliest and latest change of the scatter, minutes.
  double Earliest() const;
  double Latest() const;
  // A moved target is never reached: the event may not occur.
  bool MayNotOccur() const { return !scatterLower || !scatterHigher; }
};

// Rise and set of one sky.
struct RiseSet {
  Moment sunrise, sunset;
  std::optional<double> sunriseAzimuth, sunsetAzimuth;
  // Sunset minus sunrise of the noon-centred day; a whole day (1) in a polar
  // day or when the rim never goes below the observation horizon, 0 in a polar
  // night or when it never comes above it.
  double dayLength = 0.0;
};

struct DayTable {
  int year = 2000, month = 1, day = 1;
  DateClock clock;
  DayEvents events;  // as computed, moments of the computation's whole-hour clock
  double solarNoon = 0.0, noonElevation = 0.0;
  double lowestSun = 0.0, lowestElevation = 0.0;
  RiseSet airless, refracted;
  double airlessLengthChange = 0.0, refractedLengthChange = 0.0;  // from the day before, days
  // Civil, nautical, astronomical and the user's twilight limit.
  TwilightRow twilight[4];
  EventSpread sunriseSpread, sunsetSpread;  // of the refracted sunrise and sunset
};

// Whether a sky's sunrise and sunset happen: neither polar kind and the rim
// crosses the observation horizon.
bool RiseAndSetOccur(const SkyEvents& sky);

// The day table of a date for the inputs (their own date is replaced). The
// clock decides the zone correction. Throws nothing; the inputs are expected
// to pass Calculate's checks.
DayTable ComputeDayTable(const InputFields& fields, const CClockChoice& clock, int year, int month, int day);

// One row of the year table.
struct YearRow {
  int year = 2000, month = 1, day = 1;
  DateClock clock;
  DayKind airlessKind = DayKind::kOrdinary, refractedKind = DayKind::kOrdinary;
  HorizonContact refractedHorizon = HorizonContact::kCrosses;
  Moment twilightStart[2], sunrise[2], sunset[2], twilightEnd[2];  // [0] airless, [1] refracted
  double solarNoon = 0.0, noonElevation = 0.0;
  double dayLength[2] = {0.0, 0.0};
  double dayLengthChange[2] = {0.0, 0.0};
};

// Every day of a year, the air set once. progress(done, total) is called
// after each day; a set cancel flag ends the work early with the rows so far.
std::vector<YearRow> ComputeYearTable(const InputFields& fields, const CClockChoice& clock, int year,
                                      const std::atomic<bool>* cancel = nullptr,
                                      const std::function<void(int, int)>& progress = {});

// The picture of a year as almanacs draw it: for every day and every moment
// of the shown clock, whether it is day (from the refracted sunrise to sunset,
// or a polar day), civil, nautical or astronomical twilight (the sun's centre
// above the true elevation seen at the horizontal less 6, 12 and 18 degrees,
// the day table's refracted twilights) or night.
enum class SkyBand : std::uint8_t { kDay, kCivil, kNautical, kAstronomical, kNight };

struct YearBands {
  int rowsPerDay = 0;
  // Day after day, rowsPerDay moments each: the band at the middle of each of
  // rowsPerDay equal parts of the shown day, from its midnight on.
  std::vector<SkyBand> bands;
  SkyBand At(std::size_t day, int row) const { return bands[day * static_cast<std::size_t>(rowsPerDay) + row]; }
};

// The bands of the year's rows (as ComputeYearTable gives them for the same
// inputs); a set cancel flag ends the work early with what it has.
YearBands ComputeYearBands(const InputFields& fields, const std::vector<YearRow>& rows, int rowsPerDay,
                           const std::atomic<bool>* cancel = nullptr);

}  // namespace tarvek
