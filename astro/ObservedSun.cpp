/*
 * Answers questions about the sun by loading the frame into one calculation and then running it.
 * The frame and the last moment stay in that calculation between calls, so even a plain query
 * changes the object, and concurrent calls on one object would overwrite each other's inputs.
 */
#include "astro/ObservedSun.h"

namespace tarvek {

CObservedSun::CObservedSun(const Observation& observation, TraceForm form) : m_observation(observation), m_calc(form) {
  m_calc.Observe(observation);
}

// Both copies change together, so Observed() keeps matching the refraction. Kept positions stay
// valid because they are matched by frame, place and moment, not by air.
void CObservedSun::ChangeAir(double temperatureK, double pressureKPa) {
  m_observation.temperatureK = temperatureK;
  m_observation.pressureKPa = pressureKPa;
  m_calc.m_refraction.SetTemperature(temperatureK);
  m_calc.m_refraction.SetPressure(pressureKPa);
}

// Must run before any position is computed: day number 0, zone -1 and moment 0.5 give -1/24 day
// from 2000-01-01 12:00 UT.
void CObservedSun::Frame(const DayFrame& frame) {
  m_calc.m_nDayNumber = frame.dayNumber;
  m_calc.m_nZoneCorrection = frame.zoneCorrection;
}

SunPosition CObservedSun::PositionAt(const DayFrame& frame, double moment) {
  Frame(frame);
  m_calc.m_dDayFraction = moment;
  m_calc.ComputeSunPosition();
  return {m_calc.m_dElevation, m_calc.m_dAzimuth, m_calc.m_dHourAngle, m_calc.m_dDeclination};
}

double CObservedSun::ElevationAt(const DayFrame& frame, double moment) {
  Frame(frame);
  return m_calc.ElevationAt(moment);
}

double CObservedSun::HourAngleAt(const DayFrame& frame, double moment) {
  Frame(frame);
  // Called for its side effect: it leaves the hour angle in the member and skips the azimuth.
  m_calc.ElevationAt(moment);
  return m_calc.m_dHourAngle;
}

double CObservedSun::FindElevationExtremum(const DayFrame& frame, double a, double b, double tolerance) {
  Frame(frame);
  return m_calc.FindElevationExtremum(a, b, tolerance);
}

double CObservedSun::FindCrossingBetweenCulminations(const DayFrame& frame, double target, double a, double b,
                                                     double tolerance) {
  Frame(frame);
  return m_calc.FindCrossingBetweenCulminations(target, a, b, tolerance);
}

DayEvents CObservedSun::ComputeDayEvents(const DayFrame& frame, const CulminationWindows& windows) {
  Frame(frame);
  return m_calc.ComputeDayEvents(windows);
}

double LowestVisibleElevation(const Observation& observation) {
  return CObservedSun(observation).Refraction().MinimalApparentElevation();
}

double HorizontalTrueElevation(const CObservedSun& sun) { return HorizontalTrueElevation(sun.Refraction()); }

}  // namespace tarvek
