// The fast form's search for the lowest visible horizon: the plain search
// (PlainMinimalApparentElevation in atmosphere/PlainSearches.cpp), the same
// bracket in whole degrees and the same bisection, with two aids.
//
// The trace beside (atmosphere/SideThread.h): a second thread traces the
// elevation the next step will probably ask for. It changes no step: each
// step's outcome is the trace of its own midpoint, taken from the second
// thread only where that thread traced exactly that elevation.
//
// The smooth model's steps: where the layered air lets the smooth model decide
// (ModelDecidesBelow), the rays of the bracket that leave are exactly those
// above one elevation (atmosphere/Premises.h). The steps whose midpoint lies
// farther than kModelRunClearance from the model's limit are then taken on the
// model's word, and the two ends they reach are traced: with a ray at the
// upper end every higher midpoint has one, with none at the lower end no lower
// midpoint has one, so every step went the way its own trace would have sent
// it. Unproven, the steps are dropped and traced one by one.
#include <cmath>
#include <optional>

#include "atmosphere/Bisection.h"
#include "atmosphere/Premises.h"
#include "atmosphere/Refraction.h"
#include "atmosphere/SideThread.h"
#include "numeric/Angles.h"

namespace tarvek {

// In layered air a ray keeps n r cos(elevation) = C. Leaving the observer
// downward, it turns where n r falls to C or meets the ground first; turned,
// it climbs back past the observer and leaves where n r stays above C all the
// way to the top. So where n r is smallest at the ground below the observer,
// and n r above the observer is no less than the C of the bracket's upper end
// u (every ray the search traces lies below u, its C below u's), a ray of the
// bracket leaves exactly when its C is at least the ground's n r: the rays
// that leave are all those above one elevation. The heights are sampled every
// 0.05 km, the trace's step.
bool CRefraction::ModelDecidesBelow(double u) const {
  const double R = m_atmosphere.GetRadius();
  const double observerRadius = R + m_dObserverHeight;
  const double groundInvariant = m_atmosphere.RefractiveIndex(m_dGroundHeight) * (R + m_dGroundHeight);
  const double highestInvariant = m_atmosphere.RefractiveIndex(observerRadius - R) * observerRadius * std::cos(u);
  const double top = m_atmosphere.GetTopHeight();
  const int samples = static_cast<int>((top - m_dGroundHeight) / m_dStep) + 1;
  for (int i = 1; i <= samples; ++i) {
    const double z = std::fmin(m_dGroundHeight + i * m_dStep, top);
    const double invariant = m_atmosphere.RefractiveIndex(z) * (R + z);
    if (!(invariant > groundInvariant)) return false;
    if (z >= m_dObserverHeight && !(invariant >= highestInvariant)) return false;
  }
  return groundInvariant < highestInvariant;
}

double CRefraction::FastMinimalApparentElevation() const {
  // A second thread traces, beside each step, the elevation that the next
  // step will ask for if the step goes the way a smooth model expects; the
  // steps and their outcomes stay the plain search's own. The model: along a
  // ray in layered air n r cos(elevation) is constant, so a ray leaving the
  // observer at e just grazes the ground where n(h) (R + h) cos(e) = n(0) R.
  // The stepped trace's limit lies within some kModelLimitDistance above that
  // (a few times the tolerance), so the guesses are right in all but the last
  // steps; where the model does not hold (air that traps rays) they are merely
  // wrong, and cost only the traces beside.
  std::optional<CTraceBeside> beside;
  beside.emplace(*this);
  const double R = m_atmosphere.GetRadius();
  const double ground = R + m_dGroundHeight;
  // The index at the observer as the trace takes it, at (R + h) - R, which
  // need not be h: an observer at the reference height then sees not the
  // reference height's own index but its neighbours'.
  const double observerRadius = R + m_dObserverHeight;
  // The smooth model's lowest elevation with a ray.
  const double expected = -std::acos(m_atmosphere.RefractiveIndex(m_dGroundHeight) * ground /
                                     (m_atmosphere.RefractiveIndex(observerRadius - R) * observerRadius)) +
                          2.5e-08;
  const auto trueElevation = [&](double e) { return beside->TrueElevation(e); };
  const auto ahead = [&](double e) { beside->Ahead(e); };
  // Whether the model expects a ray at e (false where it says nothing).
  const auto rayExpected = [&](double e) { return e >= expected; };

  // Bracket in whole degrees: u has a ray, u - 1 degree has none. The steps
  // stop at the zenith and the nadir: only values outside every admitted input
  // (not a number, an air that traps every ray) find no bracket there.
  double u;
  if (IsNoRay(trueElevation(0.0))) {
    double e = kDegToRad;
    ahead(e + kDegToRad);
    while (IsNoRay(trueElevation(e))) {
      e = e + kDegToRad;
      ahead(e + kDegToRad);
      if (!(e < kRightAngle)) {
        return NO_RAY;
      }
    }
    u = e;
  } else {
    // Beside the trace of e: the next degree down where e should have a ray,
    // else the first midpoint of the bisection that then follows.
    const auto aheadOf = [&](double e) {
      if (rayExpected(e)) {
        ahead(e - kDegToRad);
      } else {
        const double upper = e + kDegToRad;
        const double lower = upper - kDegToRad;
        ahead((upper - lower) * 0.5 + lower);
      }
    };
    double e = -kDegToRad;
    aheadOf(e);
    while (!IsNoRay(trueElevation(e))) {
      e = e - kDegToRad;
      aheadOf(e);
      if (!(e > -kRightAngle)) {
        return NO_RAY;
      }
    }
    u = e + kDegToRad;
  }
  double l = u - kDegToRad;
  int halvings = 0;
  // Where the air lets the model decide (ModelDecidesBelow), the steps whose
  // midpoint lies farther than kModelRunClearance from its limit go the way
  // it says, and the two ends they reach, traced side by side, prove them:
  // with a ray at the upper end every higher midpoint has one, with none at
  // the lower end no lower midpoint has one. Unproven, the steps are traced.
  if (u <= 0.0 && ModelDecidesBelow(u)) {
    // Above the target here means: the ray leaves.
    GuessedRun run{l, u, halvings};
    while (run.upper - run.lower > m_dTolerance && run.halvings < kMaxHalvings) {
      const double m = (run.upper - run.lower) * 0.5 + run.lower;
      if (std::fabs(m - expected) <= kModelRunClearance) break;
      run.Take(m, rayExpected(m));
      ++run.halvings;
    }
    if (run.Pays()) {
      if (run.raised && run.lowered) ahead(run.upper);
      const bool proven =
          (!run.raised || IsNoRay(trueElevation(run.lower))) && (!run.lowered || !IsNoRay(trueElevation(run.upper)));
      if (proven) {
        l = run.lower;
        u = run.upper;
        halvings = run.halvings;
      }
    }
  }
  for (; u - l > m_dTolerance && halvings < kMaxHalvings; ++halvings) {
    const double m = (u - l) * 0.5 + l;
    // The next midpoint: above m where m should have no ray, else below it.
    const double next = rayExpected(m) ? (m - l) * 0.5 + l : (u - m) * 0.5 + m;
    if (beside->Tracing(m)) {
      trueElevation(next);  // the other thread has m: trace the step after it meanwhile
    } else {
      ahead(next);
    }
    if (IsNoRay(trueElevation(m))) {
      l = m;
    } else {
      u = m;
    }
  }
  return u;
}

}  // namespace tarvek
