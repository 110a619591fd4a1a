// The sun path diagram as an SVG document, drawn without a window: the sky as
// the observer sees it, azimuth across (north in the middle south of the
// equator, south north of it) and apparent elevation up, with the skyline
// (or the horizon angle) filled in as ground, the sun's path on the chosen
// date with the clock's whole hours, the paths on the 21st of every month
// (the solstices in colour), the sunrise and sunset directions (the visible
// ones over a skyline) and the lowest visible direction, and dots where the
// top rim appears (yellow) and disappears (purple) over the skyline.
#pragma once

#include <string>

#include "astro/Observation.h"
#include "sky/DayTable.h"
#include "zones/ClockChoice.h"

namespace tarvek {

class CSkylineProfile;

// The diagram of the table's date; skyline null: the observation's horizon
// angle all round.
std::string SkyChartSvg(const Observation& observation, const CClockChoice& clock, const DayTable& table,
                        const CSkylineProfile* skyline, const std::string& zoneName);

}  // namespace tarvek
