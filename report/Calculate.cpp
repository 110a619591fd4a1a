#include "report/Calculate.h"

#include <cmath>

#include "astro/Constants.h"
#include "numeric/Truncate.h"
#include "report/AngleText.h"

namespace tarvek {

namespace {

// The largest magnitude of an angle entered as degrees, minutes and seconds
// whose degrees may reach d: d degrees, 59 minutes and 59 seconds.
constexpr double MaxDms(double d) { return d + 59.0 / 60.0 + 59.0 / 3600.0; }

struct ValueRange {
  const char* name;
  double value;
  double lower, upper;
};

}  // namespace

bool CheckInputValues(const CSunCalculation& calc, IMessageSink& messages) {
  const CRefraction& r = calc.m_refraction;
  CSunCalculation first;  // the day numbers of 1900-01-01 and 2100-12-31
  first.ComputeDayNumber(1900, 1, 1);
  const double firstDay = first.m_nDayNumber;
  first.ComputeDayNumber(2100, 12, 31);
  const double lastDay = first.m_nDayNumber;
  const ValueRange ranges[] = {
      {"day number", static_cast<double>(calc.m_nDayNumber), firstDay, lastDay},
      {"day fraction", calc.m_dDayFraction, 0.0, 1.0},
      {"zone correction", static_cast<double>(calc.m_nZoneCorrection), -13.0, 13.0},
      {"standard zone correction", static_cast<double>(calc.m_nStdZoneCorrection), -12.0, 12.0},
      {"latitude", calc.m_dLatitude * kRadToDeg, -90.0, 90.0},
      {"longitude", calc.m_dLongitude * kRadToDeg, -MaxDms(180.0), MaxDms(180.0)},
      {"horizon angle", calc.m_dHorizonAngle * kRadToDeg, -MaxDms(60.0), MaxDms(60.0)},
      {"twilight limit", calc.m_dTwilightLimit * kRadToDeg, -18.0, 0.0},
      {"observer's height (km)", r.GetObserverHeight(), 0.0, 35.0},
      {"height of temperature and pressure (km)", r.GetAtmosphere().GetReferenceHeight(), 0.0, 35.0},
      {"temperature (K)", r.GetAtmosphere().GetTemperature(), 213.0, 333.0},
      {"pressure (kPa)", r.GetAtmosphere().GetPressure(), 10.0, 110.0},
  };
  for (const ValueRange& range : ranges) {
    // A tenth of a millionth of the range absorbs the rounding of the
    // conversions (90 degrees as radians and back).
    const double slack = (range.upper - range.lower) * 1e-7;
    if (!(std::isfinite(range.value) && range.value >= range.lower - slack && range.value <= range.upper + slack)) {
      messages.Show(IDS_INPUT_NOT_COMPUTABLE,
                    FormatMessageText(IDS_INPUT_NOT_COMPUTABLE, range.name, range.lower, range.upper));
      return false;
    }
  }
  return true;
}

HorizonParts SplitLowestHorizon(double a) {
  if (a == 0.0 || !std::isfinite(a)) return {0, 0, 0};
  const double degrees = a * kRadToDeg;
  if (a > 0.0) {
    // A millionth of an arc second absorbs the rounding of the conversions
    // (0.75 degree as radians and back), so that a whole second stays itself.
    const auto seconds = static_cast<long long>(std::ceil(degrees * 3600.0 - 1e-6));
    return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60)};
  }
  return {DegreesOf(degrees), -ArcMinutesOf(degrees), -ArcSecondsOf(degrees)};
}

std::optional<HorizonParts> LowestAcceptedHorizon(const CSunCalculation& calc) {
  const CRefraction& r = calc.m_refraction;
  const double a = r.MinimalApparentElevation();
  if (IsNoRay(a) || !std::isfinite(a)) return std::nullopt;
  const HorizonParts first = SplitLowestHorizon(a);
  long long seconds = first.degrees * 3600LL + first.minutes * 60LL + first.seconds;
  // A minute of arc above the search's answer is far beyond its error.
  for (int step = 0; step < 60; ++step, ++seconds) {
    const HorizonParts parts{static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                             static_cast<int>(seconds % 60)};
    if (!IsNoRay(r.TrueElevation(DmsToRadians(parts.degrees, parts.minutes, parts.seconds)))) return parts;
  }
  return first;
}

std::optional<HorizonParts> LowestAcceptedHorizon(const Observation& observation) {
  CSunCalculation calc;
  calc.Observe(observation);
  return LowestAcceptedHorizon(calc);
}

bool CheckHorizonAngles(const CSunCalculation& calc, IMessageSink& messages) {
  if (IsNoRay(calc.m_refraction.TrueElevation(calc.m_dHorizonAngle))) {
    const double lowest = calc.m_refraction.MinimalApparentElevation() * kRadToDeg;
    std::int32_t degrees = DegreesOf(lowest);
    std::int32_t minutes = ArcMinutesOf(lowest);
    std::int32_t seconds = ArcSecondsOf(lowest);
    // Above the horizontal the angle cut toward zero would itself be refused:
    // the message names the one that passes.
    if (lowest > 0.0) {
      if (const std::optional<HorizonParts> passing = LowestAcceptedHorizon(calc)) {
        degrees = passing->degrees;
        minutes = passing->minutes;
        seconds = passing->seconds;
      }
    }
    messages.Show(IDS_HORIZON_TOO_LOW, FormatMessageText(IDS_HORIZON_TOO_LOW, lowest, degrees, minutes, seconds));
    return false;
  }
  if (calc.m_dTwilightLimit > calc.m_dHorizonAngle) {
    messages.Show(IDS_TWILIGHT_ABOVE_HORIZON, FormatMessageText(IDS_TWILIGHT_ABOVE_HORIZON));
    return false;
  }
  return true;
}

bool CheckTimeZone(const CSunCalculation& calc, IMessageSink& messages) {
  const std::int32_t suggested = Trunc(calc.m_dLongitude * kLongitudeToZoneHours);
  if (calc.m_nZoneCorrection > suggested + 4 || calc.m_nZoneCorrection < suggested - 4) {
    messages.Show(IDS_ZONE_INCONSISTENT, FormatMessageText(IDS_ZONE_INCONSISTENT));
    return false;
  }
  return true;
}

std::optional<CalculationResults> CheckAndShowResults(CSunCalculation& calc, IResultList& list, IMessageSink& messages,
                                                      double shownShiftDays) {
  if (!CheckInputValues(calc, messages)) {
    return std::nullopt;
  }
  if (!CheckHorizonAngles(calc, messages)) {
    return std::nullopt;
  }
  if (!CheckTimeZone(calc, messages)) {
    return std::nullopt;
  }
  calc.ComputeSunPosition();
  const CalculationResults results = calc.ComputeResults();
  ShowResults(calc, results, list, shownShiftDays);
  return results;
}

}  // namespace tarvek
