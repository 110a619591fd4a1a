#include "astro/SunCalculation.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <system_error>
#include <utility>

#include "astro/Constants.h"
#include "astro/SearchPremises.h"
#include "numeric/Truncate.h"

namespace tarvek {

namespace {

// The one-argument arc tangent of y / x with the program's quadrant rule: add
// pi when x < 0, add 2 pi when x > 0 and y < 0, nothing otherwise (also when x
// is exactly 0, where the quotient is an infinity and the result +-pi/2).
double ArcTangentWithQuadrant(double y, double x) {
  double angle = std::atan(y / x);
  if (x < 0.0) {
    angle = angle + kPi;
  } else if (x > 0.0 && y < 0.0) {
    angle = angle + kTwoPi;
  }
  return angle;
}

// Whether two doubles are the same number to the bit (0 and -0 differ).
bool SameBits(double x, double y) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); }

}  // namespace

double DmsToRadians(std::int64_t degrees, std::int64_t minutes, std::int64_t seconds) {
  const double d = Low16(degrees);
  const double m = Low16(minutes);
  const double s = Low16(seconds);
  return (s * kOneOver3600 + m * kOneOver60) * kDegToRad + d * kDegToRad;
}

void CSunCalculation::NormalizeDegrees(double& angle) {
  const double q = angle * kOneOver360;
  std::int64_t n = TruncToInt64(q);
  if (angle < 0.0) {
    n = n - 1;
  }
  angle = angle - 360.0 * static_cast<double>(n);
}

void CSunCalculation::ComputeDayNumber(int year, int month, int day) {
  using namespace std::chrono;
  // Day of the year, 1 for 1 January. Days past the end of the month carry
  // into the following months; a month outside 1..12 carries into the years.
  const year_month firstMonth = std::chrono::year{year} / January + months{month - 1};
  const sys_days date = sys_days{firstMonth / 1} + days{day - 1};
  const sys_days newYear = sys_days{std::chrono::year{year} / January / 1};
  const int dayOfYear = static_cast<int>((date - newYear).count()) + 1;

  const int k = year - 2000;
  int leapDays;
  if (k >= 0) {
    leapDays = (year - 1997) / 4;
  } else if (year == 1900) {
    leapDays = -24;  // 1900 is a common year
  } else {
    leapDays = k / 4;  // C++ division truncates toward zero
  }
  m_nDayNumber = dayOfYear - 1 + 365 * k + leapDays;
}

void CSunCalculation::ComputeDayFraction(int hour, int minute, int second) {
  m_dDayFraction = second * kOneOver86400 + minute * kOneOver1440 + hour * kOneOver24;
}

void CSunCalculation::ComputeSunPosition() { ComputePosition(true); }

void CSunCalculation::ComputePosition(bool withAzimuth) {
  // Days from 2000-01-01 12:00 universal time.
  const double t = m_nZoneCorrection * kOneOver24 + (m_nDayNumber - 0.5) + m_dDayFraction;
  m_dDays = t;

  m_dMeanLongitude = t * 0.98564736629 + 280.46061837;
  NormalizeDegrees(m_dMeanLongitude);
  m_dMeanAnomaly = t * 0.9856003 + 357.528;
  NormalizeDegrees(m_dMeanAnomaly);
  const double g = m_dMeanAnomaly;

  // Equation of the centre: the terms in sin g, sin 3g and sin 2g, in that order.
  m_dEclipticLongitude = ((1.914783326 * std::sin(g * kDegToRad) + 0.000267343 * std::sin(g * kThreeDegrees)) +
                          0.0199998462 * std::sin(g * kTwoDegrees)) +
                         m_dMeanLongitude;
  m_dObliquity = 23.439281 - t * 0.0000004;

  const double lambda = m_dEclipticLongitude * kDegToRad;
  const double epsilon = m_dObliquity * kDegToRad;
  const double y = std::cos(epsilon) * std::sin(lambda);
  const double x = std::cos(lambda);
  m_dRightAscension = ArcTangentWithQuadrant(y, x);
  m_dDeclination = std::asin(std::sin(lambda) * std::sin(epsilon));

  m_dSiderealAngle = (m_dLongitude * kRadToDeg + t * 360.98564736629) + 280.46061837;
  NormalizeDegrees(m_dSiderealAngle);
  m_dHourAngle = m_dSiderealAngle * kDegToRad - m_dRightAscension;

  if (!SameBits(m_latitudeOfSines, m_dLatitude)) {
    m_latitudeOfSines = m_dLatitude;
    m_sinLatitude = std::sin(m_dLatitude);
    m_cosLatitude = std::cos(m_dLatitude);
  }
  const double sinPhi = m_sinLatitude;
  const double cosPhi = m_cosLatitude;
  const double sinDelta = std::sin(m_dDeclination);
  const double cosDelta = std::cos(m_dDeclination);
  const double w = sinPhi * sinDelta + cosPhi * (cosDelta * std::cos(m_dHourAngle));
  m_dElevation = std::asin(w);
  m_known.Remember({m_nDayNumber, m_nZoneCorrection, m_dLatitude, m_dLongitude, m_dDayFraction, m_dElevation,
                    m_dDeclination, m_dHourAngle, true});
  if (!withAzimuth) {
    return;
  }

  // Numerator and denominator of the usual azimuth formula, each times cos(phi);
  // the denominator uses w itself, not the sine of the stored elevation.
  const double ay = -(std::sin(m_dHourAngle) * (cosPhi * cosDelta));
  const double ax = sinDelta - sinPhi * w;
  m_dAzimuth = ArcTangentWithQuadrant(ay, ax);
}

namespace {

// Every search over the day narrows its interval at most this often. An
// interval of finite moments reaches neighbouring doubles long before, so the
// bound only ends a search that could not end by its tolerance.
constexpr int kMaxSearchSteps = 2200;

// The value given to the unused member of a polar pair: the moment of the
// culmination, or local midnight where that search found none (at the poles),
// so that it never holds the marker.
double UnusedMoment(double culmination) { return culmination == kNoEvent ? 0.0 : culmination; }

}  // namespace

double CSunCalculation::ElevationAt(double dayFraction) {
  m_dDayFraction = dayFraction;
  ComputePosition(false);
  return m_dElevation;
}

double CSunCalculation::FindElevationExtremum(double a, double b, double tolerance) {
  const CBorrowedMoment borrowed(*this, CBorrowedMoment::kDayFraction);
  // Each pass after the first starts where the pass before found its first
  // sample of the reversal, whose elevation it has already computed: the fast
  // form takes it from there.
  const bool reuse = m_searchForm == TraceForm::kFast;
  double elevationAtA = 0.0;
  for (int pass = 0;; ++pass) {
    if (pass == kMaxSearchSteps) {
      return -1.0;  // a window or a tolerance that is not a finite, positive number
    }
    // One pass: eleven samples a, a + d, ... reached by repeated addition.
    const double d = (b - a) * 0.1;
    double p0 = a;
    double p1 = a + d;
    double e0 = reuse && pass > 0 ? elevationAtA : ElevationAt(p0);
    double e1 = ElevationAt(p1);
    bool reversal = false;
    for (int k = 2; k <= 10; ++k) {
      const double p2 = p1 + d;
      const double e2 = ElevationAt(p2);
      if ((e2 - e1) * (e1 - e0) > 0.0) {
        p0 = p1;
        p1 = p2;
        e0 = e1;
        e1 = e2;
        continue;
      }
      // A flat step, a change of trend or a product that is not a number.
      a = p0;
      b = p2;
      elevationAtA = e0;
      reversal = true;
      break;
    }
    if (!reversal) {
      return -1.0;
    }
    if (!(std::fabs(2.0 * d) > tolerance)) {
      break;
    }
  }
  return b;
}

void CSunCalculation::CKnownPositions::Remember(const KnownPosition& p) {
  m_kept[static_cast<std::size_t>(m_next)] = p;
  m_next = (m_next + 1) % kKept;
}

const CSunCalculation::KnownPosition* CSunCalculation::CKnownPositions::Find(const KnownPosition& frame,
                                                                             double moment) const {
  for (const KnownPosition& p : m_kept) {
    if (p.computed && SameBits(p.moment, moment) && p.dayNumber == frame.dayNumber &&
        p.zoneCorrection == frame.zoneCorrection && SameBits(p.latitude, frame.latitude) &&
        SameBits(p.longitude, frame.longitude)) {
      return &p;
    }
  }
  return nullptr;
}

CSunCalculation::KnownPosition CSunCalculation::Frame() const {
  KnownPosition f;
  f.dayNumber = m_nDayNumber;
  f.zoneCorrection = m_nZoneCorrection;
  f.latitude = m_dLatitude;
  f.longitude = m_dLongitude;
  return f;
}

CSunCalculation::KnownPosition CSunCalculation::PositionAt(double moment, std::optional<double>& lastComputed) {
  KnownPosition p = Frame();
  if (const KnownPosition* known = m_known.Find(p, moment)) return *known;
  ElevationAt(moment);
  lastComputed = moment;
  p.moment = moment;
  p.elevation = m_dElevation;
  p.declination = m_dDeclination;
  p.hourAngle = m_dHourAngle;
  p.computed = true;
  return p;
}

namespace {

// Newton's steps on the hour angle that bring a moment's estimate to the
// crossing; the third leaves it within some 1e-9 day on ordinary days.
constexpr int kCrossingEstimates = 3;

// The hour angle brought into (-pi, pi].
double ReducedAngle(double h) {
  while (h > kPi) h -= kTwoPi;
  while (h <= -kPi) h += kTwoPi;
  return h;
}

}  // namespace

std::optional<CSunCalculation::CrossingSides> CSunCalculation::FindCrossingSides(double target, double a, double b,
                                                                                 const KnownPosition& atA,
                                                                                 const KnownPosition& atB,
                                                                                 double direction,
                                                                                 std::optional<double>& lastComputed) {
  if (!(b - a > 0.0 && b - a <= kLongestCrossingSpan)) return std::nullopt;
  // A culmination search that found none gives kNoEvent, which is no
  // culmination; and the premise is measured for the dates the program takes.
  if (a == kNoEvent || b == kNoEvent || std::abs(m_nDayNumber) > kCrossingDays) return std::nullopt;
  const auto side = [&](const KnownPosition& p) { return (p.elevation - target) * direction; };
  if (!(side(atA) < -kCrossingMargin && side(atB) > kCrossingMargin)) return std::nullopt;
  CrossingSides sides{a, b};
  // A moment whose elevation lies beyond the margin on one side narrows the
  // moments known to lie on that side.
  const auto take = [&](const KnownPosition& p) {
    if (!(p.moment > sides.nearA && p.moment < sides.nearB)) return;
    if (side(p) < -kCrossingMargin) sides.nearA = p.moment;
    if (side(p) > kCrossingMargin) sides.nearB = p.moment;
  };
  // The moment at which the sun's centre would stand at the target with the
  // declination of a known position, the hour angle turning at the rate given
  // (radians a day); it rises while the hour angle is negative.
  const double sinPhi = std::sin(m_dLatitude);
  const double cosPhi = std::cos(m_dLatitude);
  const double sinTarget = std::sin(target);
  const bool rising = direction > 0.0;
  const auto estimate = [&](const KnownPosition& p, double rate) {
    const double c = (sinTarget - sinPhi * std::sin(p.declination)) / (cosPhi * std::cos(p.declination));
    if (!(std::fabs(c) <= 1.0)) return std::numeric_limits<double>::quiet_NaN();
    const double wanted = rising ? -std::acos(c) : std::acos(c);
    return p.moment + ReducedAngle(wanted - p.hourAngle) / rate;
  };
  const auto inside = [&](double moment) { return moment > sides.nearA && moment < sides.nearB; };

  KnownPosition last = atB;
  KnownPosition before = atA;
  double rate = kTwoPi;
  for (int i = 0; i < kCrossingEstimates; ++i) {
    const double next = estimate(last, rate);
    if (!inside(next)) return sides;
    before = last;
    last = PositionAt(next, lastComputed);
    take(last);
    // The hour angle's own rate between the two moments, where they lie close
    // enough for it to be read.
    const double r = ReducedAngle(last.hourAngle - before.hourAngle) / (last.moment - before.moment);
    if (std::fabs(last.moment - before.moment) < 0.1 && std::fabs(r - kTwoPi) < 0.01 * kTwoPi) rate = r;
  }
  // A probe past the last estimate, away from the last moment computed, as
  // far again as the estimate moved and at least so far that its elevation
  // clears the margin; and where the last moment lay within the margin, one
  // on its other side as well.
  const double guess = estimate(last, rate);
  if (!inside(guess)) return sides;
  const double slope = std::fabs((last.elevation - before.elevation) / (last.moment - before.moment));
  const double floor = slope > 0.0 ? 4.0 * kCrossingMargin / slope : 1e-8;
  const double reach = std::max(std::fabs(guess - last.moment), std::min(floor, 1e-6));
  const double away = guess >= last.moment ? 1.0 : -1.0;
  const double probe = guess + away * reach;
  if (inside(probe)) take(PositionAt(probe, lastComputed));
  if (!(std::fabs(side(last)) > kCrossingMargin)) {
    const double other = guess - away * reach;
    if (inside(other)) take(PositionAt(other, lastComputed));
  }
  return sides;
}

double CSunCalculation::FindElevationCrossing(double target, double a, double b, double tolerance) {
  return Crossing(target, a, b, tolerance, false);
}

double CSunCalculation::FindCrossingBetweenCulminations(double target, double a, double b, double tolerance) {
  return Crossing(target, a, b, tolerance, true);
}

double CSunCalculation::Crossing(double target, double a, double b, double tolerance, bool betweenCulminations) {
  const CBorrowedMoment borrowed(*this, CBorrowedMoment::kDayFraction);
  // The fast form takes elevations computed before (the bracket's ends are
  // often the day's culminations) and, between culminations, decides the
  // steps far from the crossing without their elevations.
  const bool fast = m_searchForm == TraceForm::kFast;
  const KnownPosition frame = Frame();
  const auto sameQuestion = [&](const KnownCrossing& k) {
    return k.used && SameBits(k.target, target) && SameBits(k.a, a) && SameBits(k.b, b) &&
           SameBits(k.tolerance, tolerance) && k.betweenCulminations == betweenCulminations &&
           k.frame.dayNumber == frame.dayNumber && k.frame.zoneCorrection == frame.zoneCorrection &&
           SameBits(k.frame.latitude, frame.latitude) && SameBits(k.frame.longitude, frame.longitude);
  };
  if (fast) {
    for (const KnownCrossing& k : m_knownCrossings) {
      if (sameQuestion(k)) {
        ElevationAt(k.lastStep);
        return k.result;
      }
    }
  }
  const double askedA = a;
  const double askedB = b;
  std::optional<double> lastComputed;
  const auto elevationAt = [&](double moment) {
    return fast ? PositionAt(moment, lastComputed).elevation : ElevationAt(moment);
  };
  const KnownPosition atA = fast ? PositionAt(a, lastComputed) : KnownPosition{};
  const KnownPosition atB = fast ? PositionAt(b, lastComputed) : KnownPosition{};
  const double ea = fast ? atA.elevation : ElevationAt(a);
  const double eb = fast ? atB.elevation : ElevationAt(b);
  // +1 when the elevation rises from a to b, -1 when it falls; not a number
  // when both are equal, which makes every step move a.
  const double direction = (eb - ea) / std::fabs(eb - ea);
  const std::optional<CrossingSides> sides =
      fast && betweenCulminations ? FindCrossingSides(target, a, b, atA, atB, direction, lastComputed) : std::nullopt;
  int halvings = 0;
  double m = a;
  do {
    m = (b - a) * 0.5 + a;
    // A step at or before a moment on a's side takes a's side, one at or
    // after a moment on b's side b's, as their elevations would decide.
    bool passed;
    if (sides && m <= sides->nearA) {
      passed = false;
    } else if (sides && m >= sides->nearB) {
      passed = true;
    } else {
      passed = (elevationAt(m) - target) * direction > 0.0;
    }
    if (passed) {
      b = m;
    } else {
      a = m;
    }
  } while (std::fabs(b - a) > tolerance && ++halvings < kMaxSearchSteps);
  // The solar members describe the last step, as the plain search leaves
  // them, also where its elevation was known or not needed.
  if (fast && !(lastComputed && SameBits(*lastComputed, m))) ElevationAt(m);
  if (fast) {
    m_knownCrossings[static_cast<std::size_t>(m_nextKnownCrossing)] = {
        frame, target, askedA, askedB, tolerance, betweenCulminations, a, m, true};
    m_nextKnownCrossing = (m_nextKnownCrossing + 1) % static_cast<int>(m_knownCrossings.size());
  }
  return a;
}

SkyEvents CSunCalculation::SkyDay(const DayEvents& day, double topAtLowest, double topAtHighest, double horizonTarget,
                                  double twilightThreshold) {
  const double tMin = day.lowestSun;
  const double tMax = day.highestSun;
  SkyEvents sky;
  sky.twilightThreshold = twilightThreshold;
  if (day.highestElevation <= horizonTarget) {
    sky.horizon = HorizonContact::kStaysBelow;
  } else if (day.lowestElevation >= horizonTarget) {
    sky.horizon = HorizonContact::kStaysAbove;
  }
  // The polar test looks at the horizontal plane, the crossings at the
  // observation horizon.
  if (topAtLowest * topAtHighest >= 0.0) {
    sky.kind = topAtHighest >= 0.0 ? DayKind::kPolarDay : DayKind::kPolarNight;
    sky.twilightStart = sky.sunrise = sky.sunset = sky.twilightEnd = kNoEvent;
    return sky;
  }
  // Between culminations where both searches found theirs; where one found
  // none, its -1 serves as a moment like any other, and the brackets may hold
  // more than one span.
  const bool found = tMin != kNoEvent && tMax != kNoEvent;
  const auto crossing = [&](double target, double a, double b) {
    return found ? FindCrossingBetweenCulminations(target, a, b, kDaySearchTolerance)
                 : FindElevationCrossing(target, a, b, kDaySearchTolerance);
  };
  sky.sunrise = crossing(horizonTarget, tMin, tMax);
  sky.sunset = crossing(horizonTarget, tMax, tMin + 1);
  // Twilight lasts the whole night when the top of the rim at the lowest sun
  // does not go below the threshold.
  if (!(day.lowestElevation + kSolarRadius < twilightThreshold)) {
    sky.kind = DayKind::kTwilightAllNight;
    sky.twilightStart = sky.twilightEnd = kNoEvent;
    return sky;
  }
  sky.twilightStart = crossing(twilightThreshold, tMin, sky.sunrise);
  sky.twilightEnd = crossing(twilightThreshold, sky.sunset, tMin + 1.0);
  return sky;
}

namespace {

// The calculation's rise and set members for one sky: the moments, or the
// marker in the rise member for a polar night and in the set member for a
// polar day, the other member holding the matching culmination.
void StoreRiseAndSet(const SkyEvents& sky, const DayEvents& day, double& rise, double& set) {
  switch (sky.kind) {
    case DayKind::kPolarDay:
      set = kNoEvent;
      rise = UnusedMoment(day.lowestSun);
      break;
    case DayKind::kPolarNight:
      rise = kNoEvent;
      set = UnusedMoment(day.highestSun);
      break;
    default:
      rise = sky.sunrise;
      set = sky.sunset;
      break;
  }
}

}  // namespace

void CSunCalculation::Observe(const Observation& o) {
  m_dLatitude = o.latitudeRad;
  m_dLongitude = o.longitudeRad;
  m_refraction.SetReferenceHeight(o.referenceHeightKm);
  m_refraction.SetObserverHeight(o.observerHeightKm);
  m_dHorizonAngle = o.horizonAngleRad;
  m_refraction.SetPressure(o.pressureKPa);
  m_refraction.SetTemperature(o.temperatureK);
  m_refraction.UseAir(o.measuredAir);
  m_dTwilightLimit = o.twilightLimitRad;
}

Observation CSunCalculation::Observed() const {
  Observation o;
  o.latitudeRad = m_dLatitude;
  o.longitudeRad = m_dLongitude;
  o.horizonAngleRad = m_dHorizonAngle;
  o.twilightLimitRad = m_dTwilightLimit;
  o.observerHeightKm = m_refraction.GetObserverHeight();
  o.referenceHeightKm = m_refraction.GetAtmosphere().GetReferenceHeight();
  o.temperatureK = m_refraction.GetAtmosphere().GetTemperature();
  o.pressureKPa = m_refraction.GetAtmosphere().GetPressure();
  o.measuredAir = m_refraction.MeasuredAir();
  return o;
}

CulminationWindows CulminationWindows::Moved(double days) {
  CulminationWindows w;
  w.lowStart += days;
  w.lowEnd += days;
  w.highStart += days;
  w.highEnd += days;
  return w;
}

DayEvents CSunCalculation::ComputeDayEvents() { return ComputeDayEvents(CulminationWindows{}); }

DayEvents CSunCalculation::ComputeDayEvents(const CulminationWindows& windows) {
  const CBorrowedMoment borrowed(*this, CBorrowedMoment::kPosition);
  DayEvents day;

  // The culminations; a failed search's -1.0 serves as a moment like any other.
  day.lowestSun = FindElevationExtremum(windows.lowStart, windows.lowEnd, kDaySearchTolerance);
  day.highestSun = FindElevationExtremum(windows.highStart, windows.highEnd, kDaySearchTolerance);
  day.lowestElevation = ElevationAt(day.lowestSun);
  day.highestElevation = ElevationAt(day.highestSun);

  // The top of the geometric rim at both culminations.
  const double eMin = day.lowestElevation + kSolarRadius;
  const double eMax = day.highestElevation + kSolarRadius;
  const double radius = m_refraction.GetSolarRadius();

  // Without refraction.
  day.airless = SkyDay(day, eMin, eMax, m_dHorizonAngle - radius, m_dTwilightLimit);
  StoreRiseAndSet(day.airless, day, m_dSunrise, m_dSunset);

  // With refraction: the lowest true elevation that can be seen, and the true
  // elevation seen at the observation horizon.
  const double lowest = m_refraction.MinimalApparentElevation();
  const double lowestTrue = m_refraction.TrueElevation(lowest);
  day.horizonTrue = m_refraction.TrueElevation(m_dHorizonAngle);

  // Apparent top of the rim at both culminations; a point below the lowest
  // visible true elevation keeps its geometric value. Only their signs count,
  // so the searches stop once the sign is certain.
  double aMin = eMin;
  if (eMin > lowestTrue) {
    aMin = m_refraction.ApparentElevationSign(eMin, lowest, eMin + kFiveDegrees, m_refraction.GetTolerance());
  }
  double aMax = eMax;
  if (eMax > lowestTrue) {
    aMax = m_refraction.ApparentElevationSign(eMax, lowest, eMax + kFiveDegrees, m_refraction.GetTolerance());
  }

  // The refracted twilight threshold starts from the true elevation seen at the
  // horizontal; where no ray leaves horizontally, from the lowest one that does.
  const double horizontalTrue = HorizontalTrueElevation(m_refraction);
  day.refracted = SkyDay(day, aMin, aMax, day.horizonTrue - radius, horizontalTrue + m_dTwilightLimit);
  StoreRiseAndSet(day.refracted, day, m_dSunriseRefr, m_dSunsetRefr);
  return day;
}

namespace {

// The rim's edge against the true elevation seen at the horizon; its angle is
// the apparent elevation searched from the horizon up to 90 degrees.
RimAngle RefractedRimAngle(const CRefraction& refraction, double edge, double horizon, double horizonTrue) {
  RimAngle angle;
  angle.visible = edge > horizonTrue;
  if (angle.visible) {
    angle.degrees = (refraction.ApparentElevation(edge, horizon, kRightAngle, 1e-07) - horizon) * kRadToDeg;
  }
  return angle;
}

// Runs f on a thread of its own; where none can be started, when its result
// is asked for.
template <typename F>
std::future<RimAngle> Beside(const F& f) {
  try {
    return std::async(std::launch::async, f);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, f);
  }
}

// Without air: the geometric edges against the horizon angle.
SkyRim AirlessRim(double e, double radius, double horizon) {
  SkyRim rim;
  for (auto [angle, edge] : {std::pair{&rim.bottom, e - radius}, std::pair{&rim.top, e + radius}}) {
    angle->visible = edge > horizon;
    if (angle->visible) angle->degrees = (edge - horizon) * kRadToDeg;
  }
  return rim;
}

}  // namespace

RimAngles CSunCalculation::ComputeRimAngles(double horizonTrue) const {
  const double radius = m_refraction.GetSolarRadius();
  const double e = m_dElevation;
  const double horizon = m_dHorizonAngle;
  RimAngles rim;
  rim.airless = AirlessRim(e, radius, horizon);
  rim.refracted.bottom = RefractedRimAngle(m_refraction, e - radius, horizon, horizonTrue);
  rim.refracted.top = RefractedRimAngle(m_refraction, e + radius, horizon, horizonTrue);
  return rim;
}

CalculationResults CSunCalculation::ComputeResults() {
  CalculationResults results;
  if (m_searchForm == TraceForm::kPlain) {
    results.day = ComputeDayEvents();
    m_dHorizonTrue = results.day.horizonTrue;
    results.rim = ComputeRimAngles(m_dHorizonTrue);
    return results;
  }
  // The fast form searches the refracted rim's bottom and top each on a
  // thread of its own, with its own copy of the refraction, while this one
  // finds the day's events; the results are the same as one after the other.
  const double horizonTrue = m_refraction.TrueElevation(m_dHorizonAngle);
  const double radius = m_refraction.GetSolarRadius();
  const double e = m_dElevation;
  const double horizon = m_dHorizonAngle;
  // The two searches start from the same bracket and ask for the same first
  // midpoints: they share their traces, so each is traced once.
  CRefraction rimRefraction = m_refraction;
  rimRefraction.ShareTraces(CRefraction::NewSharedTraces());
  std::future<RimAngle> edges[2];
  const double edge[2] = {e - radius, e + radius};
  for (int i = 0; i < 2; ++i) {
    if (edge[i] > horizonTrue) {
      edges[i] = Beside([refraction = rimRefraction, edge = edge[i], horizon, horizonTrue] {
        return RefractedRimAngle(refraction, edge, horizon, horizonTrue);
      });
    }
  }
  results.day = ComputeDayEvents();
  m_dHorizonTrue = results.day.horizonTrue;
  results.rim.airless = AirlessRim(e, radius, horizon);
  for (auto [angle, future] :
       {std::pair{&results.rim.refracted.bottom, &edges[0]}, std::pair{&results.rim.refracted.top, &edges[1]}}) {
    if (future->valid()) *angle = future->get();
  }
  return results;
}

double HorizontalTrueElevation(const CRefraction& refraction) {
  const double horizontal = refraction.TrueElevation(0.0);
  return IsNoRay(horizontal) ? refraction.TrueElevation(refraction.MinimalApparentElevation()) : horizontal;
}

}  // namespace tarvek
