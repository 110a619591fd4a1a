#include "sky/SunDay.h"

#include <algorithm>
#include <cmath>

#include "astro/Constants.h"
#include "sky/Premises.h"
#include "zones/Offsets.h"

namespace tarvek {

namespace {

// Steps of the transit's rule after its estimate: each takes its error down
// by some three orders of magnitude (the hour angle's rate changes by a few
// parts in ten thousand over a day), from minutes to below a millisecond.
constexpr int kTransitSteps = 2;

// The hour angle brought into (-pi, pi].
double Reduced(double h) {
  while (h > kPi) h -= kTwoPi;
  while (h <= -kPi) h += kTwoPi;
  return h;
}

}  // namespace

double CSunDayEngine::DayLength(const SunDay& day, double target, const Moment& rise, const Moment& set) {
  if (rise && set) return set->computed - rise->computed;
  if (rise) return NextLowestOf(day).moment - rise->computed;  // up until the next lower culmination
  if (set) return set->computed - day.events.lowestSun;
  if (!day.culminationsFound) return day.events.lowestElevation >= target ? 1.0 : 0.0;
  return day.events.highestElevation > target ? 1.0 : 0.0;
}

CSunDayEngine::CSunDayEngine(const Observation& observation, const CClockChoice& clock)
    : m_sun(observation), m_clock(clock) {}

SunDay CSunDayEngine::Compute(const CivilDay& date) {
  SunDay day;
  day.date = date;
  day.clock = m_clock.For(date.year, date.month, date.day);
  const CivilDay next = date.Shifted(1);
  const std::int64_t start = m_clock.DateStart(date.year, date.month, date.day);
  const std::int64_t end = m_clock.DateStart(next.year, next.month, next.day);
  day.lengthHours = static_cast<double>(end - start) / 3600.0;
  day.skipped = end <= start;
  day.frameMidnight =
      InstantOfReading(DaySeconds(date.year, date.month, date.day), OffsetOfCorrection(day.clock.zoneCorrection));
  day.steady = m_clock.At(day.frameMidnight - 86400).secondsEast == day.clock.offsetSeconds &&
               m_clock.At(day.frameMidnight + 2 * 86400).secondsEast == day.clock.offsetSeconds &&
               m_clock.At(day.frameMidnight + 43200).secondsEast == day.clock.offsetSeconds && end - start == 86400;
  day.frame = {date.DayNumber(), day.clock.zoneCorrection};
  day.horizontalTrue = HorizontalTrueElevation(m_sun);
  if (day.skipped) return day;
  const DayFrame frame = day.frame;
  const auto elevationAt = [this, frame](double moment) { return m_sun.ElevationAt(frame, moment); };
  const auto hourAngleAt = [this, frame](double moment) { return Reduced(m_sun.HourAngleAt(frame, moment)); };

  // The transit nearest the date's local noon, estimated from the hour angle
  // (it turns once a day).
  double estimate = 0.5;
  for (int i = 0; i < 2; ++i) estimate -= hourAngleAt(estimate) / kTwoPi;
  const bool ownWindows = estimate > kOwnWindowsFrom && estimate < kOwnWindowsTo;
  const double move = ownWindows ? 0.0 : estimate - 0.5;
  day.events = m_sun.ComputeDayEvents(frame, ownWindows ? CulminationWindows{} : CulminationWindows::Moved(move));
  day.moved = move;
  day.culminationsFound = day.events.lowestSun != kNoEvent && day.events.highestSun != kNoEvent;
  day.lowestPlusDay = elevationAt(day.events.lowestSun + 1.0);

  // Solar noon: the hour angle passes zero. It turns almost exactly once a
  // day, so a few more steps of the estimate's own rule bring it far within
  // the searches' tolerance of zero.
  double transit = estimate;
  for (int i = 0; i < kTransitSteps; ++i) transit -= hourAngleAt(transit) / kTwoPi;
  day.transit = transit;
  day.transitElevation = elevationAt(transit);
  return day;
}

const SunDay::NextLowest& CSunDayEngine::NextLowestOf(const SunDay& day) {
  if (!day.nextLowest) {
    SunDay::NextLowest next;
    next.moment = m_sun.FindElevationExtremum(day.frame, kMidnightWindowStart + day.moved + 1.0,
                                              kMidnightWindowEnd + day.moved + 1.0, kDaySearchTolerance);
    next.elevation = m_sun.ElevationAt(day.frame, next.moment);
    // At the poles the search finds no turn: the day after serves.
    if (next.moment == kNoEvent) next = {day.events.lowestSun + 1.0, day.lowestPlusDay};
    day.nextLowest = next;
  }
  return *day.nextLowest;
}

bool CSunDayEngine::Happens(const SunDay& day, double target, bool morning) {
  if (day.skipped || !day.culminationsFound) return false;
  const DayEvents& e = day.events;
  if (!(target < e.highestElevation)) return false;
  if (morning) return e.lowestElevation < target;
  // The sun stands no higher at its next lower culmination than a day after
  // the one before noon, so a target above that is passed. A target far
  // below the lowest elevation a parabola through three elevations about that
  // moment gives is not; only a target near it needs the search.
  if (day.lowestPlusDay < target) return true;
  if (!day.nextLowest) {
    if (!day.nextLowestEstimate) day.nextLowestEstimate = EstimateNextLowest(day);
    if (*day.nextLowestEstimate - target > kEstimateMargin) return false;
  }
  return NextLowestOf(day).elevation < target;
}

double CSunDayEngine::EstimateNextLowest(const SunDay& day) {
  const double middle = day.events.lowestSun + 1.0;
  const auto elevationAt = [this, &day](double moment) { return m_sun.ElevationAt(day.frame, moment); };
  const double before = elevationAt(middle - kEstimateStep);
  const double after = elevationAt(middle + kEstimateStep);
  const double curvature = before - 2.0 * day.lowestPlusDay + after;
  // Only a turn close by is estimated; elsewhere (near the poles, where the
  // sun's lowest point wanders far) the estimate says nothing.
  if (!(curvature > 0.0)) return -kPi;
  const double offset = kEstimateStep * (before - after) / (2.0 * curvature);
  if (!(std::fabs(offset) <= kEstimateStep)) return -kPi;
  return std::min({elevationAt(middle + offset), before, after, day.lowestPlusDay});
}

ClockMoment CSunDayEngine::MomentOf(const SunDay& day, double frameMoment) const {
  ClockMoment m;
  m.computed = frameMoment;
  m.universal = static_cast<double>(day.frameMidnight) + frameMoment * 86400.0;
  const auto at = static_cast<std::int64_t>(std::floor(m.universal));
  // On a day the clock keeps its offset throughout, a moment within it is
  // read in that offset without asking the clock.
  const bool within = at >= day.frameMidnight - 86400 && at < day.frameMidnight + 2 * 86400;
  const ZoneOffset o =
      day.steady && within ? ZoneOffset{day.clock.offsetSeconds, day.clock.summerTime} : m_clock.At(at);
  m.offsetSeconds = o.secondsEast;
  m.summerTime = o.summerTime;
  // The reading from the date's 00:00: the frame's moment, the frame's own
  // offset taken off and the clock's offset at the moment put on. Where the
  // clock shows the frame's whole hours, this adds exactly zero.
  const std::int64_t shift = AheadOfFrame(o.secondsEast, day.clock.zoneCorrection);
  m.shown = frameMoment + static_cast<double>(shift) / 86400.0;
  m.repeated = !(day.steady && within) && ReadingComesTwice(m_clock.Rules(), at);
  return m;
}

double CSunDayEngine::FrameOf(const SunDay&, const ClockMoment& moment) const { return moment.computed; }

std::optional<double> CSunDayEngine::Crossing(const SunDay& day, double target, bool morning) {
  if (!Happens(day, target, morning)) return std::nullopt;
  const DayEvents& e = day.events;
  if (morning) {
    return m_sun.FindCrossingBetweenCulminations(day.frame, target, e.lowestSun, e.highestSun, kDaySearchTolerance);
  }
  // The calculation's own bracket ends a day after the lower culmination
  // before noon; where the sun has not passed the target there, the bracket
  // ends at the next lower culmination itself.
  const double end = day.lowestPlusDay < target ? e.lowestSun + 1.0 : NextLowestOf(day).moment;
  return m_sun.FindCrossingBetweenCulminations(day.frame, target, e.highestSun, end, kDaySearchTolerance);
}

double CSunDayEngine::ElevationAt(const SunDay& day, double frameMoment) {
  return m_sun.PositionAt(day.frame, frameMoment).elevation;
}

Moment CSunDayEngine::Event(const SunDay& day, double target, bool morning) {
  const std::optional<double> f = Crossing(day, target, morning);
  if (!f) return std::nullopt;
  return MomentOf(day, *f);
}

}  // namespace tarvek
