#include "sky/DayTable.h"

#include <date/date.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "astro/Constants.h"
#include "astro/ObservedSun.h"
#include "sky/CustomEvents.h"
#include "sky/SunDay.h"
#include "sky/VisibleDay.h"
#include "zones/Offsets.h"

namespace tarvek {

namespace {

RiseSet MakeRiseSet(CSunDayEngine& engine, const SunDay& day, double target, const Moment& rise, const Moment& set) {
  RiseSet rs;
  rs.dayLength = engine.DayLength(day, target, rise, set);
  rs.sunrise = rise;
  rs.sunset = set;
  if (rise) rs.sunriseAzimuth = engine.PositionAt(day, engine.FrameOf(day, *rise)).azimuth;
  if (set) rs.sunsetAzimuth = engine.PositionAt(day, engine.FrameOf(day, *set)).azimuth;
  return rs;
}

// The change in minutes of a refracted rise or set whose target (the true
// elevation of the sun's centre) moves to another value.
std::optional<double> MovedBy(CSunDayEngine& engine, const SunDay& day, double target, bool rising, double nominal) {
  const std::optional<double> m = engine.Crossing(day, target, rising);
  if (!m) return std::nullopt;
  return (*m - nominal) * 1440.0;
}

std::optional<double> AirChange(const CSunDayEngine& engine, const SunDay& day, bool rising, double nominal,
                                double temperatureK, double pressureKPa) {
  CSunDayEngine other = engine;
  other.Sun().ChangeAir(temperatureK, pressureKPa);
  const CRefraction& r = other.Sun().Refraction();
  const double horizonTrue = r.TrueElevation(other.Sun().Observed().horizonAngleRad);
  if (IsNoRay(horizonTrue)) return std::nullopt;
  return MovedBy(other, day, horizonTrue - r.GetSolarRadius(), rising, nominal);
}

EventSpread Spread(CSunDayEngine& engine, const SunDay& day, bool rising, double nominal) {
  EventSpread s;
  const CRefraction& r = engine.Sun().Refraction();
  const double target = day.events.horizonTrue - r.GetSolarRadius();
  const double temperatureK = r.GetAtmosphere().GetTemperature();
  const double pressureKPa = r.GetAtmosphere().GetPressure();
  // Less refraction lifts the true elevation seen at the horizon, more lowers it.
  s.scatterLower = MovedBy(engine, day, target + kHorizonRefractionScatter, rising, nominal);
  s.scatterHigher = MovedBy(engine, day, target - kHorizonRefractionScatter, rising, nominal);
  s.warmer = AirChange(engine, day, rising, nominal, temperatureK + 10.0, pressureKPa);
  s.colder = AirChange(engine, day, rising, nominal, temperatureK - 10.0, pressureKPa);
  s.higherPressure = AirChange(engine, day, rising, nominal, temperatureK, pressureKPa + 2.0);
  s.lowerPressure = AirChange(engine, day, rising, nominal, temperatureK, pressureKPa - 2.0);
  return s;
}

// The two moments of one sky's rise and set, the calculation's own where its
// test says they happen (the same searches), the searched ones otherwise.
struct SkyMoments {
  Moment sunrise, sunset, twilightStart, twilightEnd;
};

SkyMoments MomentsOf(CSunDayEngine& engine, const SunDay& day, const SkyEvents& sky, double horizonTarget) {
  SkyMoments m;
  m.sunrise = engine.Event(day, horizonTarget, true);
  m.sunset = engine.Event(day, horizonTarget, false);
  // The user's twilight limit: where the calculation found its moments, its
  // own (its search brackets twilight by sunrise and sunset); where it did
  // not, the crossing of the centre with the threshold between the
  // culminations, when it happens.
  const bool own = sky.kind == DayKind::kOrdinary;
  for (const bool morning : {true, false}) {
    Moment& moment = morning ? m.twilightStart : m.twilightEnd;
    if (!engine.Happens(day, sky.twilightThreshold, morning)) continue;
    moment = own ? engine.MomentOf(day, morning ? sky.twilightStart : sky.twilightEnd)
                 : engine.Event(day, sky.twilightThreshold, morning);
  }
  return m;
}

// The kind of day a table shows: the calculation's, except that a day it
// counts as polar on which the sun rises or sets between its culminations
// (the day the midnight sun or the polar night begins or ends) is an ordinary
// one.
DayKind TableKind(const SkyEvents& sky, const SkyMoments& m) {
  const bool polar = sky.kind == DayKind::kPolarDay || sky.kind == DayKind::kPolarNight;
  return polar && (m.sunrise || m.sunset) ? DayKind::kOrdinary : sky.kind;
}

// One half of a light band. The sun's centre rises from the lower culmination
// before noon to the upper one in the morning and sinks to the next lower
// culmination in the evening, so the band is one span in each half: from the
// crossing of the edge it enters by, or from the culmination where it already
// stands inside, to the crossing of the edge it leaves by, or to the
// culmination where it turns inside.
BandSpan HalfBand(CSunDayEngine& engine, const SunDay& day, double low, double high, bool morning) {
  BandSpan b;
  if (day.skipped) return b;
  if (!day.culminationsFound) {
    // At the poles the sun's elevation follows its declination alone, by less
    // than half a degree a day, and has no culminations: the band holds the
    // whole day (both halves cut at their ends) when the sun stands inside it
    // at the frame's noon, and not at all otherwise.
    const double noon = engine.ElevationAt(day, 0.5);
    if (!(noon >= low && noon <= high)) return b;
    b.start = engine.MomentOf(day, morning ? 0.0 : 0.5);
    b.end = engine.MomentOf(day, morning ? 0.5 : 1.0);
    b.startCut = b.endCut = true;
    return b;
  }
  const DayEvents& e = day.events;
  if (!(e.highestElevation > low)) return b;  // the sun stays below the band
  const bool lowCrossed = engine.Happens(day, low, morning);
  const bool highCrossed = engine.Happens(day, high, morning);
  // Without a crossing of the lower edge the sun stands at or above it at the
  // lower culmination; it may stand above the whole band there.
  double lowerMoment = e.lowestSun;
  if (!lowCrossed) {
    double lowerElevation = e.lowestElevation;
    if (!morning) {
      const SunDay::NextLowest& next = engine.NextLowerCulmination(day);
      lowerMoment = next.moment;
      lowerElevation = next.elevation;
    }
    if (!(lowerElevation < high)) return b;  // the sun stays above the band
  }
  const Moment atLower = lowCrossed ? engine.Event(day, low, morning) : Moment(engine.MomentOf(day, lowerMoment));
  const Moment atUpper = highCrossed ? engine.Event(day, high, morning) : Moment(engine.MomentOf(day, e.highestSun));
  b.start = morning ? atLower : atUpper;
  b.end = morning ? atUpper : atLower;
  b.startCut = morning ? !lowCrossed : !highCrossed;
  b.endCut = morning ? !highCrossed : !lowCrossed;
  return b;
}

LightBand MakeLightBand(CSunDayEngine& engine, const SunDay& day, double lowDegrees, double highDegrees) {
  LightBand band;
  band.lowDegrees = lowDegrees;
  band.highDegrees = highDegrees;
  const double low = lowDegrees * kDegToRad, high = highDegrees * kDegToRad;
  band.airless = {HalfBand(engine, day, low, high, true), HalfBand(engine, day, low, high, false)};
  band.refracted = {HalfBand(engine, day, day.horizontalTrue + low, day.horizontalTrue + high, true),
                    HalfBand(engine, day, day.horizontalTrue + low, day.horizontalTrue + high, false)};
  return band;
}

// The spans of the refracted sky's sight of the sun over the skyline, day
// fractions of the frame, each end with its event; an open end (the sun in
// sight at the day's start or end) is infinite and has none.
struct SightSpan {
  double from, to;
  const VisibleEvent *appears, *disappears;
};

std::vector<SightSpan> SightOf(const CSunDayEngine& engine, const SunDay& day, const VisibleSky& sky) {
  constexpr double kOpen = std::numeric_limits<double>::infinity();
  std::vector<SightSpan> spans;
  std::optional<SightSpan> open;
  if (sky.shownAtStart) open = SightSpan{-kOpen, kOpen, nullptr, nullptr};
  for (const VisibleEvent& e : sky.events) {
    const double at = engine.FrameOf(day, e.moment);
    if (e.appears) {
      open = SightSpan{at, kOpen, &e, nullptr};
    } else if (open) {
      open->to = at;
      open->disappears = &e;
      spans.push_back(*open);
      open.reset();
    }
  }
  if (open) spans.push_back(*open);
  return spans;
}

ObserverBand AtObserver(CSunDayEngine& engine, const SunDay& day, const BandPair& band, const VisibleSky& sky) {
  ObserverBand out;
  const std::vector<SightSpan> sight = SightOf(engine, day, sky);
  constexpr double kOpen = std::numeric_limits<double>::infinity();
  double bounds[2][2] = {{kOpen, -kOpen}, {kOpen, -kOpen}};  // each half's band, frame fractions
  for (int h = 0; h < 2; ++h) {
    const BandSpan& s = h == 0 ? band.morning : band.evening;
    ObserverHalf& half = h == 0 ? out.morning : out.evening;
    if (!s.start || !s.end) continue;
    half.inBand = true;
    const double a = engine.FrameOf(day, *s.start), b = engine.FrameOf(day, *s.end);
    bounds[h][0] = a;
    bounds[h][1] = b;
    for (const SightSpan& v : sight) {
      if (!(std::max(a, v.from) < std::min(b, v.to))) continue;
      BandSpan piece = s;
      if (v.from > a) {
        piece.start = v.appears->moment;
        piece.startCut = false;
      }
      if (v.to < b) {
        piece.end = v.disappears->moment;
        piece.endCut = false;
      }
      half.spans.push_back(piece);
    }
  }
  // The morning's first appearance after its band (before the evening's), the
  // evening's last disappearance before its band (after the morning's).
  const auto measure = [&](const ClockMoment& m) {
    return (engine.ElevationAt(day, engine.FrameOf(day, m)) - day.horizontalTrue) * kRadToDeg;
  };
  if (out.morning.inBand && out.morning.spans.empty()) {
    for (const SightSpan& v : sight) {
      if (v.appears && v.from >= bounds[0][1] && v.from <= bounds[1][0]) {
        out.morning.skylineDegrees = measure(v.appears->moment);
        break;
      }
    }
  }
  if (out.evening.inBand && out.evening.spans.empty()) {
    for (auto v = sight.rbegin(); v != sight.rend(); ++v) {
      if (v->disappears && v->to <= bounds[1][0] && v->to >= bounds[0][1]) {
        out.evening.skylineDegrees = measure(v->disappears->moment);
        break;
      }
    }
  }
  return out;
}

}  // namespace

double EventSpread::Earliest() const {
  double v = 0.0;
  for (const auto& c : {scatterLower, scatterHigher}) {
    if (c) v = std::min(v, *c);
  }
  return v;
}

double EventSpread::Latest() const {
  double v = 0.0;
  for (const auto& c : {scatterLower, scatterHigher}) {
    if (c) v = std::max(v, *c);
  }
  return v;
}

bool RiseAndSetOccur(const SkyEvents& sky) {
  return (sky.kind == DayKind::kOrdinary || sky.kind == DayKind::kTwilightAllNight) &&
         sky.horizon == HorizonContact::kCrosses;
}

DayTable ComputeDayTable(const Observation& observation, const CClockChoice& clock, int year, int month, int day,
                         const VisibleSkyline* skyline, const std::vector<CustomEvent>* events) {
  CSunDayEngine engine(observation, clock);
  DayTable t;
  t.year = year;
  t.month = month;
  t.day = day;
  const CivilDay date{year, month, day};

  // The day before, for the change of the day's length.
  const SunDay previous = engine.Compute(date.Shifted(-1));
  const SunDay d = engine.Compute(date);
  t.clock = d.clock;
  t.skipped = d.skipped;
  t.lengthHours = d.lengthHours;
  t.events = d.events;
  if (d.skipped) return t;
  const DayEvents& e = d.events;
  t.solarNoon = engine.MomentOf(d, d.transit);
  t.noonElevation = d.transitElevation;
  t.highestSun = engine.MomentOf(d, e.highestSun);
  t.highestElevation = e.highestElevation;
  t.lowestSun = engine.MomentOf(d, e.lowestSun);
  t.lowestElevation = e.lowestElevation;
  t.solarTimeMinutes = (t.solarNoon.shown - 0.5) * 1440.0;

  const double radius = engine.Sun().Refraction().GetSolarRadius();
  const double airlessTarget = engine.Sun().Observed().horizonAngleRad - radius;
  const double refractedTarget = e.horizonTrue - radius;
  const SkyMoments airless = MomentsOf(engine, d, e.airless, airlessTarget);
  const SkyMoments refracted = MomentsOf(engine, d, e.refracted, refractedTarget);
  t.airlessKind = TableKind(e.airless, airless);
  t.refractedKind = TableKind(e.refracted, refracted);
  t.airless = MakeRiseSet(engine, d, airlessTarget, airless.sunrise, airless.sunset);
  t.refracted = MakeRiseSet(engine, d, refractedTarget, refracted.sunrise, refracted.sunset);
  const SkyMoments beforeAirless = MomentsOf(engine, previous, previous.events.airless, airlessTarget);
  const SkyMoments beforeRefracted =
      MomentsOf(engine, previous, previous.events.refracted, previous.events.horizonTrue - radius);
  t.airlessLengthChange =
      t.airless.dayLength - engine.DayLength(previous, airlessTarget, beforeAirless.sunrise, beforeAirless.sunset);
  t.refractedLengthChange = t.refracted.dayLength - engine.DayLength(previous, previous.events.horizonTrue - radius,
                                                                     beforeRefracted.sunrise, beforeRefracted.sunset);

  const double depressions[3] = {6.0, 12.0, 18.0};
  for (int i = 0; i < 3; ++i) {
    const double depression = depressions[i] * kDegToRad;
    t.twilight[i].depressionDegrees = depressions[i];
    t.twilight[i].airless = {engine.Event(d, -depression, true), engine.Event(d, -depression, false)};
    t.twilight[i].refracted = {engine.Event(d, d.horizontalTrue - depression, true),
                               engine.Event(d, d.horizontalTrue - depression, false)};
  }
  TwilightRow& limit = t.twilight[3];
  limit.depressionDegrees = -std::round(engine.Sun().Observed().twilightLimitRad * kRadToDeg);
  limit.airless = {airless.twilightStart, airless.twilightEnd};
  limit.refracted = {refracted.twilightStart, refracted.twilightEnd};

  if (refracted.sunrise) t.sunriseSpread = Spread(engine, d, true, engine.FrameOf(d, *refracted.sunrise));
  if (refracted.sunset) t.sunsetSpread = Spread(engine, d, false, engine.FrameOf(d, *refracted.sunset));
  t.goldenHour = MakeLightBand(engine, d, kGoldenLowDegrees, kGoldenHighDegrees);
  t.blueHour = MakeLightBand(engine, d, kBlueLowDegrees, kBlueHighDegrees);
  if (skyline != nullptr) {
    CVisibleDayEngine visible(engine, *skyline);
    t.visible = std::make_shared<const VisibleDay>(visible.Compute(d));
    t.goldenAtObserver = AtObserver(engine, d, t.goldenHour.refracted, t.visible->refracted);
  }
  if (events != nullptr) {
    const CCustomEvents custom(engine, std::make_shared<const std::vector<CustomEvent>>(*events));
    t.custom = std::make_shared<const CustomDay>(custom.Compute(engine, d, true));
  }
  return t;
}

std::vector<YearRow> ComputeYearTable(const Observation& observation, const CClockChoice& clock, int year,
                                      const std::atomic<bool>* cancel, const std::function<void(int, int)>& progress,
                                      const VisibleSkyline* skyline, const std::vector<CustomEvent>* events) {
  return ComputeDayRows(observation, clock, CivilDay{year, 1, 1}, date::year{year}.is_leap() ? 366 : 365, cancel,
                        progress, skyline, events);
}

std::vector<YearRow> ComputeDayRows(const Observation& observation, const CClockChoice& clock, const CivilDay& first,
                                    int days, const std::atomic<bool>* cancel,
                                    const std::function<void(int, int)>& progress, const VisibleSkyline* skyline,
                                    const std::vector<CustomEvent>* events) {
  CSunDayEngine engine(observation, clock);
  // The skyline's traces serve the whole year.
  std::optional<CVisibleDayEngine> visible;
  if (skyline != nullptr) visible.emplace(engine, *skyline);
  // Hundreds of polar tests in one air: their steps come from a grid traced
  // once where the outcome is certain.
  engine.Sun().UseGrid(true);
  std::optional<CCustomEvents> custom;
  if (events != nullptr) custom.emplace(engine, std::make_shared<const std::vector<CustomEvent>>(*events));
  const double radius = engine.Sun().Refraction().GetSolarRadius();
  const double airlessTarget = engine.Sun().Observed().horizonAngleRad - radius;
  const int total = std::max(days, 0);
  std::vector<YearRow> rows;
  rows.reserve(static_cast<std::size_t>(total));
  double previousLength[2] = {0.0, 0.0};
  {
    const SunDay before = engine.Compute(first.Shifted(-1));
    const double targets[2] = {airlessTarget, before.events.horizonTrue - radius};
    const SkyEvents* skies[2] = {&before.events.airless, &before.events.refracted};
    for (int s = 0; s < 2; ++s) {
      const SkyMoments m = MomentsOf(engine, before, *skies[s], targets[s]);
      previousLength[s] = engine.DayLength(before, targets[s], m.sunrise, m.sunset);
    }
  }
  for (int i = 0; i < total; ++i) {
    if (cancel != nullptr && cancel->load()) break;
    const CivilDay date = first.Shifted(i);
    const SunDay d = engine.Compute(date);
    YearRow r;
    r.year = date.year;
    r.month = date.month;
    r.day = date.day;
    r.clock = d.clock;
    r.skipped = d.skipped;
    const DayEvents& e = d.events;
    r.airlessKind = e.airless.kind;
    r.refractedKind = e.refracted.kind;
    r.refractedHorizon = e.refracted.horizon;
    if (!d.skipped) {
      DayKind* kinds[2] = {&r.airlessKind, &r.refractedKind};
      r.solarNoon = engine.MomentOf(d, d.transit);
      r.noonElevation = d.transitElevation;
      const double targets[2] = {airlessTarget, e.horizonTrue - radius};
      const SkyEvents* skies[2] = {&e.airless, &e.refracted};
      for (int s = 0; s < 2; ++s) {
        const SkyMoments m = MomentsOf(engine, d, *skies[s], targets[s]);
        r.sunrise[s] = m.sunrise;
        r.sunset[s] = m.sunset;
        r.twilightStart[s] = m.twilightStart;
        r.twilightEnd[s] = m.twilightEnd;
        *kinds[s] = TableKind(*skies[s], m);
        r.dayLength[s] = engine.DayLength(d, targets[s], m.sunrise, m.sunset);
        r.dayLengthChange[s] = r.dayLength[s] - previousLength[s];
        previousLength[s] = r.dayLength[s];
      }
      if (visible) r.visible = std::make_shared<const VisibleDay>(visible->Compute(d));
    }
    if (custom) r.custom = std::make_shared<const CustomDay>(custom->Compute(engine, d, false));
    rows.push_back(r);
    if (progress) progress(i + 1, total);
  }
  return rows;
}

YearBands ComputeYearBands(const Observation& observation, const CClockChoice& clock, const std::vector<YearRow>& rows,
                           int rowsPerDay, const std::atomic<bool>* cancel) {
  CObservedSun sun(observation);
  const double horizontal = HorizontalTrueElevation(sun);
  const double civil = horizontal - 6.0 * kDegToRad;
  const double nautical = horizontal - 12.0 * kDegToRad;
  const double astronomical = horizontal - 18.0 * kDegToRad;
  YearBands out;
  out.rowsPerDay = std::max(rowsPerDay, 1);
  out.bands.assign(rows.size() * static_cast<std::size_t>(out.rowsPerDay), SkyBand::kNight);
  for (std::size_t d = 0; d < rows.size(); ++d) {
    if (cancel != nullptr && cancel->load()) break;
    const YearRow& r = rows[d];
    const DayFrame dayFrame{CivilDay{r.year, r.month, r.day}.DayNumber(), r.clock.zoneCorrection};
    const bool allDay = r.refractedKind == DayKind::kPolarDay || r.refractedHorizon == HorizonContact::kStaysAbove;
    // The clock's readings of the day, and the computation's frame: where the
    // clock keeps one offset all day, a reading is the frame's moment plus the
    // noon shift; on a day it changes, each reading is turned into its instant.
    const std::int64_t midnight = DaySeconds(r.year, r.month, r.day);
    const std::int64_t frameMidnight = InstantOfReading(midnight, OffsetOfCorrection(r.clock.zoneCorrection));
    const bool steady =
        clock.At(clock.DateStart(r.year, r.month, r.day)).secondsEast == r.clock.offsetSeconds &&
        clock.At(InstantOfReading(midnight + 86400, r.clock.offsetSeconds)).secondsEast == r.clock.offsetSeconds;
    for (int row = 0; row < out.rowsPerDay; ++row) {
      const double shown = (row + 0.5) / out.rowsPerDay;
      double frame = shown - r.clock.shiftDays;
      if (!steady) {
        const auto reading = midnight + static_cast<std::int64_t>(shown * 86400.0);
        frame = static_cast<double>(UniversalOfReading(clock.Rules(), reading) - frameMidnight) / 86400.0;
      }
      SkyBand& band = out.bands[d * static_cast<std::size_t>(out.rowsPerDay) + static_cast<std::size_t>(row)];
      const double instant = static_cast<double>(frameMidnight) + frame * 86400.0;
      // Moments may lie before or after the shown day (a sunset past midnight).
      bool risen = false;
      if (r.sunrise[1] && r.sunset[1]) {
        for (double k : {-86400.0, 0.0, 86400.0}) {
          risen = risen || (r.sunrise[1]->universal <= instant + k && instant + k <= r.sunset[1]->universal);
        }
      } else if (r.sunrise[1] && !r.sunset[1]) {
        risen = r.sunrise[1]->universal <= instant;
      } else if (!r.sunrise[1] && r.sunset[1]) {
        risen = instant <= r.sunset[1]->universal;
      }
      if (allDay || risen) {
        band = SkyBand::kDay;
        continue;
      }
      const double e = sun.PositionAt(dayFrame, frame).elevation;
      band = e > civil          ? SkyBand::kCivil
             : e > nautical     ? SkyBand::kNautical
             : e > astronomical ? SkyBand::kAstronomical
                                : SkyBand::kNight;
    }
  }
  return out;
}

LightBand ComputeLightBand(CSunDayEngine& engine, const SunDay& day, double lowDegrees, double highDegrees) {
  return MakeLightBand(engine, day, lowDegrees, highDegrees);
}

}  // namespace tarvek
