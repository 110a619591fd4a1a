/*
 * Builds the air that sight lines are traced through, from a sounding file or from an eye and a
 * sea temperature, each with a description to show. AirRefusal then tests whether such air can
 * serve a given observation.
 */
#include "sky/AirSource.h"

#include <cstdio>

#include "astro/ObservedSun.h"
#include "atmosphere/SurfaceLayer.h"
#include "files/ShownText.h"
#include "numeric/Angles.h"
#include "sky/Csv.h"
#include "sounding/Sounding.h"
#include "zones/Calendar.h"

namespace tarvek {

AirSource SoundingSource(const std::string& path, const std::string& shownName, std::optional<std::int64_t> near) {
  const Sounding sounding = ReadSoundingFile(path, near);
  AirSource s;
  s.air = std::make_shared<const CMeasuredAir>(AirOf(sounding));
  s.description = shownName + ": " + SoundingFormName(sounding.form);
  if (!sounding.station.empty()) s.description += ", " + ShownValue(sounding.station, 80);
  if (sounding.launch) {
    const CivilDay date = CivilDay::OfSeconds(*sounding.launch);
    // Seconds since midnight of the launch day; 41430 is written as 11:30:30.
    const std::int64_t second = *sounding.launch - DaySeconds(date.year, date.month, date.day);
    char when[64];
    std::snprintf(when, sizeof when, ", launched %04d-%02d-%02d %02d:%02d:%02d UTC", date.year, date.month, date.day,
                  static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
    s.description += when;
  }
  return s;
}

AirSource TwoTemperatureSource(const Observation& o, double seaCelsius) {
  const ModelAir eye = ModelAirAt(o.referenceHeightKm, o.temperatureK, o.pressureKPa, o.observerHeightKm);
  // Just the pressure at height zero is used from this one; the given sea temperature takes the
  // place of the model's.
  const ModelAir sea = ModelAirAt(o.referenceHeightKm, o.temperatureK, o.pressureKPa, 0.0);
  AirSource s;
  s.air = std::make_shared<const CMeasuredAir>(
      TwoTemperatureAir(o.observerHeightKm, eye.temperatureK, seaCelsius + kFirstTemperatureK, sea.pressureKPa));
  s.description = "the two-temperature layer: the air " + Fixed(eye.temperatureK - kFirstTemperatureK, 1) +
                  " \u00b0C at the eye, the sea " + Fixed(seaCelsius, 1) + " \u00b0C";
  return s;
}

// An empty result means the air can be used; otherwise the text says why not. The air must not be
// null. Its height range is tested before a ray is traced from the eye.
std::optional<std::string> AirRefusal(const Observation& o, const std::shared_ptr<const CMeasuredAir>& air) {
  if (std::optional<std::string> outside = air->Outside(o.observerHeightKm)) return outside;
  // A copy carries the air, so the caller's observation keeps its own.
  Observation through = o;
  through.measuredAir = air;
  const CObservedSun sun(through);
  if (!IsNoRay(sun.Refraction().TrueElevation(o.horizonAngleRad))) return std::nullopt;
  const double lowest = sun.Refraction().MinimalApparentElevation();
  std::string text = "through this air the ray of the observation horizon (" + Fixed(o.horizonAngleRad * kRadToDeg, 4) +
                     "\u00b0) does not leave the air: it is trapped or meets the ground";
  // There may be no lowest direction either, and then the text ends without one.
  if (!IsNoRay(lowest)) text += "; the lowest visible direction is " + Fixed(lowest * kRadToDeg, 4) + "\u00b0";
  return text;
}

}  // namespace tarvek
