#include "report/Report.h"

#include <string>

#include "astro/Constants.h"
#include "report/AngleText.h"
#include "report/Text.h"

namespace tarvek {

namespace {

const std::string kNotVisible = " not visible ";

struct HalfTexts {
  const char* partiallyVisible;
  const char* daylight;
  const char* twilight;
  const char* night;
  const char* polarNight;
  const char* polarDay;
  const char* evening;  // prefix of the evening line
};

constexpr HalfTexts kWithoutRefraction{
    "   - The solar rim would be partially visible over horizon.",
    "   - It would be daylight time.",
    "   - It would be twilight time.",
    "   - It would be night time.",
    "   - It would be polar night.",
    "   - It would be polar day.",
    "   - Sunset (top of the rim) ... end of evening twilight:  ",
};

constexpr HalfTexts kWithRefraction{
    "   - The solar rim is partially visible over the horizon.",
    "   - It is daylight time.",
    "   - It is twilight time.",
    "   - It is night time.",
    "   - It is a polar night.",
    "   - It is a polar day.",
    "   - Sunset (top of the rim) ... End of evening twilight:  ",
};

std::string RimHeader() {
  return std::string(25, ' ') + "bottom of the rim" + std::string(10, ' ') + std::string(kGuillemet) +
         std::string(12, ' ') + "top of the rim";
}

// The state of the sky at the entered moment, against the horizon reference.
std::string StateLine(const CSunCalculation& c, double radius, double horizonReference, const HalfTexts& texts) {
  const double e = c.m_dElevation;
  if (e - radius > horizonReference) return texts.daylight;
  if (e + radius > horizonReference) return texts.partiallyVisible;
  if (e > c.m_dTwilightLimit) return texts.twilight;
  return texts.night;
}

// Polar lines, or twilight lasting the whole night, or the morning and evening
// lines, for one half with its rise and set moments and twilight threshold.
void AddDayEvents(CSunCalculation& c, IResultList& list, double rise, double set, double threshold,
                  const HalfTexts& texts) {
  if (rise == kNoEvent) {
    list.AddString(texts.polarNight);
    return;
  }
  if (set == kNoEvent) {
    list.AddString(texts.polarDay);
    return;
  }
  const double savedDayFraction = c.m_dDayFraction;
  const double savedElevation = c.m_dElevation;
  const double savedAzimuth = c.m_dAzimuth;

  const double lowestSun = c.FindElevationExtremum(kMidnightWindowStart, kMidnightWindowEnd, kDaySearchTolerance);
  c.m_dDayFraction = lowestSun;
  c.ComputeSunPosition();
  const double lowestElevation = c.m_dElevation;

  if (!(lowestElevation + kSolarRadius < threshold)) {
    list.AddString("   - Twilight lasts whole night.");
    list.AddString("   - Moment of sunrise:  " + TimeText(rise));
    list.AddString("   - Moment of sunset:  " + TimeText(set));
  } else {
    const double morning = c.FindElevationCrossing(threshold, lowestSun, rise, kDaySearchTolerance);
    list.AddString("   - Start of morning twilight ... Sunrise (top of the rim):  " + TimeText(morning) + " ... " +
                   TimeText(rise));
    const double evening = c.FindElevationCrossing(threshold, set, lowestSun + 1.0, kDaySearchTolerance);
    list.AddString(texts.evening + TimeText(set) + " ... " + TimeText(evening));
  }

  c.m_dDayFraction = savedDayFraction;
  c.m_dElevation = savedElevation;
  c.m_dAzimuth = savedAzimuth;
}

}  // namespace

void ShowResults(CSunCalculation& c, IResultList& list) {
  const double radius = c.m_refraction.GetSolarRadius();
  list.ResetContent();
  list.AddString("Azimuth: " + AngleText(c.m_dAzimuth * kRadToDeg));

  // Without refraction.
  const double e = c.m_dElevation;
  const double horizon = c.m_dHorizonAngle;
  list.AddString("Results without atmospherical refraction:");
  list.AddString("  - Solar rim data - angles above observation horizon:");
  list.AddString(RimHeader());
  const std::string bottom = (e - radius > horizon) ? AngleText((e - radius - horizon) * kRadToDeg) : kNotVisible;
  const std::string top = (e + radius > horizon) ? AngleText((e + radius - horizon) * kRadToDeg) : kNotVisible;
  list.AddString("       angle             " + bottom + std::string(29, ' ') + top);
  list.AddString(StateLine(c, radius, horizon, kWithoutRefraction));
  c.ComputeDayEvents();
  AddDayEvents(c, list, c.m_dSunrise, c.m_dSunset, c.m_dTwilightLimit, kWithoutRefraction);

  // With refraction: the rim against the true elevation seen at the horizon,
  // its angles as apparent elevations searched from the horizon up to 90 degrees.
  list.AddString("Results considering atmospherical refraction:");
  c.m_dHorizonTrue = c.m_refraction.TrueElevation(horizon);
  const double zeroTrue = c.m_refraction.TrueElevation(0.0);
  const double horizonTrue = c.m_dHorizonTrue;
  const std::string bottomRefr =
      (e - radius > horizonTrue)
          ? AngleText((c.m_refraction.ApparentElevation(e - radius, horizon, kRightAngle, 1e-07) - horizon) * kRadToDeg)
          : kNotVisible;
  const std::string topRefr =
      (e + radius > horizonTrue)
          ? AngleText((c.m_refraction.ApparentElevation(e + radius, horizon, kRightAngle, 1e-07) - horizon) * kRadToDeg)
          : kNotVisible;
  list.AddString("  - Solar rim data - angles above observation horizon:");
  list.AddString(RimHeader());
  list.AddString("       angle            " + bottomRefr + std::string(30, ' ') + topRefr);
  list.AddString(StateLine(c, radius, horizonTrue, kWithRefraction));
  AddDayEvents(c, list, c.m_dSunriseRefr, c.m_dSunsetRefr, zeroTrue + c.m_dTwilightLimit, kWithRefraction);
}

}  // namespace tarvek
