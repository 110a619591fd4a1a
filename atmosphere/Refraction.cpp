#include "atmosphere/Refraction.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "numeric/Angles.h"

namespace tarvek {

namespace {

// A ray whose path grows beyond this many steps (50 000 km) circles the planet
// inside the air: it is trapped and never leaves. Ordinary rays take at most a
// few tens of thousands of steps.
constexpr long kMaxTraceSteps = 1000000;

// A share of one step, kept within [0, 1] against rounding.
double ShareOfStep(double share) { return std::fmin(1.0, std::fmax(0.0, share)); }

bool IsNoRay(double value) { return value == NO_RAY || std::isnan(value); }

// Every bisection halves its interval at most this often. Any interval of
// finite doubles reaches neighbouring doubles in fewer halvings (the doubles
// span about 2100 binary orders of magnitude), so the bound never cuts short a
// search that would end by its tolerance; it only ends one that could not (an
// interval or a tolerance that is not a finite, positive number).
constexpr int kMaxHalvings = 2200;

// A run of bisection steps taken on a guess instead of a trace: the bracket
// it reaches, which ends moved, and how many steps it took. A run pays only
// where it took more steps than the traces that prove it (one an end moved).
struct GuessedRun {
  double lower;
  double upper;
  int halvings;
  int steps = 0;
  bool raised = false;   // the lower end moved
  bool lowered = false;  // the upper end moved
  // Takes the step at the bracket's midpoint m: the upper end comes down to m
  // where the guess puts m above the target, else the lower end goes up.
  void Take(double m, bool above) {
    if (above) {
      upper = m;
      lowered = true;
    } else {
      lower = m;
      raised = true;
    }
    ++steps;
  }
  bool Pays() const { return steps > static_cast<int>(raised) + static_cast<int>(lowered); }
};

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

CRefraction::CRefraction(TraceForm form)
    : m_dSolarRadius(kSolarDiscRadius),
      m_dMinElevation(kLeastTracedElevation),
      m_dTolerance(kMinimalElevationTolerance),
      m_dGroundHeight(0.0),
      m_atmosphere(),
      m_dSunDistance(kSunDistanceKm),
      m_dStep(kTraceStepKm),
      m_dObserverHeight(0.0),
      m_form(form) {}

class CRefraction::CSharedTraces {
 public:
  // The central angle at the raised elevation x: traced by the first copy to
  // ask, waited for by the others.
  double Trace(const CRefraction& refraction, double x) {
    std::unique_lock lock(m_mutex);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
      if (m_entries[i].x == x) {
        m_done.wait(lock, [&] { return m_entries[i].ready; });
        return m_entries[i].centralAngle;
      }
    }
    const std::size_t mine = m_entries.size();
    m_entries.push_back({x, 0.0, false});
    lock.unlock();
    const double centralAngle = refraction.TraceFrom(x);
    lock.lock();
    m_entries[mine].centralAngle = centralAngle;
    m_entries[mine].ready = true;
    m_done.notify_all();
    return centralAngle;
  }

 private:
  struct Entry {
    double x;
    double centralAngle;
    bool ready;
  };
  std::mutex m_mutex;
  std::condition_variable m_done;
  std::vector<Entry> m_entries;
};

std::shared_ptr<CRefraction::CSharedTraces> CRefraction::NewSharedTraces() { return std::make_shared<CSharedTraces>(); }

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

// The second thread traces with the object's own TraceFrom, which reads only
// the air and the height, and hands the central angle back; only the calling
// thread touches what is remembered, so the search sees exactly the values it
// would have traced itself, only sooner. Where no thread can be started, the
// search traces every elevation itself.
class CRefraction::CTraceBeside {
 public:
  explicit CTraceBeside(const CRefraction& refraction) : m_refraction(refraction) {
    try {
      m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // no second thread: Ahead does nothing
    }
  }
  ~CTraceBeside() {
    if (!m_thread.joinable()) return;
    {
      const std::lock_guard lock(m_mutex);
      m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }
  CTraceBeside(const CTraceBeside&) = delete;
  CTraceBeside& operator=(const CTraceBeside&) = delete;

  // Starts tracing x beside the caller, when the thread is free and x is not
  // remembered already.
  void Ahead(double x) {
    if (!m_thread.joinable()) return;
    const double raised = m_refraction.Raised(x);
    double known;
    if (m_refraction.m_traces.Find(raised, known)) return;
    std::unique_lock lock(m_mutex);
    if (m_ready) Keep(lock);  // a finished trace frees the thread
    if (m_busy) return;
    m_x = raised;
    m_busy = true;
    m_wake.notify_all();
  }

  // Whether x is traced beside the caller (or was, and is not yet kept).
  bool Tracing(double x) {
    if (!m_thread.joinable()) return false;
    const std::lock_guard lock(m_mutex);
    return (m_busy || m_ready) && m_x == m_refraction.Raised(x);
  }

  // The true elevation at x, as TrueElevation gives it; waits for the trace
  // of x where it is under way beside the caller.
  double TrueElevation(double x) {
    if (m_thread.joinable()) {
      std::unique_lock lock(m_mutex);
      if ((m_busy || m_ready) && m_x == m_refraction.Raised(x)) {
        m_wake.wait(lock, [this] { return m_ready; });
        Keep(lock);
      }
    }
    return m_refraction.TrueElevation(x);
  }

 private:
  void Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [this] { return m_quit || (m_busy && !m_ready); });
      if (m_quit) return;
      const double x = m_x;
      lock.unlock();
      const double centralAngle = m_refraction.TraceFrom(x);
      lock.lock();
      m_centralAngle = centralAngle;
      m_ready = true;
      m_wake.notify_all();
    }
  }
  // Remembers the finished trace; the thread is free again.
  void Keep(std::unique_lock<std::mutex>&) {
    m_refraction.m_traces.Add(m_x, m_centralAngle);
    m_ready = false;
    m_busy = false;
  }

  const CRefraction& m_refraction;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  double m_x = 0.0;             // the raised elevation traced beside
  double m_centralAngle = 0.0;  // its central angle, once m_ready
  bool m_busy = false;          // a trace is given to the thread and not yet kept
  bool m_ready = false;         // the trace is finished
  bool m_quit = false;
  std::thread m_thread;
};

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
// traces the lower and the upper end the run has reached. Among rising rays
// the traced true elevation falls from one apparent elevation to a higher one
// by no more than the stairs (one step's central angle, at most 0.05 km over
// the planet's radius, 7.85e-6 rad); kRunAheadFall allows two and a half times
// that. Every step of the run that raised the lower end did so at an
// elevation at or below the new lower end a', whose true elevation is then at
// most TrueElevation(a') + kRunAheadFall: where that is not above t, the
// bisection's own trace of the step would have raised the lower end too.
// Likewise every step that lowered the upper end to m >= b' had
// TrueElevation(m) > t where TrueElevation(b') - kRunAheadFall > t. The run
// stands when both ends prove their steps; where they do not it costs its one
// or two traces, and after kMostRefutedRuns the search traces every step. A
// run stops where the estimate comes within half as much again of t, before
// the ends could no longer prove it.
constexpr double kRunAheadFall = 2e-5;
constexpr int kMostRefutedRuns = 2;

template <typename Settled, typename GoesOn>
CRefraction::RunAheadOutcome CRefraction::RunAhead(CSearchPoints& points, double t, double& a, double& b, int& halvings,
                                                   const Settled& settledAt, const GoesOn& goesOn) const {
  GuessedRun run{a, b, halvings};
  bool ended = false;
  for (;;) {
    if (settledAt(run.lower, run.upper)) break;
    const double m = (run.upper - run.lower) * 0.5 + run.lower;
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

double CRefraction::ApparentElevation(double t, double a, double b, double eps) const {
  return SearchApparentElevation(t, a, b, eps, false);
}

double CRefraction::ApparentElevationSign(double t, double a, double b, double eps) const {
  return SearchApparentElevation(t, a, b, eps, m_form == TraceForm::kFast);
}

double CRefraction::SearchApparentElevation(double t, double a, double b, double eps, bool signOnly) const {
  double ta = TrueElevation(a);
  if (ta == NO_RAY) {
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
  const auto above = [&](double m, double target, bool orEqual) {
    if (m_bUseGrid && m_form == TraceForm::kFast) {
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
    // The fast form runs ahead of the bisection among rising rays while the
    // grid is off (RunAhead).
    const bool runAhead = m_form == TraceForm::kFast && !m_bUseGrid && ordered;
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

// The grid decides only among rising rays (apparent elevations from 0 up),
// whose traced true elevation rises with the apparent one except for the
// stairs of the trace: it never falls by more than one step's central angle,
// under 7.9e-6 rad (a dense sweep over air states and heights from sea level
// to 35 km finds no larger fall). Below the horizontal the descending rays of
// a high observer fall by far more where they meet the index's jump at
// 11 km, so steps there are always traced. A step is decided from the grid
// only where the target lies outside the two neighbouring points' values by
// more than ten stairs.
constexpr double kGridMargin = 8e-5;

double CRefraction::CGrid::Point(int k) {
  double degrees;
  if (k <= 40) {
    degrees = k * 0.05;
  } else if (k <= 76) {
    degrees = 2.0 + (k - 40) * 0.5;
  } else {
    degrees = 20.0 + (k - 76) * 2.0;
  }
  return degrees * kDegToRad;
}

int CRefraction::CGrid::Below(double x) {
  const double degrees = x * kRadToDeg;
  int k = degrees < 2.0    ? static_cast<int>(degrees / 0.05)
          : degrees < 20.0 ? 40 + static_cast<int>((degrees - 2.0) / 0.5)
                           : 76 + static_cast<int>((degrees - 20.0) / 2.0);
  k = std::clamp(k, 0, kPoints - 2);
  while (k > 0 && Point(k) > x) --k;
  while (k < kPoints - 2 && Point(k + 1) <= x) ++k;
  return k;
}

double CRefraction::GridTrue(int k) const {
  if (!m_grid.m_known[k]) {
    m_grid.m_true[k] = TrueElevation(CGrid::Point(k));
    m_grid.m_known[k] = true;
  }
  return m_grid.m_true[k];
}

std::optional<bool> CRefraction::GridOutcome(double m, double t, bool orEqual) const {
  if (!(m >= 0.0 && m <= kRightAngle)) return std::nullopt;
  const int k = CGrid::Below(m);
  if (!(CGrid::Point(k) <= m && m <= CGrid::Point(k + 1))) return std::nullopt;
  // With lower - margin <= TrueElevation(m) <= upper + margin, whether the
  // outcome is certain.
  const auto outcome = [&](double lower, double upper) -> std::optional<bool> {
    if (orEqual ? lower - kGridMargin >= t : lower - kGridMargin > t) return true;
    if (orEqual ? upper + kGridMargin < t : upper + kGridMargin <= t) return false;
    return std::nullopt;
  };
  // Any point already traced at or below m bounds it from below, any at or
  // above from above (the fall is the same between any two): the nearest
  // traced ones often decide without tracing the two around m.
  double lower = -NO_RAY;
  double upper = NO_RAY;
  for (int j = k; j >= 0; --j) {
    if (m_grid.m_known[j]) {
      if (!IsNoRay(m_grid.m_true[j])) lower = m_grid.m_true[j];
      break;
    }
  }
  for (int j = k + 1; j < CGrid::kPoints; ++j) {
    if (m_grid.m_known[j]) {
      if (!IsNoRay(m_grid.m_true[j])) upper = m_grid.m_true[j];
      break;
    }
  }
  if (const std::optional<bool> known = outcome(lower, upper)) return known;
  lower = GridTrue(k);
  upper = GridTrue(k + 1);
  if (IsNoRay(lower) || IsNoRay(upper)) return std::nullopt;
  return outcome(lower, upper);
}

double CRefraction::MinimalApparentElevation() const {
  if (m_form == TraceForm::kPlain) {
    return SearchMinimalApparentElevation();
  }
  if (!m_bMinimalKnown) {
    m_dMinimal = SearchMinimalApparentElevation();
    m_bMinimalKnown = true;
  }
  return m_dMinimal;
}

// How far from the smooth model's limit a step of the lowest-horizon search
// must lie for the model to take it. The stepped trace's own limit lies within
// 6e-8 rad of the model's, so that the ends of a run stopped this far away
// prove it (a limit farther off only makes the run's ends refute it).
constexpr double kModelRunClearance = 2e-7;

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

double CRefraction::SearchMinimalApparentElevation() const {
  // In the fast form a second thread traces, beside each step, the elevation
  // that the next step will ask for if the step goes the way a smooth model
  // expects; the steps and their outcomes stay the plain search's own. The
  // model: along a ray in layered air n r cos(elevation) is constant, so a ray
  // leaving the observer at e just grazes the ground where
  // n(h) (R + h) cos(e) = n(0) R. The stepped trace's limit lies within some
  // 6e-8 rad above that (a few times the tolerance), so the guesses are right
  // in all but the last steps; where the model does not hold (air that traps
  // rays) they are merely wrong, and cost only the traces beside.
  std::optional<CTraceBeside> beside;
  double expected = 0.0;  // the smooth model's lowest elevation with a ray
  if (m_form == TraceForm::kFast) {
    beside.emplace(*this);
    const double R = m_atmosphere.GetRadius();
    const double ground = R + m_dGroundHeight;
    // The index at the observer as the trace takes it, at (R + h) - R, which
    // need not be h: an observer at the reference height then sees not the
    // reference height's own index but its neighbours'.
    const double observerRadius = R + m_dObserverHeight;
    expected = -std::acos(m_atmosphere.RefractiveIndex(m_dGroundHeight) * ground /
                          (m_atmosphere.RefractiveIndex(observerRadius - R) * observerRadius)) +
               2.5e-08;
  }
  const auto trueElevation = [&](double e) { return beside ? beside->TrueElevation(e) : TrueElevation(e); };
  const auto ahead = [&](double e) {
    if (beside) beside->Ahead(e);
  };
  // Whether the model expects a ray at e (false where it says nothing).
  const auto rayExpected = [&](double e) { return e >= expected; };

  // Bracket in whole degrees: u has a ray, u - 1 degree has none. The steps
  // stop at the zenith and the nadir: only values outside every admitted input
  // (not a number, an air that traps every ray) find no bracket there.
  double u;
  if (trueElevation(0.0) == NO_RAY) {
    double e = kDegToRad;
    ahead(e + kDegToRad);
    while (trueElevation(e) == NO_RAY) {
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
    while (trueElevation(e) != NO_RAY) {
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
  if (beside && u <= 0.0 && ModelDecidesBelow(u)) {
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
          (!run.raised || trueElevation(run.lower) == NO_RAY) && (!run.lowered || trueElevation(run.upper) != NO_RAY);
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
    if (beside && beside->Tracing(m)) {
      trueElevation(next);  // the other thread has m: trace the step after it meanwhile
    } else {
      ahead(next);
    }
    if (trueElevation(m) == NO_RAY) {
      l = m;
    } else {
      u = m;
    }
  }
  return u;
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
