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
// marked with NO_RAY. NO_RAY is never an angle: callers test for it.
//
// The results move in fine stairs: where the number of steps changes by one
// between two neighbouring elevations, the true elevation jumps by about one
// step's central angle (some 7.7e-6 rad near the horizon).
//
// Every TrueElevation gives the result of a trace with the values set last. The
// central angles of the most recent traces, and the lowest visible apparent
// elevation, are remembered until the next setter call, so asking again for the same elevation (the horizon angle is
// asked for half a dozen times in one calculation) costs nothing and gives the
// same bits as tracing anew. The trace allocates nothing and keeps its state on
// the stack. One object serves one thread at a time.
#pragma once

#include "atmosphere/Atmosphere.h"
#include "numeric/Angles.h"

namespace tarvek {

// The trace's figures, each once.
inline constexpr double kSunDistanceKm = 149598500.0;  // D, the sun's distance from the planet's surface, km
inline constexpr double kTraceStepKm = 0.05;           // path length of one straight step of the trace, km
// The angular radius of the solar disc, 0.265 degree, which the model hands to
// those who ask for it (the same number the sun's position uses).
inline constexpr double kSolarDiscRadius = 0.265 * kDegToRad;
// An apparent elevation of smaller magnitude than 1e-5 degree is traced at
// +1e-5 degree, rad: a ray at exactly 0 would never gain height.
inline constexpr double kLeastTracedElevation = 1.7453292522222223e-07;
// The tolerance of MinimalApparentElevation, 1e-6 degree, rad.
inline constexpr double kMinimalElevationTolerance = 1.7453292522222223e-08;

// The value that the refraction operations return for a ray that does not
// leave the atmosphere.
inline constexpr double NO_RAY = 1945.0;

class CRefraction {
 public:
  CRefraction();
  virtual ~CRefraction() = default;

  void SetObserverHeight(double heightKm) {
    m_dObserverHeight = heightKm;
    Forget();
  }
  void SetReferenceHeight(double heightKm) {
    m_atmosphere.SetReferenceHeight(heightKm);
    Forget();
  }
  void SetPressure(double pressureKPa) {
    m_atmosphere.SetPressure(pressureKPa);
    Forget();
  }
  void SetTemperature(double temperatureK) {
    m_atmosphere.SetTemperature(temperatureK);
    Forget();
  }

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
  }
  // The bisection of ApparentElevation; with signOnly it may stop early as
  // ApparentElevationSign describes.
  double SearchApparentElevation(double t, double a, double b, double eps, bool signOnly) const;
  // The search behind MinimalApparentElevation.
  double SearchMinimalApparentElevation() const;
  // Central angle at which the traced ray reaches the sun's sphere, or NO_RAY.
  double TraceCentralAngle(double x) const;
  // The trace itself, for an elevation already raised to the minimum.
  double TraceFrom(double x) const;

  // The central angles of the last traces, by the (raised) elevation traced.
  class CRecentTraces {
   public:
    static constexpr int kSize = 32;
    // Forgets every entry: the next one goes to the first slot, so that the
    // slots searched are always the ones written since.
    void Clear() {
      m_count = 0;
      m_next = 0;
    }
    bool Find(double x, double& centralAngle) const {
      for (int i = 0; i < m_count; ++i) {
        if (m_elevation[i] == x) {
          centralAngle = m_centralAngle[i];
          return true;
        }
      }
      return false;
    }
    void Add(double x, double centralAngle) {
      m_elevation[m_next] = x;
      m_centralAngle[m_next] = centralAngle;
      m_next = (m_next + 1) % kSize;
      if (m_count < kSize) ++m_count;
    }

   private:
    double m_elevation[kSize] = {};
    double m_centralAngle[kSize] = {};
    int m_count = 0;
    int m_next = 0;
  };
  // Central angle at which a straight line at elevation x reaches it.
  double StraightCentralAngle(double x) const;
  // Refraction (rad) at the apparent elevation x, or NO_RAY.
  double RefractionAngle(double x) const;

  double m_dSolarRadius;
  double m_dMinElevation;  // 1e-5 degree, rad
  double m_dTolerance;     // 1e-6 degree, rad
  double m_dGroundHeight;  // g, km above R; never changed
  CAtmosphere m_atmosphere;
  double m_dSunDistance;     // D, km
  double m_dStep;            // path length of one step, km
  double m_dObserverHeight;  // h, km
  mutable CRecentTraces m_traces;
  // MinimalApparentElevation depends on the air and the height alone: it is
  // searched once until they change.
  mutable bool m_bMinimalKnown = false;
  mutable double m_dMinimal = 0.0;
};

}  // namespace tarvek
