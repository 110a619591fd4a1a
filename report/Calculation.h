// One calculation as values: the inputs (the fields as entered, the
// observation they describe, the clock the moment is read on, and the moment
// as an instant of that clock), the checks of Calculate as a function of
// them, and the calculation itself. The dialog, the Day and year window and
// the command line build the inputs once and hand them on; nothing outside
// this layer reads or writes the calculation state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "astro/Observation.h"
#include "astro/SunCalculation.h"
#include "report/Inputs.h"
#include "report/Report.h"
#include "report/ZoneClock.h"
#include "zones/Calendar.h"
#include "zones/ClockChoice.h"

namespace tarvek {

// The entered moment: the reading as entered, the instant it is on its
// clock, and the frame the calculation computes it in.
struct EnteredMoment {
  CivilDay date;
  int hour = 0, minute = 0, second = 0;
  // The instant, seconds since 1970 UT, and the clock's reading and offset
  // there: the entered reading, or after a jump of the clock the first
  // reading after it.
  std::int64_t universal = 0;
  std::int64_t readAs = 0;
  ZoneOffset offset;
  ClockReading reading = ClockReading::kShown;
  // The calculation's frame: day number, day fraction, whole-hour zone
  // corrections (with and without summer time), and the days added to every
  // moment the report writes so that it reads as the clock.
  std::int32_t dayNumber = 0;
  double dayFraction = 0.0;
  std::int32_t zoneCorrection = 0;
  std::int32_t standardZoneCorrection = 0;
  double shownShiftDays = 0.0;
};

struct CalculationInputs {
  InputFields fields;       // as entered
  Observation observation;  // what they describe
  CClockChoice clock;       // the clock the moment is read on
  EnteredMoment moment;
};

// The inputs of the fields on the program's own clock (GMT+ and the
// summer-time box), or on a zone's clock.
CalculationInputs InputsOf(const InputFields& fields);
CalculationInputs InputsOf(const InputFields& fields, const CClockChoice& clock);

// Why Calculate refuses the inputs: the message's number and its text.
struct Refusal {
  int message = 0;
  std::string text;
};
// The checks of Calculate, in their order: the values within the ranges the
// calculation takes, a date the clock does not skip, the horizon angle and
// the twilight limit, and the zone against the longitude. Nothing when they
// pass. Computes nothing else.
std::optional<Refusal> CheckInputs(const CalculationInputs& inputs);

// What a reading the clock jumps over is taken for, in words: "02:30:00 does
// not happen on 2026-03-29 on the clock of Europe/Berlin: it goes from
// 01:59:59 to 03:00:00. The sun of 03:00:00 is shown, the first reading after
// the jump." Empty for a reading the clock shows.
std::string ClockReadingNote(const CalculationInputs& inputs);

// What --json prints of a calculation besides its report.
struct CalculationNumbers {
  std::int32_t dayNumber = 0;
  double dayFraction = 0.0;
  std::int32_t zoneCorrection = 0;
  double latitude = 0.0, longitude = 0.0, horizonAngle = 0.0, twilightLimit = 0.0;
  double elevation = 0.0, azimuth = 0.0;
  double sunrise = 0.0, sunset = 0.0, sunriseRefracted = 0.0, sunsetRefracted = 0.0;
  double horizonTrue = 0.0;
  double minimalApparentElevation = 0.0;
};

struct Calculation {
  CalculationResults results;
  CalculationNumbers numbers;
};

// The calculation of inputs that CheckInputs passed: the sun's position at
// the entered moment, the rim's angles and the day's events, and the report
// written into the list.
Calculation Calculate(const CalculationInputs& inputs, IResultList& report);

}  // namespace tarvek
