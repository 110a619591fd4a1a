// The model atmosphere through which Tarvek traces light: spherically layered,
// the refractive index depending on the height above the surface alone.
//
//  - troposphere below 11 km: temperature falling 6.5 K per km;
//  - isothermal layer from 11 km up to 40 km at 201.5 K;
//  - nothing at and above 40 km: the index is exactly 1.
//
// The refractivity N (millionths, n = 1 + N 1e-6) follows from a temperature and
// a pressure given for one reference height and is carried up and down by the
// barometric law. Units: heights in km above the surface, temperatures in K,
// pressures in kPa.
//
// The model is a single, fixed profile: the real air near the ground, with its
// inversions and ducts, bends light near the horizon by amounts that scatter
// around the model's value by several arc minutes.
//
// Sources. The layers follow the standard atmosphere of the ICAO and the U.S.
// Standard Atmosphere 1976 below 20 km: a troposphere cooling 6.5 K per km up
// to the tropopause at 11 km, isothermal above it; the isothermal temperature
// here is the one the lapse rate reaches from 0 degrees Celsius at the surface
// (273 - 71.5 = 201.5 K), and the model ends at 40 km. The refractivity of dry
// air is N = K P / T with K = 776.2 + 4.36e-8 w^2 K per kPa: the dry-air
// coefficient of Smith and Weintraub (77.6 K per hPa) with a dispersion term in
// the wavenumber w of the light. The barometric law carries the air up and down
// with the hydrostatic constant g M / R of dry air.
#pragma once

#include <cmath>
#include <string>

namespace tarvek {

// The planet and its air, each figure once.
inline constexpr double kPlanetRadiusKm = 6378.4;         // R, the planet's radius, km
inline constexpr double kHydrostaticConstant = 34.16;     // g M / R of dry air, K per km
inline constexpr double kLapseRate = -6.5;                // troposphere's temperature gradient, K per km
inline constexpr double kTropopauseHeightKm = 11.0;       // bottom of the isothermal layer, km
inline constexpr double kTropopauseTemperatureK = 201.5;  // temperature of the isothermal layer, K
inline constexpr double kTopOfAirKm = 40.0;               // top of the atmosphere: n is exactly 1 at and above, km
inline constexpr double kWavenumber = 14000.0;            // w, wavenumber of the light, per cm (about 0.71 um)
inline constexpr double kFirstTemperatureK = 273.0;       // the air before any is set: 0 degrees Celsius
inline constexpr double kFirstPressureKPa = 101.2928;     // and the standard pressure at sea level, kPa

class CAtmosphere {
 public:
  CAtmosphere();
  virtual ~CAtmosphere() = default;

  // Pressure P at the reference height, kPa. Recomputes the refractivities.
  void SetPressure(double pressureKPa);
  // Temperature T at the reference height, K. Recomputes the refractivities.
  void SetTemperature(double temperatureK);
  // Reference height h_ref at which P and T are given, km. Recomputes nothing:
  // it enters only RefractiveIndex.
  void SetReferenceHeight(double heightKm);

  // Refractive index at a height in km above the surface. Tests, in order:
  // exactly the reference height gives 1 + N0 1e-6 (even inside the isothermal
  // layer); below 11 km the tropospheric power law (also below the surface,
  // there is no lower limit); below 40 km the isothermal exponential; at and
  // above 40 km exactly 1. The index jumps at 11 km unless the lapse-rate
  // profile reaches 201.5 K there.
  double RefractiveIndex(double heightKm) const;

  double GetRadius() const { return m_dRadius; }        // planet radius R, km
  double GetTopHeight() const { return m_dTopHeight; }  // top of the atmosphere H, km

  double GetReferenceHeight() const { return m_dReferenceHeight; }  // km
  double GetTemperature() const { return m_dTemperature; }          // K
  double GetPressure() const { return m_dPressure; }                // kPa

  double GetBaseRefractivity() const { return m_dBaseRefractivity; }
  double GetTropopauseRefractivity() const { return m_dTropopauseRefractivity; }
  double GetRefractivityCoefficient() const { return m_dRefractivityCoefficient; }

 private:
  // Stores the parameter w of the refractivity coefficient and recomputes the
  // derived values; called once, by the constructor.
  void SetCoefficientParameter(double w);
  // Recomputes K, N0 and N_trop, in this order, from P, T and w.
  void UpdateRefractivity();

  std::string m_strName;              // "Earth"; shown nowhere
  double m_dRadius;                   // R, km
  double m_dHydrostaticConstant;      // g M / R of air, K per km
  double m_dReferenceHeight;          // h_ref, km
  double m_dTropopauseTemperature;    // T_trop, K
  double m_dTopHeight;                // H, km
  double m_dTropopauseHeight;         // h_trop, km
  double m_dCoefficientParameter;     // w
  double m_dLapseRate;                // Gamma, K per km (negative: colder upward)
  double m_dTemperature;              // T at h_ref, K
  double m_dPressure;                 // P at h_ref, kPa
  double m_dTropopauseRefractivity;   // N_trop, at the bottom of the isothermal layer
  double m_dBaseRefractivity;         // N0, at the reference height
  double m_dRefractivityCoefficient;  // K of N = K P / T, K per kPa
  // The barometric exponent of density in the troposphere,
  // -(g M / R) / Gamma - 1, and the isothermal decay rate (g M / R) / T_trop
  // per km: both fixed after construction.
  double m_dExponent;
  double m_dIsothermalDecay;
  // Gamma / T, kept with the refractivities so each index costs one division less.
  double m_dLapseOverTemperature;
};

// Inline: the ray trace calls it once per step.
inline double CAtmosphere::RefractiveIndex(double heightKm) const {
  double n;
  if (heightKm == m_dReferenceHeight) {
    n = m_dBaseRefractivity;
  } else if (heightKm < m_dTropopauseHeight) {
    n = m_dBaseRefractivity * std::pow(m_dLapseOverTemperature * (heightKm - m_dReferenceHeight) + 1.0, m_dExponent);
  } else if (heightKm < m_dTopHeight) {
    n = m_dTropopauseRefractivity * std::exp(m_dIsothermalDecay * (heightKm - m_dTropopauseHeight));
  } else {
    return 1.0;
  }
  return n * 1e-06 + 1.0;
}

}  // namespace tarvek
