// The table of one day and the table of a year.
//
// Every moment is an instant, shown in the clock's offset in force at that
// instant (see Zone.h). A local date's day is the sun's: its upper transit
// nearest to the date's local noon, the lower culmination before it and the
// one after it, found from the sun itself, so that a clock many hours from
// the sun's time still gives the right events. Morning events lie between the
// lower culmination before and the upper culmination, evening events between
// the upper culmination and the next lower culmination; an event happens when
// its target elevation is passed in that interval, and otherwise its cell is
// empty (the kind of day says why). Where the windows of the calculation
// (local midnight and noon, six hours either side) hold the culminations, the
// moments are those of Calculate to the bit.
//
// Elevations and azimuths are radians: elevations of the sun's centre above
// the horizontal plane without refraction, azimuths from north through east.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "astro/DayEvents.h"
#include "astro/Observation.h"
#include "numeric/Angles.h"
#include "zones/Calendar.h"
#include "zones/ClockChoice.h"

namespace tarvek {

// The sun over a skyline (VisibleDay.h).
struct VisibleSkyline;
struct VisibleDay;
// Events of the user's own (CustomEvents.h).
struct CustomEvent;
struct CustomDay;

// The observed scatter of the refraction at the horizon: standard deviation
// 0.175 degree over 379 observed sunrises and sunsets, in radians.
inline constexpr double kHorizonRefractionScatter = 0.175 * kDegToRad;

// A moment as the clock shows it.
struct ClockMoment {
  // The clock's reading in days from 00:00 of the date the table is for; a
  // moment on the day before is negative, one on the day after 1 or more.
  double shown = 0.0;
  std::int32_t offsetSeconds = 0;  // the clock's offset from universal time at the moment
  bool summerTime = false;
  bool repeated = false;   // the reading comes twice that night: it names its offset
  double universal = 0.0;  // seconds since 1970-01-01 00:00 UT
  // The moment as the searches found it: a day fraction of the whole-hour
  // zone the day was computed in (what Calculate's members hold).
  double computed = 0.0;
};
using Moment = std::optional<ClockMoment>;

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
  // How long the top of the rim stands above the observation horizon between
  // the lower culmination before noon and the next one, days: sunset minus
  // sunrise on an ordinary day, a whole day (1) when it never goes below, 0
  // when it never comes above.
  double dayLength = 0.0;
};

// The photographers' light of one half of the day: the span in which the
// sun's centre stands between two elevations (golden hour from -4 to +6
// degrees, blue hour from -6 to -4). The morning span lies between the lower
// culmination before noon and the upper culmination, the evening span between
// the upper culmination and the next lower culmination. Each end is the
// crossing of the band's edge; where the sun turns inside the band instead
// (it never reaches the edge in that half of the day), the end is cut at that
// culmination and says so. Both ends are empty where the sun never stands in
// the band in that half.
struct BandSpan {
  Moment start, end;
  bool startCut = false, endCut = false;  // the end is a culmination, not a crossing
};
struct BandPair {
  BandSpan morning, evening;
};
struct LightBand {
  double lowDegrees = 0.0, highDegrees = 0.0;  // the edges: the centre's elevation without air
  BandPair airless;                            // the centre between the elevations themselves
  BandPair refracted;                          // between the true elevation seen at the horizontal plus each edge
};
// The golden hour at the observer over a skyline: the refracted band's spans
// in which the top of the sun's rim stands over the skyline, so that direct
// light reaches the observer (the refracted sky's appearances and
// disappearances bound them). A span keeps the band's own end where the sun is
// in sight there, and otherwise starts at an appearance or ends at a
// disappearance; behind a jagged ridge a half holds several spans.
struct ObserverHalf {
  bool inBand = false;          // the band has a span in this half
  std::vector<BandSpan> spans;  // in their order
  // Where the half holds no span: the elevation of the sun's centre, degrees
  // in the band's own measure (the true elevation above the one seen at the
  // horizontal), at which the sun first clears the skyline after the morning's
  // band, or last goes behind it before the evening's; empty where it does
  // not.
  std::optional<double> skylineDegrees;
};
struct ObserverBand {
  ObserverHalf morning, evening;
};
inline constexpr double kGoldenLowDegrees = -4.0, kGoldenHighDegrees = 6.0;
inline constexpr double kBlueLowDegrees = -6.0, kBlueHighDegrees = -4.0;

struct DayTable {
  int year = 2000, month = 1, day = 1;
  DateClock clock;            // the clock at the date's local noon
  bool skipped = false;       // the clock skips the whole date (no events)
  double lengthHours = 24.0;  // how long the local date lasts: 23, 24 or 25 hours
  DayEvents events;           // the calculation's day (its kinds), moments of the computation's whole-hour clock
  // The kinds of day the table shows: the calculation's, except that a day on
  // which the sun rises or sets between its culminations is not a polar one.
  DayKind airlessKind = DayKind::kOrdinary, refractedKind = DayKind::kOrdinary;
  // Solar noon: the sun on the meridian (hour angle zero).
  ClockMoment solarNoon;
  double noonElevation = 0.0;
  // The highest sun, which lies off the meridian by the sun's own motion.
  ClockMoment highestSun;
  double highestElevation = 0.0;
  ClockMoment lowestSun;  // the lower culmination before noon
  double lowestElevation = 0.0;
  // The clock's reading at solar noon less 12:00, minutes: how far the clock
  // lies from the sun's time at the place.
  double solarTimeMinutes = 0.0;
  RiseSet airless, refracted;
  double airlessLengthChange = 0.0, refractedLengthChange = 0.0;  // from the day before, days
  // Civil, nautical, astronomical and the user's twilight limit.
  TwilightRow twilight[4];
  EventSpread sunriseSpread, sunsetSpread;  // of the refracted sunrise and sunset
  // Golden hour and blue hour; the tables and the chart give the refracted
  // bands alone. The airless ones hold the same rule at the edges themselves.
  LightBand goldenHour, blueHour;
  // Where a skyline is given, the golden hour at the observer; blue hour is
  // light in the sky, not direct sun, and stays the band alone.
  std::optional<ObserverBand> goldenAtObserver;
  // Where a skyline is given: the sun's appearances and disappearances over
  // it, without air and with refraction; null without one.
  std::shared_ptr<const VisibleDay> visible;
  // Where events of the user's own are asked for, their moments with their
  // error bars; null without any.
  std::shared_ptr<const CustomDay> custom;
};

// Whether a sky's sunrise and sunset happen by the calculation's own test:
// neither polar kind and the rim crosses the observation horizon.
bool RiseAndSetOccur(const SkyEvents& sky);

// The day table of a date (1900-01-01 to 2100-12-31) for an observation. The
// clock decides the zone of each moment. Throws nothing; the observation is
// expected to pass Calculate's checks. With a skyline, the table also holds
// the sun's appearances and disappearances over it; every other value is the
// same as without. With events of the user's own, the table also holds
// their moments; every other value is the same as without.
DayTable ComputeDayTable(const Observation& observation, const CClockChoice& clock, int year, int month, int day,
                         const VisibleSkyline* skyline = nullptr, const std::vector<CustomEvent>* events = nullptr);

// One row of the year table.
struct YearRow {
  int year = 2000, month = 1, day = 1;
  DateClock clock;
  bool skipped = false;
  DayKind airlessKind = DayKind::kOrdinary, refractedKind = DayKind::kOrdinary;
  HorizonContact refractedHorizon = HorizonContact::kCrosses;
  Moment twilightStart[2], sunrise[2], sunset[2], twilightEnd[2];  // [0] airless, [1] refracted
  ClockMoment solarNoon;
  double noonElevation = 0.0;
  double dayLength[2] = {0.0, 0.0};
  double dayLengthChange[2] = {0.0, 0.0};
  // Where a skyline is given, the day's visible events; null without one.
  std::shared_ptr<const VisibleDay> visible;
  // Where events of the user's own are asked for, their moments (without
  // error bars); null without any.
  std::shared_ptr<const CustomDay> custom;
};

// Every day of a year (1900 to 2100), the air set once. progress(done, total)
// is called after each day; a set cancel flag ends the work early with the
// rows so far. With a skyline, each row also holds the day's visible events;
// every other value is the same as without. With events of the user's own,
// each row also holds their moments.
std::vector<YearRow> ComputeYearTable(const Observation& observation, const CClockChoice& clock, int year,
                                      const std::atomic<bool>* cancel = nullptr,
                                      const std::function<void(int, int)>& progress = {},
                                      const VisibleSkyline* skyline = nullptr,
                                      const std::vector<CustomEvent>* events = nullptr);

// The same rows for the days from the first on, as many as given (within
// 1900-01-01 to 2100-12-31): each row, its change of day length from the day
// before the first too, is the year table's row of that date to the bit.
std::vector<YearRow> ComputeDayRows(const Observation& observation, const CClockChoice& clock, const CivilDay& first,
                                    int days, const std::atomic<bool>* cancel = nullptr,
                                    const std::function<void(int, int)>& progress = {},
                                    const VisibleSkyline* skyline = nullptr,
                                    const std::vector<CustomEvent>* events = nullptr);

// The picture of a year as almanacs draw it: for every day and every moment
// of the shown clock, whether it is day (from the refracted sunrise to sunset,
// or a polar day), civil, nautical or astronomical twilight (the sun's centre
// above the true elevation seen at the horizontal less 6, 12 and 18 degrees,
// the day table's refracted twilights) or night.
enum class SkyBand : std::uint8_t { kDay, kCivil, kNautical, kAstronomical, kNight };

struct YearBands {
  int rowsPerDay = 0;
  // Day after day, rowsPerDay moments each: the band at the middle of each of
  // rowsPerDay equal parts of the clock's readings from 00:00 to 24:00.
  std::vector<SkyBand> bands;
  SkyBand At(std::size_t day, int row) const { return bands[day * static_cast<std::size_t>(rowsPerDay) + row]; }
};

// The bands of the year's rows (as ComputeYearTable gives them for the same
// observation and clock); a set cancel flag ends the work early with what it
// has.
YearBands ComputeYearBands(const Observation& observation, const CClockChoice& clock, const std::vector<YearRow>& rows,
                           int rowsPerDay, const std::atomic<bool>* cancel = nullptr);

}  // namespace tarvek
