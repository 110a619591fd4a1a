/*
 * Turns the air's pressure and temperature into the refractivities that RefractiveIndex reads. The
 * setters of P, T and w each redo all the derived values, so their order does not matter.
 */
#include "atmosphere/Atmosphere.h"

#include <cmath>

namespace tarvek {

// The exponent and the decay rate are computed from other members, which must stay declared before
// them in the class.
CAtmosphere::CAtmosphere()
    : m_strName("Earth"),
      m_dRadius(kPlanetRadiusKm),
      m_dHydrostaticConstant(kHydrostaticConstant),
      m_dReferenceHeight(0.0),
      m_dTropopauseTemperature(kTropopauseTemperatureK),
      m_dTopHeight(kTopOfAirKm),
      m_dTropopauseHeight(kTropopauseHeightKm),
      m_dCoefficientParameter(kWavenumber),
      m_dLapseRate(kLapseRate),
      m_dTemperature(kFirstTemperatureK),
      m_dPressure(kFirstPressureKPa),
      m_dTropopauseRefractivity(0.0),
      m_dBaseRefractivity(0.0),
      m_dRefractivityCoefficient(0.0),
      m_dExponent(-m_dHydrostaticConstant / m_dLapseRate - 1.0),
      m_dIsothermalDecay(-m_dHydrostaticConstant / m_dTropopauseTemperature),
      m_dLapseOverTemperature(0.0) {
  // Replaces the zeros above with values for the first air.
  SetCoefficientParameter(kWavenumber);
}

void CAtmosphere::SetPressure(double pressureKPa) {
  m_dPressure = pressureKPa;
  UpdateRefractivity();
}

void CAtmosphere::SetTemperature(double temperatureK) {
  m_dTemperature = temperatureK;
  UpdateRefractivity();
}

void CAtmosphere::SetReferenceHeight(double heightKm) { m_dReferenceHeight = heightKm; }

void CAtmosphere::SetCoefficientParameter(double w) {
  m_dCoefficientParameter = w;
  UpdateRefractivity();
}

void CAtmosphere::UpdateRefractivity() {
  const double w = m_dCoefficientParameter;
  m_dRefractivityCoefficient = w * w * 4.36e-08 + 776.2;
  m_dBaseRefractivity = m_dRefractivityCoefficient * m_dPressure / m_dTemperature;
  // The temperature ratio alone carries N0 to the tropopause, so the reference height does not
  // enter: 273 K and 101.2928 kPa give N0 of about 291.2 and about 80 here.
  m_dTropopauseRefractivity = m_dBaseRefractivity * std::pow(m_dTropopauseTemperature / m_dTemperature, m_dExponent);
  m_dLapseOverTemperature = m_dLapseRate / m_dTemperature;
}

}  // namespace tarvek
