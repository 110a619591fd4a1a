/*
 * Runs the same computations twice, once on a copy of the observation without measured air and
 * once on a copy with the given air, and sets the results side by side. ComputeAirDay pairs the
 * events of one date and ComputeAirYear the rows of a year, both by way of ThroughModel and
 * Through. TemperatureProfiles and RefractionTable stand apart from these and sample an air or a
 * refraction at chosen heights or elevations.
 */
#include "sky/MeasuredDay.h"

#include <algorithm>
#include <cmath>

#include "astro/ObservedSun.h"
#include "atmosphere/SurfaceLayer.h"

namespace tarvek {

namespace {

// The order of the arguments sets the sign of the difference: model first, so a positive number
// means later through the measured air.
void Add(AirDay& d, const char* key, const char* name, const Moment& model, const Moment& measured) {
  d.events.push_back({key, name, model, measured, MinutesBetween(model, measured)});
}

}  // namespace

Observation ThroughModel(Observation observation) {
  observation.measuredAir.reset();
  return observation;
}

Observation Through(Observation observation, std::shared_ptr<const CMeasuredAir> air) {
  observation.measuredAir = std::move(air);
  return observation;
}

std::optional<double> MinutesBetween(const Moment& from, const Moment& to) {
  if (!from || !to) return std::nullopt;
  // Signed, with fractions kept: from 06:00:00 to 05:58:30 is -1.5.
  return (to->universal - from->universal) / 60.0;
}

AirDay ComputeAirDay(const Observation& observation, std::shared_ptr<const CMeasuredAir> air, const CClockChoice& clock,
                     int year, int month, int day) {
  AirDay d;
  const Observation model = ThroughModel(observation);
  const Observation measured = Through(observation, std::move(air));
  d.model = ComputeDayTable(model, clock, year, month, day);
  d.measured = ComputeDayTable(measured, clock, year, month, day);
  d.lowestModel = LowestVisibleElevation(model);
  d.lowestMeasured = LowestVisibleElevation(measured);
  d.horizonTrueModel = d.model.events.horizonTrue;
  d.horizonTrueMeasured = d.measured.events.horizonTrue;
  Add(d, "sunrise", "Sunrise", d.model.refracted.sunrise, d.measured.refracted.sunrise);
  Add(d, "sunset", "Sunset", d.model.refracted.sunset, d.measured.refracted.sunset);
  // Both tables and the twilight arrays of the two days share the index i, so their order must
  // stay the same: civil, nautical, astronomical, limit. The second index is 0 for morning and 1
  // for evening.
  const char* keys[4][2] = {{"civil_twilight_start", "civil_twilight_end"},
                            {"nautical_twilight_start", "nautical_twilight_end"},
                            {"astronomical_twilight_start", "astronomical_twilight_end"},
                            {"twilight_limit_start", "twilight_limit_end"}};
  const char* names[4][2] = {{"Civil twilight starts", "Civil twilight ends"},
                             {"Nautical twilight starts", "Nautical twilight ends"},
                             {"Astronomical twilight starts", "Astronomical twilight ends"},
                             {"Twilight limit, morning", "Twilight limit, evening"}};
  for (int i = 0; i < 4; ++i) {
    Add(d, keys[i][0], names[i][0], d.model.twilight[i].refracted.morning, d.measured.twilight[i].refracted.morning);
    Add(d, keys[i][1], names[i][1], d.model.twilight[i].refracted.evening, d.measured.twilight[i].refracted.evening);
  }
  return d;
}

AirYear ComputeAirYear(const Observation& observation, std::shared_ptr<const CMeasuredAir> air,
                       const CClockChoice& clock, int year) {
  AirYear y;
  y.model = ComputeYearTable(ThroughModel(observation), clock, year);
  y.measured = ComputeYearTable(Through(observation, std::move(air)), clock, year);
  return y;
}

std::vector<ProfilePoint> TemperatureProfiles(const Observation& observation, const CMeasuredAir& air, double topKm) {
  std::vector<double> heights;
  for (const CMeasuredAir::Level& l : air.Levels()) heights.push_back(l.heightKm);
  // Taken before the extra heights are added: a point whose index is below this count is one of
  // the sounding's own levels.
  const std::size_t levels = heights.size();
  // Every 0.25 km above the highest level, where the model's layers carry
  // the measured air on.
  for (double h = std::ceil(air.HighestLevelKm() * 4.0) / 4.0; h <= topKm; h += 0.25) {
    if (h > air.HighestLevelKm()) heights.push_back(h);
  }
  std::vector<ProfilePoint> points;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    const double h = heights[i];
    // Ends the list at the first height above the top, which relies on the levels rising with
    // their index.
    if (h > topKm) break;
    const ModelAir model =
        ModelAirAt(observation.referenceHeightKm, observation.temperatureK, observation.pressureKPa, h);
    points.push_back({h, air.TemperatureK(h), model.temperatureK, air.PressureKPa(h), model.pressureKPa, i < levels});
  }
  return points;
}

std::vector<RefractionPoint> RefractionTable(const CRefraction& refraction) {
  std::vector<RefractionPoint> table;
  const double lowest = refraction.MinimalApparentElevation();
  if (IsNoRay(lowest)) return table;
  const auto add = [&](double x) {
    const double t = refraction.TrueElevation(x);
    // A direction without a ray keeps its row, marked NO_RAY, so that the marker is never used in
    // the subtraction.
    table.push_back({x, IsNoRay(t) ? NO_RAY : x - t});
  };
  add(lowest);
  const double tenth = 0.1 * kDegToRad;
  // The small addition moves a lowest direction that is itself on a tenth to the next one, so its
  // row is not repeated: 0 starts at 0.1, and -0.53 degrees at -0.5.
  for (double deg = std::ceil(lowest / tenth + 1e-9) * 0.1; deg <= 90.0 + 1e-9;) {
    add(std::min(deg, 90.0) * kDegToRad);
    // The step depends on the elevation just written. The margins let a value a hair below 3, 10
    // or 30 count as having reached it.
    deg += deg < 3.0 - 1e-9 ? 0.1 : deg < 10.0 - 1e-9 ? 0.5 : deg < 30.0 - 1e-9 ? 2.0 : 5.0;
    // All steps are whole tenths, so rounding to a tenth removes the error that repeated adding of
    // 0.1 would gather.
    deg = std::round(deg * 10.0) / 10.0;
  }
  return table;
}

}  // namespace tarvek
