// The air near a sea (or ground) surface from two temperatures, for an
// observer without a sounding: the air's at the eye and the surface's own.
//
// The profile is the surface layer's logarithmic one (the neutral form of
// Monin and Obukhov's similarity, as for the wind): the potential
// temperature theta = T + 9.76 K per km times the height goes from the
// surface's temperature at the surface to the eye's at the eye as
//   theta(z) = Ts + (theta(eye) - Ts) ln(1 + z / z0) / ln(1 + eye / z0),
// with the roughness length for heat of a sea, z0 = 0.1 mm, up to 50 m (or
// the eye, where that is higher); above it the model's layers go on from
// there, 6.5 K per km cooler up to 11 km and isothermal above. The levels
// it is made of lie from 1 mm above the surface up, each a quarter farther
// from it than the one below, so that the temperature between them, taken
// linear, lies within some 0.3 % of the warming (or cooling) from the
// surface of the logarithm's. The pressure is the observation's own, the
// air dry.
//
// Its limits: it holds where wind keeps the lowest air mixed (neutral
// stratification). In calm air over a much colder sea the warming reaches
// higher than the logarithm has it, and over a much warmer one the
// cooling less high; over land the roughness is larger and the ground's
// own temperature is not the air's. It knows nothing above 50 m but the
// model. The eye must lie 1 m to 100 m above the surface, taken at sea
// level.
#pragma once

#include "atmosphere/MeasuredAir.h"

namespace tarvek {

inline constexpr double kSurfaceRoughnessKm = 1e-7;  // z0 for heat over the sea, 0.1 mm
inline constexpr double kSurfaceLayerTopKm = 0.05;
inline constexpr double kLowestEyeKm = 0.001, kHighestEyeKm = 0.1;

// The two-temperature air: the eye at eyeHeightKm above the surface (sea
// level) in air at eyeTemperatureK, the surface at surfaceTemperatureK, the
// pressure at the surface surfacePressureKPa. Throws CAirError for an eye
// outside 1 m to 100 m or temperatures outside -60 to +60 degrees Celsius.
CMeasuredAir TwoTemperatureAir(double eyeHeightKm, double eyeTemperatureK, double surfaceTemperatureK,
                               double surfacePressureKPa);

// The layered model's temperature (K) and pressure (kPa) at a height, from
// its temperature and pressure at the reference height.
struct ModelAir {
  double temperatureK, pressureKPa;
};
ModelAir ModelAirAt(double referenceHeightKm, double temperatureK, double pressureKPa, double heightKm);

}  // namespace tarvek
