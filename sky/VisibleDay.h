// The sun over a skyline: where its top rim appears over the terrain and goes
// behind it again, by day.
//
// The skyline is a profile of apparent elevations by azimuth (terrain/). The
// top of the rim is seen where it stands above the skyline at the sun's
// azimuth at that moment; behind a jagged ridge it appears and disappears
// several times a day. Two skies, as in the day table:
//  - with refraction, the apparent elevation of the top of the rim through
//    the layered air against the profile's apparent elevation. The two are
//    compared as true elevations: the top's geometric elevation against the
//    true elevation at which the skyline's direction is seen (the same
//    comparison, since the true elevation rises with the apparent one). A
//    skyline below the lowest visible direction is seen at that direction: no
//    line of sight below it leaves the air.
//  - without air, the geometric top against the airless skyline: the
//    elevations of straight lines to the terrain where the skyline was
//    computed from an elevation model, and otherwise the profile's own
//    elevations taken as geometric (as the day table's airless sky takes the
//    horizon angle).
//
// A day runs from the lower culmination before noon to the next one (the day
// engine's morning and evening halves). Each half is scanned at a step of at
// most a minute, in which the sun's azimuth moves at most the profile's
// smallest spacing between points; where the sun is too far above or below
// every point of the skyline for a crossing, the step grows with the distance
// (the sun's elevation changes by at most 6.4 rad a day). A sign change
// between two steps is a bracket; where the rim comes close to the skyline
// and turns away between steps (a graze), the turn is searched and, where it
// crosses, gives two. Each bracket is refined by bisection to the day
// searches' tolerance, 1e-7 day.
//
// An event's error bars (with refraction): the skyline's true elevation moved
// up and down by the scatter of the refraction at the skyline's apparent
// elevation: the observed 0.175 degree at the horizon (in the lowest visible
// direction, and below it) scaled as the model's refraction falls off above
// it, the refraction at each azimuth interpolated between the points' traced
// ones as their true elevations are (over a 10 degree skyline the refraction
// is some 5 arc minutes, 0.16 of the horizon's, and the move 0.028 degree).
// Where a point's distance is known (a skyline computed from an elevation
// model, or a measured one with its distances), the scatter of the sight
// line's own bending is added in quadrature: the terrestrial refraction
// coefficient's spread, 0.0325 (25 % of 0.13, Gauss 1826), times the
// distance over twice the Earth's radius (5 arc seconds at 10 km, 26 at
// 50 km). The sea horizon and every skyline at or below it keep the whole
// 0.175 degree. An error bar is the time until
// the rim first stands on the other side of the moved skyline, the way the
// move pushes the event. It is searched from the event itself at the scan's
// steps, as far as the next event that way: until then the rim keeps the side
// of the skyline it took at the event (a higher skyline shows the rim only
// where the skyline does, a lower one hides it only where the skyline does).
// Past that event the rim stands on the other side of the skyline itself, and
// the change is the first crossing that way among the moved skyline's own
// crossings, found for the whole day as the events are (when first needed,
// each refined once). Each stretch between two events is scanned by the two
// events at its ends and each moved skyline once: a day's work grows with the
// number of its events, not with their square.
//
// The true elevation of the skyline is traced exactly at the profile's points
// (once each, when first needed); between them it is interpolated linearly in
// azimuth, corrected by the curvature of the refraction: the stair-free
// figure of the refraction (CRefraction::SmoothTrueElevation) on a grid of
// apparent elevations 0.2 degree apart, interpolated by cubics through four
// points, less its own chord over the segment. It keeps within 3 arc seconds of a single trace at the
// interpolated elevation (the trace's own stairs are 1.6 arc seconds); a
// flat profile gives the trace at its elevation itself, so that a flat profile
// at the horizon angle gives the day table's own sunrise and sunset.
//
// The traces of a day's points, all at once: where a day will need many
// points not traced yet (a profile of thousands of points, such as a forest's
// edge photographed point by point), they are traced at the start of the day
// on a pool of threads instead of one after another as the searches reach
// them. Which points a day needs is foreseen from the sun's path at the
// scan's longest step: the points of the segments the sun crosses while its
// top stands near enough to them for the searches to ask for their true
// elevation. Each trace is the same function of the point's elevation and the
// air, on a copy of the refraction of its own, so the values, and every
// result, are those of the traces one after another to the bit; a point the
// foresight missed is traced when first needed as before.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "sky/DayTable.h"
#include "sky/SunDay.h"
#include "terrain/SkylineProfile.h"

namespace tarvek {

// The skyline the events are seen over.
struct VisibleSkyline {
  CSkylineProfile apparent;  // as the eye sees it through the air
  // For the sky without air: the straight lines to the same terrain (an
  // elevation model's airless profile); none: the apparent profile's
  // elevations taken as geometric.
  std::optional<CSkylineProfile> airless;
};

// The rim moved in or out of sight.
struct VisibleEvent {
  bool appears = true;  // comes out over the skyline; false: goes behind it
  ClockMoment moment;
  double azimuth = 0.0;  // of the sun, rad
  double skyline = 0.0;  // the skyline's elevation at that azimuth (apparent, or the airless one), rad
  // With refraction: the change in minutes where the refraction at the
  // skyline is less by its scatter there (the skyline's true elevation
  // higher) and more: how
  // far, in the direction the move pushes the event, the rim first stands on
  // the other side of the moved skyline. Empty where that does not happen
  // between the day's lower culminations (or without air).
  std::optional<double> scatterLower, scatterHigher;
};

struct VisibleSky {
  // Whether the top of the rim is above the skyline at the lower culmination
  // before noon, the day's start.
  bool shownAtStart = false;
  // Appearances and disappearances in their order, alternating.
  std::vector<VisibleEvent> events;
  // How long the rim is seen between the day's two lower culminations, days.
  double length = 0.0;
  // The visible sunrise and sunset: the first appearance and the last
  // disappearance, or null.
  const VisibleEvent* Sunrise() const;
  const VisibleEvent* Sunset() const;
};

struct VisibleDay {
  VisibleSky airless, refracted;
};

class CVisibleDayEngine {
 public:
  // Over the skyline, in the air and at the place of the day engine (which
  // must outlive this one); the traces of the skyline are kept for as long as
  // this engine lives, for day after day in the same air.
  CVisibleDayEngine(CSunDayEngine& engine, VisibleSkyline skyline);

  VisibleDay Compute(const SunDay& day);

  // The most threads that trace a day's points at its start (the machine's
  // cores by default, at most 16); 1 traces each point only when first needed.
  void SetTraceThreads(unsigned threads) { m_traceThreads = threads == 0 ? 1 : threads; }
  // How many points the last day traced at its start on the pool.
  std::size_t PointsTracedAhead() const { return m_tracedAhead; }

  // The true elevation (rad) at which the skyline is seen through the air at
  // the azimuth (rad), as the searches take it.
  double SkylineTrue(double azimuth);
  // The share of the horizon's scatter of the refraction by which the error
  // bars move the skyline at the azimuth (rad): 1 at the lowest visible
  // direction and below, less above it as the refraction falls; with the
  // scatter of the sight line's bending to terrain at a known distance.
  double ScatterShare(double azimuth);
  // The airless skyline at the azimuth, rad.
  double SkylineAirless(double azimuth) const;
  // The apparent skyline at the azimuth as the refracted sky takes it (raised
  // to the lowest visible direction), rad.
  double SkylineApparent(double azimuth) const;

 private:
  struct Position {
    double moment, top, azimuth;
  };
  struct Probe {
    double value;  // the top's elevation over the skyline (moved by the shift), rad; its sign is sure
    bool exact;    // the value itself, not a bound
  };
  struct Segment {
    std::size_t lower, upper;
    double fraction;
  };
  Segment SegmentAt(double azimuthDeg) const;
  Position At(double moment);
  // The share of the horizon's scatter of the refraction at a refraction
  // (1 at the lowest visible direction and below).
  double ScatterShareOf(double refraction) const;
  Probe Evaluate(bool refracted, double shift, const Position& p, bool exact);
  double Margin(bool refracted, double shift, double top) const;
  double VertexTrue(std::size_t i);
  double GridNode(std::size_t j);
  double GridTrue(double x);
  // The scan's next position after p towards b.
  Position Next(bool refracted, double shift, const Position& p, double b);
  // The sun's positions from a to b (either order), one step after another.
  std::vector<Position> Scan(bool refracted, double shift, double a, double b);
  double Refine(bool refracted, double shift, double a, double b);
  // The crossings of the skyline moved by shift between two moments, each
  // refined once, with whether the rim appears; in any order, and where two
  // brackets meet at one crossing, twice.
  void FindEvents(bool refracted, double shift, double from, double to, std::vector<std::pair<double, bool>>& out);
  // The day's crossings in their order, alternating from the state at the
  // day's start.
  std::vector<std::pair<double, bool>> Crossings(bool refracted, double shift, bool shownAtStart);
  // The day's crossings of the refracted sky over the skyline moved by
  // shift, found when first needed.
  const std::vector<std::pair<double, bool>>& MovedCrossings(double shift);
  // The change (minutes) of the event at moment where the skyline's true
  // elevation is moved by shift; the search from the event ends past bound.
  std::optional<double> MovedChange(double moment, bool appears, double shift, double bound);
  VisibleSky Sky(const SunDay& day, bool refracted);
  // The points the day will probably need that are not traced yet, in
  // increasing order.
  std::vector<std::size_t> ForeseenPoints();
  // Traces them at once on a pool of threads (where they are many).
  void TraceForeseen();

  CSunDayEngine& m_engine;
  DayFrame m_frame;  // the frame of the day being computed
  // Its lower culminations and the upper one between, day fractions of the frame.
  double m_from = 0.0, m_middle = 0.0, m_to = 0.0;
  // The crossings over the higher and the lower skyline; none before first needed.
  std::optional<std::vector<std::pair<double, bool>>> m_moved[2];
  VisibleSkyline m_skyline;
  std::vector<double> m_apparent;                  // of each point, raised to the lowest visible direction, rad
  std::vector<double> m_airless;                   // of each point, rad
  std::vector<double> m_vertexTrue;                // traced when first needed; NaN before
  std::vector<double> m_gridTrue;                  // the stair-free figure at the grid's points; NaN before
  double m_lowest = 0.0;                           // the lowest visible direction, rad
  double m_trueLow = 0.0, m_trueHigh = 0.0;        // true elevations of the lowest and highest point
  double m_refractionBound = 0.0;                  // the largest refraction at any point of the skyline, rad
  double m_horizonRefraction = 0.0;                // the refraction in the lowest visible direction, rad
  double m_leastScatterShare = 1.0;                // the scatter's share at the skyline's highest point
  double m_mostScatterShare = 1.0;                 // no share is larger (1 without the terrain's distances)
  std::vector<double> m_bending;                   // each point's scatter of its sight line's bending, as a share
  double m_airlessLow = 0.0, m_airlessHigh = 0.0;  // rad
  double m_azimuthStepDeg = 360.0;                 // the profile's smallest spacing
  unsigned m_traceThreads = 0;                     // set by the constructor
  std::size_t m_tracedAhead = 0;
  bool m_foresee = true;  // until a day foresees few points
};

// The visible events of one date (the day table's date range), without and
// with refraction, over the skyline.
VisibleDay ComputeVisibleDay(const Observation& observation, const CClockChoice& clock, const VisibleSkyline& skyline,
                             int year, int month, int day);

}  // namespace tarvek
