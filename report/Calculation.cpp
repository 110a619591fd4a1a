/*
 * Turns the input fields into one value, checks that value and calculates from it. Read fixes the
 * moment once, either on a named zone's clock or in the date's whole-hour zone. CheckInputs and
 * Calculate then each build their own CSunCalculation from it through StateOf, so neither sees
 * what the other did to the state. Calculate tests nothing itself, so CheckInputs has to pass
 * first.
 */
#include "report/Calculation.h"

#include <cstdio>

#include "numeric/Truncate.h"
#include "report/Calculate.h"
#include "report/Messages.h"
#include "zones/Offsets.h"
#include "zones/ProgramClock.h"

namespace tarvek {

namespace {

// The calculation state of the inputs, as Calculate reads them.
CSunCalculation StateOf(const CalculationInputs& inputs) {
  CSunCalculation calc;
  calc.Observe(inputs.observation);
  calc.m_nDayNumber = inputs.moment.dayNumber;
  calc.m_dDayFraction = inputs.moment.dayFraction;
  calc.m_nZoneCorrection = inputs.moment.zoneCorrection;
  calc.m_nStdZoneCorrection = inputs.moment.standardZoneCorrection;
  return calc;
}

// Keeps the first message a check shows.
class CFirstRefusal : public IMessageSink {
 public:
  void Show(int id, const std::string& text) override {
    // Later messages are dropped, so one sink can serve several checks in a row.
    if (!refusal) refusal = Refusal{id, text};
  }
  std::optional<Refusal> refusal;
};

CalculationInputs Read(const InputFields& fields, const CClockChoice& clock, bool onZone) {
  CalculationInputs in{fields, ObservationOf(fields), clock, {}};
  // The date, the time and the zone as Calculate reads them (ReadInputs's
  // order and rules); the observation is the value above.
  CSunCalculation calc;
  calc.ComputeDayNumber(Low16(fields.year), Low16(fields.month), Low16(fields.day));
  calc.ComputeDayFraction(Low16(fields.hour), Low16(fields.minute), Low16(fields.second));
  calc.m_dLatitude = in.observation.latitudeRad;
  calc.m_dLongitude = in.observation.longitudeRad;
  const ZoneCorrections zc =
      ComputeZoneCorrection(Low16(fields.zoneHoursEast), fields.daylightSaving, Low16(fields.year), Low16(fields.month),
                            Low16(fields.day), in.observation.latitudeRad);
  calc.m_nStdZoneCorrection = zc.standard;
  calc.m_nZoneCorrection = zc.withSummerTime;
  EnteredMoment& m = in.moment;
  m.date = {Low16(fields.year), Low16(fields.month), Low16(fields.day)};
  m.hour = Low16(fields.hour);
  m.minute = Low16(fields.minute);
  m.second = Low16(fields.second);
  if (onZone) {
    const FrameReading read = ReadOnZoneClock(calc, clock.Rules(), fields.year, fields.month, fields.day, fields.hour,
                                              fields.minute, fields.second);
    m.universal = read.universal;
    m.readAs = read.readAs;
    m.offset = read.offset;
    m.reading = read.reading;
    m.shownShiftDays = read.shownShiftDays;
  } else {
    // The program's clock reads the entered time in the date's whole-hour zone.
    const std::int64_t reading = DaySeconds(m.date.year, m.date.month, m.date.day) +
                                 static_cast<std::int64_t>(m.hour) * 3600 + m.minute * 60 + m.second;
    // The summer-time flag is derived: it is set when the two corrections differ. The moment's
    // reading and shownShiftDays keep their defaults here, so ClockReadingNote stays empty, the
    // skipped-date refusal cannot fire and the report is not shifted.
    m.offset = {OffsetOfCorrection(calc.m_nZoneCorrection), calc.m_nZoneCorrection != calc.m_nStdZoneCorrection};
    m.universal = InstantOfReading(reading, m.offset.secondsEast);
    m.readAs = reading;
  }
  // Copied after the branch because calc is also handed to ReadOnZoneClock; the moment holds the
  // state as it stands after that call.
  m.dayNumber = calc.m_nDayNumber;
  m.dayFraction = calc.m_dDayFraction;
  m.zoneCorrection = calc.m_nZoneCorrection;
  m.standardZoneCorrection = calc.m_nStdZoneCorrection;
  return in;
}

std::string ClockText(std::int64_t reading) {
  const CivilDay d = CivilDay::OfSeconds(reading);
  // Seconds since the start of the reading's own day: 7199 gives 1, 119 % 60 = 59 and 59, written
  // "01:59:59".
  const std::int64_t s = reading - DaySeconds(d.year, d.month, d.day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                static_cast<int>(s % 60));
  return buf;
}

}  // namespace

std::string ClockReadingNote(const CalculationInputs& inputs) {
  const EnteredMoment& m = inputs.moment;
  if (m.reading != ClockReading::kInGap) return {};
  char entered[48];
  std::snprintf(entered, sizeof entered, "%02d:%02d:%02d does not happen on %04d-%02d-%02d", m.hour, m.minute, m.second,
                m.date.year, m.date.month, m.date.day);
  // universal is the first instant after the jump, so one second earlier gives the last reading
  // before it. The offset must be looked up for that second too: in Berlin it is 3600 and gives
  // 01:59:59, while m.offset, already 7200, would give 02:59:59.
  const std::int64_t before = ReadingOf(m.universal - 1, inputs.clock.At(m.universal - 1).secondsEast);
  return std::string(entered) + " on the clock of " + inputs.clock.Name() + ": it goes from " + ClockText(before) +
         " to " + ClockText(m.readAs) + ". The sun of " + ClockText(m.readAs) +
         " is shown, the first reading after the jump.";
}

CalculationInputs InputsOf(const InputFields& fields) { return Read(fields, ProgramClockOf(fields), false); }

CalculationInputs InputsOf(const InputFields& fields, const CClockChoice& clock) {
  // A clock without a name takes the whole-hour path: the zone then comes from the fields, and the
  // clock is only stored.
  return Read(fields, clock, clock.IsNamed());
}

std::optional<Refusal> CheckInputs(const CalculationInputs& inputs) {
  const CSunCalculation calc = StateOf(inputs);
  CFirstRefusal first;
  // Returning first.refusal relies on a failing check calling Show before it returns false. A
  // check that failed silently would leave it empty, and the inputs would count as passed.
  if (!CheckInputValues(calc, first)) return first.refusal;
  if (inputs.moment.reading == ClockReading::kDateSkipped) {
    const EnteredMoment& m = inputs.moment;
    return Refusal{IDS_DATE_SKIPPED, FormatMessageText(IDS_DATE_SKIPPED, m.date.year, m.date.month, m.date.day,
                                                       inputs.clock.Name().c_str())};
  }
  // The || stops at the first failure, so the zone is not tested once the horizon is refused.
  if (!CheckHorizonAngles(calc, first) || !CheckTimeZone(calc, first)) return first.refusal;
  return std::nullopt;
}

Calculation Calculate(const CalculationInputs& inputs, IResultList& report) {
  CSunCalculation calc = StateOf(inputs);
  calc.ComputeSunPosition();
  Calculation out;
  out.results = calc.ComputeResults();
  // The shift goes to the report alone; the numbers below are taken from calc without it.
  ShowResults(calc, out.results, report, inputs.moment.shownShiftDays);
  CalculationNumbers& n = out.numbers;
  n.dayNumber = calc.m_nDayNumber;
  n.dayFraction = calc.m_dDayFraction;
  n.zoneCorrection = calc.m_nZoneCorrection;
  // The angles here are in radians, as calc holds them.
  n.latitude = calc.m_dLatitude;
  n.longitude = calc.m_dLongitude;
  n.horizonAngle = calc.m_dHorizonAngle;
  n.twilightLimit = calc.m_dTwilightLimit;
  n.elevation = calc.m_dElevation;
  n.azimuth = calc.m_dAzimuth;
  n.sunrise = calc.m_dSunrise;
  n.sunset = calc.m_dSunset;
  n.sunriseRefracted = calc.m_dSunriseRefr;
  n.sunsetRefracted = calc.m_dSunsetRefr;
  n.horizonTrue = calc.m_dHorizonTrue;
  n.minimalApparentElevation = calc.m_refraction.MinimalApparentElevation();
  return out;
}

}  // namespace tarvek
