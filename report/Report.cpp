/*
 * Turns a finished calculation into lines of text in a list. ShowResults writes the azimuth and
 * then two halves in the same order: rim header, rim angles, sky state, day events. The halves
 * share the helpers and differ in their wording, their rim and event results, and the horizon that
 * the sky state is tested against. The list is emptied first, so a reused list holds only the
 * newest report.
 */
#include "report/Report.h"

#include <string>

#include "astro/Constants.h"
#include "report/AngleText.h"
#include "report/Text.h"

namespace tarvek {

namespace {

const std::string kNotVisible = " not visible ";

// The wording of one half. The members all have the same type and are filled by position, so a new
// or moved member must be matched in both tables below, or lines get swapped without a compiler
// error.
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
  // The tests run from the highest sun downwards, and equality falls through to the lower state.
  // With radius 0.25 and reference 0, an elevation of 0.1 has its bottom at -0.15 and its top at
  // 0.35, so the rim is partially visible; at -3 with a limit of -6 it is twilight.
  const double e = c.m_dElevation;
  if (e - radius > horizonReference) return texts.daylight;
  if (e + radius > horizonReference) return texts.partiallyVisible;
  if (e > c.m_dTwilightLimit) return texts.twilight;
  return texts.night;
}

std::string RimText(const RimAngle& angle) { return angle.visible ? AngleText(angle.degrees) : kNotVisible; }

// Polar lines, or twilight lasting the whole night, or the morning and evening
// lines, for one sky.
void AddDayEvents(const SkyEvents& sky, IResultList& list, const HalfTexts& texts, double shift) {
  // A moment as the shown clock reads it; nothing is added for a whole-hour zone.
  const auto Time = [shift](double moment) { return TimeText(shift == 0.0 ? moment : moment + shift); };
  // A sky adds one to three lines here; with the azimuth and five fixed lines per half, a report
  // has 1 + 2 * 6 = 13 to 1 + 2 * 8 = 17 lines.
  switch (sky.kind) {
    case DayKind::kPolarNight:
      list.AddString(texts.polarNight);
      return;
    case DayKind::kPolarDay:
      list.AddString(texts.polarDay);
      return;
    case DayKind::kTwilightAllNight:
      list.AddString("   - Twilight lasts whole night.");
      list.AddString("   - Moment of sunrise:  " + Time(sky.sunrise));
      list.AddString("   - Moment of sunset:  " + Time(sky.sunset));
      return;
    case DayKind::kOrdinary:
      break;
  }
  list.AddString("   - Start of morning twilight ... Sunrise (top of the rim):  " + Time(sky.twilightStart) + " ... " +
                 Time(sky.sunrise));
  list.AddString(texts.evening + Time(sky.sunset) + " ... " + Time(sky.twilightEnd));
}

}  // namespace

void ShowResults(const CSunCalculation& c, const CalculationResults& results, IResultList& list,
                 double shownShiftDays) {
  const double radius = c.m_refraction.GetSolarRadius();
  list.ResetContent();
  // The azimuth is held in radians, unlike the rim angles, which are already in degrees.
  list.AddString("Azimuth: " + AngleText(c.m_dAzimuth * kRadToDeg));

  // Without refraction: the rim against the horizon angle.
  list.AddString("Results without atmospherical refraction:");
  list.AddString("  - Solar rim data - angles above observation horizon:");
  list.AddString(RimHeader());
  list.AddString("       angle             " + RimText(results.rim.airless.bottom) + std::string(29, ' ') +
                 RimText(results.rim.airless.top));
  list.AddString(StateLine(c, radius, c.m_dHorizonAngle, kWithoutRefraction));
  AddDayEvents(results.day.airless, list, kWithoutRefraction, shownShiftDays);

  // With refraction: the rim against the true elevation seen at the horizon.
  list.AddString("Results considering atmospherical refraction:");
  list.AddString("  - Solar rim data - angles above observation horizon:");
  list.AddString(RimHeader());
  list.AddString("       angle            " + RimText(results.rim.refracted.bottom) + std::string(30, ' ') +
                 RimText(results.rim.refracted.top));
  // The same elevation is tested against another horizon, so the two halves can name different
  // states for one moment.
  list.AddString(StateLine(c, radius, results.day.horizonTrue, kWithRefraction));
  AddDayEvents(results.day.refracted, list, kWithRefraction, shownShiftDays);
}

}  // namespace tarvek
