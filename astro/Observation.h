// What one observation of the sun is made from, as a value: where the
// observer stands, the air around them, and the horizon and twilight limit
// they look for. Units are in the names. The report layer builds it once from
// the input fields (the only place that reads their texts); the calculation,
// the day and the year views take it as it is.
#pragma once

#include <memory>

namespace tarvek {

class CMeasuredAir;

struct Observation {
  double latitudeRad = 0.0;        // north positive
  double longitudeRad = 0.0;       // east positive
  double horizonAngleRad = 0.0;    // apparent angle of the observation horizon above the horizontal plane
  double twilightLimitRad = 0.0;   // elevation of the sun's centre at which twilight ends, never positive
  double observerHeightKm = 0.0;   // above the planet's surface
  double referenceHeightKm = 0.0;  // where the temperature and the pressure were measured
  double temperatureK = 273.0;
  double pressureKPa = 101.29;
  // A measured air (atmosphere/MeasuredAir.h: a sounding's, or the
  // two-temperature layer by the ground) that the refraction is traced
  // through instead of the layered model of the temperature and pressure
  // above; none: the model.
  std::shared_ptr<const CMeasuredAir> measuredAir;
};

}  // namespace tarvek
