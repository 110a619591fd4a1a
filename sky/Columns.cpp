/*
 * Turns the computed rows of the year and the day into labelled cells, each with a display text
 * and a JSON value. The year's table is a list of columns, each holding a function that reads one
 * cell from a YearRow; wrappers around these functions blank what a row does not have, so a caller
 * can apply any column to any row unchecked. The day's table is built by DayRows in one walk
 * through a DayTable, and the order of its pushes is the order shown. The user's own events add
 * columns or rows at the end. Lengths arrive in days and azimuths in radians, and are scaled on
 * writing.
 */
#include "sky/Columns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <tuple>

#include "astro/Constants.h"
#include "astro/DayKindNames.h"
#include "sky/Csv.h"
#include "sky/CustomEvents.h"
#include "sky/VisibleDay.h"

namespace tarvek {

// Only the text is rounded; the value keeps its full precision. 3.14159 with 2 decimals has the
// text "3.14" and the value 3.14159.
Cell NumberCell(double value, int decimals) { return {Fixed(value, decimals), value + 0.0}; }  // + 0.0: no -0
Cell CountCell(std::int64_t value) { return {std::to_string(value), value}; }
Cell TextCell(std::string text) {
  Cell c{std::move(text), {}};
  // Copied from c.text and not from the parameter, which has been moved from by now.
  c.value = c.text;
  return c;
}
// The value goes in as a bool, so JSON carries a truth where the text is "1" or "0".
Cell FlagCell(bool value) { return {value ? "1" : "0", value}; }
// An empty initialiser picks the variant's first alternative, std::monostate, which stands for
// null. Another alternative put first in CellValue would change what an empty cell means.
Cell NoCell() { return {}; }

// The zone belongs in the header because the clock reading depends on it; the unit is left out,
// since the keys of columns with a unit already end in it ("_deg", "_min", "_s", "_h").
std::string YearColumn::CsvHeader(const std::string& zoneName) const {
  return moment ? key + " (" + zoneName + ")" : key;
}

// For a moment's column the zone takes the unit's place on the second line, so a unit set on such
// a column would not be shown.
std::string YearColumn::Header(const std::string& zoneName) const {
  if (moment) return name + "\n(" + zoneName + ")";
  return unit.empty() ? name : name + "\n(" + unit + ")";
}

// One row with visible events is enough, since rows without them get empty cells from Visible. An
// empty table has none.
bool HasVisibleEvents(const std::vector<YearRow>& rows) {
  return std::any_of(rows.begin(), rows.end(), [](const YearRow& r) { return r.visible != nullptr; });
}

namespace {

std::string DateText(int year, int month, int day) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
  return date;
}

// The moment is counted from the row's own date, so an event past midnight is written with the
// neighbouring date, not with the row's.
Cell MomentCell(const YearRow& r, const Moment& m) {
  return m ? TextCell(IsoMoment(r.year, r.month, r.day, *m)) : NoCell();
}

// A null pointer means that the sky has no such event, and gives an empty cell.
Cell VisibleMoment(const YearRow& r, const VisibleEvent* e) {
  return e ? TextCell(IsoMoment(r.year, r.month, r.day, e->moment)) : NoCell();
}

Cell VisibleAzimuth(const VisibleEvent* e) { return e ? NumberCell(e->azimuth * kRadToDeg, 2) : NoCell(); }

using RowCell = std::function<Cell(const YearRow&)>;

// A cell of a row the clock does not skip.
RowCell Computed(RowCell cell) {
  // Blanks a row whose date the clock skips before the wrapped function is called, so that
  // function may assume a computed row. Every column but the date, the offset and the summer time
  // needs this wrapper or Visible.
  return [cell = std::move(cell)](const YearRow& r) { return r.skipped ? NoCell() : cell(r); };
}

// A cell of a row with visible events.
RowCell Visible(std::function<Cell(const YearRow&, const VisibleSky& airless, const VisibleSky& refracted)> cell) {
  // Tests the pointer before it binds the two skies, so the wrapped function gets valid references
  // and need not check. The skipped test comes along here, so these columns do not need Computed
  // as well.
  return [cell = std::move(cell)](const YearRow& r) {
    return r.skipped || !r.visible ? NoCell() : cell(r, r.visible->airless, r.visible->refracted);
  };
}

// Builds the whole list anew, so it is meant to be called through YearColumns, which keeps the
// results. The order here is the order of the CSV's fields; a column put in the middle shifts all
// that follow it.
std::vector<YearColumn> MakeYearColumns(bool visible) {
  // Twilight start, sunrise and the rest are two-element arrays: [0] without
  // air, [1] refracted.
  const auto pair = [](Moment(YearRow::*member)[2], int sky) {
    // The member pointer and the index are captured by value, because the column's function is
    // called long after this lambda's parameters are gone.
    return Computed([member, sky](const YearRow& r) { return MomentCell(r, (r.*member)[sky]); });
  };
  // The first three columns are not wrapped in Computed, which is why a skipped date still shows
  // them. Lengths are fractions of a day: a dayLength of 0.5 gives 0.5 * 1440 = 720.00 minutes,
  // and a change of 0.00125 gives 0.00125 * 86400 = 108.0 seconds.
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
  // These columns read through Visible, so a row without a skyline result leaves them empty even
  // when the table has them.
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
           // Counts appearances only, not disappearances: a sun that rises, goes behind a peak and
           // comes out again counts 2. A day without any gives "0", which differs from the empty
           // cell of a row without visible events.
           std::int64_t n = 0;
           for (const VisibleEvent& e : s.events) n += e.appears ? 1 : 0;
           return CountCell(n);
         })},
    };
    // Added after the plain columns, so those keep their places whether or not there is a skyline.
    c.insert(c.end(), v.begin(), v.end());
  }
  return c;
}

}  // namespace

// Both lists are built on the first call, whichever is asked for, and live until the program ends,
// so the reference stays valid. The language makes this first initialisation happen once even when
// threads race for it.
const std::vector<YearColumn>& YearColumns(bool visible) {
  static const std::vector<YearColumn> plain = MakeYearColumns(false);
  static const std::vector<YearColumn> withVisible = MakeYearColumns(true);
  return visible ? withVisible : plain;
}

std::vector<YearColumn> YearColumnsOf(const std::vector<YearRow>& rows) {
  // A copy, since the columns of the user's events are pushed onto it and the shared lists must
  // stay as they are.
  std::vector<YearColumn> columns = YearColumns(HasVisibleEvents(rows));
  // The event list of the first row that has one names the columns for all rows. The cells match
  // by index, so each row's days must follow the same order of events.
  const auto first = std::find_if(rows.begin(), rows.end(), [](const YearRow& r) { return r.custom != nullptr; });
  if (first == rows.end()) return columns;
  const std::vector<CustomEvent>& events = *first->custom->events;
  for (std::size_t i = 0; i < events.size(); ++i) {
    for (const bool morning : {true, false}) {
      // A half that the event does not ask for gets no column at all, rather than an empty one.
      if (!(morning ? events[i].Morning() : events[i].Evening())) continue;
      const std::string half = morning ? "morning" : "evening";
      // The cell's function holds just the index and the half, no reference to the events or rows,
      // so the columns may outlive the rows they were made from.
      columns.push_back({events[i].name + " " + half, events[i].name + ", " + half, "", true,
                         Computed([i, morning](const YearRow& r) {
                           // Rows without custom events, or with fewer days than the list has
                           // events, give an empty cell instead of reading past the end.
                           if (!r.custom || i >= r.custom->days.size()) return NoCell();
                           const CustomEventDay& d = r.custom->days[i];
                           return MomentCell(r, morning ? d.morning.moment : d.evening.moment);
                         })});
    }
  }
  return columns;
}

namespace {

std::string Degrees(double rad) { return Fixed(rad * kRadToDeg, 2) + "\u00B0"; }
std::string Time(const Moment& m) { return m ? MomentText(*m, true) : "\u2014"; }

// Cuts off the fraction of a second and does not wrap the hours. 0.78125 days is 67500 s, which
// gives "18:45:00", and a full day gives "24:00:00", not "0:00:00".
std::string Length(double days) {
  const long long s = static_cast<long long>(days * 86400.0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

// A signed number with its decimals; what rounds to zero has no sign ("0.0",
// never "\u22120.0" or "+0.0").
std::string Signed(double value, int decimals) {
  // The sign is chosen after rounding, from the digits: -0.04 with one decimal gives "0.0" and no
  // sign, while -0.06 gives "0.1" and gets its minus.
  std::string digits = Fixed(std::fabs(value), decimals);
  if (digits.find_first_not_of("0.") == std::string::npos) return digits;
  return (value < 0.0 ? "\u2212" : "+") + digits;
}

// An empty value means that the shifted event has no time to compare with, so it is put in words
// and not as a zero shift.
std::string Minutes(const std::optional<double>& m) { return m ? Signed(*m, 1) + " min" : "not reached"; }

std::string PeopleKind(DayKind kind) {
  // There is no default, so compilers can warn when a DayKind is added without a text here. The
  // ordinary day leaves the switch and takes the text below it.
  switch (kind) {
    case DayKind::kPolarDay:
      return "polar day";
    case DayKind::kPolarNight:
      return "polar night";
    case DayKind::kTwilightAllNight:
      return "twilight all night";
    case DayKind::kOrdinary:
      break;
  }
  return "sun rises and sets";
}

std::string PeopleHorizon(HorizonContact contact) {
  // Works on a copy of the name that JSON carries, so the two differ only in "_" against a space.
  std::string name(HorizonContactName(contact));
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

// Keeps the sign in spite of its name: a leading "-" becomes the typographic minus, and other text
// passes through unchanged.
std::string Signless(const std::string& number) { return number[0] == '-' ? "\u2212" + number.substr(1) : number; }

// A JSON pointer's part for a name: "~" and "/" escaped.
std::string PointerPart(const std::string& name) {
  // Each character of the name is read once and the output is never read again, so the "~" of an
  // escape is not itself escaped. "a/b~c" becomes "a~1b~0c". Without this, a "/" in an event's
  // name would open another level in the JSON.
  std::string part;
  for (const char c : name) {
    if (c == '~') {
      part += "~0";
    } else if (c == '/') {
      part += "~1";
    } else {
      part += c;
    }
  }
  return part;
}

// The rows of the user's own events: each half with its moment in the
// column of its sky, and for a refracted one its changes with the air.
void AppendCustomRows(const DayTable& t, const CustomDay& custom, std::vector<DayRow>& rows) {
  const auto moment = [&t](const Moment& m) -> CellValue {
    if (!m) return std::monostate{};
    return IsoMoment(t.year, t.month, t.day, *m);
  };
  const auto number = [](const std::optional<double>& v, double scale) -> CellValue {
    if (!v) return std::monostate{};
    return *v * scale + 0.0;
  };
  // Stops at the shorter of the two lists, since definitions and results are paired by index.
  for (std::size_t i = 0; i < custom.events->size() && i < custom.days.size(); ++i) {
    const CustomEvent& e = (*custom.events)[i];
    const std::string key = "events/" + PointerPart(e.name) + "/";
    // The members that define the event go with the first half that is asked for, so they appear
    // once per event even when both halves have rows.
    bool described = false;
    for (const bool morning : {true, false}) {
      const CustomEventMoment& m = morning ? custom.days[i].morning : custom.days[i].evening;
      // A half that was not asked for gets no row, while one that was asked for but has no moment
      // gets a row that says so.
      if (!m.asked) continue;
      const std::string half = morning ? "morning" : "evening";
      // A refracted moment is shown to the minute with its error bar, an airless one to the second
      // without. The JSON below carries either to the second.
      const std::string when = m.moment ? (e.refracted ? SpreadText(m.moment, m.spread.value_or(EventSpread{}))
                                                       : MomentText(*m.moment, true))
                                        : std::string("does not happen");
      DayRow row{e.name + ", " + half + " (" + CustomEventDefinition(e) + ")",
                 e.refracted ? "" : when,
                 e.refracted ? when : "",
                 false,
                 {}};
      if (!described) {
        // This assigns the whole list, so it has to come before the pushes below, which add the
        // moment and the azimuth.
        row.json = {{key + "definition", CustomEventText(e)},
                    {key + "elevation_deg", e.atHorizon ? CellValue() : CellValue(e.elevationDegrees)},
                    {key + "horizon", e.atHorizon},
                    {key + "rim", e.rim},
                    {key + "refracted", e.refracted},
                    {key + "offset_min", e.offsetMinutes}};
        described = true;
      }
      // The keys are written even when the sun does not pass the event; their values are then
      // null, so a reader finds the same members on each date.
      row.json.push_back({key + half, moment(m.moment)});
      row.json.push_back({key + half + "_azimuth_deg", number(m.azimuth, kRadToDeg)});
      // Changes with the air have no meaning for an event without air, so its row ends here and
      // has no spread members.
      if (!e.refracted) {
        rows.push_back(std::move(row));
        continue;
      }
      const EventSpread s = m.spread.value_or(EventSpread{});
      // Both are needed: a spread tells shifts from a moment, and means nothing without one. Where
      // either is missing, the six spread members are still written, as nulls.
      const bool bars = m.moment && m.spread;
      const std::string spreadKey = key + half + "_spread_min/";
      // The pairs point into s, which lives to the end of this pass, so no value is copied before
      // it is written.
      for (const auto& [name, value] :
           {std::pair{"scatter_lower", &s.scatterLower}, std::pair{"scatter_higher", &s.scatterHigher},
            std::pair{"warmer", &s.warmer}, std::pair{"colder", &s.colder},
            std::pair{"higher_pressure", &s.higherPressure}, std::pair{"lower_pressure", &s.lowerPressure}}) {
        row.json.push_back({spreadKey + name, bars ? number(*value, 1.0) : CellValue()});
      }
      rows.push_back(std::move(row));
      if (!bars) continue;
      // This row has no JSON members because the row above already carries the same numbers;
      // giving them here too would repeat the keys.
      rows.push_back({e.name + ", " + half + ": temperature \u00B110\u00B0, pressure \u00B12 kPa",
                      "",
                      Minutes(s.warmer) + " / " + Minutes(s.colder) + ", " + Minutes(s.higherPressure) + " / " +
                          Minutes(s.lowerPressure),
                      false,
                      {}});
    }
  }
}

}  // namespace

std::vector<DayRow> DayRows(const DayTable& t) {
  std::vector<DayRow> rows;
  // No rows rather than rows of dashes, so a caller must be ready for an empty table.
  if (t.skipped) return rows;
  const auto moment = [&t](const Moment& m) -> CellValue {
    if (!m) return std::monostate{};
    return IsoMoment(t.year, t.month, t.day, *m);
  };
  // Takes an optional so that one function serves both values that may be missing and plain
  // doubles, which convert to it. Adding 0.0 turns -0 into 0.
  const auto number = [](const std::optional<double>& v, double scale) -> CellValue {
    if (!v) return std::monostate{};
    return *v * scale + 0.0;
  };
  const auto degrees = [](const std::optional<double>& a) { return a ? Degrees(*a) : std::string("\u2014"); };

  // The row and its JSON key exist only where there is a note.
  if (const std::string note = SolarTimeNote(t); !note.empty()) {
    rows.push_back({"Solar time", note, "", true, {{"solar_time_note", note}}});
  }
  // These names, the moments, the elevations and their keys are four arrays read by one index, so
  // they must keep the same order. The test for i == 1 below also relies on the highest sun being
  // second.
  const std::pair<const char*, const char*> culminations[3] = {
      {"Solar noon (sun on the meridian)", "solar_noon"}, {"Highest sun", "highest_sun"}, {"Lowest sun", "lowest_sun"}};
  const ClockMoment* moments[3] = {&t.solarNoon, &t.highestSun, &t.lowestSun};
  const double elevations[3] = {t.noonElevation, t.highestElevation, t.lowestElevation};
  const char* elevationKeys[3] = {"noon_elevation_deg", "highest_elevation_deg", "lowest_elevation_deg"};
  for (int i = 0; i < 3; ++i) {
    DayRow row{culminations[i].first,
               MomentText(*moments[i], true) + ", elevation " + Degrees(elevations[i]),
               "",
               true,
               {{culminations[i].second, moment(*moments[i])}, {elevationKeys[i], number(elevations[i], kRadToDeg)}}};
    // The highest sun is a row of its own only where it lies a second or
    // more off the meridian; its values stay in the JSON beside solar noon.
    if (i == 1 && std::fabs(t.highestSun.universal - t.solarNoon.universal) < 1.0) {
      // rows.back() is solar noon's row here, because the pass before this one pushes it without
      // condition.
      rows.back().json.insert(rows.back().json.end(), row.json.begin(), row.json.end());
      continue;
    }
    rows.push_back(std::move(row));
  }
  // Two rows for each event: the moments, then the azimuths. The airless moment is shown to the
  // second, the refracted one to the minute with its error bar, and the JSON has both to the
  // second. A missing event gives dashes in the text and nulls in the JSON.
  for (const bool rise : {true, false}) {
    const std::string name = rise ? "sunrise" : "sunset";
    const Moment& airless = rise ? t.airless.sunrise : t.airless.sunset;
    const Moment& refracted = rise ? t.refracted.sunrise : t.refracted.sunset;
    const auto& airlessAzimuth = rise ? t.airless.sunriseAzimuth : t.airless.sunsetAzimuth;
    const auto& refractedAzimuth = rise ? t.refracted.sunriseAzimuth : t.refracted.sunsetAzimuth;
    rows.push_back({rise ? "Sunrise" : "Sunset",
                    Time(airless),
                    SpreadText(refracted, rise ? t.sunriseSpread : t.sunsetSpread),
                    false,
                    {{name + "_airless", moment(airless)}, {name, moment(refracted)}}});
    rows.push_back({rise ? "Sunrise azimuth" : "Sunset azimuth",
                    degrees(airlessAzimuth),
                    degrees(refractedAzimuth),
                    false,
                    {{name + "_azimuth_airless_deg", number(airlessAzimuth, kRadToDeg)},
                     {name + "_azimuth_deg", number(refractedAzimuth, kRadToDeg)}}});
  }
  // The length is cut to whole seconds but the change is rounded to them, so the change shown can
  // differ by a second from the difference of two lengths shown.
  rows.push_back({"Day length (change)",
                  Length(t.airless.dayLength) + " (" + Signed(t.airlessLengthChange * 86400.0, 0) + " s)",
                  Length(t.refracted.dayLength) + " (" + Signed(t.refractedLengthChange * 86400.0, 0) + " s)",
                  false,
                  {{"day_length_airless_min", number(t.airless.dayLength, 1440.0)},
                   {"day_length_min", number(t.refracted.dayLength, 1440.0)},
                   {"day_length_change_airless_s", number(t.airlessLengthChange, 86400.0)},
                   {"day_length_change_s", number(t.refractedLengthChange, 86400.0)}}});
  if (t.visible) {
    // Over the skyline: the first appearance and the last disappearance, the
    // refracted ones with their error bars, and every appearance and
    // disappearance between.
    const VisibleSky& air = t.visible->airless;
    const VisibleSky& refr = t.visible->refracted;
    // Only the scatter of the event is filled in; the temperature and pressure shifts stay empty,
    // as nothing sets them here.
    const auto at = [](const VisibleEvent* e, bool spread) -> std::string {
      if (e == nullptr) return "\u2014";
      EventSpread s;
      s.scatterLower = e->scatterLower;
      s.scatterHigher = e->scatterHigher;
      return (spread ? SpreadText(e->moment, s) : MomentText(e->moment, true)) + ", azimuth " + Degrees(e->azimuth);
    };
    // The event's moment is a plain ClockMoment, wrapped in a Moment to go through the same writer
    // as the others.
    const auto when = [&](const VisibleEvent* e) { return e ? moment(Moment(e->moment)) : CellValue(); };
    const auto azimuth = [&](const VisibleEvent* e) { return e ? number(e->azimuth, kRadToDeg) : CellValue(); };
    for (const bool rise : {true, false}) {
      const std::string name = rise ? "visible_sunrise" : "visible_sunset";
      const VisibleEvent* a = rise ? air.Sunrise() : air.Sunset();
      const VisibleEvent* r = rise ? refr.Sunrise() : refr.Sunset();
      rows.push_back({rise ? "Visible sunrise over the skyline" : "Visible sunset over the skyline",
                      at(a, false),
                      at(r, true),
                      false,
                      {{name + "_airless", when(a)},
                       {name + "_azimuth_airless_deg", azimuth(a)},
                       {name, when(r)},
                       {name + "_azimuth_deg", azimuth(r)}}});
    }
    rows.push_back({"Visible day length",
                    Length(air.length),
                    Length(refr.length),
                    false,
                    {{"visible_length_airless_min", number(air.length, 1440.0)},
                     {"visible_length_min", number(refr.length, 1440.0)}}});
    // Lists the events in the order the sky holds them, to the minute. The same text goes into the
    // JSON, so a sky without events has a dash there too, not null.
    const auto list = [](const VisibleSky& sky) -> std::string {
      std::string items;
      for (const VisibleEvent& e : sky.events) {
        if (!items.empty()) items += ", ";
        items += (e.appears ? "\u2191 " : "\u2193 ") + MomentText(e.moment, false);
      }
      return items.empty() ? "\u2014" : items;
    };
    rows.push_back({"Appears (\u2191) and disappears (\u2193)",
                    list(air),
                    list(refr),
                    false,
                    {{"visible_events_airless", list(air)}, {"visible_events", list(refr)}}});
  }
  // Matched by index with t.twilight, so the order of the two must agree.
  const std::pair<const char*, const char*> twilights[4] = {{"Civil twilight", "civil"},
                                                            {"Nautical twilight", "nautical"},
                                                            {"Astronomical twilight", "astronomical"},
                                                            {"Twilight limit", "limit"}};
  for (int i = 0; i < 4; ++i) {
    const TwilightRow& r = t.twilight[i];
    const auto span = [](const TwilightPair& p) -> std::string {
      if (!p.morning && !p.evening) return "\u2014";
      return Time(p.morning) + " \u2013 " + Time(p.evening);
    };
    const std::string key = std::string("twilight/") + twilights[i].second + "/";
    rows.push_back({std::string(twilights[i].first) + " (" + Signless(Fixed(-r.depressionDegrees, 0)) + "\u00B0)",
                    span(r.airless),
                    span(r.refracted),
                    false,
                    {{key + "depression_deg", r.depressionDegrees + 0.0},
                     {key + "morning_airless", moment(r.airless.morning)},
                     {key + "evening_airless", moment(r.airless.evening)},
                     {key + "morning", moment(r.refracted.morning)},
                     {key + "evening", moment(r.refracted.evening)}}});
  }
  for (const auto& [name, key, band] :
       {std::tuple{"Golden hour", "golden_hour", &t.goldenHour}, std::tuple{"Blue hour", "blue_hour", &t.blueHour}}) {
    const std::string high = Signless(Fixed(band->highDegrees, 0));
    // Given once, with refraction (as the chart shades them); with a skyline
    // golden hour is the light on the observer.
    const std::string text =
        band == &t.goldenHour && t.goldenAtObserver ? ObserverBandText(*t.goldenAtObserver) : BandText(band->refracted);
    rows.push_back({std::string(name) + " (" + Signless(Fixed(band->lowDegrees, 0)) + "\u00B0 to " +
                        (band->highDegrees > 0.0 ? "+" : "") + high + "\u00B0)",
                    "",
                    text,
                    false,
                    {{key, text}}});
  }
  // The horizon is told for the refracted sky alone. People read it with spaces, while the JSON
  // gets the names unchanged.
  rows.push_back({"Kind of day",
                  PeopleKind(t.airlessKind),
                  PeopleKind(t.refractedKind) + " (horizon " + PeopleHorizon(t.events.refracted.horizon) + ")",
                  false,
                  {{"kind_airless", std::string(DayKindName(t.airlessKind))},
                   {"kind", std::string(DayKindName(t.refractedKind))},
                   {"horizon", std::string(HorizonContactName(t.events.refracted.horizon))}}});
  // The error bars of the refracted sunrise and sunset, minutes, + later.
  for (const bool rise : {true, false}) {
    const EventSpread& s = rise ? t.sunriseSpread : t.sunsetSpread;
    const bool happens = rise ? t.refracted.sunrise.has_value() : t.refracted.sunset.has_value();
    const std::string name = rise ? "Sunrise" : "Sunset";
    const std::string key = std::string(rise ? "sunrise" : "sunset") + "_spread_min/";
    // Tells two absences apart: a dash where the event itself does not happen, "not reached" where
    // it happens but the shifted one does not. The values stand in the order of the signs or
    // changes, lower scatter before higher, warmer before colder, higher pressure before lower.
    const auto pair = [&](const std::optional<double>& a, const std::optional<double>& b) -> std::string {
      return happens ? Minutes(a) + " / " + Minutes(b) : "\u2014";
    };
    rows.push_back({name + ": refraction \u2212/+0.175\u00B0",
                    "",
                    pair(s.scatterLower, s.scatterHigher),
                    false,
                    {{key + "scatter_lower", number(s.scatterLower, 1.0)},
                     {key + "scatter_higher", number(s.scatterHigher, 1.0)}}});
    rows.push_back({name + ": temperature \u00B110\u00B0",
                    "",
                    pair(s.warmer, s.colder),
                    false,
                    {{key + "warmer", number(s.warmer, 1.0)}, {key + "colder", number(s.colder, 1.0)}}});
    rows.push_back({name + ": pressure \u00B12 kPa",
                    "",
                    pair(s.higherPressure, s.lowerPressure),
                    false,
                    {{key + "higher_pressure", number(s.higherPressure, 1.0)},
                     {key + "lower_pressure", number(s.lowerPressure, 1.0)}}});
  }
  // Comes last, after the error bars, so the fixed rows keep their order whether or not there are
  // events.
  if (t.custom) AppendCustomRows(t, *t.custom, rows);
  return rows;
}

}  // namespace tarvek
