#include "sky/Columns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "astro/Constants.h"
#include "report/DayKindNames.h"
#include "sky/Csv.h"
#include "sky/VisibleDay.h"

namespace tarvek {

Cell NumberCell(double value, int decimals) { return {Fixed(value, decimals), value + 0.0}; }  // + 0.0: no -0
Cell CountCell(std::int64_t value) { return {std::to_string(value), value}; }
Cell TextCell(std::string text) {
  Cell c{std::move(text), {}};
  c.value = c.text;
  return c;
}
Cell FlagCell(bool value) { return {value ? "1" : "0", value}; }
Cell NoCell() { return {}; }

std::string YearColumn::CsvHeader(const std::string& zoneName) const {
  return moment ? key + " (" + zoneName + ")" : key;
}

std::string YearColumn::Header(const std::string& zoneName) const {
  if (moment) return name + "\n(" + zoneName + ")";
  return unit.empty() ? name : name + "\n(" + unit + ")";
}

bool HasVisibleEvents(const std::vector<YearRow>& rows) {
  return std::any_of(rows.begin(), rows.end(), [](const YearRow& r) { return r.visible != nullptr; });
}

namespace {

std::string DateText(int year, int month, int day) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
  return date;
}

Cell MomentCell(const YearRow& r, const Moment& m) {
  return m ? TextCell(IsoMoment(r.year, r.month, r.day, *m)) : NoCell();
}

Cell VisibleMoment(const YearRow& r, const VisibleEvent* e) {
  return e ? TextCell(IsoMoment(r.year, r.month, r.day, e->moment)) : NoCell();
}

Cell VisibleAzimuth(const VisibleEvent* e) { return e ? NumberCell(e->azimuth * kRadToDeg, 2) : NoCell(); }

using RowCell = std::function<Cell(const YearRow&)>;

// A cell of a row the clock does not skip.
RowCell Computed(RowCell cell) {
  return [cell = std::move(cell)](const YearRow& r) { return r.skipped ? NoCell() : cell(r); };
}

// A cell of a row with visible events.
RowCell Visible(std::function<Cell(const YearRow&, const VisibleSky& airless, const VisibleSky& refracted)> cell) {
  return [cell = std::move(cell)](const YearRow& r) {
    return r.skipped || !r.visible ? NoCell() : cell(r, r.visible->airless, r.visible->refracted);
  };
}

std::vector<YearColumn> MakeYearColumns(bool visible) {
  // Twilight start, sunrise and the rest are two-element arrays: [0] without
  // air, [1] refracted.
  const auto pair = [](Moment(YearRow::*member)[2], int sky) {
    return Computed([member, sky](const YearRow& r) { return MomentCell(r, (r.*member)[sky]); });
  };
  std::vector<YearColumn> c = {
      {"date", "Date", "", false, [](const YearRow& r) { return TextCell(DateText(r.year, r.month, r.day)); }},
      {"utc_offset_h", "UTC offset", "h", false, [](const YearRow& r) { return NumberCell(r.clock.offsetHours, 2); }},
      {"summer_time", "Summer time", "", false, [](const YearRow& r) { return FlagCell(r.clock.summerTime); }},
      {"kind_airless", "Kind of day without air", "", false,
       Computed([](const YearRow& r) { return TextCell(std::string(DayKindName(r.airlessKind))); })},
      {"kind", "Kind of day refracted", "", false,
       Computed([](const YearRow& r) { return TextCell(std::string(DayKindName(r.refractedKind))); })},
      {"horizon", "Horizon refracted", "", false,
       Computed([](const YearRow& r) { return TextCell(std::string(HorizonContactName(r.refractedHorizon))); })},
      {"twilight_start_airless", "Twilight start without air", "", true, pair(&YearRow::twilightStart, 0)},
      {"twilight_start", "Twilight start refracted", "", true, pair(&YearRow::twilightStart, 1)},
      {"sunrise_airless", "Sunrise without air", "", true, pair(&YearRow::sunrise, 0)},
      {"sunrise", "Sunrise refracted", "", true, pair(&YearRow::sunrise, 1)},
      {"solar_noon", "Solar noon", "", true,
       Computed([](const YearRow& r) { return MomentCell(r, Moment(r.solarNoon)); })},
      {"noon_elevation_deg", "Noon elevation", "\u00B0", false,
       Computed([](const YearRow& r) { return NumberCell(r.noonElevation * kRadToDeg, 3); })},
      {"sunset_airless", "Sunset without air", "", true, pair(&YearRow::sunset, 0)},
      {"sunset", "Sunset refracted", "", true, pair(&YearRow::sunset, 1)},
      {"twilight_end_airless", "Twilight end without air", "", true, pair(&YearRow::twilightEnd, 0)},
      {"twilight_end", "Twilight end refracted", "", true, pair(&YearRow::twilightEnd, 1)},
      {"day_length_airless_min", "Day length without air", "min", false,
       Computed([](const YearRow& r) { return NumberCell(r.dayLength[0] * 1440.0, 2); })},
      {"day_length_min", "Day length refracted", "min", false,
       Computed([](const YearRow& r) { return NumberCell(r.dayLength[1] * 1440.0, 2); })},
      {"day_length_change_s", "Day length change refracted", "s", false,
       Computed([](const YearRow& r) { return NumberCell(r.dayLengthChange[1] * 86400.0, 1); })},
  };
  if (visible) {
    std::vector<YearColumn> v = {
        {"visible_sunrise_airless", "Visible sunrise without air", "", true,
         Visible(
             [](const YearRow& r, const VisibleSky& a, const VisibleSky&) { return VisibleMoment(r, a.Sunrise()); })},
        {"visible_sunrise", "Visible sunrise refracted", "", true,
         Visible(
             [](const YearRow& r, const VisibleSky&, const VisibleSky& s) { return VisibleMoment(r, s.Sunrise()); })},
        {"visible_sunrise_azimuth_deg", "Visible sunrise azimuth refracted", "\u00B0", false,
         Visible([](const YearRow&, const VisibleSky&, const VisibleSky& s) { return VisibleAzimuth(s.Sunrise()); })},
        {"visible_sunset_airless", "Visible sunset without air", "", true,
         Visible(
             [](const YearRow& r, const VisibleSky& a, const VisibleSky&) { return VisibleMoment(r, a.Sunset()); })},
        {"visible_sunset", "Visible sunset refracted", "", true,
         Visible(
             [](const YearRow& r, const VisibleSky&, const VisibleSky& s) { return VisibleMoment(r, s.Sunset()); })},
        {"visible_sunset_azimuth_deg", "Visible sunset azimuth refracted", "\u00B0", false,
         Visible([](const YearRow&, const VisibleSky&, const VisibleSky& s) { return VisibleAzimuth(s.Sunset()); })},
        {"visible_length_airless_min", "Visible day length without air", "min", false,
         Visible(
             [](const YearRow&, const VisibleSky& a, const VisibleSky&) { return NumberCell(a.length * 1440.0, 2); })},
        {"visible_length_min", "Visible day length refracted", "min", false,
         Visible(
             [](const YearRow&, const VisibleSky&, const VisibleSky& s) { return NumberCell(s.length * 1440.0, 2); })},
        {"appearances", "Appearances refracted", "", false,
         Visible([](const YearRow&, const VisibleSky&, const VisibleSky& s) {
           std::int64_t n = 0;
           for (const VisibleEvent& e : s.events) n += e.appears ? 1 : 0;
           return CountCell(n);
         })},
    };
    c.insert(c.end(), v.begin(), v.end());
  }
  return c;
}

}  // namespace

const std::vector<YearColumn>& YearColumns(bool visible) {
  static const std::vector<YearColumn> plain = MakeYearColumns(false);
  static const std::vector<YearColumn> withVisible = MakeYearColumns(true);
  return visible ? withVisible : plain;
}

}  // namespace tarvek
