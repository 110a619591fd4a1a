/*
 * Turns a sounding's raw levels into a stack of touching layers and answers for index,
 * temperature, pressure and vapour at a height. FromLevels does the building in order: it checks
 * each value, places the levels one above the other by the hydrostatic equation, makes a layer
 * between each pair, then adds the model's dry layers up to the top. The queries find the layer
 * with LayerAt and evaluate that layer's formula from its bottom. RefractiveIndexIn and StepLength
 * take the layer number from the caller instead, so a trace can keep it from step to step. Bad
 * input ends in a CAirError, so no half-built air is returned.
 */
#include "atmosphere/MeasuredAir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarvek {

namespace {

// The optical water-vapour term of N, K per kPa (11.2684 K per hPa).
constexpr double kVapourTerm = 112.684;
// Tv = T / (1 - kVirtualShare e / P): one less the ratio of the molar masses
// of water and dry air.
constexpr double kVirtualShare = 0.378;
// What a level may hold.
constexpr double kColdestC = -110.0, kWarmestC = 60.0;
// FromLevels writes these bounds, like those of temperature, pressure, dew point, humidity and
// vapour share, into its messages as plain text, so a changed bound needs its message changed too.
constexpr double kLowestM = -500.0, kHighestM = 60000.0;
constexpr double kMostHPa = 1100.0;
constexpr double kDriestDewPointC = -150.0;
// A dew point may lie above the temperature by its rounding, no more.
constexpr double kDewPointAbove = 0.5;
constexpr double kMostHumidity = 105.0;
constexpr double kMostVapourShare = 0.2;
// How far a level's own pressure may lie from the hydrostatic one: a share of
// it and a pressure (its rounding and a metre of height), kPa.
constexpr double kPressureShare = 0.01;
constexpr double kPressureSlackKPa = 0.1;
// The model's layers above the highest level come in pieces no thicker than
// this, km, for the steps' rule.
constexpr double kCarriedPieceKm = 1.0;

// Output longer than the buffer is cut at 63 characters, so an absurdly large value from a file
// still gives a message.
std::string Fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// A level once its height and pressure are both known. FromLevels works upward, placing each from
// the one directly below, so an entry must be complete before the next is begun. A value the
// sounding left out stays NaN in reportedKPa and elapsed.
struct Placed {
  int place;
  double heightKm;
  double temperatureK;
  double pressureKPa;  // hydrostatic
  double vapourShare;  // e / P
  double virtualK;
  double reportedKPa;
  double elapsed;
  bool heightGiven;
};

// The virtual temperature of air at T with the vapour share f.
double Virtual(double temperatureK, double share) { return temperatureK / (1.0 - kVirtualShare * share); }

// The pressure at height h above a level, the virtual temperature linear
// from tv0 at h0 to tv1 at h1 (the layer's own formula).
double HydrostaticPressure(double p0, double tv0, double gradient, double dh) {
  // The power form divides by the gradient, so the isothermal case needs its own formula; for tiny
  // gradients log1p keeps the digits that 1 + x would lose. Example: 100 kPa at 288.15 K with -6.5
  // K per km gives about 88.7 kPa 1 km higher.
  if (gradient == 0.0) return p0 * std::exp(-kHydrostaticConstant * dh / tv0);
  return p0 * std::exp(-kHydrostaticConstant / gradient * std::log1p(gradient * dh / tv0));
}

// The logarithmic mean of two temperatures.
double LogMean(double a, double b) {
  // For nearly equal temperatures the quotient below tends to 0 / 0, and the plain mean is its
  // limit. Otherwise 280 and 290 K give about 284.97 K, a little under the plain mean of 285.
  if (std::fabs(a - b) < 1e-9 * a) return 0.5 * (a + b);
  return (b - a) / std::log(b / a);
}

}  // namespace

// The last factor corrects for the presence of air, which is why the pressure is needed at all. At
// 0 degrees and 1013 hPa: 10^0.7859 = 6.108 hPa, times 1.00456, gives 6.14 hPa.
double VapourFromDewPoint(double dewPointC, double pressureHPa) {
  const double t = dewPointC;
  const double saturation = std::pow(10.0, (0.7859 + 0.03477 * t) / (1.0 + 0.00412 * t));
  return saturation * (1.0 + pressureHPa * (4.5e-6 + 6e-10 * t * t));
}

// Saturation is the dew-point formula taken at the air's own temperature. At 100 % the divisor is
// 1 and the result is the saturation pressure itself; at 50 % with 20 hPa of saturation in 1000
// hPa it is 10 / 0.99 = 10.1 hPa.
double VapourFromHumidity(double humidityPercent, double temperatureC, double pressureHPa) {
  const double r = humidityPercent / 100.0;
  const double saturation = VapourFromDewPoint(temperatureC, pressureHPa);
  return r * saturation / (1.0 - (1.0 - r) * saturation / pressureHPa);
}

CMeasuredAir CMeasuredAir::FromLevels(const std::vector<SoundingLevel>& given, const std::string& lineWord) {
  const auto at = [&](const SoundingLevel& l) { return lineWord + " " + std::to_string(l.place) + ": "; };
  std::vector<const SoundingLevel*> levels;
  for (const SoundingLevel& l : given) {
    // Levels without a temperature drop out before any check, so their other values cannot cause a
    // refusal, and the first level kept becomes the ground. The pointers refer into the caller's
    // vector, which must not change during the call.
    if (!std::isnan(l.temperatureC)) levels.push_back(&l);
  }
  if (levels.size() < 2) {
    throw CAirError("the sounding holds " + std::to_string(levels.size()) +
                    (levels.size() == 1 ? " level" : " levels") +
                    " with a temperature: it must hold at least two, from the ground up");
  }
  // Each value where the file gives it.
  for (const SoundingLevel* l : levels) {
    if (!(l->temperatureC >= kColdestC && l->temperatureC <= kWarmestC)) {
      throw CAirError(at(*l) + "the temperature " + Fixed(l->temperatureC, 1) +
                      " degrees Celsius is impossible: it must lie between -110 and +60");
    }
    if (!std::isnan(l->heightM) && !(l->heightM >= kLowestM && l->heightM <= kHighestM)) {
      throw CAirError(at(*l) + "the height " + Fixed(l->heightM, 0) +
                      " m is impossible: it must lie between -500 and 60000 m above sea level");
    }
    if (!std::isnan(l->pressureHPa) && !(l->pressureHPa > 0.0 && l->pressureHPa <= kMostHPa)) {
      throw CAirError(at(*l) + "the pressure " + Fixed(l->pressureHPa, 1) +
                      " hPa is impossible: it must lie above 0 and at most 1100 hPa");
    }
    // The upper bound follows the level's own temperature: at 10.0 degrees a dew point of 10.4
    // passes and 10.6 is refused.
    if (!std::isnan(l->dewPointC) &&
        !(l->dewPointC >= kDriestDewPointC && l->dewPointC <= l->temperatureC + kDewPointAbove)) {
      throw CAirError(at(*l) + "the dew point " + Fixed(l->dewPointC, 1) +
                      " degrees Celsius is impossible: it must lie between -150 and the temperature, " +
                      Fixed(l->temperatureC, 1));
    }
    if (!std::isnan(l->humidityPercent) && !(l->humidityPercent >= 0.0 && l->humidityPercent <= kMostHumidity)) {
      throw CAirError(at(*l) + "the relative humidity " + Fixed(l->humidityPercent, 1) +
                      " % is impossible: it must lie between 0 and 105 %");
    }
    if (!std::isnan(l->elapsedS) && !(l->elapsedS >= 0.0)) {
      throw CAirError(at(*l) + "the time since the launch " + Fixed(l->elapsedS, 0) +
                      " s is impossible: it must not be negative");
    }
    if (std::isnan(l->heightM) && std::isnan(l->pressureHPa)) {
      throw CAirError(at(*l) + "the level gives neither its height nor its pressure: it must give one of them");
    }
  }
  // Every later level is placed from the one below it, so the chain needs a known height and
  // pressure to start from.
  const SoundingLevel& first = *levels.front();
  if (std::isnan(first.heightM) || std::isnan(first.pressureHPa)) {
    throw CAirError(at(first) + "the lowest level must give both its height and its pressure");
  }

  // The vapour share of a level at a pressure, kPa.
  const auto share = [&](const SoundingLevel& l, double pressureKPa) {
    const double hPa = pressureKPa * 10.0;
    double e = 0.0;
    if (!std::isnan(l.dewPointC)) e = VapourFromDewPoint(l.dewPointC, hPa);
    // Where a level gives both humidities, the relative humidity replaces the value from the dew
    // point.
    if (!std::isnan(l.humidityPercent)) e = VapourFromHumidity(l.humidityPercent, l.temperatureC, hPa);
    const double f = e / hPa;
    // The lower bound matters in thin air, where the humidity formula's divisor can turn negative:
    // 50 % of 20 hPa at a pressure of 5 hPa gives 10 / (1 - 2) = -10 hPa. The negated test also
    // refuses a NaN.
    if (!(f >= 0.0 && f < kMostVapourShare)) {
      throw CAirError(at(l) + "the humidity gives a vapour pressure of " + Fixed(e, 1) + " hPa, " +
                      "a fifth or more of the pressure (" + Fixed(hPa, 1) + " hPa): impossible");
    }
    return f;
  };

  std::vector<Placed> placed;
  placed.reserve(levels.size());
  {
    const double p0 = first.pressureHPa * 0.1;
    const double t0 = first.temperatureC + 273.15;
    const double f0 = share(first, p0);
    placed.push_back({first.place, first.heightM * 0.001, t0, p0, f0, Virtual(t0, f0), p0, first.elapsedS, true});
  }
  for (std::size_t i = 1; i < levels.size(); ++i) {
    const SoundingLevel& l = *levels[i];
    const Placed& below = placed.back();
    Placed p{l.place, 0.0, l.temperatureC + 273.15, 0.0, 0.0, 0.0, l.pressureHPa * 0.1, l.elapsedS, true};
    const std::string before = " (" + lineWord + " " + std::to_string(below.place) + ")";
    // Times are compared only where this level and the one directly below both give one; equal
    // times pass.
    if (!std::isnan(p.elapsed) && !std::isnan(below.elapsed) && p.elapsed < below.elapsed) {
      throw CAirError(at(l) + "the time since the launch, " + Fixed(p.elapsed, 0) +
                      " s, goes back before the level below" + before + ", " + Fixed(below.elapsed, 0) +
                      " s: the levels must follow each other in the order they were measured");
    }
    if (!std::isnan(l.heightM)) {
      p.heightKm = l.heightM * 0.001;
      // Equal heights are refused as well, because the rise is a divisor in the gradients here and
      // in the layers built later.
      if (!(p.heightKm > below.heightKm)) {
        throw CAirError(at(l) + "the height " + Fixed(l.heightM, 0) + " m does not rise above the level below" +
                        before + ", " + Fixed(below.heightKm * 1000.0, 0) +
                        " m: the levels must follow each other upward");
      }
      // The vapour share at the level's pressure: its own, or the
      // hydrostatic one, found with the dry virtual temperature first.
      const double dh = p.heightKm - below.heightKm;
      double pressure = p.reportedKPa;
      if (std::isnan(pressure)) {
        pressure = HydrostaticPressure(below.pressureKPa, below.virtualK, (p.temperatureK - below.virtualK) / dh, dh);
      }
      p.vapourShare = share(l, pressure);
      p.virtualK = Virtual(p.temperatureK, p.vapourShare);
      // The pressure kept is always this hydrostatic one. A reported pressure only sets the vapour
      // share and is then compared with the result.
      p.pressureKPa = HydrostaticPressure(below.pressureKPa, below.virtualK, (p.virtualK - below.virtualK) / dh, dh);
      // Without a reported pressure the share above came from a dry first estimate. One more round
      // takes it at the moist result, so that share, virtual temperature and pressure agree more
      // closely.
      if (std::isnan(p.reportedKPa)) {
        p.vapourShare = share(l, p.pressureKPa);
        p.virtualK = Virtual(p.temperatureK, p.vapourShare);
        p.pressureKPa = HydrostaticPressure(below.pressureKPa, below.virtualK, (p.virtualK - below.virtualK) / dh, dh);
      }
      // At a reported 500 hPa the allowance is 0.5 + 0.1 = 0.6 kPa, that is 6 hPa; high up the
      // fixed part dominates, with 1.1 hPa allowed at 10 hPa.
      if (!std::isnan(p.reportedKPa) &&
          !(std::fabs(p.pressureKPa - p.reportedKPa) <= kPressureShare * p.reportedKPa + kPressureSlackKPa)) {
        throw CAirError(at(l) + "the pressure " + Fixed(l.pressureHPa, 1) +
                        " hPa is not what the hydrostatic equation gives from the levels below, " +
                        Fixed(p.pressureKPa * 10.0, 1) +
                        " hPa: heights must be geopotential metres above sea level, pressures hPa, "
                        "temperatures degrees Celsius");
      }
    } else {
      // Placed by its pressure.
      p.heightGiven = false;
      // The comparison is with the hydrostatic pressure below, not the reported one, since the
      // height is measured from it. Without a fall the logarithm would give no rise.
      if (!(p.reportedKPa < below.pressureKPa)) {
        throw CAirError(at(l) + "the pressure " + Fixed(l.pressureHPa, 1) + " hPa does not fall below the level below" +
                        before + ", " + Fixed(below.pressureKPa * 10.0, 1) +
                        " hPa: the levels must follow each other upward");
      }
      p.pressureKPa = p.reportedKPa;
      p.vapourShare = share(l, p.pressureKPa);
      p.virtualK = Virtual(p.temperatureK, p.vapourShare);
      // This inverts HydrostaticPressure for a linear virtual temperature, so both kinds of level
      // fit one profile. From 100 to 90 kPa at a mean of 285 K the rise is 285 * 0.10536 / 34.16 =
      // 0.879 km.
      p.heightKm = below.heightKm + LogMean(below.virtualK, p.virtualK) * std::log(below.pressureKPa / p.pressureKPa) /
                                        kHydrostaticConstant;
      // A tiny fall in pressure can vanish when the rise is added to the height, which would leave
      // a layer of no thickness. The height limit is tested here because the earlier check saw
      // only given heights.
      if (!(p.heightKm > below.heightKm) || !(p.heightKm * 1000.0 <= kHighestM)) {
        throw CAirError(at(l) + "the level cannot be placed by its pressure above the level below" + before);
      }
    }
    placed.push_back(p);
  }

  CMeasuredAir air;
  air.m_coefficient = CAtmosphere().GetRefractivityCoefficient();
  // Each layer's top is the very same double as the next one's bottom, so LayerAt meets neither
  // gap nor overlap.
  for (std::size_t i = 0; i + 1 < placed.size(); ++i) {
    const Placed& a = placed[i];
    const Placed& b = placed[i + 1];
    const double dh = b.heightKm - a.heightKm;
    Layer layer{};
    layer.bottomKm = a.heightKm;
    layer.topKm = b.heightKm;
    layer.temperatureK = a.temperatureK;
    layer.temperatureGradient = (b.temperatureK - a.temperatureK) / dh;
    layer.virtualK = a.virtualK;
    layer.virtualGradient = (b.virtualK - a.virtualK) / dh;
    layer.pressureKPa = a.pressureKPa;
    // The 0 is only a filler: RefractiveIndexIn tests the gradient and takes the exponential form
    // there.
    layer.pressureExponent = layer.virtualGradient != 0.0 ? -kHydrostaticConstant / layer.virtualGradient : 0.0;
    layer.vapourShare = a.vapourShare;
    layer.vapourShareGradient = (b.vapourShare - a.vapourShare) / dh;
    layer.carried = false;
    air.m_layers.push_back(layer);
  }
  // The model's layers carried on above the highest level, dry.
  const Placed& top = placed.back();
  air.m_highestLevelKm = top.heightKm;
  air.m_topKm = std::max(kTopOfAirKm, top.heightKm);
  double h = top.heightKm;
  double t = top.temperatureK;
  double p = top.pressureKPa;
  // A sounding that already reaches the model's top gets no carried layers. One ending at 10.3 km
  // gets a piece to 11, then whole kilometres to 40; stopping at the tropopause keeps a single
  // gradient within each piece.
  while (h < air.m_topKm) {
    const bool troposphere = h < kTropopauseHeightKm;
    const double end = std::min({h + kCarriedPieceKm, troposphere ? kTropopauseHeightKm : air.m_topKm, air.m_topKm});
    // The empty braces set the vapour share and its gradient to 0, which makes the piece dry; the
    // virtual temperature is therefore the temperature itself.
    Layer layer{};
    layer.bottomKm = h;
    layer.topKm = end;
    layer.temperatureK = t;
    layer.temperatureGradient = troposphere ? kLapseRate : 0.0;
    layer.virtualK = t;
    layer.virtualGradient = layer.temperatureGradient;
    layer.pressureKPa = p;
    layer.pressureExponent = troposphere ? -kHydrostaticConstant / kLapseRate : 0.0;
    layer.carried = true;
    air.m_layers.push_back(layer);
    // The pressure must be carried up before the temperature, because its formula needs the
    // temperature at the bottom of the piece.
    p = HydrostaticPressure(p, t, layer.temperatureGradient, end - h);
    t = t + layer.temperatureGradient * (end - h);
    h = end;
  }
  for (const Placed& l : placed) {
    Level level{};
    level.place = l.place;
    level.heightKm = l.heightKm;
    level.temperatureK = l.temperatureK;
    level.pressureKPa = l.pressureKPa;
    level.vapourKPa = l.vapourShare * l.pressureKPa;
    level.reportedPressureKPa = l.reportedKPa;
    // The same expression as in RefractiveIndexIn, with e written as share times pressure. Dry air
    // at 101.325 kPa and 288.15 K gives N of about 275.9; a share of 0.01 lowers it by about 0.4.
    level.refractivity = l.pressureKPa * (air.m_coefficient - kVapourTerm * l.vapourShare) / l.temperatureK;
    air.m_levels.push_back(level);
  }
  return air;
}

// Walks layer by layer from the hint, so a close hint costs a comparison or two and a poor one
// only time. A height on a border belongs to the upper layer; heights below the ground give the
// first layer, and those above the top the last. There must be at least one layer, or the size
// less one wraps round.
std::size_t CMeasuredAir::LayerAt(double heightKm, std::size_t near) const {
  std::size_t i = std::min(near, m_layers.size() - 1);
  while (i > 0 && heightKm < m_layers[i].bottomKm) --i;
  while (i + 1 < m_layers.size() && !(heightKm < m_layers[i].topKm)) ++i;
  return i;
}

double CMeasuredAir::RefractiveIndexIn(std::size_t i, double heightKm) const {
  if (!(heightKm < m_topKm)) return 1.0;
  const Layer& l = m_layers[i];
  const double dh = heightKm - l.bottomKm;
  const double t = l.temperatureK + l.temperatureGradient * dh;
  const double p = l.virtualGradient == 0.0
                       ? l.pressureKPa * std::exp(-kHydrostaticConstant * dh / l.virtualK)
                       : l.pressureKPa * std::exp(l.pressureExponent * std::log1p(l.virtualGradient * dh / l.virtualK));
  const double f = l.vapourShare + l.vapourShareGradient * dh;
  return p * (m_coefficient - kVapourTerm * f) / t * 1e-6 + 1.0;
}

// Unlike the index, this has no cut at the top: outside the air the nearest layer's line simply
// goes on.
double CMeasuredAir::TemperatureK(double heightKm) const {
  const Layer& l = m_layers[LayerAt(heightKm, 0)];
  return l.temperatureK + l.temperatureGradient * (heightKm - l.bottomKm);
}

double CMeasuredAir::PressureKPa(double heightKm) const {
  const Layer& l = m_layers[LayerAt(heightKm, 0)];
  return HydrostaticPressure(l.pressureKPa, l.virtualK, l.virtualGradient, heightKm - l.bottomKm);
}

double CMeasuredAir::VapourKPa(double heightKm) const {
  const Layer& l = m_layers[LayerAt(heightKm, 0)];
  return (l.vapourShare + l.vapourShareGradient * (heightKm - l.bottomKm)) * PressureKPa(heightKm);
}

double CMeasuredAir::StepLength(std::size_t i, double heightKm, double q, bool upward) const {
  double thickness = m_layers[i].topKm - m_layers[i].bottomKm;
  // Near a level the ray may go on into a thinner layer.
  const std::size_t next = upward ? i + 1 : i - 1;
  // For a ray going down in the lowest layer, i - 1 has wrapped round; this test keeps that number
  // from being used as an index.
  if (upward ? i + 1 < m_layers.size() : i > 0) {
    thickness = std::min(thickness, m_layers[next].topKm - m_layers[next].bottomKm);
  }
  (void)heightKm;
  // With the default rule and layers 0.05 km thick, q = 0.01 gives min(0.2, 5, 0.5) = 0.2 km, and
  // q = 0.5 gives min(10, 0.1, 0.5) = 0.1 km. At q = 0 the layer share is skipped, as it would
  // divide by zero, and the shortest step remains.
  double length = std::max(m_rule.shortestKm, m_rule.flatnessKm * q);
  if (q > 0.0) length = std::min(length, m_rule.layerShare * thickness / q);
  return std::min(length, m_rule.longestKm);
}

std::optional<std::string> CMeasuredAir::Outside(double observerHeightKm) const {
  const double ground = GroundKm();
  if (observerHeightKm < ground) {
    return "the sounding's lowest level, " + Fixed(ground * 1000.0, 0) + " m, lies above the observer, " +
           Fixed(observerHeightKm * 1000.0, 0) +
           " m above sea level: the sounding says nothing of the air below it; it must reach down to the "
           "observer";
  }
  // The limit is the highest measured level, not the top of the air, so an observer within the
  // carried layers is refused. An observer exactly at either end is accepted.
  if (observerHeightKm > m_highestLevelKm) {
    return "the sounding reaches up to " + Fixed(m_highestLevelKm * 1000.0, 0) + " m only, below the observer, " +
           Fixed(observerHeightKm * 1000.0, 0) + " m above sea level; it must reach up to the observer";
  }
  return std::nullopt;
}

}  // namespace tarvek
