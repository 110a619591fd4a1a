// Texts of the day and the year: CSV (RFC 4180: a header row, CRLF line ends,
// fields with a comma, a quote or a line break in quotes, inner quotes
// doubled; UTF-8, "." as the decimal point) and the moments shown as local
// date and time. Moments are truncated to the whole second (or minute), as
// the report truncates; an event before midnight or after the next keeps its
// own date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sky/DayCurve.h"
#include "sky/DayTable.h"
#include "zones/Offsets.h"

namespace tarvek {

std::string CsvField(const std::string& text);
std::string CsvLine(const std::vector<std::string>& fields);

// "2026-06-21 03:12:05": the local date and time of a moment of a date.
std::string LocalDateTime(int year, int month, int day, double moment);
// "2024-10-27T02:30:00+01:00": a moment of a date as ISO 8601 writes it, with
// the clock's offset at that moment, so that it names one instant.
std::string IsoMoment(int year, int month, int day, const ClockMoment& moment);
// "03:12" or "03:12:05"; a moment on another date gets " (-1 d)" or " (+1 d)".
std::string ClockText(double moment, bool seconds);
// The same for a moment of the clock; one whose reading comes twice that night
// names its offset: "02:30:00 (UTC+01:00)".
std::string MomentText(const ClockMoment& moment, bool seconds);
// "Solar time differs from this clock by 5 h 42 min; solar noon is at
// 17:42:10.": where the clock lies more than an hour and a half from the sun's
// time at the place; empty otherwise.
std::string SolarTimeNote(const DayTable& table);
// "07:38 (−1.2/+1.2 min)", "07:38 (may not occur; −1.2 min)" or "—" for no moment.
std::string SpreadText(const Moment& moment, const EventSpread& spread);
// A light band's two spans, "06:58:12 – 08:01:40, 15:02:33 – 16:05:51";
// an end cut at a culmination (the sun turns inside the band) is marked "*";
// the spans are joined where both are cut at the upper culmination, and "all
// day" is a band from the lower culmination before noon to the next; "—"
// where the sun never stands in the band.
std::string BandText(const BandPair& band);
// The golden hour at the observer over a skyline, its spans as BandText
// writes them ("09:22:40 – 10:01:12, 13:40:02 – 14:31:55"). Where a half of
// the band holds no span but the sun clears the skyline above the band, it
// says so: "no golden hour at the observer: the sun clears the skyline at
// 10.2°" (the morning), "... the sun goes behind the skyline at 9.8°" (the
// evening), "... the sun clears the skyline at 10.2° and goes behind it at
// 9.8°" (both), before the other half's spans ("; " between); where the
// sun is behind the skyline throughout the band, "no golden hour at the
// observer: the sun stays behind the skyline"; "—" where the sun never
// stands in the band.
std::string ObserverBandText(const ObserverBand& band);
// A number with a fixed count of decimals and "." as the decimal point; a
// value that rounds to zero is written without a minus sign.
std::string Fixed(double value, int decimals);

// The year table with its header row; the time columns name the zone. Where
// the rows hold visible events over a skyline, nine columns follow: the
// visible sunrise without air and with refraction and the refracted one's
// azimuth, the same for the visible sunset, the visible day's length in
// minutes without air and with refraction, and how many times the rim appears
// with refraction.
std::string YearTableCsv(const std::vector<YearRow>& rows, const std::string& zoneName);
// The day's curve of a date: local time with its offset (ISO 8601),
// elevations in degrees, azimuth in degrees.
std::string DayCurveCsv(const std::vector<CurvePoint>& curve, int year, int month, int day,
                        const std::string& zoneName);

}  // namespace tarvek
