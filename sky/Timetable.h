// The timetable a publisher hands on: the chosen moments of every date of a
// range, each a column, for the calendar (Calendar.h) and the printed table
// (PrintedTable.h).
//
// The moments are chosen by key, in the order given; a key of a pair stands
// for both of its columns:
//
//   twilight_start, twilight_end (the pair "limit")   the settings' twilight limit
//   sunrise, noon, sunset                              refracted; noon is solar noon
//   civil_dawn, civil_dusk ("civil"), nautical_dawn, nautical_dusk
//   ("nautical"), astronomical_dawn, astronomical_dusk ("astronomical")
//   golden_morning, golden_evening ("golden"), blue_morning, blue_evening
//   ("blue")                                           refracted spans of the light bands
//   visible_sunrise, visible_sunset ("visible")        over the skyline, refracted
//   length                                             the refracted day's length
//   NAME morning, NAME evening (the pair "NAME")       an event of the user's own
//   events                                             every event of the user's own
//
// Every value is the year table's, or the day table's where the year's has
// none (the light bands and the civil, nautical and astronomical twilights,
// which the day table finds with the same searches): the same instant to the
// bit as the CSV of the year and the day table of the date.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "astro/Observation.h"
#include "sky/CustomEvents.h"
#include "sky/DayTable.h"
#include "zones/Calendar.h"
#include "zones/ClockChoice.h"

namespace tarvek {

struct VisibleSkyline;

enum class TimetableKind { kMoment, kSpan, kLength };

struct TimetableColumn {
  std::string key;    // "sunrise", "civil_dawn", "golden_morning", "Misheyakir morning", "length"
  std::string title;  // "Sunrise", "Civil dawn", "Golden hour, morning", "Misheyakir, morning", "Day length"
  TimetableKind kind = TimetableKind::kMoment;
  // The event of the user's own it shows, and its half; none for the others.
  std::optional<CustomEvent> event;
  bool morning = true;
};

// One cell: a moment (start), a span (start and end, each end either a
// crossing of the band's edge or cut at a culmination where the sun turns
// inside the band), or a length in days. Empty where it does not happen.
struct TimetableCell {
  Moment start, end;
  bool startCut = false, endCut = false;
  std::optional<double> lengthDays;
  bool Empty() const { return !start && !lengthDays; }
};

struct TimetableDay {
  int year = 2000, month = 1, day = 1;
  DateClock clock;  // at the date's local noon
  bool skipped = false;
  std::vector<TimetableCell> cells;  // one per column
};

struct Timetable {
  std::vector<TimetableColumn> columns;
  std::vector<TimetableDay> days;
};

// The columns of the keys, in their order; a key that names nothing is given
// back in unknown (and makes no column). A name of the user's events that is
// also a key above stands for that key.
struct TimetableChoice {
  std::vector<TimetableColumn> columns;
  std::vector<std::string> unknown;
};
TimetableChoice ChooseColumns(const std::vector<std::string>& keys, const std::vector<CustomEvent>& events);

// The keys a calendar holds unless others are chosen: sunrise, sunset and
// every event of the user's own; a printed table's: the twilight limit,
// sunrise, solar noon, sunset, the day's length, the visible sunrise and
// sunset where a skyline is given, and every event of the user's own.
std::vector<std::string> CalendarKeys();
std::vector<std::string> PrintedKeys(bool skyline);

// What a column's moment is, in words: "the top of the sun's rim rising
// through the observation horizon (0°), with refraction".
std::string ColumnMeaning(const TimetableColumn& column, const Observation& observation);
// How the moments are found: "Refraction traced in steps of 0.05 km through a
// layered model atmosphere of 10.00 °C and 101.29 kPa at 0 m; the observer 0 m
// above sea level."
std::string MethodText(const Observation& observation);
// How far the moments can be trusted, in words.
std::string AccuracyText();

// Every date from `from` to `to` (within 1900 to 2100, from not after to)
// for the columns. A set cancel flag ends the work early with the days so
// far; progress(done, total) is called after each date.
Timetable ComputeTimetable(const Observation& observation, const CClockChoice& clock, const CivilDay& from,
                           const CivilDay& to, const std::vector<TimetableColumn>& columns,
                           const VisibleSkyline* skyline = nullptr, const std::atomic<bool>* cancel = nullptr,
                           const std::function<void(int, int)>& progress = {});

}  // namespace tarvek
