// The sun's disc near the horizon as the air shapes it.
//
// The transfer curve of an air and an eye height is the true elevation seen
// at each apparent elevation (CRefraction::TrueElevation, traced at points
// close together). In layered air the refraction bends the light in the
// vertical alone: the true sun's rim point at true elevation t and
// horizontal offset w from the centre is seen at every apparent elevation x
// whose true elevation is t, at the same offset w. So the disc seen at x is
// as wide as the true disc is at t(x), the half-width
// sqrt(radius^2 - (t(x) - centre)^2), and it is seen wherever t(x) lies
// within the true disc. Where the curve is steep the disc is squeezed,
// where it is flat it is stretched; where it folds (t falls as x rises)
// the image there is upside down, and a true elevation seen at several
// apparent ones makes several images, one above the other: the flattened
// sun of ordinary air, the split, "omega" and stacked suns of inversions,
// the sun seen below the horizon in a duct.
//
// Accuracy: the images' edges lie between two traced points, found on the
// straight line between them; their apparent elevations are within a
// hundredth of the points' spacing squared times the curve's bend of the
// exact ones (at the spacing of 0.005 degree, and the curvature of
// ordinary air at the horizon, some 0.02 arc second).
#pragma once

#include <vector>

#include "atmosphere/Refraction.h"

namespace tarvek {

struct TransferPoint {
  double apparent;       // rad
  double trueElevation;  // rad; NO_RAY where the ray does not leave the air
};

struct TransferCurve {
  // Rising in apparent elevation, from the lowest visible direction.
  std::vector<TransferPoint> points;
};

// The transfer curve from the lowest visible direction up to where the true
// elevation has passed trueTo (rad), and half a degree beyond: every
// `spacing` (rad) of apparent elevation within 2 degrees above the lowest
// visible direction and above the horizontal, four times wider above.
// Empty where no ray leaves.
TransferCurve ComputeTransferCurve(const CRefraction& refraction, double trueTo, double spacing = 0.005 * kDegToRad);

// One row of an image: the apparent elevation and the disc's half-width
// there (both rad); inverted where the true elevation falls as the apparent
// one rises.
struct DiscRow {
  double apparent;
  double halfWidth;
  bool inverted;
};
// One image of the sun: rows rising in apparent elevation, from an edge
// (half-width 0 where the image ends at the true rim) to an edge.
struct SunImage {
  std::vector<DiscRow> rows;
  double Bottom() const { return rows.front().apparent; }
  double Top() const { return rows.back().apparent; }
};
struct ApparentDisc {
  double trueCentre = 0.0;       // rad
  double radius = 0.0;           // the true disc's angular radius, rad
  std::vector<SunImage> images;  // from the lowest up; empty: the sun is not seen
  bool Seen() const { return !images.empty(); }
  // The lowest and highest apparent elevation of any image (rad).
  double Bottom() const { return images.front().Bottom(); }
  double Top() const { return images.back().Top(); }
};

// The disc of the true centre (rad) and radius (rad) through the curve.
ApparentDisc ShapeDisc(const TransferCurve& curve, double trueCentre, double radius);

}  // namespace tarvek
