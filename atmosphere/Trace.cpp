// The trace: the ray followed in straight steps through the layered air, in
// its plain form (both ends of every step evaluate the index when the step is
// taken) and its fast form (each index evaluated once, a step ahead of need),
// and what the refraction makes of the central angle it ends with.
#include <cmath>

#include "atmosphere/Refraction.h"
#include "atmosphere/SideThread.h"
#include "numeric/Angles.h"

namespace tarvek {

namespace {

// A ray whose path grows beyond this many steps (50 000 km) circles the planet
// inside the air: it is trapped and never leaves. Ordinary rays take at most a
// few tens of thousands of steps.
constexpr long kMaxTraceSteps = 1000000;

// A share of one step, kept within [0, 1] against rounding.
double ShareOfStep(double share) { return std::fmin(1.0, std::fmax(0.0, share)); }

// The refractive index at the end of each step of a trace, evaluated one step
// ahead of need.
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

// The refractive index at both ends of every step, each evaluated when the
// step is taken: the plain form of the trace.
template <bool kUpward>
class CIndexAtBothEnds {
 public:
  CIndexAtBothEnds(const CAtmosphere& atmosphere, double radius, double)
      : m_atmosphere(atmosphere), m_dRadius(radius) {}
  double AtStart(double radius, double) const { return m_atmosphere.RefractiveIndex(radius - m_dRadius); }
  double IndexAt(double radiusReached) const { return m_atmosphere.RefractiveIndex(radiusReached - m_dRadius); }
  void Prepare(double, double) {}

 private:
  const CAtmosphere& m_atmosphere;
  double m_dRadius;
};

}  // namespace

// Each step moves the ray straight over the path length. Along a straight
// segment the local vertical turns by the central angle delta, which changes
// the sine s of the zenith angle by -delta q going up and +delta q going down;
// multiplying by the ratio of the indices at the two ends of the step applies
// Snell's law across the change of index. The index at the end of one step is
// the index at the start of the next (the same radius), so it is evaluated
// once and carried over, and it is evaluated a step ahead (CIndexLookahead):
// about one RefractiveIndex a step, with the same results as evaluating both
// ends of every step when it is taken.

double CRefraction::TraceCentralAngle(double x) const {
  x = Raised(x);  // at exactly 0 the ray would never gain height
  if (m_form == TraceForm::kPlain) {
    return TraceFrom(x);
  }
  double centralAngle;
  if (!m_traces.Find(x, centralAngle)) {
    centralAngle = m_shared ? m_shared->Trace(*this, x) : TraceFrom(x);
    m_traces.Add(x, centralAngle);
  }
  return centralAngle;
}

double CRefraction::TraceFrom(double x) const {
  return m_form == TraceForm::kPlain ? Trace<CIndexAtBothEnds>(x) : Trace<CIndexLookahead>(x);
}

template <template <bool kUpward> class Index, bool kEnds>
double CRefraction::Trace(double x, TraceEnds* ends) const {
  const double R = m_atmosphere.GetRadius();
  const double h = m_dObserverHeight;
  const double step = m_dStep;
  const double sigma = kRightAngle - x;  // zenith angle at the observer
  const double ground = R + m_dGroundHeight;
  const double nObserverRadius = m_atmosphere.RefractiveIndex((R + h) - R);

  double phi = 0.0;
  double r = R + h;

  // Descent: a ray leaving below the horizontal first runs down to its turning
  // point, where it becomes horizontal, or into the ground.
  if (x < 0.0) {
    double s = std::sin(sigma);
    double nStart = nObserverRadius;
    Index<false> index(m_atmosphere, R, step);
    long steps = 0;
    do {
      const double q = std::sqrt(1.0 - s * s);
      const double delta = s * step / r;
      const double rNext = r - q * step;
      phi = phi + delta;
      const double nEnd = index.IndexAt(rNext);
      index.Prepare(rNext, q);
      const double sBefore = s;
      s = index.AtStart(r, nStart) / nEnd * (s + delta * q);
      r = rNext;
      nStart = nEnd;
      if constexpr (kEnds) {
        ends->descentDelta = delta;
        if (s >= 1.0) ends->descentShare = s > sBefore ? ShareOfStep((1.0 - sBefore) / (s - sBefore)) : 1.0;
      }
      if (s >= 1.0) {
        break;
      }
      if (++steps > kMaxTraceSteps) {
        return NO_RAY;
      }
    } while (r > ground);
  }
  if (r < ground) {
    return NO_RAY;  // the ray meets the ground
  }

  // Ascent from the observer. A descending ray climbs back from its turning
  // point to the observer's height over the same central angle as it came
  // down, arriving with the elevation |x|: hence the doubling.
  double s = std::sin(sigma);
  phi = 2.0 * phi;
  r = R + h;
  const double rTop = m_atmosphere.GetTopHeight() + R;
  double nStart = nObserverRadius;
  Index<true> index(m_atmosphere, R, step);
  long steps = 0;
  do {
    if (!(s < 1.0)) {
      // The ray has turned horizontal (or past it) on the way up: the air
      // bends it down faster than the surface curves away, and it is trapped.
      return NO_RAY;
    }
    const double q = std::sqrt(1.0 - s * s);
    const double delta = s * step / r;
    const double rNext = r + q * step;
    phi = phi + delta;
    const double nEnd = index.IndexAt(rNext);
    index.Prepare(rNext, q);
    s = index.AtStart(r, nStart) / nEnd * (s - delta * q);
    if constexpr (kEnds) {
      ends->ascentDelta = delta;
      ends->ascentAbove = rNext > r ? ShareOfStep((rNext - rTop) / (rNext - r)) : 0.0;
    }
    r = rNext;
    nStart = nEnd;
    if (++steps > kMaxTraceSteps) {
      return NO_RAY;
    }
  } while (r < rTop);

  // Above the top the ray is a straight line whose closest approach to the
  // centre is k (n r sin(zenith) is constant along the ray); the arcsines give
  // its central angle from the nominal top sphere to the sun's sphere.
  const double k = m_atmosphere.RefractiveIndex(h) * (R + h) * std::cos(x);
  return phi + std::asin(k / rTop) - std::asin(k / (R + m_dSunDistance));
}

double CRefraction::StraightCentralAngle(double x) const {
  const double R = m_atmosphere.GetRadius();
  return (kRightAngle - x) - std::asin(std::cos(x) * (R + m_dObserverHeight) / (R + m_dSunDistance));
}

double CRefraction::RefractionAngle(double x) const {
  const double psi = StraightCentralAngle(x);
  const double phi = TraceCentralAngle(x);
  if (IsNoRay(phi)) {
    return NO_RAY;
  }
  // The difference between the directions in which the observer sees the two
  // points of the sun's sphere, to first order in (R + h) / (R + D).
  const double R = m_atmosphere.GetRadius();
  return (phi - psi) + (std::sin(phi) - std::sin(psi)) * (R + m_dObserverHeight) / (R + m_dSunDistance);
}

double CRefraction::TrueElevation(double x) const {
  const double rho = RefractionAngle(x);
  if (IsNoRay(rho)) {
    return NO_RAY;
  }
  return x - rho;
}

// The stairs of a trace taken out, and half of each stair added back.
//
// Going up, the last step ends at rNext >= rTop although the straight line
// beyond is counted from rTop: the share (rNext - rTop) / (rNext - r) of that
// step's central angle is counted twice, and it grows evenly from 0 to 1
// between two jumps.
//
// Going down, the last step carries the sine s of the zenith angle past 1.
// Near the turning point the elevation e of the ray (the cosine of the zenith
// angle) falls by about c = (sNext - s) / q a step while e * e falls evenly,
// and the trace turns within the step that starts with e below 2c. So
// p = (1 - s) / (sNext - s), about e / 2c, runs from 0, where the ray turns
// at the start of the last step and the whole step is surplus, to 1, where it
// turns only at the step's end and a ray a little lower takes one step more.
// The part of that step's central angle that the trace counts beyond a smooth
// descent falls from a whole step to none as p rises;
// it is taken as 1 - p * p * (1.5 - 0.5 * p), which is a whole step where p is
// 0 and none where p is 1, and whose slope matches on both sides of a jump
// (e * e rises evenly from one stair to the next).
//
// Removing those parts leaves an angle without jumps; the stairs' mean (half
// a step going up, and twice half a step going down, for the descent is
// counted twice) is then added back.
double CRefraction::SmoothTrueElevation(double x) const {
  x = Raised(x);
  TraceEnds ends;
  double phi = Trace<CIndexLookahead, true>(x, &ends);
  if (IsNoRay(phi)) {
    return NO_RAY;
  }
  if (x < 0.0) {
    const double p = ends.descentShare;
    const double surplus = 1.0 - p * p * (1.5 - 0.5 * p);
    phi = phi - 2.0 * (surplus * ends.descentDelta - 0.5 * ends.descentDelta);
  }
  phi = phi - ends.ascentAbove * ends.ascentDelta + 0.5 * ends.ascentDelta;
  const double R = m_atmosphere.GetRadius();
  const double psi = StraightCentralAngle(x);
  const double rho = (phi - psi) + (std::sin(phi) - std::sin(psi)) * (R + m_dObserverHeight) / (R + m_dSunDistance);
  return x - rho;
}

}  // namespace tarvek
