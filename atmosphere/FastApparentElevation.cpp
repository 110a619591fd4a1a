// The fast form's apparent-elevation search: the plain bisection
// (PlainApparentElevation in atmosphere/PlainSearches.cpp) with three
// shortcuts, each of which leaves every step's outcome what the plain
// bisection's own trace of the step gives.
//
// The early stop of the sign search. ApparentElevationSign needs only the sign
// of the end, the final lower end plus eps/2. In a bracket with a <= b every
// midpoint lies inside it, so the lower end only rises and the upper end only
// falls, and the final lower end lies between them: once the lower end plus
// eps/2 is above 0, or the upper end plus eps/2 below 0, no later step can
// change the sign. This rests on the bisection alone, not on the air.
//
// The year's grid (with UseGrid): a step's outcome taken from exactly traced
// true elevations where the bounded fall of rising rays makes it certain
// (GridOutcome, atmosphere/ElevationGrid.cpp).
//
// The run ahead (without the grid): runs of steps taken on estimates, which
// the traced ends of each run prove or refute (RunAhead, below).
#include <cmath>
#include <optional>

#include "atmosphere/Bisection.h"
#include "atmosphere/Premises.h"
#include "atmosphere/Refraction.h"

namespace tarvek {

namespace {

// After this many refuted runs a search traces every step.
constexpr int kMostRefutedRuns = 2;

}  // namespace

double CRefraction::RisingRaysFloor() const {
  if (!m_bFloorKnown) {
    // Where the horizontal ray leaves, the floor is counted from the
    // horizontal (for an observer on the ground it is the horizontal itself);
    // where it is trapped, from the lowest ray that leaves. An air without any
    // ray gets a floor above every elevation.
    if (IsNoRay(TrueElevation(0.0))) {
      const double lowest = MinimalApparentElevation();
      m_dFloor = (IsNoRay(lowest) ? NO_RAY : lowest) + kRisingRaysFloor;
    } else {
      m_dFloor = m_dObserverHeight == 0.0 ? kGroundRisingRaysFloor : kRisingRaysFloor;
    }
    m_bFloorKnown = true;
  }
  return m_dFloor;
}

// The elevations one search has traced with their true elevations, from
// which a run ahead estimates the next ones. Rays that do not leave are left
// out; the first 64 elevations are kept.
class CRefraction::CSearchPoints {
 public:
  void Add(double x, double trueElevation) {
    if (IsNoRay(trueElevation) || m_count == kSize) return;
    for (int i = 0; i < m_count; ++i) {
      if (m_x[i] == x) return;
    }
    m_x[m_count] = x;
    m_t[m_count] = trueElevation;
    ++m_count;
  }

  // Whether the true elevation at m lies above t by an estimate: the parabola
  // through the three traced elevations nearest m. Nothing where the estimate
  // lies closer to t than margin plus four times its distance from the
  // straight line through the nearest two (a measure of its own error). Only
  // a guess: a run ahead proves its steps before they are taken.
  std::optional<bool> Above(double m, double t, double margin) const {
    if (m_count < 3) return std::nullopt;
    int nearest[3] = {-1, -1, -1};
    for (int i = 0; i < m_count; ++i) {
      int slot = 3;
      while (slot > 0 && (nearest[slot - 1] < 0 || std::fabs(m_x[i] - m) < std::fabs(m_x[nearest[slot - 1]] - m))) {
        --slot;
      }
      for (int j = 2; j > slot; --j) nearest[j] = nearest[j - 1];
      if (slot < 3) nearest[slot] = i;
    }
    const double x0 = m_x[nearest[0]], x1 = m_x[nearest[1]], x2 = m_x[nearest[2]];
    const double t0 = m_t[nearest[0]], t1 = m_t[nearest[1]], t2 = m_t[nearest[2]];
    const double slope01 = (t1 - t0) / (x1 - x0);
    const double slope12 = (t2 - t1) / (x2 - x1);
    const double line = t0 + slope01 * (m - x0);
    const double bend = (slope12 - slope01) / (x2 - x0) * (m - x0) * (m - x1);
    const double estimate = line + bend;
    const double clearance = margin + 4.0 * std::fabs(bend);
    if (!(std::fabs(estimate - t) >= clearance)) return std::nullopt;  // also where anything is not a number
    return estimate > t;
  }

 private:
  static constexpr int kSize = 64;
  double m_x[kSize] = {};
  double m_t[kSize] = {};
  int m_count = 0;
};

// A run ahead takes the bisection's steps on estimated true elevations, then
// traces the lower and the upper end the run has reached. Why a run that
// stands ends where the plain bisection would: every midpoint of the run lies
// at or above the floor of the bounded fall (kRisingRaysFloor, the run stops
// before a lower one) and at most at the zenith, where every ray leaves and
// the traced true elevation falls from one apparent elevation to a higher one
// by no more than kRisingFall (atmosphere/Premises.h); kRunAheadFall allows two
// and a half times that. Every step of the run that raised the lower end did
// so at an elevation at or below the new lower end a', whose true elevation is
// then at most TrueElevation(a') + kRunAheadFall: where that is not above t,
// the bisection's own trace of the step would have raised the lower end too.
// Likewise every step that lowered the upper end to m >= b' had
// TrueElevation(m) > t where TrueElevation(b') - kRunAheadFall > t. The run
// stands when both ends prove their steps; where they do not it costs its one
// or two traces, and after kMostRefutedRuns the search traces every step. A
// run stops where the estimate comes within half as much again of t, before
// the ends could no longer prove it.
template <typename Settled, typename GoesOn>
CRefraction::RunAheadOutcome CRefraction::RunAhead(CSearchPoints& points, double t, double& a, double& b, int& halvings,
                                                   const Settled& settledAt, const GoesOn& goesOn) const {
  const double floor = RisingRaysFloor();
  GuessedRun run{a, b, halvings};
  bool ended = false;
  for (;;) {
    if (settledAt(run.lower, run.upper)) break;
    const double m = (run.upper - run.lower) * 0.5 + run.lower;
    if (!(m >= floor)) break;  // the fall is bounded only above the floor
    const std::optional<bool> above = points.Above(m, t, 1.5 * kRunAheadFall);
    if (!above) break;
    run.Take(m, *above);
    if (!goesOn(run.lower, run.upper, run.halvings)) {
      ended = true;
      break;
    }
  }
  if (!run.Pays()) return RunAheadOutcome::kNone;
  if (run.raised) {
    const double atLower = TrueElevation(run.lower);
    points.Add(run.lower, atLower);
    if (IsNoRay(atLower) || !(atLower + kRunAheadFall <= t)) return RunAheadOutcome::kRefuted;
  }
  if (run.lowered) {
    const double atUpper = TrueElevation(run.upper);
    points.Add(run.upper, atUpper);
    if (IsNoRay(atUpper) || !(atUpper - kRunAheadFall > t)) return RunAheadOutcome::kRefuted;
  }
  a = run.lower;
  b = run.upper;
  halvings = run.halvings;
  return ended ? RunAheadOutcome::kEnded : RunAheadOutcome::kTaken;
}

double CRefraction::FastApparentElevation(double t, double a, double b, double eps, bool signOnly) const {
  double ta = TrueElevation(a);
  if (IsNoRay(ta)) {
    const double lowest = MinimalApparentElevation();
    if (!(lowest < b)) {
      return b;
    }
    if (lowest > a) {
      a = lowest;
      ta = TrueElevation(a);
    }
  }
  // The elevations this search has traced, for the run ahead to estimate from.
  CSearchPoints points;
  points.Add(a, ta);
  // NO_RAY takes part in the comparisons as the number 1945, above any target.
  // Whether TrueElevation(m) > target (orEqual: >= target); from the grid
  // where that is certain.
  // A measured air takes neither the grid nor the run ahead: both rest on
  // the bounded fall of the model's rising rays.
  const bool useGrid = m_bUseGrid && !m_measured;
  const auto above = [&](double m, double target, bool orEqual) {
    if (useGrid) {
      if (const std::optional<bool> known = GridOutcome(m, target, orEqual)) return *known;
    }
    const double tm = TrueElevation(m);
    points.Add(m, tm);
    return orEqual ? tm >= target : tm > target;
  };
  const bool rising = above(b, ta, false);  // TrueElevation(b) > ta
  // Whether the sign of the end, a + eps/2 of the final bracket, is settled.
  // Only for a bracket in order: then every midpoint lies inside it, so a only
  // rises and b only falls.
  const bool ordered = a <= b;
  const auto settledAt = [&](double lower, double upper) {
    return signOnly && ordered && (lower + eps * 0.5 > 0.0 || upper + eps * 0.5 < 0.0);
  };
  // Whether the bisection goes on after a step that left [lower, upper] with
  // the count of halvings at count; counts the step when it does.
  const auto goesOn = [&](double lower, double upper, int& count) {
    return std::fabs(lower - upper) > eps && ++count < kMaxHalvings;
  };
  int halvings = 0;
  if (rising) {
    // The search runs ahead of the bisection among rising rays while the grid
    // is off (RunAhead).
    const bool runAhead = !m_bUseGrid && ordered && !m_measured;
    int refuted = 0;
    for (;;) {
      if (settledAt(a, b)) break;
      if (runAhead && refuted < kMostRefutedRuns && a >= 0.0 && b <= kRightAngle) {
        const RunAheadOutcome run = RunAhead(points, t, a, b, halvings, settledAt, goesOn);
        if (run == RunAheadOutcome::kRefuted) ++refuted;
        if (run == RunAheadOutcome::kEnded) break;
        if (run == RunAheadOutcome::kTaken) continue;
      }
      const double m = (b - a) * 0.5 + a;
      if (above(m, t, false)) {
        b = m;
      } else {
        a = m;
      }
      if (!goesOn(a, b, halvings)) break;
    }
  } else {
    do {
      if (settledAt(a, b)) break;
      const double m = (b - a) * 0.5 + a;
      if (above(m, t, true)) {
        a = m;
      } else {
        b = m;
      }
    } while (goesOn(a, b, halvings));
  }
  return a + eps * 0.5;
}

}  // namespace tarvek
