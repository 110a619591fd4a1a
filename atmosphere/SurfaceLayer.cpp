#include "atmosphere/SurfaceLayer.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace tarvek {

namespace {

// The dry adiabatic lapse rate g / cp, K per km.
constexpr double kDryAdiabatic = 9.76;
// The levels of the layer: from 1 mm up, each a quarter farther from the
// surface than the one below.
constexpr double kFirstLevelKm = 1e-6;
constexpr double kLevelRatio = 1.25;

std::string Degrees(double kelvin) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", kelvin - 273.15);
  return text;
}

}  // namespace

ModelAir ModelAirAt(double referenceHeightKm, double temperatureK, double pressureKPa, double heightKm) {
  const double exponent = -kHydrostaticConstant / kLapseRate;
  const auto troposphere = [&](double h) {
    const double t = temperatureK * (kLapseRate / temperatureK * (h - referenceHeightKm) + 1.0);
    return ModelAir{t, pressureKPa * std::pow(t / temperatureK, exponent)};
  };
  if (heightKm < kTropopauseHeightKm) return troposphere(heightKm);
  // The isothermal layer takes its pressure from its refractivity at 11 km,
  // as the model does: N = K P / T at 201.5 K.
  const ModelAir at11 = troposphere(kTropopauseHeightKm);
  const double pressure11 = at11.pressureKPa / at11.temperatureK * kTropopauseTemperatureK;
  return {kTropopauseTemperatureK,
          pressure11 * std::exp(-kHydrostaticConstant / kTropopauseTemperatureK * (heightKm - kTropopauseHeightKm))};
}

CMeasuredAir TwoTemperatureAir(double eyeHeightKm, double eyeTemperatureK, double surfaceTemperatureK,
                               double surfacePressureKPa) {
  if (!(eyeHeightKm >= kLowestEyeKm && eyeHeightKm <= kHighestEyeKm)) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "the two-temperature layer needs the eye 1 m to 100 m above the surface (at sea level), not %.1f m",
                  eyeHeightKm * 1000.0);
    throw CAirError(text);
  }
  for (const double t : {eyeTemperatureK, surfaceTemperatureK}) {
    if (!(t >= 213.15 && t <= 333.15)) {
      throw CAirError("the two-temperature layer takes temperatures of -60 to +60 degrees Celsius, not " + Degrees(t));
    }
  }
  const double top = std::fmax(kSurfaceLayerTopKm, eyeHeightKm);
  const double thetaEye = eyeTemperatureK + kDryAdiabatic * eyeHeightKm;
  const double scale = std::log1p(eyeHeightKm / kSurfaceRoughnessKm);
  const auto temperature = [&](double z) {
    const double theta =
        surfaceTemperatureK + (thetaEye - surfaceTemperatureK) * std::log1p(z / kSurfaceRoughnessKm) / scale;
    return theta - kDryAdiabatic * z;
  };
  std::vector<double> heights{0.0};
  for (double z = kFirstLevelKm; z < top; z *= kLevelRatio) {
    // The eye's own height is a level.
    if (heights.back() < eyeHeightKm && z > eyeHeightKm) heights.push_back(eyeHeightKm);
    heights.push_back(z);
  }
  if (heights.back() < eyeHeightKm) heights.push_back(eyeHeightKm);
  if (heights.back() < top) heights.push_back(top);
  std::vector<SoundingLevel> levels;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    SoundingLevel l;
    l.place = static_cast<int>(i + 1);
    l.heightM = heights[i] * 1000.0;
    l.temperatureC = temperature(heights[i]) - 273.15;
    if (i == 0) l.pressureHPa = surfacePressureKPa * 10.0;
    levels.push_back(l);
  }
  return CMeasuredAir::FromLevels(levels, "level");
}

}  // namespace tarvek
