/*
 * Answers a request for one date's table, one date's curve or a whole year's rows.
 * RunDayYearOptions scans the raw arguments and returns nothing when none of them asks for these,
 * so that the caller can go on with its own work. Otherwise it parses the options, reads the
 * settings, passes them through the checks and chooses a clock, in that order, since the later
 * steps use what the earlier ones accepted. A step that fails writes to err and returns its exit
 * code before out has received anything. After that one computation runs in the chosen clock, and
 * its result goes to out as text, CSV or JSON.
 */
#include "cli/DayYearOptions.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "astro/Constants.h"
#include "cli/CommandLine.h"
#include "report/Calculate.h"
#include "report/Messages.h"
#include "sky/Csv.h"
#include "sky/DayCurve.h"
#include "sky/DayTable.h"
#include "sky/Zone.h"

namespace tarvek {

namespace {

// Plain text with no tie to the parser: an option added or changed in RunDayYearOptions must be
// changed here by hand as well.
constexpr const char* kFooter =
    "Day and year (instead of the report):\n"
    "  --day            the entered date's table: solar noon and the lowest sun, sunrise and sunset\n"
    "                   without air and with refraction, their azimuths, day length and its change,\n"
    "                   civil, nautical and astronomical twilight and the twilight limit; each\n"
    "                   refracted sunrise and sunset with its error bar \"07:38 (-1.2/+1.2 min)\" from\n"
    "                   the refraction at the horizon scattering by 0.175 degree, and its change for\n"
    "                   temperature +-10 degrees and pressure +-2 kPa\n"
    "  --day-curve      CSV, one row a minute: local time, elevation without air, elevation through\n"
    "                   the air (empty below the lowest visible direction), azimuth, in degrees\n"
    "  --year YYYY      every day of a year as CSV (--csv, the default) or JSON Lines (--json):\n"
    "                   twilight start, sunrise, solar noon, sunset, twilight end, without air and\n"
    "                   with refraction, day length; empty where an event does not happen\n"
    "  --tz NAME        a time zone of the system's database (Europe/Berlin, Asia/Kolkata) for the\n"
    "                   day and the year; without it the settings' GMT+ hours and summer-time rule";

// Looks at the raw arguments before any parser sees them, from index 1 because argv[0] is the
// program's name. The first match decides. Options such as --tz or --json do not count by
// themselves, so a line with those alone is left to the caller.
bool AsksForDayOrYear(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") return false;
    // --year may carry its value in the same argument, so "--year=2024" must match as "--year"
    // does. rfind with position 0 can match at the start of the text and nowhere else, which makes
    // it a prefix test.
    if (a == "--day" || a == "--day-curve" || a == "--year" || a.rfind("--year=", 0) == 0) return true;
  }
  return false;
}

// Lets the checks report through the message interface while the text lands on a stream, one line
// a message; the message's number is dropped. The stream is held by reference and must outlive
// this object.
class CErrorLines : public IMessageSink {
 public:
  explicit CErrorLines(std::ostream& err) : m_err(err) {}
  void Show(int, const std::string& text) override { m_err << text << '\n'; }

 private:
  std::ostream& m_err;
};

// A moment that does not happen becomes a dash, so that its place in the table is not left blank.
std::string Cell(const Moment& m) { return m ? MomentText(*m, true) : "\u2014"; }
std::string Degrees(double rad) { return Fixed(rad * kRadToDeg, 2) + "\u00B0"; }
std::string Azimuth(const std::optional<double>& a) { return a ? "az " + Degrees(*a) : ""; }

// Takes days and cuts to whole seconds before splitting them: 0.40625 day is 35100 s, which gives
// "9:45:00". The hours are not wrapped at 24, so a full day reads "24:00:00".
std::string Length(double days) {
  const long long s = static_cast<long long>(days * 86400.0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

// The sign is written separately as the Unicode minus, and fabs keeps Fixed from adding a hyphen
// of its own. -0.001 day is 86.4 s and gives a minus sign with "86 s"; no change at all gets a
// plus.
std::string Change(double days) { return (days < 0.0 ? "\u2212" : "+") + Fixed(std::fabs(days) * 86400.0, 0) + " s"; }

// An empty value means that the shifted event does not occur, which must stay distinct from a
// shift of zero, written "+0.0 min".
std::string Minutes(const std::optional<double>& m) {
  if (!m) return "not reached";
  return (*m < 0.0 ? "\u2212" : "+") + Fixed(std::fabs(*m), 1) + " min";
}

// Prints the heading, then notes on the clock, then the table. A skipped date ends after its note,
// so none of its other values are shown.
void PrintDay(const DayTable& t, const std::string& zone, std::ostream& out) {
  char head[200];
  std::snprintf(head, sizeof head, "%04d-%02d-%02d, %s (%s)%s\n", t.year, t.month, t.day, zone.c_str(),
                OffsetName(t.clock.offsetSeconds).c_str(), t.clock.summerTime ? ", summer time" : "");
  out << head;
  if (t.skipped) {
    out << "The clock skips this date: it does not happen here.\n";
    return;
  }
  if (t.lengthHours != 24.0) {
    out << "The clock changes this date, which lasts " << Fixed(t.lengthHours, 0) << " hours.\n";
  }
  if (const std::string note = SolarTimeNote(t); !note.empty()) out << note << '\n';
  out << "Times are local and truncated; refracted times to the minute with their error bars.\n\n";
  out << "Solar noon         " << MomentText(t.solarNoon, true) << "  elevation " << Degrees(t.noonElevation) << '\n';
  // The sun's highest point and solar noon nearly coincide as a rule. The row appears when their
  // universal values differ by 1.0 or more, which spares the table a near repeat of the line
  // above.
  if (std::fabs(t.highestSun.universal - t.solarNoon.universal) >= 1.0) {
    out << "Highest sun        " << MomentText(t.highestSun, true) << "  elevation " << Degrees(t.highestElevation)
        << '\n';
  }
  out << "Lowest sun         " << MomentText(t.lowestSun, true) << "  elevation " << Degrees(t.lowestElevation)
      << "\n\n";
  out << "                   without air                with refraction\n";
  // The refracted column goes through SpreadText, which adds the error bar; the column without air
  // has none and uses Cell.
  out << "Sunrise            " << Cell(t.airless.sunrise) << "  " << Azimuth(t.airless.sunriseAzimuth) << "     "
      << SpreadText(t.refracted.sunrise, t.sunriseSpread) << "  " << Azimuth(t.refracted.sunriseAzimuth) << '\n';
  out << "Sunset             " << Cell(t.airless.sunset) << "  " << Azimuth(t.airless.sunsetAzimuth) << "     "
      << SpreadText(t.refracted.sunset, t.sunsetSpread) << "  " << Azimuth(t.refracted.sunsetAzimuth) << '\n';
  out << "Day length         " << Length(t.airless.dayLength) << " (" << Change(t.airlessLengthChange) << ")"
      << "       " << Length(t.refracted.dayLength) << " (" << Change(t.refractedLengthChange) << ")\n";
  // The names are matched to t.twilight by index, so both must keep the same order and the same
  // count of four.
  const char* names[4] = {"Civil", "Nautical", "Astronomical", "Twilight limit"};
  for (int i = 0; i < 4; ++i) {
    const TwilightRow& r = t.twilight[i];
    std::string name = std::string(names[i]) + " (" + Fixed(-r.depressionDegrees, 0) + "\u00B0)";
    // size counts bytes, and the degree sign takes two in UTF-8, so 22 bytes show as 21
    // characters. The columns still line up because each of the four names holds exactly one such
    // sign. max is needed because resize would cut a longer name.
    name.resize(std::max<std::size_t>(name.size(), 22), ' ');
    out << name << Cell(r.airless.morning) << " \u2013 " << Cell(r.airless.evening) << "    "
        << Cell(r.refracted.morning) << " \u2013 " << Cell(r.refracted.evening) << '\n';
  }
  // The pairs hold pointers, so the bands are not copied. Both labels decay to const char*, which
  // gives the two pairs the one type that a braced list needs. The spaces that align the labels
  // are part of the literals.
  for (const auto& [name, band] : {std::pair{"Golden hour (\u22124\u00B0 to +6\u00B0) ", &t.goldenHour},
                                   std::pair{"Blue hour (\u22126\u00B0 to \u22124\u00B0)   ", &t.blueHour}}) {
    out << name << "without air      " << BandText(band->airless) << '\n'
        << "                         with refraction  " << BandText(band->refracted) << '\n';
  }
  out << "  (the sun's centre between the elevations; * the sun turns inside the band)\n";
  out << "\nKind of day        " << DayKindName(t.airlessKind) << "                  " << DayKindName(t.refractedKind)
      << " (horizon " << HorizonContactName(t.events.refracted.horizon) << ")\n";
  if (t.refracted.sunrise) {
    out << "\nError bars of the refracted moments (minutes, + later):\n";
    for (const auto& [name, s] : {std::pair{"Sunrise", &t.sunriseSpread}, std::pair{"Sunset ", &t.sunsetSpread}}) {
      out << "  " << name << "  refraction at the horizon 0.175\u00B0 less " << Minutes(s->scatterLower) << ", more "
          << Minutes(s->scatterHigher) << "; temperature +10 " << Minutes(s->warmer) << ", \u221210 "
          << Minutes(s->colder) << "; pressure +2 kPa " << Minutes(s->higherPressure) << ", \u22122 kPa "
          << Minutes(s->lowerPressure) << '\n';
    }
  }
}

// Both branches are wrapped in the JSON type because the conditional operator needs a common type.
// The date comes from the row, as a moment is turned into text together with its date.
nlohmann::ordered_json JsonMoment(const YearRow& r, const Moment& m) {
  return m ? nlohmann::ordered_json(IsoMoment(r.year, r.month, r.day, *m)) : nlohmann::ordered_json(nullptr);
}

// Writes one object a line. ordered_json keeps the order of insertion, so the order of these
// assignments is the order of the members in the output. In the arrays index 0 is without air and
// index 1 with refraction, and keys without "_airless" are the refracted values.
void PrintYearJson(const std::vector<YearRow>& rows, const std::string& zone, std::ostream& out) {
  for (const YearRow& r : rows) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", r.year, r.month, r.day);
    nlohmann::ordered_json j;
    j["date"] = date;
    j["zone"] = zone;
    // Negative zero compares equal to 0.0, so this replaces it with plain zero; otherwise the
    // output would read "-0.0".
    j["utc_offset_h"] = r.clock.offsetHours == 0.0 ? 0.0 : r.clock.offsetHours;
    j["summer_time"] = r.clock.summerTime;
    j["kind_airless"] = DayKindName(r.airlessKind);
    j["kind"] = DayKindName(r.refractedKind);
    j["horizon"] = HorizonContactName(r.refractedHorizon);
    j["twilight_start_airless"] = JsonMoment(r, r.twilightStart[0]);
    j["twilight_start"] = JsonMoment(r, r.twilightStart[1]);
    j["sunrise_airless"] = JsonMoment(r, r.sunrise[0]);
    j["sunrise"] = JsonMoment(r, r.sunrise[1]);
    // solarNoon is a plain value with no empty state of its own, so a skipped date has to be
    // turned into an empty moment here to come out as null.
    j["solar_noon"] = JsonMoment(r, r.skipped ? Moment() : Moment(r.solarNoon));
    j["noon_elevation_deg"] = r.noonElevation * kRadToDeg;
    j["sunset_airless"] = JsonMoment(r, r.sunset[0]);
    j["sunset"] = JsonMoment(r, r.sunset[1]);
    j["twilight_end_airless"] = JsonMoment(r, r.twilightEnd[0]);
    j["twilight_end"] = JsonMoment(r, r.twilightEnd[1]);
    // Lengths are kept in days: 0.5 becomes 720 minutes here, while the change below is scaled by
    // 86400 to seconds.
    j["day_length_airless_min"] = r.dayLength[0] * 1440.0;
    j["day_length_min"] = r.dayLength[1] * 1440.0;
    j["day_length_change_s"] = r.dayLengthChange[1] * 86400.0;
    out << j.dump() << '\n';
  }
}

}  // namespace

void DescribeDayYearOptions(CLI::App& app) { app.footer(kFooter); }

// The steps run from cheap to costly, and the exit code tells them apart: kExitBadInput for the
// options, the settings or the zone, kExitRefused for the checks.
std::optional<int> RunDayYearOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  if (!AsksForDayOrYear(argc, argv)) return std::nullopt;
  CLI::App app{"Tarvek: the day and the year", "tarvek-cli"};
  // Stays in force when no FILE is given, since the parser writes to a variable only for an option
  // that is present. For the same reason year is optional: an empty one means that --year was not
  // used.
  std::string file = kSettingsFileName;
  std::optional<int> year;
  bool csv = false, json = false, dayCurve = false, day = false;
  std::string zone;
  app.add_option("FILE", file, "settings file to read");
  // The range is tested while parsing, so 1899 or 2101 is a usage error and never reaches the
  // year's computation. The returned pointer is kept to tie other options to this one.
  auto* yearOption = app.add_option("--year", year, "every day of a year")->check(CLI::Range(1900, 2100));
  // --csv names the default, and the choice of output below depends on json alone. Without --year
  // the option is a usage error.
  auto* csvFlag = app.add_flag("--csv", csv, "the year as CSV")->needs(yearOption);
  app.add_flag("--json", json, "the year as JSON Lines")->needs(yearOption)->excludes(csvFlag);
  auto* curveFlag = app.add_flag("--day-curve", dayCurve, "the day's curve as CSV")->excludes(yearOption);
  app.add_flag("--day", day, "the day's table")->excludes(yearOption)->excludes(curveFlag);
  app.add_option("--tz", zone, "time zone of the system's database");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    err << e.what() << "\nRun with --help for more information.\n";
    return kExitBadInput;
  }

  CErrorLines messages(err);
  const SettingsReadResult settings = ReadSettingsFile(file);
  if (!settings.opened) {
    messages.Show(IDS_SETTINGS_NOT_OPENED, FormatMessageText(IDS_SETTINGS_NOT_OPENED));
    return kExitBadInput;
  }
  // A file read in part stops here too, so nothing is computed from a mixture of read and unread
  // settings.
  if (!settings.AllAccepted()) {
    messages.Show(IDS_SETTINGS_NOT_ALL_READ, FormatMessageText(IDS_SETTINGS_NOT_ALL_READ));
    return kExitBadInput;
  }
  const InputFields fields = FieldsFromSettings(settings.values);
  const Observation observation = ObservationOf(fields);
  // The same checks as Calculate: a refused input gets its message here too.
  {
    // The calculation and its list serve the checks alone and end with this block; the outputs
    // below are computed from observation. The reason for a refusal reaches err through messages.
    CSunCalculation calc;
    ReadInputs(calc, fields);
    CStringResultList list;
    if (!CheckAndShowResults(calc, list, messages)) return kExitRefused;
  }
  // Optional because the clock is made inside the try block but needed after it. Without --tz it
  // comes from the settings' own fields, otherwise from the named zone.
  std::optional<CClockChoice> clock;
  try {
    clock = zone.empty() ? CClockChoice::Program(fields) : CClockChoice::Named(zone);
  } catch (const std::runtime_error& e) {
    err << e.what() << '\n';
    return kExitBadInput;
  }

  // The parser has already excluded combinations of the three outputs, and the scan at the top has
  // made sure that one was asked for, so the last branch can only be the day's table.
  if (year) {
    const auto rows = ComputeYearTable(observation, *clock, *year);
    if (json) {
      PrintYearJson(rows, clock->Name(), out);
    } else {
      out << YearTableCsv(rows, clock->Name());
    }
  } else if (dayCurve) {
    out << DayCurveCsv(ComputeDayCurve(observation, *clock, fields.year, fields.month, fields.day), fields.year,
                       fields.month, fields.day, clock->Name());
  } else {
    PrintDay(ComputeDayTable(observation, *clock, fields.year, fields.month, fields.day), clock->Name(), out);
  }
  return kExitOk;
}

}  // namespace tarvek
