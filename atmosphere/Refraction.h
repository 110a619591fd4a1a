// Refraction found by tracing the light ray through the model atmosphere.
//
// CRefraction turns an apparent elevation (the direction in which the observer
// sees the light arrive) into the true elevation (where the sun would be seen
// without air). It follows the ray in straight steps of 0.05 km from the
// observer up to the top of the atmosphere, applying Snell's law across the
// change of index at every step, then straight on to the sun's distance, and
// compares where the ray ends with where a straight line in the same direction
// would end. No refraction formula is used.
//
// Geometry: the observer stands at R + h from the planet's centre; elevations
// are radians from the observer's horizontal plane, positive upward; the sun
// lies on the sphere of radius R + 149598500 km. A right angle is taken as
// 1.570796327 throughout.
//
// A ray that does not leave the atmosphere (it runs into the ground, or the air
// bends it down faster than the surface curves away, so that it is trapped) is
// marked with NO_RAY. NO_RAY is never an angle: callers test for it with
// IsNoRay (atmosphere/Figures.h).
//
// The results move in fine stairs: where the number of steps changes by one
// between two neighbouring elevations, the true elevation jumps by about one
// step's central angle (at most kStairHeight, atmosphere/Premises.h).
//
// Every TrueElevation gives the result of a trace with the values set last. The
// central angles of the 32 traces used most recently, and the lowest visible
// apparent elevation, are remembered until a setter changes a value, so asking
// again for the same elevation (the horizon angle is asked for half a dozen
// times in one calculation) costs nothing and gives the same bits as tracing
// anew. The trace allocates nothing and keeps its state on the stack. One
// object serves one thread at a time; a search may trace beside itself on a
// second thread of its own.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "atmosphere/Atmosphere.h"
#include "atmosphere/ElevationGrid.h"
#include "atmosphere/Figures.h"
#include "atmosphere/RecentTraces.h"
#include "numeric/Angles.h"

namespace tarvek {

struct TraceGeometry;
class CMeasuredAir;

// How the refraction finds its answers. Both forms give the same bits for
// every question.
// kFast: every step evaluates the refractive index once, a step ahead of need;
//   recent traces and the lowest visible elevation are remembered until the air
//   or the height changes; a search for a sign stops once the sign is certain;
//   among rising rays a search takes runs of steps on estimates and traces
//   only the ends of each run, which prove its steps or refute them.
// kPlain: the algorithm as it reads, the reference the fast form is checked and
//   measured against: both ends of every step evaluate the index when the step
//   is taken, every elevation asked for is traced, nothing is remembered and
//   every bisection runs to its end.
enum class TraceForm { kFast, kPlain };

class CRefraction {
 public:
  explicit CRefraction(TraceForm form = TraceForm::kFast);
  virtual ~CRefraction() = default;

  // Each setter forgets what was remembered only when the value changes: a new
  // calculation with the same air and height reuses the traces of the last.
  void SetObserverHeight(double heightKm) {
    if (Changes(m_dObserverHeight, heightKm)) {
      m_dObserverHeight = heightKm;
      Forget();
    }
  }
  void SetReferenceHeight(double heightKm) {
    if (Changes(m_atmosphere.GetReferenceHeight(), heightKm)) {
      m_atmosphere.SetReferenceHeight(heightKm);
      Forget();
    }
  }
  void SetPressure(double pressureKPa) {
    if (Changes(m_atmosphere.GetPressure(), pressureKPa)) {
      m_atmosphere.SetPressure(pressureKPa);
      Forget();
    }
  }
  void SetTemperature(double temperatureK) {
    if (Changes(m_atmosphere.GetTemperature(), temperatureK)) {
      m_atmosphere.SetTemperature(temperatureK);
      Forget();
    }
  }

  // The air the rays are traced through: a measured air
  // (atmosphere/MeasuredAir.h: a sounding's, or the two-temperature layer by
  // the ground), or with null the layered model of the setters above, which
  // then sets nothing else. A measured air's trace has no stairs, and the
  // searches take none of the shortcuts that rest on measured properties of
  // the model's rays (atmosphere/Premises.h: the grid, the run ahead, the
  // lowest horizon's smooth model): the apparent-elevation search stops its
  // sign search early (which rests on the bisection alone) and otherwise
  // runs as the plain search runs, and the lowest visible direction is the
  // plain search's, looked for below the horizontal too where a duct traps
  // the horizontal ray (MeasuredMinimalApparentElevation). Its rays end at
  // the air's ground (its lowest level).
  void UseAir(std::shared_ptr<const CMeasuredAir> air) {
    if (air != m_measured) {
      m_measured = std::move(air);
      Forget();
    }
  }
  const std::shared_ptr<const CMeasuredAir>& MeasuredAir() const { return m_measured; }

  TraceForm GetForm() const { return m_form; }

  // Angular radius of the solar disc, rad (0.265 degree).
  double GetSolarRadius() const { return m_dSolarRadius; }
  // 1e-6 degree in radians: the tolerance of MinimalApparentElevation.
  double GetTolerance() const { return m_dTolerance; }
  double GetObserverHeight() const { return m_dObserverHeight; }
  const CAtmosphere& GetAtmosphere() const { return m_atmosphere; }

  // True elevation (rad) of the light seen at the apparent elevation x (rad),
  // or NO_RAY. An apparent elevation of magnitude below 1e-5 degree is traced
  // at +1e-5 degree.
  double TrueElevation(double x) const;

  // The apparent elevation in [a, b] at which the true elevation t is seen,
  // found by bisection over TrueElevation down to the tolerance eps; returns
  // a + eps/2 of the final bracket. All in radians. There is no test that t lies
  // between the true elevations of a and b: a target below both returns
  // a + eps/2, one above both a value less than eps/2 below b.
  // A lower bound whose ray does not leave the atmosphere is first raised to
  // the lowest apparent elevation whose ray does (MinimalApparentElevation);
  // when even that is not below b, the result is b.
  double ApparentElevation(double t, double a, double b, double eps) const;

  // A number with exactly the sign of ApparentElevation(t, a, b, eps), and zero
  // exactly when that is zero, for callers that need only its sign (which side
  // of the horizontal plane the apparent elevation lies on). It runs the same
  // bisection and stops as soon as the sign of its end is certain: the result
  // is the final lower end plus eps/2, and in a bracket with a <= b the lower
  // end never falls and stays below the upper end, so once the lower end plus
  // eps/2 is above 0, or the upper end plus eps/2 below 0, no later step can
  // change the sign. A sun far
  // above or below the horizon costs a few traces instead of some twenty.
  double ApparentElevationSign(double t, double a, double b, double eps) const;

  // The lowest apparent elevation (rad) whose ray still leaves the atmosphere:
  // the lowest horizon an observer at this height can see past the planet's
  // limb, no more than GetTolerance() above the true limit. NO_RAY only when no
  // elevation between the nadir and the zenith has a ray, which no admitted
  // input gives (a height or an air that is not a number does).
  double MinimalApparentElevation() const;

  // With the grid on, the searches of ApparentElevation and
  // ApparentElevationSign take a step's outcome from a grid of exactly traced
  // elevations where it is certain, and trace only the steps it leaves open:
  // for many searches in one air, such as a year's table. The grid's points
  // are traced when a step first needs them and forgotten with the air. The
  // results are the same to the bit. Off by default (one calculation would
  // spend more on the grid than it saves); the plain form never uses it.
  void UseGrid(bool on) { m_bUseGrid = on; }

  // Traces shared by copies of one refraction that search on threads of their
  // own: a copy that asks for an elevation another is tracing waits for that
  // trace instead of tracing it again (two searches with the same bracket ask
  // for the same first midpoints). Safe to use from several threads at once.
  class CSharedTraces;
  // Shares traces with the other copies given the same object, until the air
  // or the height changes. Every result stays what tracing alone gives.
  void ShareTraces(std::shared_ptr<CSharedTraces> shared) { m_shared = std::move(shared); }
  static std::shared_ptr<CSharedTraces> NewSharedTraces();

  // A figure for curves, not the calculation's own: the true elevation (rad)
  // of the light seen at the apparent elevation x (rad), or NO_RAY, with the
  // trace's fine stairs taken out. The trace counts whole steps, so its result
  // carries the part of the last step that lies above the top of the air, and
  // for a descending ray the part of the last step past its turning point;
  // each jumps by a whole step's central angle where the number of steps
  // changes. This figure takes off those parts of the one trace at x and adds
  // back half of each stair, so that it runs continuously through the middle
  // of the stairs of TrueElevation. It never changes what TrueElevation
  // returns and remembers nothing.
  double SmoothTrueElevation(double x) const;

 private:
  // Forgets every remembered trace and search: the air or the height changed.
  void Forget() {
    m_traces.Clear();
    m_bMinimalKnown = false;
    m_bFloorKnown = false;
    m_grid.Clear();
    m_shared.reset();
  }
  // Whether setting value over current changes anything: any difference in
  // their bits does (0 and -0 differ in a division).
  static bool Changes(double current, double value) {
    return std::bit_cast<std::uint64_t>(current) != std::bit_cast<std::uint64_t>(value);
  }

  // The trace: the one trace of atmosphere/Trace.h, put to the refraction's
  // questions in atmosphere/Trace.cpp.
  // The elevation a trace starts from: x, or 1e-5 degree for a smaller one.
  double Raised(double x) const { return RaisedElevation(x); }
  // Central angle at which the traced ray reaches the sun's sphere, or NO_RAY;
  // in the fast form remembered (atmosphere/RecentTraces.h).
  double TraceCentralAngle(double x) const;
  // The trace itself, for an elevation already raised to the minimum, in this
  // object's form.
  double TraceFrom(double x) const;
  // Where this object's rays are traced from and to.
  TraceGeometry Geometry() const;

  // The plain searches (atmosphere/PlainSearches.cpp): the algorithms as they
  // read, every elevation asked for traced.
  double PlainApparentElevation(double t, double a, double b, double eps) const;
  double PlainMinimalApparentElevation() const;
  // The lowest visible direction of a measured air, where a duct may trap
  // the horizontal ray while rays sent lower leave.
  double MeasuredMinimalApparentElevation() const;

  // The fast searches, each beside the statement of why it ends on the plain
  // search's bits.
  // atmosphere/FastApparentElevation.cpp: the bisection of ApparentElevation
  // with the grid, the run ahead and, with signOnly, the early stop that
  // ApparentElevationSign describes.
  double FastApparentElevation(double t, double a, double b, double eps, bool signOnly) const;
  // The apparent elevation from which up the fall of rising rays is bounded
  // (kRisingRaysFloor, atmosphere/Premises.h): the shortcuts that rest on it,
  // the run ahead and the grid, take no step below it.
  double RisingRaysFloor() const;
  // The running ahead of an apparent-elevation search among rising rays: it
  // takes several steps of the bisection on estimated true elevations and
  // traces only the ends they reach, which prove the steps or refute them.
  // kTaken: the steps stand and the search goes on from them; kEnded: they
  // stand and were its last; kNone: no run was worth tracing for; kRefuted:
  // the ends did not prove the run, which is dropped.
  class CSearchPoints;
  enum class RunAheadOutcome { kNone, kTaken, kEnded, kRefuted };
  template <typename Settled, typename GoesOn>
  RunAheadOutcome RunAhead(CSearchPoints& points, double t, double& a, double& b, int& halvings,
                           const Settled& settledAt, const GoesOn& goesOn) const;
  // atmosphere/ElevationGrid.cpp: whether TrueElevation(m) > t (orEqual:
  // >= t) is certain from the grid, and which way; nothing where it is not.
  std::optional<bool> GridOutcome(double m, double t, bool orEqual) const;
  // The true elevation at grid point k, traced once.
  double GridTrue(int k) const;
  // atmosphere/LowestHorizon.cpp: the search behind MinimalApparentElevation
  // with the smooth model's steps and the trace beside.
  double FastMinimalApparentElevation() const;
  // Whether the layered air lets the smooth model decide which rays of the
  // bracket below u leave the air and which do not.
  bool ModelDecidesBelow(double u) const;
  // atmosphere/SideThread.h: a second thread that traces the elevation a
  // search will probably ask for next while the search traces the one it asks
  // for now.
  class CTraceBeside;

  // Central angle at which a straight line at elevation x reaches it.
  double StraightCentralAngle(double x) const;
  // Refraction (rad) at the apparent elevation x, or NO_RAY.
  double RefractionAngle(double x) const;

  double m_dSolarRadius;
  double m_dTolerance;     // 1e-6 degree, rad
  double m_dGroundHeight;  // g, km above R; never changed
  CAtmosphere m_atmosphere;
  double m_dSunDistance;     // D, km
  double m_dStep;            // path length of one step, km
  double m_dObserverHeight;  // h, km
  TraceForm m_form;
  std::shared_ptr<const CMeasuredAir> m_measured;  // null: the layered model
  mutable CRecentTraces m_traces;
  // MinimalApparentElevation depends on the air and the height alone: it is
  // searched once until they change.
  mutable bool m_bMinimalKnown = false;
  bool m_bUseGrid = false;
  mutable CElevationGrid m_grid;
  std::shared_ptr<CSharedTraces> m_shared;
  mutable double m_dMinimal = 0.0;
  // RisingRaysFloor depends on the air and the height alone.
  mutable bool m_bFloorKnown = false;
  mutable double m_dFloor = 0.0;
};

}  // namespace tarvek
