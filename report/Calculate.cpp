#include "report/Calculate.h"

#include "astro/Constants.h"
#include "astro/Truncate.h"
#include "report/AngleText.h"

namespace tarvek {

bool CheckHorizonAngles(const CSunCalculation& calc, IMessageSink& messages) {
  if (calc.m_refraction.TrueElevation(calc.m_dHorizonAngle) == NO_RAY) {
    const double lowest = calc.m_refraction.MinimalApparentElevation() * kRadToDeg;
    messages.Show(IDS_HORIZON_TOO_LOW, FormatMessageText(IDS_HORIZON_TOO_LOW, lowest, DegreesOf(lowest),
                                                         ArcMinutesOf(lowest), ArcSecondsOf(lowest)));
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

std::optional<CalculationResults> CheckAndShowResults(CSunCalculation& calc, IResultList& list,
                                                      IMessageSink& messages) {
  if (!CheckHorizonAngles(calc, messages)) {
    return std::nullopt;
  }
  if (!CheckTimeZone(calc, messages)) {
    return std::nullopt;
  }
  calc.ComputeSunPosition();
  const CalculationResults results = calc.ComputeResults();
  ShowResults(calc, results, list);
  return results;
}

}  // namespace tarvek
