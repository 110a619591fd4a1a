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

#include "sky/SunPath.h"

namespace tarvek {

// The diagram as SVG, its times on the named clock.
std::string SkyChartSvg(const SunPathDiagram& diagram, const std::string& zoneName);

}  // namespace tarvek
