/*
 * Writes moments, light bands and whole tables as text. Moments are fractions of a day counted
 * from a date's midnight and may fall outside it; SplitMoment cuts them into days and seconds, and
 * both the dated and the clock-only forms build on it, so they agree to the second. The band and
 * spread texts are put together from those clock texts. The year's CSV takes its columns from
 * YearColumnsOf, while the day's curve writes its own; both go through CsvLine for quoting and
 * line ends.
 */
#include "sky/Csv.h"

#include <date/date.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "astro/Constants.h"
#include "sky/Columns.h"

namespace tarvek {

// Quotes only where a comma, a quote or a line break would otherwise split the field, and doubles
// the quotes inside: say "hi", now becomes "say ""hi"", now".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// Ends with CR LF, whatever the platform. An empty field leaves nothing between its commas, which
// is how a missing value is written.
std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += CsvField(fields[i]);
  }
  return line + "\r\n";
}

namespace {

struct Split {
  long long days;
  int seconds;  // of that day, truncated
};

Split SplitMoment(double moment) {
  // floor, not a cast, so that a moment before midnight falls on the day before: -0.25 gives day
  // -1 and 0.75 * 86400 = 64800 s, 18:00.
  const double days = std::floor(moment);
  int seconds = static_cast<int>((moment - days) * 86400.0);
  // A moment a hair below zero, such as -1e-20, has the floor -1, and subtracting it rounds to
  // exactly 1.0, thus 86400 s. Without the cap this would be written as 24:00:00.
  if (seconds > 86399) seconds = 86399;
  return {static_cast<long long>(days), seconds};
}

}  // namespace

std::string Fixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s = buf;
  // Drops the minus of what rounds to zero: -0.001 with 2 decimals prints as "-0.00" and becomes
  // "0.00". The comma is in the set because printf follows the C locale and the separator is
  // replaced only afterwards.
  if (s[0] == '-' && s.find_first_not_of("-0.,") == std::string::npos) s.erase(0, 1);
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  return s;
}

std::string LocalDateTime(int year, int month, int day, double moment) {
  const Split s = SplitMoment(moment);
  // Goes through a count of days so that months and years carry over: 1.25 from 2024-12-31 gives
  // 2025-01-01 06:00:00.
  const date::year_month_day ymd{date::sys_days{date::year{year} / month / day} + date::days{s.days}};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), s.seconds / 3600,
                s.seconds / 60 % 60, s.seconds % 60);
  return buf;
}

std::string IsoMoment(int year, int month, int day, const ClockMoment& moment) {
  std::string text = LocalDateTime(year, month, day, moment.shown);
  // Index 10 is the space after the ten characters of the date, so this relies on a year of four
  // characters.
  text[10] = 'T';
  return text + IsoOffset(moment.offsetSeconds);
}

std::string SolarTimeNote(const DayTable& table) {
  // Written as a negated comparison so that a NaN also gives no note; exactly 90 minutes gives
  // none either. The minutes are then cut, not rounded: 95.7 reads "1 h 35 min".
  if (table.skipped || !(std::fabs(table.solarTimeMinutes) > 90.0)) return {};
  const long long m = static_cast<long long>(std::fabs(table.solarTimeMinutes));
  return "Solar time differs from this clock by " + std::to_string(m / 60) + " h " + std::to_string(m % 60) +
         " min; solar noon is at " + MomentText(table.solarNoon, true) + ".";
}

std::string MomentText(const ClockMoment& moment, bool seconds) {
  std::string text = ClockText(moment.shown, seconds);
  // When the clock is set back the same reading comes twice, and the offset tells which one is
  // meant.
  if (moment.repeated) text += " (" + OffsetName(moment.offsetSeconds) + ")";
  return text;
}

// Cuts and never rounds up, so 0.99999 is 23:59 or 23:59:59, not 24:00. A moment outside the date
// gets its day: -0.25 reads "18:00 (-1 d)", where the minus comes from to_string and only the plus
// has to be added.
std::string ClockText(double moment, bool seconds) {
  const Split s = SplitMoment(moment);
  char buf[40];
  if (seconds) {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s.seconds / 3600, s.seconds / 60 % 60, s.seconds % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%02d:%02d", s.seconds / 3600, s.seconds / 60 % 60);
  }
  std::string text = buf;
  if (s.days != 0) text += " (" + std::string(s.days > 0 ? "+" : "") + std::to_string(s.days) + " d)";
  return text;
}

namespace {

std::string Minutes(double m) {
  // U+2212 for the minus sign; a change that rounds to zero has no side.
  std::string digits = Fixed(std::fabs(m), 1);
  if (digits == "0.0") return digits;
  return (m < 0.0 ? "\u2212" : "+") + digits;
}

}  // namespace

std::string SpreadText(const Moment& moment, const EventSpread& spread) {
  if (!moment) return "\u2014";
  std::string text = MomentText(*moment, false) + " (";
  if (spread.MayNotOccur()) {
    text += "may not occur; ";
    // Shows the lower scatter's shift if there is one, else the higher one's; with neither, words
    // take the place of the number.
    const auto& other = spread.scatterLower ? spread.scatterLower : spread.scatterHigher;
    text += other ? Minutes(*other) + " min)" : "no shift reached)";
    return text;
  }
  return text + Minutes(spread.Earliest()) + "/" + Minutes(spread.Latest()) + " min)";
}

namespace {

// The asterisk marks an end that is flagged as cut.
std::string BandEnd(const Moment& m, bool cut) { return m ? MomentText(*m, true) + (cut ? "*" : "") : "\u2014"; }

std::string SpanText(const BandSpan& s) {
  if (!s.start && !s.end) return "\u2014";
  return BandEnd(s.start, s.startCut) + " \u2013 " + BandEnd(s.end, s.endCut);
}

}  // namespace

std::string BandText(const BandPair& band) {
  const BandSpan& m = band.morning;
  const BandSpan& e = band.evening;
  const bool morning = m.start || m.end, evening = e.start || e.end;
  if (!morning && !evening) return "\u2014";
  // The morning's end and the evening's start both cut means that the band runs on from one half
  // into the other, so they are written as one span. Only the outer ends keep their marks; if
  // those are cut as well, the band has no end to show.
  if (morning && evening && m.endCut && e.startCut) {
    if (m.startCut && e.endCut) return "all day";
    return SpanText({m.start, e.end, m.startCut, e.endCut});
  }
  return SpanText(m) + ", " + SpanText(e);
}

std::string ObserverBandText(const ObserverBand& band) {
  if (!band.morning.inBand && !band.evening.inBand) return "\u2014";
  // The spans in their order, joined where the band runs through the upper
  // culmination in sight.
  std::vector<BandSpan> spans = band.morning.spans;
  bool joined = false;
  for (std::size_t i = 0; i < band.evening.spans.size(); ++i) {
    const BandSpan& s = band.evening.spans[i];
    // Only the last morning span and the first evening one can meet, hence i == 0. The merged span
    // takes the evening's end together with its cut flag, or a wrong asterisk would show.
    if (i == 0 && !spans.empty() && spans.back().endCut && s.startCut) {
      spans.back().end = s.end;
      spans.back().endCut = s.endCut;
      joined = true;
      continue;
    }
    spans.push_back(s);
  }
  std::string text;
  for (const BandSpan& s : spans) {
    if (!text.empty()) text += ", ";
    text += SpanText(s);
  }
  if (joined && spans.size() == 1 && spans.front().startCut && spans.front().endCut) text = "all day";
  // A half without spans but with a skyline elevation tells where the sun came out or went behind,
  // and that explains the missing band.
  const bool clears = band.morning.spans.empty() && band.morning.skylineDegrees.has_value();
  const bool hides = band.evening.spans.empty() && band.evening.skylineDegrees.has_value();
  std::string note;
  if (clears || hides) {
    note = "no golden hour at the observer: the sun ";
    // The value_or(0.0) only keeps a half without an elevation from failing; such a half's text is
    // not used below.
    const std::string at = Fixed(band.morning.skylineDegrees.value_or(0.0), 1) + "\u00B0";
    const std::string behind = Fixed(band.evening.skylineDegrees.value_or(0.0), 1) + "\u00B0";
    if (clears && hides) {
      note += "clears the skyline at " + at + " and goes behind it at " + behind;
    } else if (clears) {
      note += "clears the skyline at " + at;
    } else {
      note += "goes behind the skyline at " + behind;
    }
  } else if (spans.empty()) {
    note = "no golden hour at the observer: the sun stays behind the skyline";
  }
  if (note.empty()) return text;
  // The reason comes first, then the spans of the other half if it has any.
  return text.empty() ? note : note + "; " + text;
}

// The header and the rows come from one list of columns, so each line has the same number of
// fields. Without rows the result is the header alone.
std::string YearTableCsv(const std::vector<YearRow>& rows, const std::string& zoneName) {
  const std::vector<YearColumn> columns = YearColumnsOf(rows);
  std::vector<std::string> fields;
  fields.reserve(columns.size());
  for (const YearColumn& c : columns) fields.push_back(c.CsvHeader(zoneName));
  std::string csv = CsvLine(fields);
  for (const YearRow& r : rows) {
    fields.clear();
    for (const YearColumn& c : columns) fields.push_back(c.cell(r).text);
    csv += CsvLine(fields);
  }
  return csv;
}

std::string DayCurveCsv(const std::vector<CurvePoint>& curve, int year, int month, int day,
                        const std::string& zoneName) {
  std::string csv =
      CsvLine({"local_time (" + zoneName + ")", "elevation_airless_deg", "elevation_refracted_deg", "azimuth_deg"});
  for (const CurvePoint& p : curve) {
    // The reading to the whole minute, as written.
    char t[48];
    // A negative reading counts as the day before, so it must not lie below -1440.
    const date::year_month_day ymd{date::sys_days{date::year{year} / month / day} +
                                   date::days{p.readingMinute >= 0 ? p.readingMinute / 1440 : -1}};
    // The remainder of a negative number is negative in C++, hence the added 1440: -30 gives 1410,
    // which is 23:30.
    const int inDay = ((p.readingMinute % 1440) + 1440) % 1440;
    std::snprintf(t, sizeof t, "%04d-%02u-%02uT%02d:%02d:00", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), inDay / 60, inDay % 60);
    csv += CsvLine({std::string(t) + IsoOffset(p.offsetSeconds), Fixed(p.airless * kRadToDeg, 4),
                    p.refracted ? Fixed(*p.refracted * kRadToDeg, 4) : "", Fixed(p.azimuth * kRadToDeg, 3)});
  }
  return csv;
}

}  // namespace tarvek
