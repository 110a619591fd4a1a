/*
 * Reads the texts and positions of the input fields and converts them to the units of the
 * calculation. Real and integer texts are cut to nine characters before parsing, in both the
 * lenient and the strict readers. ObservationOf uses the strict one, and ReadInputs builds on
 * ObservationOf to fill a whole calculation state.
 */
#include "report/Inputs.h"

#include <cmath>
#include <cstdlib>

#include "numeric/Truncate.h"
#include "report/NumberScanner.h"
#include "report/Text.h"
#include "zones/ProgramClock.h"

namespace tarvek {

namespace {

// An edit's text is read into a buffer of 10 characters: 9 and the terminator.
std::string FirstNine(std::string_view text) { return std::string(text.substr(0, 9)); }

}  // namespace

double ReadRealText(std::string_view text) {
  // The copy also supplies the terminator that strtod needs and a string_view does not promise.
  const std::string nine = FirstNine(text);
  // Named so that it lives until strtod has run, since strtod takes its decimal point from the
  // current locale.
  const CClassicNumbers classic;
  return std::strtod(nine.c_str(), nullptr);
}

long ReadIntegerText(std::string_view text) {
  const std::string nine = FirstNine(text);
  return std::strtol(nine.c_str(), nullptr, 10);
}

std::optional<double> ParseRealText(std::string_view text) {
  // The cut comes before the test, so "1013.25000x" is judged as "1013.2500" and accepted.
  CNumberScanner scan(text.substr(0, 9));
  double value = 0.0;
  if (scan.AtEnd()) return value;
  // A number too large for a double ("1e999") is no number either.
  if (!scan.ReadDouble(value) || !scan.AtEnd() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long> ParseIntegerText(std::string_view text) {
  CNumberScanner scan(text.substr(0, 9));
  // An int is enough: nine characters hold at most 999999999.
  int value = 0;
  if (scan.AtEnd()) return 0L;
  if (!scan.ReadInteger(value) || !scan.AtEnd()) return std::nullopt;
  return value;
}

namespace {

// A caller that must tell a bad text from a zero has to ask ParseRealText itself: "abc" as
// temperature becomes 273 K, an ordinary value.
double RealOf(std::string_view text) { return ParseRealText(text).value_or(0.0); }

}  // namespace

Observation ObservationOf(const InputFields& f) {
  Observation o;
  o.latitudeRad = DmsToRadians(f.latitudeDegrees, f.latitudeMinutes, f.latitudeSeconds);
  o.longitudeRad = DmsToRadians(f.longitudeDegrees, f.longitudeMinutes, f.longitudeSeconds);
  o.referenceHeightKm = RealOf(f.referenceHeightText) * 0.001;
  o.observerHeightKm = RealOf(f.heightText) * 0.001;
  o.horizonAngleRad = DmsToRadians(f.horizonDegrees, f.horizonMinutes, f.horizonSeconds);
  o.pressureKPa = RealOf(f.pressureText);
  o.temperatureK = RealOf(f.temperatureText) + 273.0;
  o.twilightLimitRad = DmsToRadians(f.twilightDegrees, 0, 0);
  return o;
}

CClockChoice ProgramClockOf(const InputFields& f) {
  return CClockChoice::Program(f.zoneHoursEast, f.daylightSaving,
                               DmsToRadians(f.latitudeDegrees, f.latitudeMinutes, f.latitudeSeconds));
}

void ReadInputs(CSunCalculation& calc, const InputFields& f) {
  calc.ComputeDayNumber(Low16(f.year), Low16(f.month), Low16(f.day));
  calc.ComputeDayFraction(Low16(f.hour), Low16(f.minute), Low16(f.second));
  // Must precede the zone correction, which takes the latitude from calc; otherwise the
  // summer-time rule would work with the latitude of an earlier state.
  calc.Observe(ObservationOf(f));
  const ZoneCorrections zc = ComputeZoneCorrection(Low16(f.zoneHoursEast), f.daylightSaving, Low16(f.year),
                                                   Low16(f.month), Low16(f.day), calc.m_dLatitude);
  calc.m_nStdZoneCorrection = zc.standard;
  calc.m_nZoneCorrection = zc.withSummerTime;
}

}  // namespace tarvek
