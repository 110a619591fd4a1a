#include "atmosphere/ApparentSun.h"

#include <algorithm>
#include <cmath>

namespace tarvek {

namespace {

// Within this of the lowest visible direction and of the horizontal the
// curve turns fastest: there the points lie at the finest spacing.
constexpr double kFineBand = 2.0 * kDegToRad;
constexpr double kCoarser = 4.0;
constexpr double kBeyond = 0.5 * kDegToRad;

}  // namespace

TransferCurve ComputeTransferCurve(const CRefraction& refraction, double trueTo, double spacing) {
  TransferCurve curve;
  const double lowest = refraction.MinimalApparentElevation();
  if (IsNoRay(lowest) || !(spacing > 0.0)) return curve;
  double stopAt = kRightAngle;
  for (double x = lowest; x <= kRightAngle;) {
    const double t = refraction.TrueElevation(x);
    curve.points.push_back({x, t});
    if (!IsNoRay(t) && t > trueTo && stopAt == kRightAngle) stopAt = std::fmin(kRightAngle, x + kBeyond);
    if (x >= stopAt) break;
    const bool fine = x - lowest < kFineBand || std::fabs(x) < kFineBand;
    x = std::fmin(x + (fine ? spacing : kCoarser * spacing), stopAt);
    if (x == curve.points.back().apparent) break;
  }
  return curve;
}

ApparentDisc ShapeDisc(const TransferCurve& curve, double trueCentre, double radius) {
  ApparentDisc disc;
  disc.trueCentre = trueCentre;
  disc.radius = radius;
  const std::vector<TransferPoint>& p = curve.points;
  const auto inside = [&](const TransferPoint& q) {
    return !IsNoRay(q.trueElevation) && std::fabs(q.trueElevation - trueCentre) < radius;
  };
  const auto halfWidth = [&](double t) {
    const double d = t - trueCentre;
    return std::sqrt(std::fmax(0.0, radius * radius - d * d));
  };
  // Where the straight line from a point inside the disc to one outside it
  // crosses the rim on the outer point's side.
  const auto edge = [&](const TransferPoint& in, const TransferPoint& out) {
    const double rim = trueCentre + (out.trueElevation > trueCentre ? radius : -radius);
    const double share = (rim - in.trueElevation) / (out.trueElevation - in.trueElevation);
    return in.apparent + std::clamp(share, 0.0, 1.0) * (out.apparent - in.apparent);
  };
  SunImage image;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (!inside(p[i])) {
      if (!image.rows.empty()) {
        // The image ends: at the rim, where the next point has a ray, or
        // where the rays end.
        const double top = IsNoRay(p[i].trueElevation) ? p[i - 1].apparent : edge(p[i - 1], p[i]);
        image.rows.push_back(
            {top, IsNoRay(p[i].trueElevation) ? image.rows.back().halfWidth : 0.0, image.rows.back().inverted});
        disc.images.push_back(std::move(image));
        image = SunImage{};
      }
      continue;
    }
    const bool falling =
        i + 1 < p.size() && !IsNoRay(p[i + 1].trueElevation)
            ? p[i + 1].trueElevation < p[i].trueElevation
            : (i > 0 && !IsNoRay(p[i - 1].trueElevation) && p[i].trueElevation < p[i - 1].trueElevation);
    if (image.rows.empty()) {
      // The image begins: at the rim, or at the lowest ray that leaves.
      if (i > 0 && !IsNoRay(p[i - 1].trueElevation)) {
        image.rows.push_back({edge(p[i], p[i - 1]), 0.0, falling});
      }
    }
    image.rows.push_back({p[i].apparent, halfWidth(p[i].trueElevation), falling});
  }
  if (!image.rows.empty()) disc.images.push_back(std::move(image));
  return disc;
}

}  // namespace tarvek
