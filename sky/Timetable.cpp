/*
 * Turns a caller's list of keys into timetable columns, fills those columns with the sun's moments
 * for every date of a range, and words what the moments mean. ChooseColumns comes first: its
 * columns go to ComputeTimetable for the values and to ColumnMeaning for the text. Built-in
 * columns are joined by key to one constant table, whose source field decides both the wording and
 * where a cell's value is read; a user's event travels inside its column instead. Values come from
 * the year table, and from the day engine for twilights of a fixed depression and for light bands.
 * Nothing is kept between calls.
 */
#include "sky/Timetable.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "astro/Constants.h"
#include "sky/Csv.h"
#include "sky/SunDay.h"
#include "sky/VisibleDay.h"

namespace tarvek {

namespace {

// The built-in columns: what a row of the year table or a day of the day
// engine gives them.
enum class Source {
  kTwilightStart,
  kTwilightEnd,
  kSunrise,
  kNoon,
  kSunset,
  kVisibleSunrise,
  kVisibleSunset,
  kLength,
  kDepression,  // a twilight of the day table: depression degrees, morning or evening
  kBand,        // a light band of the day table: golden or blue, morning or evening
};

// One built-in column. The degrees matter for kDepression and kBand alone; the twilight limit and
// the horizon of the other sources come from the observation.
struct BuiltIn {
  const char* key;
  const char* title;
  TimetableKind kind;
  Source source;
  double degrees = 0.0;  // the depression, or the band's lower edge
  // Picks the half of the day for a depression or a band, and "rising" or "sinking" in
  // ColumnMeaning.
  bool morning = true;
};

// Keys must be unique, since BuiltInOf returns the first match. Depressions are positive degrees
// below the horizontal, while a band's edge is a signed elevation.
const BuiltIn kBuiltIns[] = {
    {"twilight_start", "Twilight start", TimetableKind::kMoment, Source::kTwilightStart},
    {"twilight_end", "Twilight end", TimetableKind::kMoment, Source::kTwilightEnd, 0.0, false},
    {"sunrise", "Sunrise", TimetableKind::kMoment, Source::kSunrise},
    {"noon", "Solar noon", TimetableKind::kMoment, Source::kNoon},
    {"sunset", "Sunset", TimetableKind::kMoment, Source::kSunset, 0.0, false},
    {"civil_dawn", "Civil dawn", TimetableKind::kMoment, Source::kDepression, 6.0, true},
    {"civil_dusk", "Civil dusk", TimetableKind::kMoment, Source::kDepression, 6.0, false},
    {"nautical_dawn", "Nautical dawn", TimetableKind::kMoment, Source::kDepression, 12.0, true},
    {"nautical_dusk", "Nautical dusk", TimetableKind::kMoment, Source::kDepression, 12.0, false},
    {"astronomical_dawn", "Astronomical dawn", TimetableKind::kMoment, Source::kDepression, 18.0, true},
    {"astronomical_dusk", "Astronomical dusk", TimetableKind::kMoment, Source::kDepression, 18.0, false},
    {"golden_morning", "Golden hour, morning", TimetableKind::kSpan, Source::kBand, kGoldenLowDegrees, true},
    {"golden_evening", "Golden hour, evening", TimetableKind::kSpan, Source::kBand, kGoldenLowDegrees, false},
    {"blue_morning", "Blue hour, morning", TimetableKind::kSpan, Source::kBand, kBlueLowDegrees, true},
    {"blue_evening", "Blue hour, evening", TimetableKind::kSpan, Source::kBand, kBlueLowDegrees, false},
    {"visible_sunrise", "Visible sunrise", TimetableKind::kMoment, Source::kVisibleSunrise},
    {"visible_sunset", "Visible sunset", TimetableKind::kMoment, Source::kVisibleSunset, 0.0, false},
    {"length", "Day length", TimetableKind::kLength, Source::kLength},
};

// Every key on the right must also stand in kBuiltIns: ChooseColumns dereferences the lookup
// without a check. The order inside a pair is the order of its columns.
const std::pair<const char*, std::vector<const char*>> kPairs[] = {
    {"limit", {"twilight_start", "twilight_end"}},      {"civil", {"civil_dawn", "civil_dusk"}},
    {"nautical", {"nautical_dawn", "nautical_dusk"}},   {"astronomical", {"astronomical_dawn", "astronomical_dusk"}},
    {"golden", {"golden_morning", "golden_evening"}},   {"blue", {"blue_morning", "blue_evening"}},
    {"visible", {"visible_sunrise", "visible_sunset"}},
};

// Gives nullptr for pair names, "events" and the keys of event columns, so callers that may hold
// one of those must check.
const BuiltIn* BuiltInOf(const std::string& key) {
  for (const BuiltIn& b : kBuiltIns) {
    if (key == b.key) return &b;
  }
  return nullptr;
}

TimetableColumn ColumnOf(const BuiltIn& b) { return {b.key, b.title, b.kind, std::nullopt, b.morning}; }

// The key built here, such as "Misheyakir morning", is the form ChooseColumns accepts for one
// half. The event is stored by value, so the column does not depend on the caller's list.
TimetableColumn ColumnOf(const CustomEvent& e, bool morning) {
  const std::string half = morning ? "morning" : "evening";
  return {e.name + " " + half, e.name + ", " + half, TimetableKind::kMoment, e, morning};
}

// "+6°", "−11.5°"; with a unit other than degrees, "+18 min".
std::string Signed(double value, const char* unit = "\u00B0") {
  // The two decimals guarantee a point, where the stripping of zeros stops: 6 goes from "6.00"
  // over "6." to "6", and 11.5 from "11.50" to "11.5".
  std::string digits = Fixed(std::fabs(value), 2);
  while (digits.back() == '0') digits.pop_back();
  if (digits.back() == '.') digits.pop_back();
  return (value < 0.0 ? "\u2212" : value > 0.0 ? "+" : "") + digits + unit;
}

}  // namespace

// Each key is tried as a built-in, then as a pair, then as "events", and last against the user's
// events. An event named "noon" is therefore hidden behind solar noon under its bare name, but
// "noon morning" or "events" still reaches it.
TimetableChoice ChooseColumns(const std::vector<std::string>& keys, const std::vector<CustomEvent>& events) {
  TimetableChoice choice;
  // A column asked for twice keeps its first place: "sunset", "twilight_end", "limit" gives
  // sunset, twilight_end, twilight_start.
  const auto add = [&choice](TimetableColumn c) {
    const bool present = std::any_of(choice.columns.begin(), choice.columns.end(),
                                     [&c](const TimetableColumn& o) { return o.key == c.key; });
    if (!present) choice.columns.push_back(std::move(c));
  };
  // An event with one half makes one column.
  const auto addEvent = [&add](const CustomEvent& e) {
    if (e.Morning()) add(ColumnOf(e, true));
    if (e.Evening()) add(ColumnOf(e, false));
  };
  for (const std::string& key : keys) {
    if (const BuiltIn* b = BuiltInOf(key)) {
      add(ColumnOf(*b));
      continue;
    }
    const auto pair =
        std::find_if(std::begin(kPairs), std::end(kPairs), [&key](const auto& p) { return key == p.first; });
    if (pair != std::end(kPairs)) {
      for (const char* k : pair->second) add(ColumnOf(*BuiltInOf(k)));
      continue;
    }
    if (key == "events") {
      for (const CustomEvent& e : events) addEvent(e);
      continue;
    }
    bool found = false;
    for (const CustomEvent& e : events) {
      if (key == e.name) {
        addEvent(e);
        // A half counts only if the event has it; "NAME evening" for an event of the morning alone
        // ends up in unknown unless another event matches.
        found = true;
      } else if ((e.Morning() && key == e.name + " morning") || (e.Evening() && key == e.name + " evening")) {
        add(ColumnOf(e, key == e.name + " morning"));
        found = true;
      }
      if (found) break;
    }
    if (!found) choice.unknown.push_back(key);
  }
  return choice;
}

// An event column is worded from its own definition, a built-in one from its table entry and the
// observation. A key that names neither gives an empty string.
std::string ColumnMeaning(const TimetableColumn& column, const Observation& o) {
  const std::string counted = " below the true elevation seen at the horizontal, with refraction";
  if (column.event) {
    const CustomEvent& e = *column.event;
    std::string what = e.rim ? "the top of the sun's rim " : "the sun's centre ";
    what += column.morning ? "rising through " : "sinking through ";
    if (e.atHorizon) {
      what += "the observation horizon (" + Fixed(o.horizonAngleRad * kRadToDeg, 2) + "\u00B0)";
    } else {
      what += Signed(e.elevationDegrees);
    }
    what += e.refracted ? ", with refraction" : ", without air";
    if (e.offsetMinutes != 0.0) what += ", and then " + Signed(e.offsetMinutes, " min");
    return what;
  }
  const BuiltIn* b = BuiltInOf(column.key);
  if (b == nullptr) return {};
  const std::string morning = b->morning ? "rising" : "sinking";
  switch (b->source) {
    case Source::kTwilightStart:
    // The limit is an elevation, negative below the horizontal, and the text says "below", hence
    // the minus sign: about -0.2793 rad reads as 16°.
    case Source::kTwilightEnd:
      return "the sun's centre " + morning + " through the twilight limit, " +
             Fixed(-o.twilightLimitRad * kRadToDeg, 0) + "\u00B0" + counted;
    case Source::kSunrise:
    case Source::kSunset:
      return "the top of the sun's rim " + morning + " through the observation horizon (" +
             Fixed(o.horizonAngleRad * kRadToDeg, 2) + "\u00B0), with refraction";
    case Source::kNoon:
      return "the sun on the meridian";
    case Source::kVisibleSunrise:
      return "the top of the sun's rim first seen over the skyline, with refraction";
    case Source::kVisibleSunset:
      return "the top of the sun's rim last seen over the skyline, with refraction";
    case Source::kLength:
      return "how long the top of the sun's rim stands above the observation horizon, with refraction";
    case Source::kDepression:
      return "the sun's centre " + morning + " through " + Fixed(b->degrees, 0) + "\u00B0" + counted;
    case Source::kBand: {
      // The table holds a band's lower edge only, so the upper one is chosen here and again in
      // ComputeTimetable; a further band would need both places changed. Comparing doubles exactly
      // works because the table stores the very same constant.
      const double high = b->degrees == kGoldenLowDegrees ? kGoldenHighDegrees : kBlueHighDegrees;
      return "the sun's centre between " + Signed(b->degrees) + " and " + Signed(high) +
             " from the true elevation seen at the horizontal, with refraction; an end marked * is the culmination "
             "at which the sun turns inside the band";
    }
  }
  return {};
}

// The trace's step and the search's tolerance are written out in the text, so a change to either
// in the computation must be made here too. A tolerance of 1e-7 day is about 0.009 s.
std::string MethodText(const Observation& o) {
  return "Refraction traced in steps of 0.05 km through a layered model atmosphere of " +
         Fixed(o.temperatureK - 273.0, 2) + " \u00B0C and " + Fixed(o.pressureKPa, 2) + " kPa at " +
         Fixed(o.referenceHeightKm * 1000.0, 0) + " m; the observer " + Fixed(o.observerHeightKm * 1000.0, 0) +
         " m above sea level; the sun's position of the calculation, its events searched to 1e-7 day.";
}

std::string AccuracyText() {
  return "Times are truncated to the second. The refraction at the horizon scatters by 0.175\u00B0 (one standard "
         "deviation over 379 observed sunrises and sunsets), which moves a sunrise or a sunset by a minute or two "
         "at middle latitudes and by more where the sun meets the horizon at a shallow angle; 10 \u00B0C or 2 kPa "
         "of other air move it by some seconds.";
}

std::vector<std::string> CalendarKeys() { return {"sunrise", "sunset", "events"}; }

// ChooseColumns keeps this order, so it is the order of the printed columns; "events" adds nothing
// where the user has none.
std::vector<std::string> PrintedKeys(bool skyline) {
  if (skyline) {
    return {"twilight_start", "sunrise",      "visible_sunrise", "noon",  "visible_sunset",
            "sunset",         "twilight_end", "length",          "events"};
  }
  return {"twilight_start", "sunrise", "noon", "sunset", "twilight_end", "length", "events"};
}

// Each date in the range gets one day with a cell for every column, in the same order, even when
// the date is skipped or a moment does not happen; such cells stay empty.
Timetable ComputeTimetable(const Observation& observation, const CClockChoice& clock, const CivilDay& from,
                           const CivilDay& to, const std::vector<TimetableColumn>& columns,
                           const VisibleSkyline* skyline, const std::atomic<bool>* cancel,
                           const std::function<void(int, int)>& progress) {
  Timetable table;
  table.columns = columns;
  // The user's events among the columns, each once, in the columns' order.
  std::vector<CustomEvent> events;
  // Both vectors run parallel to columns. An entry of builtIns is null for an event column or an
  // unknown key, and eventOf has a meaning for event columns only.
  std::vector<const BuiltIn*> builtIns(columns.size(), nullptr);
  std::vector<std::size_t> eventOf(columns.size(), 0);
  bool needsDay = false;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].event) {
      const auto at = std::find_if(events.begin(), events.end(),
                                   [&](const CustomEvent& e) { return e.name == columns[c].event->name; });
      // The index is taken before the push: for a new event, at is the end, so the index is the
      // place the event is about to take, and the push may invalidate at. Columns "A morning", "A
      // evening", "B morning" give the indices 0, 0, 1.
      eventOf[c] = static_cast<std::size_t>(at - events.begin());
      if (at == events.end()) events.push_back(*columns[c].event);
      continue;
    }
    builtIns[c] = BuiltInOf(columns[c].key);
    if (builtIns[c] != nullptr) {
      needsDay = needsDay || builtIns[c]->source == Source::kDepression || builtIns[c]->source == Source::kBand;
    }
  }
  const bool visible = std::any_of(builtIns.begin(), builtIns.end(), [](const BuiltIn* b) {
    return b != nullptr && (b->source == Source::kVisibleSunrise || b->source == Source::kVisibleSunset);
  });

  // Both ends count: 30 December to 2 January makes 4.
  const int total = static_cast<int>(to.DayNumber() - from.DayNumber() + 1);
  // The twilights and light bands of the day table, found with its own
  // searches on an engine of their own.
  CSunDayEngine engine(observation, clock);
  int done = 0;
  for (int year = from.year; year <= to.year && done < total; ++year) {
    if (cancel != nullptr && cancel->load()) break;
    // A whole year is computed even if the range touches a few of its days; the other rows are
    // dropped below. The events go in as collected above, so that eventOf indexes each row's
    // custom days.
    const std::vector<YearRow> rows = ComputeYearTable(observation, clock, year, cancel, {},
                                                       visible ? skyline : nullptr, events.empty() ? nullptr : &events);
    for (const YearRow& r : rows) {
      const CivilDay date{r.year, r.month, r.day};
      if (date.DayNumber() < from.DayNumber() || date.DayNumber() > to.DayNumber()) continue;
      // This leaves the year's rows only; the check at the top of the year loop then ends the
      // rest. Days are added when complete, so a cancelled table holds no half-filled one.
      if (cancel != nullptr && cancel->load()) break;
      TimetableDay day;
      day.year = r.year;
      day.month = r.month;
      day.day = r.day;
      day.clock = r.clock;
      day.skipped = r.skipped;
      day.cells.resize(columns.size());
      // Set whenever a depression or band column is reached below: those columns set needsDay, and
      // a skipped row never enters the cell loop. The dereferences there rely on this.
      std::optional<SunDay> sunDay;
      std::map<double, LightBand> bands;
      if (needsDay && !r.skipped) sunDay.emplace(engine.Compute(date));
      for (std::size_t c = 0; c < columns.size() && !r.skipped; ++c) {
        TimetableCell& cell = day.cells[c];
        if (columns[c].event) {
          if (!r.custom) continue;
          const CustomEventDay& d = r.custom->days[eventOf[c]];
          cell.start = columns[c].morning ? d.morning.moment : d.evening.moment;
          continue;
        }
        const BuiltIn* b = builtIns[c];
        if (b == nullptr) continue;
        switch (b->source) {
          case Source::kTwilightStart:
            // Index 1 is the refracted value, here and in the sunrise, sunset and day length,
            // matching what ColumnMeaning says.
            cell.start = r.twilightStart[1];
            break;
          case Source::kTwilightEnd:
            cell.start = r.twilightEnd[1];
            break;
          case Source::kSunrise:
            cell.start = r.sunrise[1];
            break;
          case Source::kNoon:
            cell.start = r.solarNoon;
            break;
          case Source::kSunset:
            cell.start = r.sunset[1];
            break;
          case Source::kVisibleSunrise:
          case Source::kVisibleSunset:
            if (r.visible) {
              // Terrain can hide and show the rim several times a day; these give the first
              // appearance and the last disappearance, or null where there is none.
              const VisibleEvent* e =
                  b->source == Source::kVisibleSunrise ? r.visible->refracted.Sunrise() : r.visible->refracted.Sunset();
              if (e != nullptr) cell.start = e->moment;
            }
            break;
          case Source::kLength:
            cell.lengthDays = r.dayLength[1];
            break;
          case Source::kDepression: {
            // As the day table finds its refracted twilights.
            const double depression = b->degrees * kDegToRad;
            // The depression counts from the true elevation of what is seen at the horizontal, not
            // from zero: with horizontalTrue at -0.5°, civil dawn is searched at -6.5°.
            cell.start = engine.Event(*sunDay, sunDay->horizontalTrue - depression, b->morning);
            break;
          }
          case Source::kBand: {
            // Morning and evening of a band come from one computation, so the first column that
            // needs it stores it for the other. The map starts empty for each date.
            auto band = bands.find(b->degrees);
            if (band == bands.end()) {
              const double high = b->degrees == kGoldenLowDegrees ? kGoldenHighDegrees : kBlueHighDegrees;
              band = bands.emplace(b->degrees, ComputeLightBand(engine, *sunDay, b->degrees, high)).first;
            }
            const BandSpan& span = b->morning ? band->second.refracted.morning : band->second.refracted.evening;
            cell.start = span.start;
            cell.end = span.end;
            cell.startCut = span.startCut;
            cell.endCut = span.endCut;
            break;
          }
        }
      }
      table.days.push_back(std::move(day));
      ++done;
      if (progress) progress(done, total);
    }
  }
  return table;
}

}  // namespace tarvek
