/*
 * Computes the day, the day's curve or the year for one set of inputs and formats it as text, CSV
 * or JSON. WriteDayYear chooses the branch by the mode and by whether measured air is given, and
 * collects the result in a stream of its own. The files of a publishing request are written within
 * the year's branch, the sun path diagram and the disc strips after the main output. The caller's
 * text is extended last, so a run that returns an error code adds nothing to it.
 */
#include "cli/DayYearOutput.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "astro/DayKindNames.h"
#include "cli/AirOutput.h"
#include "cli/CommandLine.h"
#include "cli/OptionValues.h"
#include "cli/Publish.h"
#include "cli/SkyChartSvg.h"
#include "cli/SunDiscSvg.h"
#include "files/FileSave.h"
#include "sky/Columns.h"
#include "sky/Csv.h"
#include "sky/DayCurve.h"
#include "sky/DayTable.h"
#include "sky/ICalendar.h"
#include "sky/MeasuredDay.h"
#include "sky/PdfWriter.h"
#include "sky/PrintedTable.h"
#include "sky/SunDiscStrip.h"
#include "sky/TableJson.h"
#include "sky/Timetable.h"
#include "sky/VisibleDay.h"
#include "zones/ClockChoice.h"

namespace tarvek {

namespace {

// The length of a text in characters.
std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  // In UTF-8 the bytes after the first of a character have the form 10xxxxxx and are not counted,
  // so a two-byte letter such as "é" counts as 1.
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// Pads by characters, not bytes, so that columns with accented letters or signs line up. The
// comparison comes first because the sizes are unsigned: a text longer than the width would
// otherwise wrap round to a huge count.
std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width > Characters(text) ? width - Characters(text) : 0, ' ');
}

// The day's rows in three columns: the label, without air, with refraction;
// a row of one value has it after its label.

void PrintDay(const DayTable& t, const std::string& zone, std::ostream& out) {
  char head[200];
  // The string from OffsetName is a temporary that lives until the end of this statement, so its
  // c_str() stays valid for the call.
  std::snprintf(head, sizeof head, "%04d-%02d-%02d, %s (%s)%s\n", t.year, t.month, t.day, zone.c_str(),
                OffsetName(t.clock.offsetSeconds).c_str(), t.clock.summerTime ? ", summer time" : "");
  out << head;
  // A skipped date has no rows to print; the heading and this line are its whole output.
  if (t.skipped) {
    out << "The clock skips this date: it does not happen here.\n";
    return;
  }
  if (t.lengthHours != 24.0)
    out << "The clock changes on this date, which lasts " << Fixed(t.lengthHours, 0) << " hours.\n";
  out << "Times are local and truncated; refracted times to the minute with their error bars (minutes, + later).\n\n";
  const std::vector<DayRow> rows = DayRows(t);
  // The widths need a pass over the rows of their own before the first line is printed. A whole
  // row does not widen the middle column, since nothing follows its value and a long one would
  // push the refracted column away.
  std::size_t label = 0, airless = 0;
  for (const DayRow& r : rows) {
    label = std::max(label, Characters(r.label));
    if (!r.whole) airless = std::max(airless, Characters(r.airless));
  }
  // The gaps between the columns: a longest label of 10 characters gives a column of 12.
  label += 2;
  airless += 4;
  out << Padded("", label) << Padded("without air", airless) << "with refraction\n";
  for (const DayRow& r : rows) {
    std::string line = Padded(r.label, label) + (r.whole ? r.airless : Padded(r.airless, airless) + r.refracted);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
  out << "(light bands, with refraction: the sun's centre between the elevations; * the sun turns inside the band"
      << (t.goldenAtObserver ? "; golden hour where the sun is not behind the skyline" : "") << ")\n";
}

// The day's curve with the apparent skyline at the sun's azimuth of each
// minute as a last column.
std::string CurveWithSkyline(const std::string& csv, const std::vector<CurvePoint>& curve,
                             const CSkylineProfile& profile) {
  // Walks the CSV line by line beside the curve: row 0 is the header and row n belongs to curve[n
  // - 1]. The CSV must therefore come from this same curve, with one line for each point, or the
  // index would run past the points.
  std::string out;
  std::size_t at = 0;
  std::size_t row = 0;
  while (at < csv.size()) {
    const std::size_t end = csv.find("\r\n", at);
    const std::string line = csv.substr(at, end - at);
    // A last line without a line end is taken whole, and setting the position to the size then
    // ends the loop.
    at = end == std::string::npos ? csv.size() : end + 2;
    if (row == 0) {
      out += line + ",skyline_deg\r\n";
    } else {
      // The curve holds azimuths in radians, while the profile is asked in degrees.
      out += line + "," + Fixed(profile.ElevationDeg(curve[row - 1].azimuth * kRadToDeg), 4) + "\r\n";
    }
    ++row;
  }
  return out;
}

// The year's rows from the first date to the last.
std::vector<YearRow> RangeRows(const Observation& observation, const CClockChoice& clock, const CivilDay& from,
                               const CivilDay& to, const VisibleSkyline* skyline,
                               const std::vector<CustomEvent>* events) {
  // The last date is included, hence the + 1: 1 March to 3 March gives 3 rows.
  return ComputeDayRows(observation, clock, from, static_cast<int>(to.DayNumber() - from.DayNumber() + 1), nullptr, {},
                        skyline, events);
}

// Writes the files of --ics; 0, or 2 after the message.
int WritePublished(const Observation& observation, const CClockChoice& clock, const DayYearRequest& r,
                   std::ostream& err) {
  // The caller must have checked that r.publish is not null.
  const CliPublish& p = *r.publish;
  // Each missing end falls back by itself: with only a first date the range runs to 31 December of
  // r.year.
  const CivilDay from = p.from.value_or(CivilDay{r.year, 1, 1});
  const CivilDay to = p.to.value_or(CivilDay{r.year, 12, 31});
  if (p.ics) {
    CalendarSource source;
    source.product = std::string("tarvek-cli ") + TARVEK_VERSION;
    source.placeName = r.placeTitle;
    source.skyline = r.skyline != nullptr;
    const std::string calendar = CalendarOf(observation, clock, from, to, p.moments, p.events, r.skyline, source);
    const FileSaveResult saved = SaveFile(*p.ics, calendar);
    if (!saved.saved) {
      err << "tarvek-cli: --ics: cannot write " << ShownName(*p.ics) << ": " << saved.reason << '\n';
      return kExitBadInput;
    }
  }
  // Comes after the calendar, so a failure here leaves a calendar file that is already saved.
  if (p.pdf) {
    PrintedSource source;
    source.product = std::string("tarvek-cli ") + TARVEK_VERSION;
    source.placeName = r.placeTitle;
    // The printed table takes the skyline itself, where the calendar's source takes only whether
    // there is one.
    source.skyline = r.skyline;
    source.paper = p.letter ? Paper::kLetter : Paper::kA4;
    const PdfResult made = PrintedPdf(observation, clock, from, to, p.moments, p.events, source);
    if (!made.made) {
      err << "tarvek-cli: --pdf: " << made.why << '\n';
      return kExitBadInput;
    }
    const FileSaveResult saved = SaveFile(*p.pdf, made.pdf);
    if (!saved.saved) {
      err << "tarvek-cli: --pdf: cannot write " << ShownName(*p.pdf) << ": " << saved.reason << '\n';
      return kExitBadInput;
    }
  }
  return kExitOk;
}

}  // namespace

std::string DayText(const DayTable& table, const std::string& zoneName) {
  std::ostringstream out;
  PrintDay(table, zoneName, out);
  return out.str();
}

int WriteDayYear(const Observation& observation, const CClockChoice& chosenClock, const CivilDay& date,
                 const DayYearRequest& r, std::string& text, std::ostream& err) {
  const CClockChoice* clock = &chosenClock;
  std::ostringstream out;
  std::optional<DayTable> chosen;  // the entered date's, for the diagram
  // A null pointer stands for no events, so an empty list is not passed on.
  const std::vector<CustomEvent>* events =
      r.publish != nullptr && !r.publish->events.empty() ? &r.publish->events : nullptr;
  // The year's JSON carries the file only where r.named is set; the day's branches below pass
  // r.file whatever r.named says.
  const JsonFileKey fileKey = r.named ? JsonFileKey(r.file) : JsonFileKey();
  // Tested before the plain year, so a year through measured air passes by the skyline, the events
  // and the publishing request.
  if (r.mode == CliMode::kYear && r.air) {
    const AirYear rows = ComputeAirYear(observation, r.air->air, *clock, r.year);
    out << (r.json ? YearJsonWithAir(rows, clock->Name(), fileKey) : YearCsvWithAir(rows, clock->Name()));
  } else if (r.mode == CliMode::kYear) {
    const bool files = r.publish != nullptr && r.publish->WritesFiles();
    if (files) {
      // The files come first, so a failed one returns before the table is computed.
      if (const int code = WritePublished(observation, *clock, r, err); code != kExitOk) return code;
    }
    // Once files are written, the table is output only if CSV or JSON was asked for as well;
    // without files it is always output. If both formats are set, JSON is taken.
    if (!files || r.csv || r.json) {
      // A first date in the request requires a last one too, as both are dereferenced here.
      const auto rows = r.publish != nullptr && r.publish->from
                            ? RangeRows(observation, *clock, *r.publish->from, *r.publish->to, r.skyline, events)
                            : ComputeYearTable(observation, *clock, r.year, nullptr, {}, r.skyline, events);
      if (r.json) {
        out << YearJsonLines(rows, clock->Name(), fileKey);
      } else {
        out << YearTableCsv(rows, clock->Name());
      }
    }
  } else if (r.mode == CliMode::kDayCurve) {
    const auto curve = ComputeDayCurve(observation, *clock, date.year, date.month, date.day);
    const std::string csv = DayCurveCsv(curve, date.year, date.month, date.day, clock->Name());
    if (r.air) {
      // The same day is computed a second time through the measured air, and its values are joined
      // to the CSV of the first curve. With measured air the skyline's column is not added.
      const auto measured = ComputeDayCurve(Through(observation, r.air->air), *clock, date.year, date.month, date.day);
      out << CurveCsvWithAir(csv, measured);
    } else {
      out << (r.skyline ? CurveWithSkyline(csv, curve, r.skyline->apparent) : csv);
    }
  } else if (r.air) {
    const AirDay air = ComputeAirDay(observation, r.air->air, *clock, date.year, date.month, date.day);
    // Kept so that the diagram below uses this table instead of computing the day again.
    chosen.emplace(air.model);
    if (r.json) {
      out << DayJsonWithAir(DayJsonText(air.model, clock->Name(), JsonFileKey(r.file)), air, *r.air);
    } else {
      PrintDay(air.model, clock->Name(), out);
      out << AirDayText(air, *r.air, observation.observerHeightKm);
    }
  } else {
    // emplace returns a reference to the table stored in chosen, so the text and the diagram share
    // one table without a copy.
    const DayTable& table =
        chosen.emplace(ComputeDayTable(observation, *clock, date.year, date.month, date.day, r.skyline, events));
    if (r.json) {
      out << DayJsonText(table, clock->Name(), JsonFileKey(r.file));
    } else {
      PrintDay(table, clock->Name(), out);
    }
  }
  if (r.skyChart) {
    // After a year or a curve no day's table exists yet, so it is computed here for the entered
    // date. This must come before SunPathOf, which dereferences chosen.
    if (!chosen) chosen.emplace(ComputeDayTable(observation, *clock, date.year, date.month, date.day, r.skyline));
    const std::string svg =
        SkyChartSvg(SunPathOf(observation, *clock, *chosen, r.skyline ? &r.skyline->apparent : nullptr), clock->Name());
    const FileSaveResult saved = SaveFile(*r.skyChart, svg);
    if (!saved.saved) {
      err << "tarvek-cli: --sky-chart: cannot write " << ShownName(*r.skyChart) << ": " << saved.reason << '\n';
      return kExitBadInput;
    }
  }
  if (r.sunDisc) {
    // Without measured air the strips use the observation as it is.
    const Observation through = r.air ? Through(observation, r.air->air) : observation;
    std::vector<SunDiscStrip> strips;
    // The order fixes the strips' places in the vector: morning first, evening second.
    for (const bool morning : {true, false}) {
      strips.push_back(ComputeSunDiscStrip(through, *clock, date.year, date.month, date.day, morning));
    }
    char day[32];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", date.year, date.month, date.day);
    const std::string title = std::string("The sun's disc on ") + day + " through " +
                              (r.air ? r.air->description : std::string("the model air"));
    const FileSaveResult saved = SaveFile(*r.sunDisc, SunDiscSvg(strips, title, clock->Name()));
    if (!saved.saved) {
      err << "tarvek-cli: --sun-disc: cannot write " << ShownName(*r.sunDisc) << ": " << saved.reason << '\n';
      return kExitBadInput;
    }
  }
  // Reached only when the files asked for have been saved. An earlier return leaves text as it
  // was, but files saved before the failure stay.
  text += out.str();
  return kExitOk;
}

}  // namespace tarvek
