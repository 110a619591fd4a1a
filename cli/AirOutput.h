// The command line's outputs through a measured air (--air, or the
// two-temperature layer of --surface-temperature): the day's events through
// it beside the model's with the difference in minutes, the year's rows and
// the day's curve with the measured air's columns beside the model's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "atmosphere/MeasuredAir.h"
#include "sky/AirSource.h"
#include "sky/DayCurve.h"
#include "sky/MeasuredDay.h"
#include "sky/TableJson.h"

namespace tarvek {

// What follows the day's table in text: the air, the eye's air in both, and
// the events through both with their differences.
std::string AirDayText(const AirDay& day, const AirSource& source, double observerHeightKm);
// The day's JSON object with an "air" member holding the same.
std::string DayJsonWithAir(const std::string& dayJson, const AirDay& day, const AirSource& source);

// The year's CSV through the model with, after its columns, the measured
// air's twilight start, sunrise, sunset and twilight end, each with its
// difference from the model's in minutes, and its day length.
std::string YearCsvWithAir(const AirYear& year, const std::string& zoneName);
// The year's JSON Lines with the same members added to each day's object.
std::string YearJsonWithAir(const AirYear& year, const std::string& zoneName, const JsonFileKey& file);

// The day's curve CSV with the elevation through the measured air, degrees,
// as a last column (empty below its lowest visible direction).
std::string CurveCsvWithAir(const std::string& csv, const std::vector<CurvePoint>& measured);

}  // namespace tarvek
