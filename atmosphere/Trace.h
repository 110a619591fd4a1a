// The one ray trace, and the two policies through which it is put to work.
//
// TraceRay follows the light that reaches the observer from an apparent
// elevation x outward in straight steps of one path length, applying Snell's
// law across the change of index at every step. A ray below the horizontal
// first runs down to its turning point, where it becomes horizontal, or into
// the ground; it climbs back from there to the observer's height over the
// same central angle (the descent mirrored) and goes on as the rising ray of
// elevation |x| up to the top of the air, then straight on to the sun's
// sphere. It returns the central angle at which the ray reaches that sphere,
// or NO_RAY where the ray meets the ground or does not leave the air.
//
// One trace serves every question about the ray. Its two policies say what
// varies:
//
//  - The index policy is the air. It is the one way an air enters the trace:
//    TraceRay reads nothing of the air except through it. The layered model
//    (CAtmosphere) has two, which give the same bits: CIndexAtBothEnds
//    evaluates the index at both ends of every step when the step is taken
//    (the plain form), and CIndexLookahead evaluates each index once, a step
//    ahead of need (the fast form). A measured air (a balloon's sounding, say)
//    enters as an index policy of its own, made from its own profile; the
//    trace, the refraction built on it and the line of sight to the terrain
//    then follow that air unchanged.
//  - The path policy watches the ray. It is told of the observer's point and
//    of the end of every step, may stop the trace at any of them, and takes
//    the climb back from a descent's turning point. CRefraction's central
//    angle watches nothing (CNoPath); its stair-free figure keeps the last
//    steps; the line of sight to the terrain (terrain/SightLine.h) records
//    every point and stops beyond a central angle.
//
// An index policy Index<kUpward> (one for the descent, kUpward false, and one
// for the ascent) is made as Index<kUpward>(air, radius, step) from the air
// handed to TraceRay, the planet's radius R and the path length of a step
// (km), and answers:
//   double Top() const
//     the top of the air, km above the surface: the index is exactly 1 at and
//     above it, where the ray runs straight.
//   double AtHeight(double heightKm) const
//     the index at a height above the surface (for the observer's point).
//   double IndexAt(double radiusReached) const
//     the index at the end of the step that ends at this radius (km from the
//     planet's centre).
//   void Prepare(double radiusReached, double q)
//     told after IndexAt of the step that ended there, with the cosine q of
//     the zenith angle along that step.
//   double AtStart(double radius, double carried) const
//     the index at the start of a step from this radius, where the step before
//     ended with the index carried (for the first step, AtHeight of the
//     observer's radius less R).
// Every answer must be what the air's index at that radius is, to the bit,
// however it was found: the trace takes it as given, and the results are
// defined by the air alone. A policy for a new air can carry its index over
// as CIndexLookahead does, or evaluate it at both ends as CIndexAtBothEnds
// does, to the same bits.
//
// A policy may also shape the steps, as a measured air's does
// (atmosphere/MeasuredAir.h), by answering
//   double StepLength(double radius, double q) const
//     the path length of the step from this radius with the cosine q.
// Its trace then takes each step exactly along its straight line (the
// radius reached and the central angle from the line's own geometry, the
// sine at its end from r sin(zenith) being constant along it) and asks
// IndexAt for the air the ray runs through next, at the radius where the
// next step will be half taken: the air between two points of the ray is
// the one of its middle. A descent ends at its turning point (where the
// straight line comes closest to the centre, or where Snell's law turns the
// ray horizontal), the ascent's last step ends exactly at the top of the
// air. So the trace has no stairs, and it refracts to second order in the
// path length: halving the steps quarters its error. The layered model's
// policies shape nothing; their trace takes the fixed path length of its
// geometry, in the first-order form below, to the bit as before.
//
// The index policy is the seam of the trace alone. The fast searches around
// it (atmosphere/Premises.h, the lowest horizon's smooth model in
// LowestHorizon.cpp, the tropopause's kinks in ApparentElevationTable.cpp)
// rest on measured properties of the layered model's rays and name its
// layers; a new air states them again for itself, or takes the plain searches.
//
// A path policy answers:
//   bool Start(double radius)
//     the observer's point, at central angle 0 and this radius.
//   bool Down(const TraceStep& step)
//     the end of one step of the descent.
//   std::optional<double> ClimbBack(double turningAngle)
//     the descent has turned at this central angle without meeting the ground:
//     the ray climbs back to the observer's height at twice this angle, through
//     the descent's points mirrored. A central angle stops the trace there, and
//     the trace returns it; nothing goes on to the ascent.
//   bool Up(const TraceStep& step, double topRadius)
//     the end of one step of the ascent, and the radius of the top of the air.
// Start, Down and Up return true to stop the trace at that point, which then
// returns the point's central angle.
//
// Geometry: the observer stands at R + h from the planet's centre; elevations
// are radians from the observer's horizontal plane, positive upward; a right
// angle is taken as 1.570796327.
//
// Internal to the core: atmosphere/ and terrain/.
#pragma once

#include <cmath>
#include <concepts>
#include <optional>

#include "atmosphere/Atmosphere.h"
#include "atmosphere/Figures.h"
#include "numeric/Angles.h"

namespace tarvek {

// A ray whose path grows beyond this many steps (50 000 km) circles the planet
// inside the air: it is trapped and never leaves. Ordinary rays take at most a
// few tens of thousands of steps.
inline constexpr long kMaxTraceSteps = 1000000;

// Where the ray is traced from and to, km.
struct TraceGeometry {
  double radius;                        // R, the planet's
  double observerHeight;                // h, above R
  double groundHeight = 0.0;            // the ground of the air, above R
  double step = kTraceStepKm;           // the path length of one step
  double sunDistance = kSunDistanceKm;  // D, the sun's sphere above R
};

// One step just taken.
struct TraceStep {
  double centralAngle;  // from the observer at the step's end, rad
  double delta;         // the step's own central angle, rad
  double radiusFrom;    // at the step's start, km from the planet's centre
  double radiusTo;      // at its end
  double sineFrom;      // sine of the zenith angle at the step's start
  double sineTo;        // and at its end, after Snell's law
};

// The path policy that watches nothing: the refraction's own questions.
struct CNoPath {
  bool Start(double) { return false; }
  bool Down(const TraceStep&) { return false; }
  std::optional<double> ClimbBack(double) { return std::nullopt; }
  bool Up(const TraceStep&, double) { return false; }
};

// The layered model's index at both ends of every step, each evaluated when
// the step is taken: the plain form of the trace.
template <bool kUpward>
class CIndexAtBothEnds {
 public:
  CIndexAtBothEnds(const CAtmosphere& atmosphere, double radius, double)
      : m_atmosphere(atmosphere), m_dRadius(radius) {}
  double Top() const { return m_atmosphere.GetTopHeight(); }
  double AtHeight(double heightKm) const { return m_atmosphere.RefractiveIndex(heightKm); }
  double AtStart(double radius, double) const { return m_atmosphere.RefractiveIndex(radius - m_dRadius); }
  double IndexAt(double radiusReached) const { return m_atmosphere.RefractiveIndex(radiusReached - m_dRadius); }
  void Prepare(double, double) {}

 private:
  const CAtmosphere& m_atmosphere;
  double m_dRadius;
};

// The layered model's index at the end of each step of a trace, evaluated one
// step ahead of need: the fast form of the trace.
//
// A trace is one chain of dependent steps, and the power or exponential of the
// index is the slowest link in it. The cosine q of the zenith angle changes
// smoothly from step to step, so a cubic extrapolation of its last four values
// tells where the next step will end to far better than the spacing of doubles
// at the planet's radius: some ninety-nine times in a hundred the guessed radius is
// exactly, to the bit, the radius the step then reaches. The index there is
// evaluated while the current step still waits for its own, and it is used
// only when the radius matches exactly; otherwise the index is evaluated at
// the radius reached. Either way every step gets the very value that
// evaluating it directly gives, so the results do not change by a bit.
template <bool kUpward>
class CIndexLookahead {
 public:
  CIndexLookahead(const CAtmosphere& atmosphere, double radius, double step)
      : m_atmosphere(atmosphere), m_dRadius(radius), m_dStep(step) {}

  double Top() const { return m_atmosphere.GetTopHeight(); }
  double AtHeight(double heightKm) const { return m_atmosphere.RefractiveIndex(heightKm); }

  // The index at the start of a step: the one its previous step ended with.
  double AtStart(double, double carried) const { return carried; }

  // The index at the end of the step that ends at this radius.
  double IndexAt(double radiusReached) const {
    return radiusReached == m_next.radius ? m_next.index : m_atmosphere.RefractiveIndex(radiusReached - m_dRadius);
  }

  // Records the cosine q of the step just taken, which ended at radiusReached,
  // and evaluates the index where the step after the next is expected to end,
  // each end formed as the trace forms it (radius plus or minus q times the
  // step).
  void Prepare(double radiusReached, double q) {
    // Until four cosines are known (a cosine is never negative) q itself serves.
    double first = q;
    double second = q;
    if (m_q3 >= 0.0) {
      first = Extrapolate(q, m_q1, m_q2, m_q3);
      second = Extrapolate(first, q, m_q1, m_q2);
    }
    m_q3 = m_q2;
    m_q2 = m_q1;
    m_q1 = q;
    m_next = m_afterNext;
    m_afterNext.radius = Advance(Advance(radiusReached, first), second);
    m_afterNext.index = m_atmosphere.RefractiveIndex(m_afterNext.radius - m_dRadius);
  }

 private:
  struct Guess {
    double radius = -1.0;  // no radius of a trace is negative
    double index = 0.0;
  };

  // The next value of a smooth sequence from its last four, by a cubic.
  static double Extrapolate(double q0, double q1, double q2, double q3) {
    return q0 + 3.0 * (q0 - q1) - 3.0 * (q1 - q2) + (q2 - q3);
  }
  double Advance(double radius, double q) const { return kUpward ? radius + q * m_dStep : radius - q * m_dStep; }

  const CAtmosphere& m_atmosphere;
  double m_dRadius;
  double m_dStep;
  double m_q1 = -1.0;  // the cosines of the last three steps, the last first
  double m_q2 = -1.0;
  double m_q3 = -1.0;
  Guess m_next;       // where the next step should end, and the index there
  Guess m_afterNext;  // the same for the step after it
};

// Each step moves the ray straight over the path length. Along a straight
// segment the local vertical turns by the central angle delta, which changes
// the sine s of the zenith angle by -delta q going up and +delta q going down;
// multiplying by the ratio of the indices at the two ends of the step applies
// Snell's law across the change of index. The index at the end of one step is
// the index at the start of the next (the same radius), so a policy may carry
// it over.
//
// x is an apparent elevation already raised (RaisedElevation, Figures.h); air is what
// the index policy is made from.
// Whether an index policy shapes the steps of its trace.
template <class Index>
concept ShapesSteps = requires(const Index& index, double r, double q) {
  { index.StepLength(r, q) } -> std::convertible_to<double>;
};

// One straight step of a shaped trace from radius r with the sine s and the
// cosine q of the zenith angle: its path length, the central angle it spans,
// the radius it reaches and the sine there before Snell's law. ends: a
// descent's step that reaches the line's closest point to the centre, where
// the ray is horizontal, or an ascent's that reaches the top of the air.
struct ShapedStraightStep {
  double length, delta, rNext, sine;
  bool ends;
};

template <class Index>
ShapedStraightStep ShapedStep(const Index& index, double r, double s, double q, bool upward, double rTop) {
  double length = index.StepLength(r, q);
  bool ends = false;
  const double rq = r * q;
  if (upward) {
    // Along the line, the top of the air lies this far away.
    const double span = (rTop - r) * (rTop + r);
    const double toTop = span / (std::sqrt(rq * rq + span) + rq);
    if (length >= toTop) {
      length = toTop;
      ends = true;
    }
  } else if (length >= rq) {
    length = rq;
    ends = true;
  }
  const double along = upward ? r + q * length : r - q * length;
  const double across = s * length;
  double rNext = std::sqrt(along * along + across * across);
  if (ends) rNext = upward ? rTop : r * s;
  const double sine = ends && !upward ? 1.0 : r * s / rNext;
  // The central angle atan(across / along), across / along being below 1e-4:
  // the series' next term is smaller than 1e-20 of it.
  const double t = across / along;
  return {length, t - t * t * t / 3.0, rNext, sine, ends};
}

// Where the air of the next step is taken: the radius at which the next
// step, as long as the policy makes it from the radius reached, is half
// taken, its rise or fall that of the step just taken scaled to its length.
template <class Index>
double NextStepMiddle(const Index& index, double r, const ShapedStraightStep& step, double q) {
  const double next = index.StepLength(step.rNext, q);
  return step.rNext + 0.5 * (step.rNext - r) * (next / step.length);
}

template <template <bool kUpward> class Index, class Air, class Path>
double TraceRay(const Air& air, const TraceGeometry& geometry, double x, Path& path) {
  constexpr bool kShaped = ShapesSteps<Index<true>>;
  const double R = geometry.radius;
  const double h = geometry.observerHeight;
  const double step = geometry.step;
  const double sigma = kRightAngle - x;  // zenith angle at the observer
  const double ground = R + geometry.groundHeight;
  Index<true> up(air, R, step);
  const double nObserverRadius = up.AtHeight((R + h) - R);

  double phi = 0.0;
  double r = R + h;
  if (path.Start(r)) return phi;

  // Descent: a ray leaving below the horizontal first runs down to its turning
  // point, where it becomes horizontal, or into the ground.
  if (x < 0.0) {
    double s = std::sin(sigma);
    double nStart = nObserverRadius;
    Index<false> down(air, R, step);
    long steps = 0;
    do {
      const double q = std::sqrt(1.0 - s * s);
      const double sBefore = s;
      double delta;
      double rNext;
      double nEnd;
      if constexpr (kShaped) {
        const ShapedStraightStep line = ShapedStep(down, r, s, q, false, 0.0);
        delta = line.delta;
        rNext = line.rNext;
        phi = phi + delta;
        // Where the straight line comes closest to the centre the ray is
        // horizontal: it turns there.
        nEnd = line.ends ? nStart : down.IndexAt(NextStepMiddle(down, r, line, q));
        s = line.ends ? 1.0 : nStart / nEnd * line.sine;
      } else {
        delta = s * step / r;
        rNext = r - q * step;
        phi = phi + delta;
        nEnd = down.IndexAt(rNext);
        down.Prepare(rNext, q);
        s = down.AtStart(r, nStart) / nEnd * (s + delta * q);
      }
      if (path.Down({phi, delta, r, rNext, sBefore, s})) return phi;
      r = rNext;
      nStart = nEnd;
      if (s >= 1.0) {
        break;
      }
      if (++steps > kMaxTraceSteps) {
        return NO_RAY;
      }
    } while (r > ground);
  }
  if (r < ground) {
    return NO_RAY;  // the ray meets the ground, or the observer stands below it
  }

  // Ascent from the observer. A descending ray climbs back from its turning
  // point to the observer's height over the same central angle as it came
  // down, arriving with the elevation |x|: hence the doubling.
  if (x < 0.0) {
    if (const std::optional<double> stopped = path.ClimbBack(phi)) return *stopped;
  }
  double s = std::sin(sigma);
  phi = 2.0 * phi;
  r = R + h;
  const double rTop = up.Top() + R;
  double nStart = nObserverRadius;
  long steps = 0;
  do {
    if (!(s < 1.0)) {
      // The ray has turned horizontal (or past it) on the way up: the air
      // bends it down faster than the surface curves away, and it is trapped.
      return NO_RAY;
    }
    const double q = std::sqrt(1.0 - s * s);
    const double sBefore = s;
    double delta;
    double rNext;
    double nEnd;
    if constexpr (kShaped) {
      const ShapedStraightStep line = ShapedStep(up, r, s, q, true, rTop);
      delta = line.delta;
      rNext = line.rNext;
      phi = phi + delta;
      // The step that reaches the top of the air ends the ascent.
      nEnd = line.ends ? nStart : up.IndexAt(NextStepMiddle(up, r, line, q));
      s = nStart / nEnd * line.sine;
    } else {
      delta = s * step / r;
      rNext = r + q * step;
      phi = phi + delta;
      nEnd = up.IndexAt(rNext);
      up.Prepare(rNext, q);
      s = up.AtStart(r, nStart) / nEnd * (s - delta * q);
    }
    if (path.Up({phi, delta, r, rNext, sBefore, s}, rTop)) return phi;
    r = rNext;
    nStart = nEnd;
    if (++steps > kMaxTraceSteps) {
      return NO_RAY;
    }
  } while (r < rTop);

  // Above the top the ray is a straight line whose closest approach to the
  // centre is k (n r sin(zenith) is constant along the ray); the arcsines give
  // its central angle from the nominal top sphere to the sun's sphere.
  const double k = up.AtHeight(h) * (R + h) * std::cos(x);
  return phi + std::asin(k / rTop) - std::asin(k / (R + geometry.sunDistance));
}

}  // namespace tarvek
