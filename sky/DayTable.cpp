#include "sky/DayTable.h"

#include <date/date.h>

#include <algorithm>

#include "astro/Constants.h"

namespace tarvek {

namespace {

struct Date {
  int year, month, day;
};

Date Shifted(int year, int month, int day, int days) {
  const date::year_month_day ymd{date::sys_days{date::year{year} / month / day} + date::days{days}};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// Points the calculation at a date in the clock's whole-hour zone.
DateClock SetDate(CSunCalculation& calc, const CClockChoice& clock, const Date& d) {
  const DateClock c = clock.For(d.year, d.month, d.day);
  calc.ComputeDayNumber(d.year, d.month, d.day);
  calc.m_nZoneCorrection = c.zoneCorrection;
  calc.m_nStdZoneCorrection = c.zoneCorrection + (c.summerTime ? 1 : 0);
  return c;
}

Moment Shown(double moment, double shift) { return moment + shift; }

double AzimuthAt(CSunCalculation& calc, double moment) {
  const CBorrowedMoment borrowed(calc, CBorrowedMoment::kPosition);
  calc.m_dDayFraction = moment;
  calc.ComputeSunPosition();
  return calc.m_dAzimuth;
}

double DayLength(const SkyEvents& sky) {
  if (RiseAndSetOccur(sky)) return sky.sunset - sky.sunrise;
  if (sky.kind == DayKind::kPolarDay || sky.horizon == HorizonContact::kStaysAbove) return 1.0;
  return 0.0;
}

// Whether the sun's centre passes a target elevation during the day.
bool Reaches(const DayEvents& day, double target) {
  return day.lowestElevation < target && target < day.highestElevation;
}

// The moment at which the centre rises (or sets) through the target, in the
// computation's clock, where it is reached.
std::optional<double> Crossing(CSunCalculation& calc, const DayEvents& day, double target, bool rising) {
  if (!Reaches(day, target)) return std::nullopt;
  return rising ? calc.FindElevationCrossing(target, day.lowestSun, day.highestSun, kDaySearchTolerance)
                : calc.FindElevationCrossing(target, day.highestSun, day.lowestSun + 1.0, kDaySearchTolerance);
}

TwilightPair Twilight(CSunCalculation& calc, const DayEvents& day, double target, double shift) {
  TwilightPair pair;
  if (const auto m = Crossing(calc, day, target, true)) pair.morning = *m + shift;
  if (const auto e = Crossing(calc, day, target, false)) pair.evening = *e + shift;
  return pair;
}

RiseSet MakeRiseSet(CSunCalculation& calc, const SkyEvents& sky, double shift) {
  RiseSet rs;
  rs.dayLength = DayLength(sky);
  if (RiseAndSetOccur(sky)) {
    rs.sunrise = Shown(sky.sunrise, shift);
    rs.sunset = Shown(sky.sunset, shift);
    rs.sunriseAzimuth = AzimuthAt(calc, sky.sunrise);
    rs.sunsetAzimuth = AzimuthAt(calc, sky.sunset);
  }
  return rs;
}

// The true elevation seen at the horizontal, or at the lowest visible
// direction where no ray leaves horizontally, as the refracted twilight
// threshold starts from.
double HorizontalTrue(const CRefraction& refraction) {
  const double t = refraction.TrueElevation(0.0);
  return t == NO_RAY ? refraction.TrueElevation(refraction.MinimalApparentElevation()) : t;
}

// The change in minutes of a refracted rise or set whose target (the true
// elevation of the sun's centre) moves to another value.
std::optional<double> MovedBy(CSunCalculation& calc, const DayEvents& day, double target, bool rising, double nominal) {
  const auto m = Crossing(calc, day, target, rising);
  if (!m) return std::nullopt;
  return (*m - nominal) * 1440.0;
}

std::optional<double> AirChange(const CSunCalculation& calc, const DayEvents& day, bool rising, double nominal,
                                double temperatureK, double pressureKPa) {
  CSunCalculation other = calc;
  other.m_refraction.SetTemperature(temperatureK);
  other.m_refraction.SetPressure(pressureKPa);
  const double horizonTrue = other.m_refraction.TrueElevation(other.m_dHorizonAngle);
  if (horizonTrue == NO_RAY) return std::nullopt;
  return MovedBy(other, day, horizonTrue - other.m_refraction.GetSolarRadius(), rising, nominal);
}

EventSpread Spread(CSunCalculation& calc, const DayEvents& day, bool rising, double temperatureK, double pressureKPa) {
  EventSpread s;
  const double nominal = rising ? day.refracted.sunrise : day.refracted.sunset;
  const double target = day.horizonTrue - calc.m_refraction.GetSolarRadius();
  // Less refraction lifts the true elevation seen at the horizon, more lowers it.
  s.scatterLower = MovedBy(calc, day, target + kHorizonRefractionScatter, rising, nominal);
  s.scatterHigher = MovedBy(calc, day, target - kHorizonRefractionScatter, rising, nominal);
  s.warmer = AirChange(calc, day, rising, nominal, temperatureK + 10.0, pressureKPa);
  s.colder = AirChange(calc, day, rising, nominal, temperatureK - 10.0, pressureKPa);
  s.higherPressure = AirChange(calc, day, rising, nominal, temperatureK, pressureKPa + 2.0);
  s.lowerPressure = AirChange(calc, day, rising, nominal, temperatureK, pressureKPa - 2.0);
  return s;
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

DayTable ComputeDayTable(const InputFields& fields, const CClockChoice& clock, int year, int month, int day) {
  CSunCalculation calc;
  ReadInputs(calc, fields);
  DayTable t;
  t.year = year;
  t.month = month;
  t.day = day;

  // The day before, for the change of the day's length.
  const DateClock before = SetDate(calc, clock, Shifted(year, month, day, -1));
  static_cast<void>(before);
  const DayEvents previous = calc.ComputeDayEvents();

  t.clock = SetDate(calc, clock, Date{year, month, day});
  const double shift = t.clock.shiftDays;
  t.events = calc.ComputeDayEvents();
  const DayEvents& e = t.events;
  t.solarNoon = e.highestSun + shift;
  t.noonElevation = e.highestElevation;
  t.lowestSun = e.lowestSun + shift;
  t.lowestElevation = e.lowestElevation;
  t.airless = MakeRiseSet(calc, e.airless, shift);
  t.refracted = MakeRiseSet(calc, e.refracted, shift);
  t.airlessLengthChange = t.airless.dayLength - DayLength(previous.airless);
  t.refractedLengthChange = t.refracted.dayLength - DayLength(previous.refracted);

  const double horizontal = HorizontalTrue(calc.m_refraction);
  const double depressions[3] = {6.0, 12.0, 18.0};
  for (int i = 0; i < 3; ++i) {
    const double d = depressions[i] * kDegToRad;
    t.twilight[i].depressionDegrees = depressions[i];
    t.twilight[i].airless = Twilight(calc, e, -d, shift);
    t.twilight[i].refracted = Twilight(calc, e, horizontal - d, shift);
  }
  // The user's own limit: the day's events, by the rule of the report.
  TwilightRow& limit = t.twilight[3];
  limit.depressionDegrees = -static_cast<double>(static_cast<std::int16_t>(fields.twilightDegrees));
  const auto own = [&](const SkyEvents& sky) {
    TwilightPair p;
    if (sky.kind == DayKind::kOrdinary) {
      p.morning = sky.twilightStart + shift;
      p.evening = sky.twilightEnd + shift;
    }
    return p;
  };
  limit.airless = own(e.airless);
  limit.refracted = own(e.refracted);

  if (RiseAndSetOccur(e.refracted)) {
    const double temperatureK = ReadRealText(fields.temperatureText) + 273.0;
    const double pressureKPa = ReadRealText(fields.pressureText);
    t.sunriseSpread = Spread(calc, e, true, temperatureK, pressureKPa);
    t.sunsetSpread = Spread(calc, e, false, temperatureK, pressureKPa);
  }
  return t;
}

std::vector<YearRow> ComputeYearTable(const InputFields& fields, const CClockChoice& clock, int year,
                                      const std::atomic<bool>* cancel, const std::function<void(int, int)>& progress) {
  CSunCalculation calc;
  ReadInputs(calc, fields);
  // Hundreds of polar tests in one air: their steps come from a grid traced
  // once where the outcome is certain.
  calc.m_refraction.UseGrid(true);
  const int total = date::year{year}.is_leap() ? 366 : 365;
  std::vector<YearRow> rows;
  rows.reserve(static_cast<std::size_t>(total));
  SetDate(calc, clock, Shifted(year, 1, 1, -1));
  DayEvents previous = calc.ComputeDayEvents();
  for (int i = 0; i < total; ++i) {
    if (cancel != nullptr && cancel->load()) break;
    const Date d = Shifted(year, 1, 1, i);
    YearRow r;
    r.year = d.year;
    r.month = d.month;
    r.day = d.day;
    r.clock = SetDate(calc, clock, d);
    const double shift = r.clock.shiftDays;
    const DayEvents e = calc.ComputeDayEvents();
    r.airlessKind = e.airless.kind;
    r.refractedKind = e.refracted.kind;
    r.refractedHorizon = e.refracted.horizon;
    r.solarNoon = e.highestSun + shift;
    r.noonElevation = e.highestElevation;
    const SkyEvents* skies[2] = {&e.airless, &e.refracted};
    const SkyEvents* before[2] = {&previous.airless, &previous.refracted};
    for (int s = 0; s < 2; ++s) {
      const SkyEvents& sky = *skies[s];
      if (RiseAndSetOccur(sky)) {
        r.sunrise[s] = sky.sunrise + shift;
        r.sunset[s] = sky.sunset + shift;
      }
      if (sky.kind == DayKind::kOrdinary) {
        r.twilightStart[s] = sky.twilightStart + shift;
        r.twilightEnd[s] = sky.twilightEnd + shift;
      }
      r.dayLength[s] = DayLength(sky);
      r.dayLengthChange[s] = r.dayLength[s] - DayLength(*before[s]);
    }
    rows.push_back(r);
    previous = e;
    if (progress) progress(i + 1, total);
  }
  return rows;
}

YearBands ComputeYearBands(const InputFields& fields, const std::vector<YearRow>& rows, int rowsPerDay,
                           const std::atomic<bool>* cancel) {
  CSunCalculation calc;
  ReadInputs(calc, fields);
  const double horizontal = HorizontalTrue(calc.m_refraction);
  const double civil = horizontal - 6.0 * kDegToRad;
  const double nautical = horizontal - 12.0 * kDegToRad;
  const double astronomical = horizontal - 18.0 * kDegToRad;
  YearBands out;
  out.rowsPerDay = std::max(rowsPerDay, 1);
  out.bands.assign(rows.size() * static_cast<std::size_t>(out.rowsPerDay), SkyBand::kNight);
  for (std::size_t d = 0; d < rows.size(); ++d) {
    if (cancel != nullptr && cancel->load()) break;
    const YearRow& r = rows[d];
    calc.ComputeDayNumber(r.year, r.month, r.day);
    calc.m_nZoneCorrection = r.clock.zoneCorrection;
    const bool allDay = r.refractedKind == DayKind::kPolarDay || r.refractedHorizon == HorizonContact::kStaysAbove;
    for (int row = 0; row < out.rowsPerDay; ++row) {
      const double shown = (row + 0.5) / out.rowsPerDay;
      SkyBand& band = out.bands[d * static_cast<std::size_t>(out.rowsPerDay) + static_cast<std::size_t>(row)];
      // Moments may lie before or after the shown day (a sunset past midnight).
      bool risen = false;
      if (r.sunrise[1] && r.sunset[1]) {
        for (double k : {-1.0, 0.0, 1.0}) risen = risen || (*r.sunrise[1] <= shown + k && shown + k <= *r.sunset[1]);
      }
      if (allDay || risen) {
        band = SkyBand::kDay;
        continue;
      }
      calc.m_dDayFraction = shown - r.clock.shiftDays;
      calc.ComputeSunPosition();
      const double e = calc.m_dElevation;
      band = e > civil          ? SkyBand::kCivil
             : e > nautical     ? SkyBand::kNautical
             : e > astronomical ? SkyBand::kAstronomical
                                : SkyBand::kNight;
    }
  }
  return out;
}

}  // namespace tarvek
