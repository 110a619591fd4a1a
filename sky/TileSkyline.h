// The skyline that an elevation model makes around an observation, for the
// sun's visible events: the eye at the observation's height above sea level,
// the terrain's height under it from the tiles, the lines of sight through
// the observation's air (and without air, straight over the ground's curve).
#pragma once

#include <optional>
#include <string>

#include "astro/Observation.h"
#include "sky/VisibleDay.h"
#include "terrain/ElevationModel.h"

namespace tarvek {

struct TileSkyline {
  std::optional<VisibleSkyline> skyline;
  std::string why;  // where there is none: no tile holds the place, the eye below the terrain, a tile unreadable
};

// heightNamed names where the eye's height came from in the message of an
// eye below the terrain ("the settings' observer height (line 7)").
TileSkyline SkylineFromTiles(CElevationModel& model, const Observation& observation, const std::string& heightNamed);

}  // namespace tarvek
