#include "atmosphere/Atmosphere.h"

#include <cmath>

namespace tarvek {

CAtmosphere::CAtmosphere()
    : m_strName("Earth"),
      m_dRadius(6378.4),
      m_dHydrostaticConstant(34.16),
      m_dReferenceHeight(0.0),
      m_dTropopauseTemperature(201.5),
      m_dTopHeight(40.0),
      m_dTropopauseHeight(11.0),
      m_dCoefficientParameter(14000.0),
      m_dLapseRate(-6.5),
      m_dTemperature(273.0),
      m_dPressure(101.2928),
      m_dTropopauseRefractivity(0.0),
      m_dBaseRefractivity(0.0),
      m_dRefractivityCoefficient(0.0),
      m_dExponent(-m_dHydrostaticConstant / m_dLapseRate - 1.0),
      m_dIsothermalDecay(-m_dHydrostaticConstant / m_dTropopauseTemperature),
      m_dLapseOverTemperature(0.0) {
  SetCoefficientParameter(14000.0);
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
  m_dTropopauseRefractivity =
      m_dBaseRefractivity * std::pow(m_dTropopauseTemperature / m_dTemperature, m_dExponent);
  m_dLapseOverTemperature = m_dLapseRate / m_dTemperature;
}

}  // namespace tarvek
