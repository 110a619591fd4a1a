// A measured air to see the sun through, and what it is in a line: from a
// sounding's file, or the two-temperature layer of a sailor without one;
// and why an observation cannot be seen through it. The command line's
// --air and --surface-temperature and the window's Air tab take their air
// here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "astro/Observation.h"
#include "atmosphere/MeasuredAir.h"

namespace tarvek {

// The air the outputs go through, and what it is, in a line: "WMO TEMP in
// BUFR, station 10393, launched 2024-01-21 11:46:12 UTC".
struct AirSource {
  std::shared_ptr<const CMeasuredAir> air;
  std::string description;
};

// The air of the sounding a file holds, launched nearest `near` (seconds
// since 1970 UT) where it holds several; the description begins with the
// file's name as shown. Throws CSoundingError or CAirError with a message
// that names what is wrong.
AirSource SoundingSource(const std::string& path, const std::string& shownName, std::optional<std::int64_t> near);

// The two-temperature layer: the observation's air at the eye (the model's,
// from its temperature and pressure) over a sea (or ground) at seaCelsius,
// 0 degrees Celsius taken as the settings take it (273 K), so that the two
// differ by what they say. Throws CAirError.
AirSource TwoTemperatureSource(const Observation& observation, double seaCelsius);

// Why the observation cannot be seen through the air: the eye outside it,
// or the observation horizon's ray trapped in it or meeting the ground
// (with the lowest visible direction where there is one); none where it
// can. The words end where the caller says which field to change.
std::optional<std::string> AirRefusal(const Observation& observation, const std::shared_ptr<const CMeasuredAir>& air);

}  // namespace tarvek
