// The layered model as a sounding: levels every 100 m (or as given) with the
// model's own temperature and pressure, from its 273 K and 101.2928 kPa at
// sea level; and the model's air as the fewest levels that are exactly it
// (the ground and 11 km, the isothermal layer carried on above).
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "atmosphere/MeasuredAir.h"
#include "atmosphere/SurfaceLayer.h"

namespace tarvek::test {

inline std::vector<SoundingLevel> ModelLevels(double spacingM, double topM = 30000.0) {
  std::vector<SoundingLevel> levels;
  for (int i = 0; i * spacingM <= topM + 1e-9; ++i) {
    const double h = i * spacingM * 0.001;
    const ModelAir air = ModelAirAt(0.0, kFirstTemperatureK, kFirstPressureKPa, h);
    SoundingLevel l;
    l.place = i + 1;
    l.heightM = i * spacingM;
    l.pressureHPa = air.pressureKPa * 10.0;
    l.temperatureC = air.temperatureK - 273.15;
    levels.push_back(l);
  }
  return levels;
}

inline std::shared_ptr<const CMeasuredAir> ModelAsSounding(double spacingM = 100.0) {
  return std::make_shared<const CMeasuredAir>(CMeasuredAir::FromLevels(ModelLevels(spacingM)));
}

// Two levels, the ground and 11 km: linear temperature and hydrostatic
// pressure between them are the model's troposphere, the isothermal layer
// carried on above its isothermal layer.
inline std::shared_ptr<const CMeasuredAir> ModelItself() {
  return std::make_shared<const CMeasuredAir>(CMeasuredAir::FromLevels(ModelLevels(11000.0, 11000.0)));
}

}  // namespace tarvek::test
