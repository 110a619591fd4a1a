// The printed timetable: a month a page, laid out as plain drawing
// (PrintedPage.h) and drawn as PDF by the writer module (PdfWriter.h).
//
// Each page holds, from the top: the place (its name or coordinates), its
// height, its clock; the month; the skyline's profile where one is used; the
// table, a row for each date of the month within the range, a column for
// each chosen moment (truncated to the second as the CSV truncates it, "—"
// where it does not happen, a light band as its start and end); a row whose
// clock differs from the date before is marked "‡" and named below the
// table ("clock changes: 29 Mar UTC+1 → UTC+2"); and a footer with what
// each column is, the method, the accuracy and the error bars. A4
// (595.28 × 841.89 points) or Letter (612 × 792), margins of 36 points.
#pragma once

#include <string>
#include <vector>

#include "astro/Observation.h"
#include "sky/PdfWriter.h"
#include "sky/PrintedPage.h"
#include "sky/Timetable.h"
#include "zones/ClockChoice.h"

namespace tarvek {

struct VisibleSkyline;

enum class Paper { kA4, kLetter };

struct PrintedSource {
  std::string product = "Tarvek";  // the program and its edition
  std::string placeName;           // empty: the coordinates name the place
  const VisibleSkyline* skyline = nullptr;
  Paper paper = Paper::kA4;
};

PrintedDocument PrintedTimetable(const Timetable& table, const Observation& observation, const CClockChoice& clock,
                                 const PrintedSource& source);

// The whole printed table of a range of dates in one call (for the window's
// "Save as PDF..." and --pdf): the moments of the keys (ChooseColumns; empty:
// PrintedKeys()) and the user's events, computed, laid out and drawn by the
// PDF writer module (PdfWriter.h); its why says what went wrong where none
// was made.
PdfResult PrintedPdf(const Observation& observation, const CClockChoice& clock, const CivilDay& from,
                     const CivilDay& to, const std::vector<std::string>& keys, const std::vector<CustomEvent>& events,
                     const PrintedSource& source);

// A cell's text as the page shows it: "06:49:51", "06:58:12 – 08:01:40*",
// "13 h 05 min", "—".
std::string PrintedCellText(const TimetableColumn& column, const TimetableCell& cell);

}  // namespace tarvek
