// A measured air: the air of a sounding (a balloon's levels of height,
// pressure, temperature and humidity), through which the one trace
// (atmosphere/Trace.h) follows the light as it follows it through the layered
// model.
//
// Between two levels the temperature is linear in height, and so is the
// share of water vapour in the pressure, e / P (a level that gives no
// humidity counts as dry air). The pressure follows the hydrostatic equation
// dP / dh = -(g M / R) P / Tv with the model's constant g M / R = 34.16 K per
// km and the virtual temperature Tv = T / (1 - 0.378 e / P), also linear in
// height between the levels: within a layer P = P0 (Tv / Tv0)^(-34.16 / G),
// G its gradient of Tv (P0 exp(-34.16 (h - h0) / Tv0) where it is
// isothermal). It starts from the lowest level's own pressure; each level's
// reported pressure must lie within 1 % and 1 hPa of it. A level that gives
// its pressure but not its height (an IGRA significant level) is placed by
// the same equation: h1 - h0 = Tm ln(P0 / P1) / 34.16, Tm the logarithmic
// mean of Tv0 and Tv1.
//
// Above the highest level the model's own layers are carried on from it: the
// temperature falls 6.5 K per km up to 11 km and stays at what it reached
// there, the pressure follows the same equation, dry; at and above 40 km (or
// the highest level, where that is higher) the index is exactly 1, as in the
// model. Below the lowest level the air is not known: that level is the
// ground of the air, where rays end.
//
// The index: n = 1 + N 1e-6 with N = (K P - 112.684 e) / T, P and e in kPa, T
// in K. K is the model's own coefficient (CAtmosphere: the dry-air
// coefficient of Smith and Weintraub with the dispersion term at the model's
// wavenumber, 784.7456 K per kPa), so that dry air gives the model's index;
// the water-vapour term, 11.2684 K per hPa, is the optical term of the
// refraction constants of ERFA's refco (after Hohenkerk and Sinclair), which
// lowers N by some 0.2 % for 15 hPa of vapour. Vapour pressure from a dew
// point or a relative humidity takes refco's saturation pressure over water,
// 10^((0.7859 + 0.03477 t) / (1 + 0.00412 t)) hPa times
// (1 + p (4.5e-6 + 6e-10 t^2)) (t in degrees Celsius, p in hPa), and a
// relative humidity r gives e = r ps / (1 - (1 - r) ps / p), as refco does.
//
// Units: heights in km above sea level inside, metres in the levels as read;
// temperatures in K; pressures in kPa inside, hPa as read.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "atmosphere/Atmosphere.h"

namespace tarvek {

inline constexpr double kNotGiven = std::numeric_limits<double>::quiet_NaN();

// One level of a sounding as its file gives it, in the file's own units. A
// value the file does not give is kNotGiven.
struct SoundingLevel {
  int place = 0;               // its line in the file, or its number in a message
  double heightM = kNotGiven;  // geopotential metres above sea level
  double pressureHPa = kNotGiven;
  double temperatureC = kNotGiven;  // none: the level holds no air (a wind-only level) and is left out
  double dewPointC = kNotGiven;     // at most one of the two humidities
  double humidityPercent = kNotGiven;
  double elapsedS = kNotGiven;  // seconds since the launch
};

// A sounding that cannot be made into an air: the message names the line (or
// the level) and what it must hold.
class CAirError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How the trace steps through a measured air. The path length of a step
// from height h with the cosine q of the zenith angle is
//   min(longest, layerShare * D / q, max(shortest, flatness * q)),
// D the thickness of the thinner of the layer at h and the layer the ray
// goes on into. With layerShare 1 no step rises or falls by more than one
// layer: a step ends at the latest in the layer after the one it starts in,
// so none jumps a layer, however thin the sounding's layers near the
// ground. A ray near the horizontal takes steps no longer than 20 km times
// q, over which the planet's curve turns its elevation by a third of a
// percent of itself; no step is longer than 0.5 km. The shortest step,
// 10 cm, is set by what doubles tell apart: a ray flatter than 1.5e-8 rad
// has the sine 1 to the last bit, and a step shorter than the planet's
// radius times that would no longer move it on to its turning point; a
// step of 10 cm from the ground rises less than a tenth of the height at
// which a ray sent 1e-5 degree up turns back in air that bends it nearly
// as much as the planet curves.
struct StepRule {
  double longestKm = 0.5;
  double shortestKm = 0.0001;
  double flatnessKm = 20.0;
  double layerShare = 1.0;
  // The same rule with every step halved where the rule chooses it: the
  // rule's own error is the change it makes. The shortest step stays.
  StepRule Halved() const {
    StepRule r = *this;
    r.longestKm *= 0.5;
    r.flatnessKm *= 0.5;
    r.layerShare *= 0.5;
    return r;
  }
};

class CMeasuredAir {
 public:
  // One layer between two heights, with what its index is made from.
  struct Layer {
    double bottomKm, topKm;
    double temperatureK, temperatureGradient;  // at the bottom, K; K per km
    double virtualK, virtualGradient;          // Tv at the bottom and its gradient
    double pressureKPa;                        // at the bottom
    double pressureExponent;                   // -34.16 / virtualGradient (0 where isothermal)
    double vapourShare, vapourShareGradient;   // e / P at the bottom, per km
    bool carried;                              // one of the model's layers above the highest level
  };
  // A level of the air as it was built, for what a window or a table shows.
  struct Level {
    int place;
    double heightKm, temperatureK, pressureKPa, vapourKPa;
    double reportedPressureKPa;  // the file's own, or NaN
    double refractivity;         // N
  };

  // The air of the levels (their order as read, rising). Levels without a
  // temperature are left out. Throws CAirError naming the level's line and
  // what it must hold: fewer than two levels with a temperature, an
  // impossible value, a lowest level without its pressure, a level with
  // neither height nor pressure, heights that do not rise, elapsed times
  // that go back, a pressure the hydrostatic equation does not reach.
  // lineWord names a place in messages: "line" for a text, "level" for a
  // message's levels.
  static CMeasuredAir FromLevels(const std::vector<SoundingLevel>& levels, const std::string& lineWord = "line");

  // The same air traced with another step rule.
  CMeasuredAir WithSteps(const StepRule& rule) const {
    CMeasuredAir a = *this;
    a.m_rule = rule;
    return a;
  }

  double RefractiveIndex(double heightKm) const { return RefractiveIndexIn(LayerAt(heightKm, 0), heightKm); }
  double TemperatureK(double heightKm) const;
  double PressureKPa(double heightKm) const;
  double VapourKPa(double heightKm) const;

  // The lowest level, where the air's ground is, and the height at and above
  // which the index is exactly 1; km above sea level.
  double GroundKm() const { return m_layers.front().bottomKm; }
  double TopKm() const { return m_topKm; }
  // The highest level of the sounding itself, km.
  double HighestLevelKm() const { return m_highestLevelKm; }
  const std::vector<Layer>& Layers() const { return m_layers; }
  const std::vector<Level>& Levels() const { return m_levels; }
  const StepRule& Steps() const { return m_rule; }
  double RefractivityCoefficient() const { return m_coefficient; }
  double Radius() const { return kPlanetRadiusKm; }

  // Why an observer at this height cannot see through the air, or nothing:
  // the sounding must reach from at or below the observer to at or above
  // them.
  std::optional<std::string> Outside(double observerHeightKm) const;

  // The index of one layer at a height (which may lie outside it: the layer's
  // own formula goes on); 1 at and above the top.
  double RefractiveIndexIn(std::size_t layer, double heightKm) const;
  // The layer holding a height, searched from a layer near it.
  std::size_t LayerAt(double heightKm, std::size_t near) const;
  // The path length of a step from a height with the cosine q of its zenith
  // angle, going up or down (the rule above), km.
  double StepLength(std::size_t layer, double heightKm, double q, bool upward) const;

 private:
  CMeasuredAir() = default;
  std::vector<Layer> m_layers;
  std::vector<Level> m_levels;
  double m_topKm = kTopOfAirKm;
  double m_highestLevelKm = 0.0;
  double m_coefficient = 0.0;
  StepRule m_rule;
};

// Vapour pressure, hPa, from a dew point or a relative humidity at a
// temperature and pressure (refco's formulae, above).
double VapourFromDewPoint(double dewPointC, double pressureHPa);
double VapourFromHumidity(double humidityPercent, double temperatureC, double pressureHPa);

// The measured air's index policy of the one trace (atmosphere/Trace.h):
// it evaluates the index where the trace asks, and shapes the steps by the
// air's rule (a shaped trace carries each index over itself and asks for
// nothing at a step's start). The layer it last answered for is kept, so that each answer
// costs one power and a comparison or two.
template <bool kUpward>
class CMeasuredIndex {
 public:
  CMeasuredIndex(const CMeasuredAir& air, double radius, double)
      : m_air(air), m_dRadius(radius), m_layer(air.LayerAt(0.0, 0)) {}
  double Top() const { return m_air.TopKm(); }
  double AtHeight(double heightKm) const { return At(heightKm); }
  double IndexAt(double radius) const { return At(radius - m_dRadius); }
  double StepLength(double radius, double q) const {
    const double h = radius - m_dRadius;
    m_layer = m_air.LayerAt(h, m_layer);
    return m_air.StepLength(m_layer, h, q, kUpward);
  }

 private:
  double At(double heightKm) const {
    if (!(heightKm < m_air.TopKm())) return 1.0;
    m_layer = m_air.LayerAt(heightKm, m_layer);
    return m_air.RefractiveIndexIn(m_layer, heightKm);
  }
  const CMeasuredAir& m_air;
  double m_dRadius;
  mutable std::size_t m_layer;
};

}  // namespace tarvek
