/*
 * Turns a computed strip of sun discs into text and plane geometry that a drawing routine only has
 * to scale. The ranges of apparent and true elevation are settled first, because the transfer
 * curve is then cut to them; after that each disc's images are cut into polygons. Nothing is kept
 * between calls, and angles stay in radians except the elevation written below a disc.
 */
#include "sky/SunDiscPicture.h"

#include <cmath>

#include "numeric/Angles.h"
#include "sky/Csv.h"

namespace tarvek {

StripPicture StripPictureOf(const SunDiscStrip& s, const std::string& zoneName) {
  StripPicture p;
  p.morning = s.morning;
  p.head = s.morning ? "Sunrise" : "Sunset";
  p.head += s.event ? " at " + MomentText(*s.event, true) : " does not happen: around the culmination";
  p.head += " (" + zoneName + "); every minute, the true elevation of the centre below each disc";
  // The first disc's radius serves for the whole strip; an empty strip falls back to 0.265 degree.
  p.radius = s.discs.empty() ? 0.265 * kDegToRad : s.discs.front().disc.radius;
  // The range: the horizontal plane, the observation horizon, the lowest
  // visible direction and every disc, with a margin of 0.15 degree.
  double low = 1e9, high = -1e9;
  const auto take = [&](double v) {
    low = std::fmin(low, v);
    high = std::fmax(high, v);
  };
  // The plane at 0 is taken without condition, so the start values never survive and the range
  // always contains 0.
  take(0.0);
  take(s.horizonAngle);
  if (!s.curve.points.empty()) take(s.curve.points.front().apparent);
  for (const StripDisc& d : s.discs) {
    // A disc with nothing visible has no edges to count here, but it still widens the true range
    // below and keeps its place in the list.
    if (!d.disc.Seen()) continue;
    take(d.disc.Bottom());
    take(d.disc.Top());
  }
  p.low = low - 0.15 * kDegToRad;
  p.high = high + 0.15 * kDegToRad;
  p.trueLow = 1e9;
  p.trueHigh = -1e9;
  for (const StripDisc& d : s.discs) {
    p.trueLow = std::fmin(p.trueLow, d.disc.trueCentre - p.radius);
    p.trueHigh = std::fmax(p.trueHigh, d.disc.trueCentre + p.radius);
  }
  // Without discs the start values 1e9 and -1e9 remain and fail this test, which gives one degree
  // either side of 0.
  if (!(p.trueLow < p.trueHigh)) {
    p.trueLow = -kDegToRad;
    p.trueHigh = kDegToRad;
  }
  p.lines.push_back({0.0, "plane", "horizontal plane"});
  if (s.horizonAngle != 0.0) p.lines.push_back({s.horizonAngle, "horizon", "observation horizon"});
  if (!s.curve.points.empty())
    p.lines.push_back({s.curve.points.front().apparent, "lowest", "lowest visible direction"});
  // The transfer curve where it lies within both ranges and its ray leaves.
  bool open = false;
  for (const TransferPoint& t : s.curve.points) {
    if (IsNoRay(t.trueElevation) || t.trueElevation < p.trueLow || t.trueElevation > p.trueHigh || t.apparent < p.low ||
        t.apparent > p.high) {
      open = false;
      continue;
    }
    // A point out of range ends the run, so the line is not drawn across the gap: in, in, out, in
    // gives runs of two points and one.
    if (!open) p.curve.emplace_back();
    p.curve.back().emplace_back(t.trueElevation, t.apparent);
    open = true;
  }
  // Each disc's images: the upright and the upside-down stretches of an
  // image each a polygon of their own.
  for (const StripDisc& d : s.discs) {
    StripPicture::Disc disc;
    disc.time = MomentText(d.moment, false);
    disc.trueCentreDeg = d.disc.trueCentre * kRadToDeg;
    for (const SunImage& image : d.disc.images) {
      std::size_t from = 0;
      while (from + 1 < image.rows.size()) {
        // The stretch runs up to and including the first row of the other kind, which also begins
        // the next stretch, so neighbouring polygons meet without a gap. With rows 0 to 2 upright
        // and 3 to 5 inverted, the polygons cover rows 0 to 3 and 3 to 5. An image of fewer than
        // two rows gives none.
        std::size_t to = from + 1;
        while (to + 1 < image.rows.size() && image.rows[to].inverted == image.rows[from].inverted) ++to;
        StripPicture::Polygon polygon;
        polygon.inverted = image.rows[from].inverted;
        for (std::size_t k = from; k <= to; ++k)
          polygon.points.emplace_back(-image.rows[k].halfWidth, image.rows[k].apparent);
        // Walks back from to down to from; testing before the decrement lets the unsigned index
        // stop properly even when from is 0.
        for (std::size_t k = to + 1; k-- > from;)
          polygon.points.emplace_back(image.rows[k].halfWidth, image.rows[k].apparent);
        disc.polygons.push_back(std::move(polygon));
        from = to;
      }
    }
    p.discs.push_back(std::move(disc));
  }
  return p;
}

}  // namespace tarvek
