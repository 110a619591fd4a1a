/*
 * Turns a computed timetable into pages of boxes, lines and texts at fixed positions, one page for
 * each month, and can hand the result straight to the PDF writer. PrintedPdf is the whole path: it
 * chooses the columns, computes the table, lays it out with PrintedTimetable and renders that. The
 * layout measures no real font: text heights and widths are estimated from character counts, and
 * the sizes, the header and the footer all rest on those estimates. The footer is therefore
 * measured before the first page is begun, so that the space for the rows is known on each page.
 */
#include "sky/PrintedTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "astro/Constants.h"
#include "sky/Csv.h"
#include "sky/SunPath.h"
#include "sky/VisibleDay.h"
#include "zones/Calendar.h"
#include "zones/Offsets.h"

namespace tarvek {

namespace {

// Half an inch on every side, in points.
constexpr double kMargin = 36.0;
// Sunday comes first; the index worked out for the date column relies on this order.
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The height of a text broken into lines at blanks to fit a width, as
// Pango breaks it: DejaVu Sans's characters are taken as 0.6 of the size
// wide (its average is some 0.55; its bold and its capitals are wider).
double TextHeight(const std::string& text, double size, double width) {
  // At least one character a line, so that the divisions below are by no less than 1. At size 6.5
  // on A4's 523.28 points between the margins this is floor(523.28 / 3.9) = 134 characters.
  const double perLine = std::max(1.0, std::floor(width / (size * 0.6)));
  double lines = 1.0, used = 0.0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    double word = 0.0;
    // Counts characters, not bytes: UTF-8's continuation bytes (10xxxxxx) add nothing, so a degree
    // sign or a dash counts once.
    for (std::size_t i = at; i < end; ++i) word += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1.0 : 0.0;
    const double needed = used == 0.0 ? word : used + 1.0 + word;
    if (needed <= perLine) {
      used = needed;
    } else if (used == 0.0) {
      lines += std::ceil(word / perLine) - 1.0;  // a word longer than the line is broken inside
      used = std::fmod(word, perLine);
    } else {
      // The word starts a new line and may fill further ones. With 10 characters a line and 4
      // used, a word of 8 adds one line and leaves 8 used; a word of 25 adds three and leaves 5.
      lines += 1.0 + std::ceil(word / perLine) - 1.0;
      // A remainder of zero means that the last line is full, not empty: a word of 20 at 10 a line
      // leaves 10 used, so the next word goes to a new line.
      used = std::fmod(word, perLine) == 0.0 ? perLine : std::fmod(word, perLine);
    }
    at = end + 1;
  }
  // An empty text still takes one line; a line is 1.25 times the size high.
  return lines * size * 1.25;
}

// The characters of the longest word of a text.
std::size_t LongestWord(const std::string& text) {
  // Starts at 1, so that an empty title cannot make the caller divide by zero.
  std::size_t longest = 1, current = 0;
  for (const char c : text) {
    if (c == ' ') {
      current = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      longest = std::max(longest, ++current);
    }
  }
  return longest;
}

// The sign goes into the letter and the number is printed without it; zero reads as N and E.
std::string Coordinates(const Observation& o) {
  const double latitude = o.latitudeRad * kRadToDeg, longitude = o.longitudeRad * kRadToDeg;
  return Fixed(std::fabs(latitude), 4) + "\u00B0 " + (latitude < 0.0 ? "S" : "N") + ", " +
         Fixed(std::fabs(longitude), 4) + "\u00B0 " + (longitude < 0.0 ? "W" : "E");
}

// The footer's paragraphs: each column, then the method and the accuracy.
std::vector<std::string> FooterTexts(const Timetable& table, const Observation& o, const PrintedSource& source) {
  std::vector<std::string> texts;
  for (const TimetableColumn& c : table.columns) texts.push_back(c.title + ": " + ColumnMeaning(c, o) + ".");
  texts.push_back("Method: " + MethodText(o));
  texts.push_back("Accuracy: " + AccuracyText() +
                  " The day table (tarvek-cli --day) gives each refracted moment its error bars: the refraction "
                  "\u00B10.175\u00B0, the temperature \u00B110\u00B0, the pressure \u00B12 kPa.");
  // The same condition decides whether a page gets its skyline drawing, so "drawn above" holds.
  if (source.skyline != nullptr) {
    texts.push_back("The visible sunrise and sunset are those over the skyline drawn above, seen through the air.");
  }
  texts.push_back("\u2021 the clock's offset differs from the day before. Made by " + source.product + ".");
  return texts;
}

// Draws the profile into the given box, with its direction letters just below it. The caller's
// position is not moved, so the caller must leave room for the letters as well as for the height.
void AddSkyline(PrintedPageContent& page, const VisibleSkyline& skyline, double x, double y, double width,
                double height) {
  page.boxes.push_back({x, y, width, height, 0.96});
  const std::vector<SkylinePoint>& points = skyline.apparent.Points();
  // The scale takes in at least 0 to 1 degree, so the horizon line lies inside the box and a flat
  // skyline does not divide by zero. Points from 2 to 9 degrees give a scale of 0 to 9: in a box
  // 36 high, 4.5 degrees is drawn 18 below the top.
  double low = 0.0, high = 1.0;
  for (const SkylinePoint& p : points) {
    low = std::min(low, p.elevationDeg);
    high = std::max(high, p.elevationDeg);
  }
  PrintedPath path;
  // Every half degree of azimuth, as the profile gives it there.
  for (int i = 0; i <= 720; ++i) {
    const double azimuth = i * 0.5;
    const double e = skyline.apparent.ElevationDeg(azimuth);
    path.x.push_back(x + width * azimuth / 360.0);
    path.y.push_back(y + height - height * (e - low) / (high - low));
  }
  page.paths.push_back(std::move(path));
  const double zero = y + height - height * (0.0 - low) / (high - low);
  page.lines.push_back({x, zero, x + width, zero, 0.3, 0.6});
  // North stands at both ends, azimuth 0 and 360. The end letters are aligned inwards so that they
  // stay within the box's width.
  const char* directions[] = {"N", "E", "S", "W", "N"};
  for (int i = 0; i < 5; ++i) {
    page.texts.push_back({x + width * i / 4.0, y + height + 1.0, 0.0, 6.5, false,
                          i == 0   ? PrintedAlign::kLeft
                          : i == 4 ? PrintedAlign::kRight
                                   : PrintedAlign::kCentre,
                          directions[i]});
  }
  page.texts.push_back({x + 2.0, y + 1.0, 0.0, 6.5, false, PrintedAlign::kLeft,
                        "Skyline, apparent elevation " + Fixed(low, 1) + "\u00B0 to " + Fixed(high, 1) + "\u00B0"});
}

}  // namespace

// A missing length or start gives a dash alone; a span with a start but no end keeps the start and
// puts the dash in the end's place. The asterisk follows whichever end is flagged as cut.
std::string PrintedCellText(const TimetableColumn& column, const TimetableCell& cell) {
  if (column.kind == TimetableKind::kLength) {
    if (!cell.lengthDays) return "\u2014";
    // Whole minutes are cut, not rounded: 0.5455 day is 785.52 minutes, so 785, shown as "13 h 05
    // min".
    const long minutes = static_cast<long>(std::floor(*cell.lengthDays * 1440.0));
    char text[32];
    std::snprintf(text, sizeof text, "%ld h %02ld min", minutes / 60, minutes % 60);
    return text;
  }
  if (!cell.start) return "\u2014";
  std::string text = MomentText(*cell.start, true) + (cell.startCut ? "*" : "");
  if (column.kind == TimetableKind::kSpan) {
    text += " \u2013 " + (cell.end ? MomentText(*cell.end, true) + (cell.endCut ? "*" : "") : std::string("\u2014"));
  }
  return text;
}

PdfResult PrintedPdf(const Observation& observation, const CClockChoice& clock, const CivilDay& from,
                     const CivilDay& to, const std::vector<std::string>& keys, const std::vector<CustomEvent>& events,
                     const PrintedSource& source) {
  const std::vector<TimetableColumn> columns =
      ChooseColumns(keys.empty() ? PrintedKeys(source.skyline != nullptr) : keys, events).columns;
  const Timetable table = ComputeTimetable(observation, clock, from, to, columns, source.skyline);
  return RenderPdf(PrintedTimetable(table, observation, clock, source));
}

// A table without days gives a document with no pages and no creation date.
PrintedDocument PrintedTimetable(const Timetable& table, const Observation& o, const CClockChoice& clock,
                                 const PrintedSource& source) {
  PrintedDocument d;
  // The document's defaults are already A4, so only Letter sets a size.
  if (source.paper == Paper::kLetter) {
    d.width = 612.0;
    d.height = 792.0;
  }
  const std::string place = source.placeName.empty() ? Coordinates(o) : source.placeName;
  d.title = "Sun at " + place;
  d.creator = source.product;
  if (!table.days.empty()) {
    const TimetableDay& first = table.days.front();
    char date[32];
    // Taken from the table's first date, not from the present time, so the same table gives the
    // same creation date.
    std::snprintf(date, sizeof date, "D:%04d%02d%02d000000Z", first.year, first.month, first.day);
    d.createDate = date;
  }
  const double width = d.width - 2.0 * kMargin;
  const std::vector<std::string> footer = FooterTexts(table, o, source);
  double footerHeight = 0.0;
  // Must stay the same sum as the steps between the footer's paragraphs at the end of each page;
  // otherwise the footer would not end at the bottom margin.
  for (const std::string& t : footer) footerHeight += TextHeight(t, 6.5, width) + 2.0;

  // One turn for each run of dates of one month: 20 January to 5 March 2026 gives three pages of
  // 12, 28 and 5 rows. The inner loop takes at least the date at hand, so the outer one moves on.
  for (std::size_t at = 0; at < table.days.size();) {
    // The month's dates within the range.
    std::size_t end = at;
    while (end < table.days.size() && table.days[end].year == table.days[at].year &&
           table.days[end].month == table.days[at].month) {
      ++end;
    }
    PrintedPageContent page;
    const TimetableDay& first = table.days[at];
    double y = kMargin;
    page.texts.push_back({kMargin, y, width * 0.7, 14.0, true, PrintedAlign::kLeft, place});
    page.texts.push_back({d.width - kMargin, y, 0.0, 14.0, true, PrintedAlign::kRight,
                          std::string(MonthName(first.month)) + " " + std::to_string(first.year)});
    y += 20.0;
    page.texts.push_back({kMargin, y, width, 8.5, false, PrintedAlign::kLeft,
                          Coordinates(o) + " \u00B7 " + Fixed(o.observerHeightKm * 1000.0, 0) +
                              " m above sea level \u00B7 clock " + clock.Name() + " \u00B7 twilight limit " +
                              Fixed(o.twilightLimitRad * kRadToDeg, 0) + "\u00B0"});
    y += 16.0;
    if (source.skyline != nullptr) {
      AddSkyline(page, *source.skyline, kMargin, y, width, 36.0);
      // 36 for the box and 12 for the direction letters under it.
      y += 48.0;
    }
    // The table: the date, then the columns in equal widths.
    const double dateWidth = 52.0;
    const double columnWidth =
        (width - dateWidth) / static_cast<double>(std::max<std::size_t>(1, table.columns.size()));
    // Twelve columns on A4 are 39.27 points wide each, which gives 6.33; eight are 58.91 wide and
    // are held at 8.5.
    const double size = std::clamp(columnWidth / 6.2, 5.0, 8.5);
    // The titles at a size at which their longest word fits the column.
    double titleSize = size;
    for (const TimetableColumn& c : table.columns) {
      // With 35.27 points of usable width a word of 10 letters allows 5.69. The 0.62 is a little
      // more than the 0.6 in TextHeight, so a word fitted here is not counted there as broken.
      titleSize = std::min(titleSize, (columnWidth - 4.0) / (0.62 * static_cast<double>(LongestWord(c.title))));
    }
    // The lower bound wins over the fit: a word still too long at 4.5 is then counted as broken in
    // the header's height.
    titleSize = std::max(titleSize, 4.5);
    double headerHeight = 0.0;
    for (const TimetableColumn& c : table.columns) {
      // The tallest title sets the header for all columns, so the title size must be final before
      // this loop.
      headerHeight = std::max(headerHeight, TextHeight(c.title, titleSize, columnWidth - 4.0));
    }
    page.texts.push_back({kMargin, y, dateWidth, size, true, PrintedAlign::kLeft, "Date"});
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      page.texts.push_back({kMargin + dateWidth + columnWidth * static_cast<double>(c) + 2.0, y, columnWidth - 4.0,
                            titleSize, true, PrintedAlign::kCentre, table.columns[c].title});
    }
    y += headerHeight + 3.0;
    page.lines.push_back({kMargin, y, d.width - kMargin, y, 0.75, 0.0});
    // Rows as high as the page allows, at most 16 points.
    const std::size_t count = end - at;
    const double notesHeight = 24.0;
    const double room = d.height - kMargin - footerHeight - notesHeight - y - 4.0;
    // Divided by 31 whatever the month's or the range's number of dates, so the rows are equally
    // high on every page. A room of 465 points gives 15.
    const double rowHeight = std::clamp(room / 31.0, 9.0, 16.0);
    const double rowSize = std::min(size, rowHeight * 0.62);
    std::string changes;
    for (std::size_t i = 0; i < count; ++i) {
      const TimetableDay& day = table.days[at + i];
      const double top = y + rowHeight * static_cast<double>(i);
      if (i % 2 == 1) page.boxes.push_back({kMargin, top, width, rowHeight, 0.93});
      // Looks back in the whole table, not on the page, so a change on the first of a month is
      // seen against the last date of the page before. The table's very first date has nothing to
      // compare with and is not marked.
      const TimetableDay* before = at + i > 0 ? &table.days[at + i - 1] : nullptr;
      const bool changed = before != nullptr && before->clock.offsetSeconds != day.clock.offsetSeconds;
      if (changed) {
        changes += std::string(changes.empty() ? "" : "; ") + std::to_string(day.day) + " " + MonthName(day.month) +
                   " " + OffsetName(before->clock.offsetSeconds) + " \u2192 " + OffsetName(day.clock.offsetSeconds);
      }
      // A DayOfWeek of 1 gives index 0, "Sun", and 7 gives index 6, "Sat".
      const std::string date = std::string(kWeekdays[(DayOfWeek(day.year, day.month, day.day) + 6) % 7]) + " " +
                               std::to_string(day.day) + (changed ? " \u2021" : "");
      // Centres a line taken as 1.2 times the size high: in a row of 16 at size 8.5 the text
      // starts 2.9 below the row's top.
      const double textTop = top + (rowHeight - rowSize * 1.2) / 2.0;
      page.texts.push_back({kMargin + 2.0, textTop, 0.0, rowSize, false, PrintedAlign::kLeft, date});
      for (std::size_t c = 0; c < table.columns.size(); ++c) {
        // On a skipped date the cells are not looked at; each column shows a dash.
        const std::string text = day.skipped ? std::string("\u2014") : PrintedCellText(table.columns[c], day.cells[c]);
        // Without a width the position is the text's own centre, hence the column's middle; the
        // titles above have a width and start from the column's left edge.
        page.texts.push_back({kMargin + dateWidth + columnWidth * (static_cast<double>(c) + 0.5), textTop, 0.0, rowSize,
                              false, PrintedAlign::kCentre, text});
      }
    }
    y += rowHeight * static_cast<double>(count);
    page.lines.push_back({kMargin, y, d.width - kMargin, y, 0.75, 0.0});
    y += 4.0;
    page.texts.push_back({kMargin, y, width, 7.0, false, PrintedAlign::kLeft,
                          "Times on the clock " + clock.Name() + ", truncated to the second; \u2014 does not happen." +
                              (changes.empty() ? std::string() : " Clock changes: " + changes + ".")});
    // The footer is set from the bottom margin up, not after the note, so it stands at the same
    // height on a page with few rows.
    y = d.height - kMargin - footerHeight;
    page.lines.push_back({kMargin, y - 3.0, d.width - kMargin, y - 3.0, 0.3, 0.5});
    for (const std::string& t : footer) {
      page.texts.push_back({kMargin, y, width, 6.5, false, PrintedAlign::kLeft, t});
      y += TextHeight(t, 6.5, width) + 2.0;
    }
    d.pages.push_back(std::move(page));
    at = end;
  }
  return d;
}

}  // namespace tarvek
