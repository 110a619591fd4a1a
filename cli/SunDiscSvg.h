// The strips of the sun's discs around sunrise and sunset as an SVG document,
// drawn without a window: for each, the transfer curve (apparent against
// true elevation of the air) on the left, and the discs every minute as the
// air shapes them beside it, each at its apparent elevation on the same
// vertical scale, upside-down parts of an image in another colour, the
// horizontal plane, the observation horizon and the lowest visible direction
// drawn across.
#pragma once

#include <string>
#include <vector>

#include "sky/SunDiscStrip.h"

namespace tarvek {

// The strips as SVG, their times on the named clock, the air named in the
// title.
std::string SunDiscSvg(const std::vector<SunDiscStrip>& strips, const std::string& title, const std::string& zoneName);

}  // namespace tarvek
