#include "sky/Csv.h"

#include <date/date.h>

#include <cmath>
#include <cstdio>

#include "astro/Constants.h"

namespace tarvek {

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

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
  const double days = std::floor(moment);
  int seconds = static_cast<int>((moment - days) * 86400.0);
  if (seconds > 86399) seconds = 86399;
  return {static_cast<long long>(days), seconds};
}

}  // namespace

std::string Fixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s = buf;
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  return s;
}

std::string LocalDateTime(int year, int month, int day, double moment) {
  const Split s = SplitMoment(moment);
  const date::year_month_day ymd{date::sys_days{date::year{year} / month / day} + date::days{s.days}};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), s.seconds / 3600,
                s.seconds / 60 % 60, s.seconds % 60);
  return buf;
}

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
  // U+2212 for the minus sign; a change that rounds to zero keeps its side.
  const std::string digits = Fixed(std::fabs(m), 1);
  return (m < 0.0 ? "\u2212" : "+") + digits;
}

}  // namespace

std::string SpreadText(const std::optional<double>& moment, const EventSpread& spread) {
  if (!moment) return "\u2014";
  std::string text = ClockText(*moment, false) + " (";
  if (spread.MayNotOccur()) {
    text += "may not occur; ";
    const auto& other = spread.scatterLower ? spread.scatterLower : spread.scatterHigher;
    text += other ? Minutes(*other) + " min)" : "no shift reached)";
    return text;
  }
  return text + Minutes(spread.Earliest()) + "/" + Minutes(spread.Latest()) + " min)";
}

namespace {

std::string TimeCell(const YearRow& r, const std::optional<double>& m) {
  return m ? LocalDateTime(r.year, r.month, r.day, *m) : std::string();
}

}  // namespace

std::string YearTableCsv(const std::vector<YearRow>& rows, const std::string& zoneName) {
  const std::string z = " (" + zoneName + ")";
  std::string csv =
      CsvLine({"date", "utc_offset_h", "summer_time", "kind_airless", "kind", "horizon", "twilight_start_airless" + z,
               "twilight_start" + z, "sunrise_airless" + z, "sunrise" + z, "solar_noon" + z, "noon_elevation_deg",
               "sunset_airless" + z, "sunset" + z, "twilight_end_airless" + z, "twilight_end" + z,
               "day_length_airless_min", "day_length_min", "day_length_change_s"});
  for (const YearRow& r : rows) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", r.year, r.month, r.day);
    csv += CsvLine({date, Fixed(r.clock.offsetHours, 2), r.clock.summerTime ? "1" : "0",
                    std::string(DayKindName(r.airlessKind)), std::string(DayKindName(r.refractedKind)),
                    std::string(HorizonContactName(r.refractedHorizon)), TimeCell(r, r.twilightStart[0]),
                    TimeCell(r, r.twilightStart[1]), TimeCell(r, r.sunrise[0]), TimeCell(r, r.sunrise[1]),
                    LocalDateTime(r.year, r.month, r.day, r.solarNoon), Fixed(r.noonElevation * kRadToDeg, 3),
                    TimeCell(r, r.sunset[0]), TimeCell(r, r.sunset[1]), TimeCell(r, r.twilightEnd[0]),
                    TimeCell(r, r.twilightEnd[1]), Fixed(r.dayLength[0] * 1440.0, 2), Fixed(r.dayLength[1] * 1440.0, 2),
                    Fixed(r.dayLengthChange[1] * 86400.0, 1)});
  }
  return csv;
}

std::string DayCurveCsv(const std::vector<CurvePoint>& curve, const std::string& zoneName) {
  std::string csv =
      CsvLine({"local_time (" + zoneName + ")", "elevation_airless_deg", "elevation_refracted_deg", "azimuth_deg"});
  for (const CurvePoint& p : curve) {
    char t[32];
    std::snprintf(t, sizeof t, "%02d:%02d:00", p.minute / 60, p.minute % 60);
    csv += CsvLine({t, Fixed(p.airless * kRadToDeg, 4), p.refracted ? Fixed(*p.refracted * kRadToDeg, 4) : "",
                    Fixed(p.azimuth * kRadToDeg, 3)});
  }
  return csv;
}

}  // namespace tarvek
