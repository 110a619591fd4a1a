// The picture of a strip of the sun's discs, in angles and words: the range
// of apparent elevation it shows, the lines drawn across it, the transfer
// curve's runs and each minute's disc as polygons (its upright and its
// upside-down stretches apart). Computed here from the strip's values, drawn
// by the command line's SVG and the window's Air tab alike, each on its own
// surface and scale.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sky/SunDiscStrip.h"

namespace tarvek {

struct StripPicture {
  bool morning = true;
  // "Sunrise at 07:58:12 (Europe/Berlin); every minute, the true elevation
  // of the centre below each disc".
  std::string head;
  double low = 0.0, high = 0.0;          // the apparent elevations shown, rad
  double trueLow = 0.0, trueHigh = 0.0;  // the transfer curve's true elevations, rad
  double radius = 0.0;                   // the true disc's angular radius, rad
  // The lines across the discs: the horizontal plane, the observation
  // horizon (where it is not the plane), the lowest visible direction.
  struct Across {
    double apparent;    // rad
    std::string style;  // "plane", "horizon", "lowest"
    std::string label;  // "horizontal plane"
  };
  std::vector<Across> lines;
  // The transfer curve within the ranges, in runs: (true, apparent), rad.
  std::vector<std::vector<std::pair<double, double>>> curve;
  struct Polygon {
    bool inverted = false;
    // (across from the disc's upright middle line, apparent), rad: up its
    // left edge and down its right one.
    std::vector<std::pair<double, double>> points;
  };
  struct Disc {
    std::string time;  // on the clock, to the minute
    double trueCentreDeg = 0.0;
    std::vector<Polygon> polygons;
  };
  std::vector<Disc> discs;
};

StripPicture StripPictureOf(const SunDiscStrip& strip, const std::string& zoneName);

}  // namespace tarvek
