// CRefraction's questions put to the one trace (atmosphere/Trace.h): the
// central angle in the plain form or the fast one, the stair-free figure from
// the trace's last steps, and what the refraction makes of the central angle.
#include "atmosphere/Trace.h"

#include <cmath>

#include "atmosphere/MeasuredAir.h"
#include "atmosphere/Refraction.h"
#include "atmosphere/SideThread.h"
#include "numeric/Angles.h"

namespace tarvek {

namespace {

// A share of one step, kept within [0, 1] against rounding.
double ShareOfStep(double share) { return std::fmin(1.0, std::fmax(0.0, share)); }

// The path policy of the stair-free figure: what it needs of a trace's last
// steps.
struct CLastSteps {
  double descentDelta = 0.0;  // central angle of the last descending step
  double descentShare = 1.0;  // of that step, the part a smooth descent also takes
  double ascentDelta = 0.0;   // central angle of the last ascending step
  double ascentAbove = 0.0;   // of that step, the share above the top of the air

  bool Start(double) { return false; }
  bool Down(const TraceStep& step) {
    descentDelta = step.delta;
    const double s = step.sineTo;
    const double sBefore = step.sineFrom;
    if (s >= 1.0) descentShare = s > sBefore ? ShareOfStep((1.0 - sBefore) / (s - sBefore)) : 1.0;
    return false;
  }
  std::optional<double> ClimbBack(double) { return std::nullopt; }
  bool Up(const TraceStep& step, double rTop) {
    ascentDelta = step.delta;
    const double r = step.radiusFrom;
    const double rNext = step.radiusTo;
    ascentAbove = rNext > r ? ShareOfStep((rNext - rTop) / (rNext - r)) : 0.0;
    return false;
  }
};

}  // namespace

TraceGeometry CRefraction::Geometry() const {
  const double ground = m_measured ? m_measured->GroundKm() : m_dGroundHeight;
  return {m_atmosphere.GetRadius(), m_dObserverHeight, ground, m_dStep, m_dSunDistance};
}

// The fast form carries the index of one step's end over to the next step's
// start and evaluates it a step ahead (CIndexLookahead): about one
// RefractiveIndex a step, with the same results as evaluating both ends of
// every step when it is taken (CIndexAtBothEnds).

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
  CNoPath path;
  if (m_measured) return TraceRay<CMeasuredIndex>(*m_measured, Geometry(), x, path);
  return m_form == TraceForm::kPlain ? TraceRay<CIndexAtBothEnds>(m_atmosphere, Geometry(), x, path)
                                     : TraceRay<CIndexLookahead>(m_atmosphere, Geometry(), x, path);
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
  if (m_measured) {
    // A measured air's trace has no stairs: its own figure is stair-free.
    const double phi = TraceFrom(x);
    if (IsNoRay(phi)) return NO_RAY;
    const double R = m_atmosphere.GetRadius();
    const double psi = StraightCentralAngle(x);
    return x - ((phi - psi) + (std::sin(phi) - std::sin(psi)) * (R + m_dObserverHeight) / (R + m_dSunDistance));
  }
  CLastSteps ends;
  double phi = TraceRay<CIndexLookahead>(m_atmosphere, Geometry(), x, ends);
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
