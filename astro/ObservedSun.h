// The sun as one observation sees it: the solar position and the searches
// over the day, with every input an argument. What an observation prepares
// once (its refraction, with the tables and traces the fast form keeps, and
// the positions and crossings already found, which the next searches take up
// again) is held by a CObservedSun, passed wherever the sun is asked about;
// the moment is always given: a frame of local days and a day fraction in it.
//
// Units and conventions are the calculation's: radians, elevations of the
// sun's centre above the horizontal plane without refraction, azimuths from
// north through east, moments as day fractions of the frame (0 at the frame's
// midnight; they may lie before 0 or after 1).
#pragma once

#include <cstdint>

#include "astro/DayEvents.h"
#include "astro/Observation.h"
#include "astro/SunCalculation.h"
#include "atmosphere/Refraction.h"

namespace tarvek {

// A frame of local days: a date's day number (days from 2000-01-01) and the
// whole-hour zone in which its moments are day fractions.
struct DayFrame {
  std::int32_t dayNumber = 0;
  std::int32_t zoneCorrection = 0;  // whole hours, the frame's clock to UT
};

// The sun at one moment.
struct SunPosition {
  double elevation = 0.0;    // of the centre, without refraction
  double azimuth = 0.0;      // from north through east
  double hourAngle = 0.0;    // positive west, not reduced
  double declination = 0.0;  // north positive
};

class CObservedSun {
 public:
  explicit CObservedSun(const Observation& observation, TraceForm form = TraceForm::kFast);

  const Observation& Observed() const { return m_observation; }
  // The observation's refraction, prepared once.
  const CRefraction& Refraction() const { return m_calc.m_refraction; }
  // The same air at another temperature and pressure (the observer's place
  // and the positions found stay).
  void ChangeAir(double temperatureK, double pressureKPa);
  // The refraction's grid of true elevations (for the many questions of a
  // year's table); the same bits either way.
  void UseGrid(bool use) { m_calc.m_refraction.UseGrid(use); }

  // The position at a moment of a frame.
  SunPosition PositionAt(const DayFrame& frame, double moment);
  // Its elevation alone, as the searches take it.
  double ElevationAt(const DayFrame& frame, double moment);
  // Its hour angle (not reduced), as the searches take it.
  double HourAngleAt(const DayFrame& frame, double moment);

  // The searches of the calculation (astro/SunCalculation.h), in a frame.
  double FindElevationExtremum(const DayFrame& frame, double a, double b, double tolerance);
  double FindCrossingBetweenCulminations(const DayFrame& frame, double target, double a, double b, double tolerance);
  // The day of a frame: its culminations and both skies' events, searched in
  // the windows given (local midnight and noon, six hours either side, unless
  // they are moved to follow the sun).
  DayEvents ComputeDayEvents(const DayFrame& frame, const CulminationWindows& windows = CulminationWindows{});

 private:
  void Frame(const DayFrame& frame);

  Observation m_observation;
  CSunCalculation m_calc;
};

// The lowest direction the observation's air and height let the observer see
// (radians), or NO_RAY where none has a ray.
double LowestVisibleElevation(const Observation& observation);

// The true elevation seen at the horizontal, or at the lowest direction that
// has a ray where none leaves horizontally: where the refracted twilights are
// counted from.
double HorizontalTrueElevation(const CObservedSun& sun);

}  // namespace tarvek
