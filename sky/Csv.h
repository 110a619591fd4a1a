// Texts of the day and the year: CSV (RFC 4180: a header row, CRLF line ends,
// fields with a comma, a quote or a line break in quotes, inner quotes
// doubled; UTF-8, "." as the decimal point) and the moments shown as local
// date and time. Moments are truncated to the whole second (or minute), as
// the report truncates; an event before midnight or after the next keeps its
// own date.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sky/DayCurve.h"
#include "sky/DayTable.h"

namespace tarvek {

std::string CsvField(const std::string& text);
std::string CsvLine(const std::vector<std::string>& fields);

// "2026-06-21 03:12:05": the local date and time of a moment of a date.
std::string LocalDateTime(int year, int month, int day, double moment);
// "03:12" or "03:12:05"; a moment on another date gets " (-1 d)" or " (+1 d)".
std::string ClockText(double moment, bool seconds);
// "07:38 (−1.2/+1.2 min)", "07:38 (may not occur; −1.2 min)" or "—" for no moment.
std::string SpreadText(const std::optional<double>& moment, const EventSpread& spread);
// A number with a fixed count of decimals and "." as the decimal point.
std::string Fixed(double value, int decimals);

// The year table with its header row; the time columns name the zone.
std::string YearTableCsv(const std::vector<YearRow>& rows, const std::string& zoneName);
// The day's curve: local time, elevations in degrees, azimuth in degrees.
std::string DayCurveCsv(const std::vector<CurvePoint>& curve, const std::string& zoneName);

}  // namespace tarvek
