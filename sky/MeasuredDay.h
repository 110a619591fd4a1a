// The day and the year through a measured air beside the model's: the
// values the command line prints and a window's Air tab shows, each as a
// plain value computed here.
//
// The model's values are the report's own (the observation without its
// measured air, through CObservedSun as ever); the measured air's are the
// same computations through it (atmosphere/MeasuredAir.h). A difference is
// the measured air's moment less the model's, in minutes: negative where the
// sun rises, sets or reaches a twilight's depth earlier through the measured
// air.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "astro/Observation.h"
#include "atmosphere/MeasuredAir.h"
#include "atmosphere/Refraction.h"
#include "sky/DayTable.h"
#include "zones/ClockChoice.h"

namespace tarvek {

// One event through both airs.
struct AirEvent {
  std::string key;   // "sunrise", "civil_twilight_start", ...
  std::string name;  // "Sunrise", "Civil twilight starts", ...
  Moment model, measured;
  // The measured moment less the model's, minutes; empty where either does
  // not happen.
  std::optional<double> differenceMinutes;
};

struct AirDay {
  DayTable model, measured;
  // The lowest visible direction through each air, rad (NO_RAY: none), and
  // the true elevation seen at the observation horizon.
  double lowestModel = 0.0, lowestMeasured = 0.0;
  double horizonTrueModel = 0.0, horizonTrueMeasured = 0.0;
  // Sunrise and sunset, then morning and evening of the civil, nautical and
  // astronomical twilight and of the twilight limit.
  std::vector<AirEvent> events;
};

// The observation through the model (its measured air taken away).
Observation ThroughModel(Observation observation);
// The same through an air.
Observation Through(Observation observation, std::shared_ptr<const CMeasuredAir> air);

// The minutes from one moment to another, where both are.
std::optional<double> MinutesBetween(const Moment& from, const Moment& to);

// The date's day through the model and through the air. The observation's
// own measured air, if any, is not used: `air` is.
AirDay ComputeAirDay(const Observation& observation, std::shared_ptr<const CMeasuredAir> air, const CClockChoice& clock,
                     int year, int month, int day);

// A year's rows through both airs, day by day alike.
struct AirYear {
  std::vector<YearRow> model, measured;
};
AirYear ComputeAirYear(const Observation& observation, std::shared_ptr<const CMeasuredAir> air,
                       const CClockChoice& clock, int year);

// The temperature of both airs against height, for the Air tab's profile:
// the measured air's at each of its levels and wherever the model's layers
// carry it on, the model's from the observation's temperature and pressure
// at its reference height.
struct ProfilePoint {
  double heightKm;
  double measuredK, modelK;
  double measuredKPa, modelKPa;
  bool level;  // one of the sounding's own levels
};
std::vector<ProfilePoint> TemperatureProfiles(const Observation& observation, const CMeasuredAir& air,
                                              double topKm = kTopOfAirKm);

// The refraction against apparent elevation through one refraction (the
// model's, or one using a measured air): at the lowest visible direction,
// then from the first tenth of a degree above it every 0.1 degree up to 3,
// every 0.5 up to 10, every 2 up to 30 and every 5 up to 90 degrees, rad.
// The refraction is NO_RAY where a ray does not leave.
struct RefractionPoint {
  double apparent;
  double refraction;
};
std::vector<RefractionPoint> RefractionTable(const CRefraction& refraction);

}  // namespace tarvek
