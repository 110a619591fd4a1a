#include "terrain/Skyline.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "numeric/Angles.h"
#include "terrain/SightLine.h"

namespace tarvek {

namespace {

// One degree in radians, in full precision: the geodesy of the ellipsoid is
// not bound to the program's short pi.
constexpr double kDegree = std::numbers::pi / 180.0;
// The km in one degree of a meridian, near enough to choose a spacing.
constexpr double kKmPerDegree = 111.2;
// The most points along one direction: the fan holds the height of each of
// its some 1200 lines at each of them (8 bytes each, under 100 MB in all).
constexpr double kMostPointsPerDirection = 10000.0;
// The finest azimuth step, degrees (36 000 directions).
constexpr double kLeastAzimuthStepDeg = 0.01;
// The near field: out to this many spacings the rows of points stand a
// share of their distance apart, from the nearest, a share of the spacing.
constexpr double kNearFieldSpacings = 10.0;
constexpr double kNearFieldRatio = 1.1;
constexpr double kNearestShare = 1e-3;
// Between two rows, the crossings of more cell edges than this (a model far
// finer than the rows) are not sampled: the rows alone are.
constexpr std::size_t kMostEdgesBetweenRows = 8;

// The highest point along one direction without air: the point whose straight
// line from the eye rises most, compared by the tangent of its elevation.
class CAirlessHighest {
 public:
  explicit CAirlessHighest(double lowest) : m_dTangent(std::tan(lowest)), m_dElevation(lowest) {}
  // Offers a point lying `up` above the eye's horizontal plane and `across`
  // out from its vertical, km.
  void Offer(double up, double across, double distanceKm) {
    if (up > m_dTangent * across) {
      m_dTangent = up / across;
      m_dElevation = std::atan2(up, across);
      m_dDistance = distanceKm;
    }
  }
  double Elevation() const { return m_dElevation; }
  double DistanceKm() const { return m_dDistance; }

 private:
  double m_dTangent;
  double m_dElevation;
  double m_dDistance = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace

Skyline ComputeSkyline(CElevationModel& model, double latitudeDeg, double longitudeDeg, double heightAboveGroundKm,
                       const CRefraction& air, const SkylineSettings& settings) {
  if (!(settings.azimuthStepDeg >= kLeastAzimuthStepDeg && settings.azimuthStepDeg <= 360.0)) {
    throw CSkylineError("the azimuth step must lie between 0.01 and 360 degrees");
  }
  if (!(settings.maxDistanceKm > 0.0 && settings.maxDistanceKm <= 1000.0)) {
    throw CSkylineError("the distance searched must lie above 0 and at most 1000 km");
  }
  if (!(settings.sampleStepKm >= 0.0 && std::isfinite(settings.sampleStepKm))) {
    throw CSkylineError("the spacing of the points must be a positive number of km (or 0: the model's own)");
  }
  if (!(latitudeDeg >= -90.0 && latitudeDeg <= 90.0 && std::isfinite(longitudeDeg))) {
    throw CSkylineError("the observer's latitude must lie within [-90, 90] degrees and the longitude be a number");
  }
  if (!(heightAboveGroundKm >= 0.0 && std::isfinite(heightAboveGroundKm))) {
    throw CSkylineError("the observer's height above the ground must be a number of km, not negative");
  }
  model.ReadAround(latitudeDeg, longitudeDeg, settings.maxDistanceKm);
  Skyline skyline;
  skyline.latitudeDeg = latitudeDeg;
  skyline.longitudeDeg = longitudeDeg;
  skyline.groundHeightKm = model.HeightKm(latitudeDeg, longitudeDeg);
  if (std::isnan(skyline.groundHeightKm)) {
    throw CSkylineError(model.Holds(latitudeDeg, longitudeDeg)
                            ? "the elevation model holds no height at the observer's place: " +
                                  std::string(kNoDataThere)
                            : std::string("the elevation model holds no height at the observer's place: no tile "
                                          "covers it"));
  }
  skyline.observerHeightKm = skyline.groundHeightKm + heightAboveGroundKm;
  if (skyline.observerHeightKm < 0.0) {
    throw CSkylineError("the observer stands below sea level, below the ground of the model air");
  }

  // The points along every direction lie at the same distances.
  // A model finer than the points a direction may hold is sampled more coarsely.
  const double step = settings.sampleStepKm > 0.0 ? settings.sampleStepKm
                                                  : std::fmax(model.FinestSpacingDeg() * kKmPerDegree,
                                                              settings.maxDistanceKm / kMostPointsPerDirection);
  if (settings.maxDistanceKm / step > kMostPointsPerDirection) {
    throw CSkylineError("the points along each direction would be more than " +
                        std::to_string(static_cast<long>(kMostPointsPerDirection)) +
                        "; space them farther apart or search less far");
  }
  // Near the observer the rows of points stand a tenth of their distance
  // apart, from a thousandth of the spacing out to ten spacings; beyond, one
  // spacing apart.
  std::vector<double> distances;
  const double nearField = std::fmin(kNearFieldSpacings * step, settings.maxDistanceKm);
  for (double d = nearField; d >= step * kNearestShare; d /= kNearFieldRatio) distances.push_back(d);
  std::reverse(distances.begin(), distances.end());
  if (distances.size() > 1) distances.pop_back();  // the near field's end is the first regular row
  for (std::size_t k = 1;; ++k) {
    const double d = static_cast<double>(k) * step;
    if (d > settings.maxDistanceKm) break;
    if (d >= nearField) distances.push_back(d);
  }
  // The last row at the greatest distance itself.
  if (distances.empty() || distances.back() < settings.maxDistanceKm) distances.push_back(settings.maxDistanceKm);

  CRefraction refraction = air;
  refraction.SetObserverHeight(skyline.observerHeightKm);
  const CSightFan fan(refraction, distances);
  const double R = refraction.GetAtmosphere().GetRadius();
  const double eye = R + skyline.observerHeightKm;
  skyline.lowestVisible = fan.Lowest();
  std::vector<double> cosAngle(distances.size());
  std::vector<double> sinAngle(distances.size());
  for (std::size_t k = 0; k < distances.size(); ++k) {
    cosAngle[k] = std::cos(distances[k] / R);
    sinAngle[k] = std::sin(distances[k] / R);
  }

  const GeographicLib::Geodesic& ellipsoid = GeographicLib::Geodesic::WGS84();
  // The ellipsoid's radii of curvature at the observer, km: along the meridian
  // and across it.
  const double a = ellipsoid.EquatorialRadius() * 0.001;
  const double e2 = ellipsoid.Flattening() * (2.0 - ellipsoid.Flattening());
  const double sinLatitude = std::sin(latitudeDeg * kDegree);
  const double w = std::sqrt(1.0 - e2 * sinLatitude * sinLatitude);
  const double meridianRadius = a * (1.0 - e2) / (w * w * w);
  const double primeVerticalRadius = a / w;
  const std::size_t directions = static_cast<std::size_t>(std::ceil(360.0 / settings.azimuthStepDeg - 1e-9));
  skyline.directions.reserve(directions);
  std::vector<double> shares;
  for (std::size_t j = 0; j < directions; ++j) {
    if (settings.cancel != nullptr && settings.cancel->load(std::memory_order_relaxed)) throw CSkylineCancelled();
    const double azimuth = static_cast<double>(j) * settings.azimuthStepDeg;
    const GeographicLib::GeodesicLine line = ellipsoid.Line(
        latitudeDeg, longitudeDeg, azimuth,
        GeographicLib::Geodesic::LATITUDE | GeographicLib::Geodesic::LONGITUDE | GeographicLib::Geodesic::DISTANCE_IN);
    // The ellipsoid curves in this direction with the radius rho of its
    // normal section (Euler's theorem).
    const double alpha = azimuth * kDegree;
    const double rho = 1.0 / (std::cos(alpha) * std::cos(alpha) / meridianRadius +
                              std::sin(alpha) * std::sin(alpha) / primeVerticalRadius);
    const double eyeOverRho = rho + skyline.observerHeightKm;
    const double airlessLowest = -std::acos(rho / eyeOverRho);
    CSightFan::CHighest highest(fan);
    CAirlessHighest airless(airlessLowest);
    // Offers the point a share f of the way from row k to the next, at the
    // latitude and longitude given; its elevation's tangent without air, or
    // NaN outside the model.
    const auto offer = [&](std::size_t k, double f, double latitude, double longitude) {
      const double ground = model.HeightKm(latitude, longitude);
      if (std::isnan(ground)) return std::numeric_limits<double>::quiet_NaN();  // nothing known there
      const bool onRow = !(f > 0.0);
      const double s = onRow ? distances[k] : distances[k] + f * (distances[k + 1] - distances[k]);
      // The point over the sphere of radius rho, seen from the eye.
      const double angle = s / rho;
      const double r = rho + ground;
      const double up = r * std::cos(angle) - eyeOverRho;
      const double across = r * std::sin(angle);
      // Ground at or below sea level never rises above the geometric
      // horizon, the tangent to the sphere of radius rho.
      if (ground > 0.0) airless.Offer(up, across, s);
      // Over the air's sphere, the height at which the straight line from
      // the eye has the same elevation: where the fan looks for its line.
      const double cosR = onRow ? cosAngle[k] : std::cos(s / R);
      const double sinR = onRow ? sinAngle[k] : std::sin(s / R);
      const double facing = across * cosR - up * sinR;
      const double lifted = facing > 0.0 ? eye * across / facing - R : std::numeric_limits<double>::infinity();
      highest.OfferBetween(k, f, s, lifted);
      return up / across;
    };
    double latitude0;
    double longitude0;
    line.Position(distances[0] * 1000.0, latitude0, longitude0);
    double tangent0 = offer(0, 0.0, latitude0, longitude0);
    for (std::size_t k = 0; k + 1 < distances.size(); ++k) {
      double latitude1;
      double longitude1;
      line.Position(distances[k + 1] * 1000.0, latitude1, longitude1);
      // Between two rows the geodesic is straight in latitude and longitude
      // (over a spacing it departs from its chord by micrometres): its points
      // where it crosses the edges of the model's cells, and within each
      // cell, where the sight rises highest.
      shares.clear();
      model.CellEdges(latitude0, longitude0, latitude1, longitude1, shares);
      if (shares.size() > kMostEdgesBetweenRows) shares.clear();  // a model far finer than the rows
      std::sort(shares.begin(), shares.end());
      shares.push_back(1.0);
      const double eastward = std::remainder(longitude1 - longitude0, 360.0);
      const auto at = [&](double f) {
        return offer(k, f, latitude0 + f * (latitude1 - latitude0), longitude0 + f * eastward);
      };
      double from = 0.0;
      double tangentFrom = tangent0;
      for (const double to : shares) {
        // The sight's tangent along the piece: a parabola through its ends
        // and its middle; where it turns down inside, its top is offered too.
        const double tangentTo = to < 1.0 ? at(to) : offer(k + 1, 0.0, latitude1, longitude1);
        const double middle = 0.5 * (from + to);
        const double tangentMiddle = at(middle);
        const double bend = tangentFrom + tangentTo - 2.0 * tangentMiddle;
        if (bend < 0.0) {
          const double top = middle + 0.25 * (to - from) * (tangentFrom - tangentTo) / bend;
          if (top > from && top < to) at(top);
        }
        from = to;
        tangentFrom = tangentTo;
      }
      latitude0 = latitude1;
      longitude0 = longitude1;
      tangent0 = tangentFrom;
    }
    skyline.directions.push_back(
        {azimuth, highest.Elevation(), highest.DistanceKm(), airless.Elevation(), airless.DistanceKm(), airlessLowest});
    if (settings.progress) settings.progress(static_cast<double>(j + 1) / static_cast<double>(directions));
  }
  return skyline;
}

CSkylineProfile SkylineProfileOf(const Skyline& skyline, bool airless) {
  std::vector<SkylinePoint> points;
  points.reserve(skyline.directions.size());
  for (const SkylineDirection& d : skyline.directions) {
    points.push_back({d.azimuthDeg, (airless ? d.airlessElevation : d.elevation) * kRadToDeg,
                      airless ? d.airlessDistanceKm : d.distanceKm});
  }
  return CSkylineProfile(std::move(points));
}

}  // namespace tarvek
