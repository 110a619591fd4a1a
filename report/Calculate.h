// The Calculate command after the inputs are read: the consistency checks, the
// solar position and the report.
#pragma once

#include <optional>

#include "astro/SunCalculation.h"
#include "report/Messages.h"
#include "report/Report.h"

namespace tarvek {

// Refuses, with message 140 naming the quantity and its admitted range, a
// calculation state whose inputs are not finite numbers within the ranges the
// fields and the settings file admit: the date, the clock time, the zone
// corrections, the latitude (at most 90 degrees either way), the longitude,
// the horizon angle, the twilight limit, the heights, the temperature and the
// pressure. The searches are defined only for such values. Writes nothing.
bool CheckInputValues(const CSunCalculation& calc, IMessageSink& messages);

// An angle as the three horizon fields hold it: degrees, arc minutes and arc
// seconds, each carrying the angle's sign (-0.5 degree: 0, -30, 0).
struct HorizonParts {
  int degrees, minutes, seconds;
};

// The horizon fields' parts for a lowest visible elevation a (radians), never
// below it: a negative angle is cut toward zero part by part, a positive one
// rounded up to the next whole arc second (a whole one stays).
HorizonParts SplitLowestHorizon(double a);

// The lowest horizon that the fields can hold and the horizon check accepts
// for calc's air and heights: SplitLowestHorizon of the lowest visible
// elevation, raised by whole arc seconds while its ray still does not leave
// (the search finds the lowest elevation to within a small fraction of an arc
// second). Nothing for an elevation without any ray.
std::optional<HorizonParts> LowestAcceptedHorizon(const CSunCalculation& calc);
// The same for an observation's air and heights.
std::optional<HorizonParts> LowestAcceptedHorizon(const Observation& observation);

// Refuses, with message 106, a horizon angle whose ray does not leave the
// atmosphere (naming the lowest usable angle; above the horizontal it is
// rounded up to the arc second, as LowestAcceptedHorizon gives it), and with message 107 a twilight
// limit above the horizon angle (equal passes). Only the first failing test
// speaks. Writes nothing.
bool CheckHorizonAngles(const CSunCalculation& calc, IMessageSink& messages);

// Refuses, with message 129, a zone correction more than 4 hours away from the
// whole hours that the longitude suggests (east longitude / 15 degrees,
// truncated toward zero, with the sign of a correction).
bool CheckTimeZone(const CSunCalculation& calc, IMessageSink& messages);

// The checks (input values, horizon angles, time zone), then the solar position for the entered moment, the rim angles
// and the day's events, and last the report, which only formats them.
// Returns nothing when a check refused the calculation: then nothing is
// computed and the list keeps the previous report. With results the caller
// saves the settings.
// shownShiftDays is added to every moment the report writes (see ZoneClock.h).
std::optional<CalculationResults> CheckAndShowResults(CSunCalculation& calc, IResultList& list, IMessageSink& messages,
                                                      double shownShiftDays = 0.0);

}  // namespace tarvek
