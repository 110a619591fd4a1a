#include "sky/TileSkyline.h"

#include <cmath>

#include "astro/ObservedSun.h"
#include "numeric/Angles.h"
#include "sky/Csv.h"
#include "terrain/Skyline.h"
#include "terrain/SkylineProfile.h"

namespace tarvek {

TileSkyline SkylineFromTiles(CElevationModel& model, const Observation& observation, const std::string& heightNamed) {
  const double latitude = observation.latitudeRad * kRadToDeg;
  const double longitude = observation.longitudeRad * kRadToDeg;
  TileSkyline out;
  try {
    model.ReadAround(latitude, longitude, SkylineSettings{}.maxDistanceKm);
    const double ground = model.HeightKm(latitude, longitude);
    const double eye = observation.observerHeightKm;
    if (std::isnan(ground)) {
      const bool covered = model.Holds(latitude, longitude);
      out.why = std::string(covered ? "the tiles hold no height at" : "no tile holds") + " the place " +
                Fixed(latitude, 6) + ", " + Fixed(longitude, 6) + (covered ? ": " : "") + (covered ? kNoDataThere : "");
      return out;
    }
    if (eye < ground) {
      out.why = "the observer's height " + Fixed(eye * 1000.0, 2) +
                " m (above sea level) lies below the terrain here, " + Fixed(ground * 1000.0, 2) + " m; " +
                heightNamed + " is the eye's height above sea level";
      return out;
    }
    const Skyline computed =
        ComputeSkyline(model, latitude, longitude, eye - ground, CObservedSun(observation).Refraction());
    out.skyline = VisibleSkyline{SkylineProfileOf(computed), SkylineProfileOf(computed, true)};
  } catch (const CSkylineError& e) {
    out.why = e.what();
  }
  return out;
}

}  // namespace tarvek
