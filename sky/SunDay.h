// The sun's day at a place, on a clock: the engine behind the day's table, the
// year's table and the day's curve.
//
// A date's day is found from the sun itself. The transit nearest the date's
// local noon is estimated from the hour angle; where it lies within the
// calculation's own windows (local midnight and noon, six hours either side)
// the culminations are searched there exactly as Calculate searches them, so
// that every moment is Calculate's to the bit; where the clock lies so far from
// the sun's time that the windows would miss them, the windows follow the sun.
#pragma once

#include <cstdint>
#include <optional>

#include "astro/DayEvents.h"
#include "astro/Observation.h"
#include "astro/ObservedSun.h"
#include "sky/DayTable.h"
#include "zones/Calendar.h"
#include "zones/ClockChoice.h"

namespace tarvek {

// One date's day in the computation's whole-hour frame: day fractions from
// the frame's midnight.
struct SunDay {
  CivilDay date;
  DateClock clock;
  DayFrame frame;                  // the date's day number in its whole-hour zone
  bool skipped = false;            // the clock skips the whole date
  double lengthHours = 24.0;       // from the date's first reading to the next date's
  std::int64_t frameMidnight = 0;  // the frame's 00:00, seconds since 1970 UT
  // The clock keeps its noon offset from a day before the frame's midnight to
  // two days after: every moment of the day is read in it, none comes twice.
  bool steady = false;
  DayEvents events;               // the calculation's day, with its kinds and culminations
  bool culminationsFound = true;  // false at the poles, where the sun's elevation only rises or falls
  double moved = 0.0;             // how far the culmination windows were moved to follow the sun, days
  double lowestPlusDay = 0.0;     // the elevation a day after the lower culmination before noon
  // The lower culmination after noon, searched only where an evening event
  // needs it: the sun stands no higher there than a day after the lower
  // culmination before noon, so a target above that elevation is passed.
  struct NextLowest {
    double moment = 0.0, elevation = 0.0;
  };
  mutable std::optional<NextLowest> nextLowest;
  mutable std::optional<double> nextLowestEstimate;  // the same estimated, before any search
  double transit = 0.0, transitElevation = 0.0;      // hour angle zero
  double horizontalTrue = 0.0;
};

class CSunDayEngine {
 public:
  CSunDayEngine(const Observation& observation, const CClockChoice& clock);

  SunDay Compute(const CivilDay& date);

  // The moment a day fraction of the frame is, on the clock.
  ClockMoment MomentOf(const SunDay& day, double frameMoment) const;
  // Back from a moment to the frame's day fraction.
  double FrameOf(const SunDay& day, const ClockMoment& moment) const;

  // The moment at which the sun's centre rises (morning) or sets (evening)
  // through the target, between the right culminations, as a day fraction of
  // the frame; nothing where the target is not passed in that half of the day.
  std::optional<double> Crossing(const SunDay& day, double target, bool morning);
  // The same as a moment of the clock.
  Moment Event(const SunDay& day, double target, bool morning);
  // Whether the target is passed in that half of the day, without the search.
  bool Happens(const SunDay& day, double target, bool morning);

  // How long the top of the rim stands above a target (the centre's elevation
  // at which the top of the rim is at the horizon) between the two lower
  // culminations, given the rise and set found for it.
  double DayLength(const SunDay& day, double target, const Moment& rise, const Moment& set);

  // The lower culmination after noon (a day after the one before noon at the
  // poles), searched once a day.
  const SunDay::NextLowest& NextLowerCulmination(const SunDay& day) { return NextLowestOf(day); }

  // The elevation of the sun's centre without air at a day fraction of the
  // frame.
  double ElevationAt(const SunDay& day, double frameMoment);
  // The sun's position at a day fraction of the frame.
  SunPosition PositionAt(const SunDay& day, double frameMoment) { return m_sun.PositionAt(day.frame, frameMoment); }

  CObservedSun& Sun() { return m_sun; }
  const CObservedSun& Sun() const { return m_sun; }
  const CClockChoice& Clock() const { return m_clock; }

  // The lower culmination after noon, searched once a day when first needed.
  const SunDay::NextLowest& NextLowestOf(const SunDay& day);
  // The lowest elevation of the next lower culmination from a parabola
  // through three elevations, or -pi where no turn lies close by.
  double EstimateNextLowest(const SunDay& day);

 private:
  CObservedSun m_sun;
  CClockChoice m_clock;
};

// The light band between two elevations of the centre on a day, as the day
// table has it (DayTable.cpp).
LightBand ComputeLightBand(CSunDayEngine& engine, const SunDay& day, double lowDegrees, double highDegrees);

}  // namespace tarvek
