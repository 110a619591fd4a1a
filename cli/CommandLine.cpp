#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/DayYearOptions.h"
#include "report/Calculate.h"
#include "report/Messages.h"
#include "report/Report.h"
#include "report/Text.h"

namespace tarvek {

InputFields FieldsFromSettings(const SettingsValues& v) {
  InputFields f;
  f.year = v.year;
  f.month = v.month;
  f.day = v.day;
  f.hour = v.hour;
  f.minute = v.minute;
  f.second = v.second;
  f.zoneHoursEast = v.zoneHoursEast;
  f.latitudeDegrees = v.latitude[0];
  f.latitudeMinutes = v.latitude[1];
  f.latitudeSeconds = v.latitude[2];
  f.longitudeDegrees = v.longitude[0];
  f.longitudeMinutes = v.longitude[1];
  f.longitudeSeconds = v.longitude[2];
  f.horizonDegrees = v.horizon[0];
  f.horizonMinutes = v.horizon[1];
  f.horizonSeconds = v.horizon[2];
  f.twilightDegrees = v.twilightDegrees;
  f.heightText = SettingsRealText(v.heightMetres);
  f.referenceHeightText = SettingsRealText(v.referenceHeightMetres);
  f.temperatureText = SettingsRealText(v.temperatureCelsius);
  f.pressureText = SettingsRealText(v.pressureKPa);
  f.daylightSaving = v.daylightSaving != 0;
  return f;
}

namespace {

constexpr const char* kDescription =
    "Tarvek: where the sun stands, and when it rises and sets, without air and with\n"
    "refraction traced through a layered model atmosphere.\n\n"
    "Reads a settings file (twelve lines, numbers separated by white space):\n"
    "  1 year month day   2 hour minute second   3 time zone, hours east (GMT+)\n"
    "  4 latitude d m s   5 longitude d m s      6 horizon angle d m s\n"
    "  7 observer height, m   8 twilight limit, degrees   9 height of T and P, m\n"
    " 10 temperature, Celsius   11 pressure, kPa   12 daylight saving 1 or 0\n"
    "South and west are negative, on the minutes and seconds too (-34 -36 0).\n"
    "Prints the report that the dialog shows after Calculate; writes nothing.\n"
    "Exit status: 0 report printed, 2 bad usage or settings, 3 calculation refused.";

class CErrorSink : public IMessageSink {
 public:
  CErrorSink(std::ostream& err, bool cp1252) : m_err(err), m_cp1252(cp1252) {}
  void Show(int, const std::string& text) override {
    m_err << (m_cp1252 ? ToWindows1252(text) : text) << '\n';
  }

 private:
  std::ostream& m_err;
  bool m_cp1252;
};

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  if (const std::optional<int> status = RunDayYearOptions(argc, argv, out, err)) return *status;
  CLI::App app{kDescription, "tarvek-cli"};
  DescribeDayYearOptions(app);
  std::string file = kSettingsFileName;
  bool json = false;
  bool cp1252 = false;
  app.add_option("FILE", file, "settings file to read (default: Tarvek.ini in the current folder)");
  auto* jsonFlag = app.add_flag("--json", json, "print one JSON object: inputs and results in radians and day "
                                                "fractions, and the report lines");
  app.add_flag("--cp1252", cp1252, "write the report as Windows-1252 bytes (degree sign 0xB0, \"\u00BB\" 0xBB)")
      ->excludes(jsonFlag);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    err << e.what() << "\nRun with --help for more information.\n";
    return kExitBadInput;
  }

  CErrorSink messages(err, cp1252);
  const SettingsReadResult settings = ReadSettingsFile(file);
  if (!settings.opened) {
    messages.Show(IDS_SETTINGS_NOT_OPENED, FormatMessageText(IDS_SETTINGS_NOT_OPENED));
    return kExitBadInput;
  }
  if (!settings.AllAccepted()) {
    messages.Show(IDS_SETTINGS_NOT_ALL_READ, FormatMessageText(IDS_SETTINGS_NOT_ALL_READ));
    return kExitBadInput;
  }

  CSunCalculation calc;
  ReadInputs(calc, FieldsFromSettings(settings.values));
  CStringResultList report;
  const std::optional<CalculationResults> results = CheckAndShowResults(calc, report, messages);
  if (!results) {
    return kExitRefused;
  }

  if (json) {
    nlohmann::ordered_json j;
    j["day_number"] = calc.m_nDayNumber;
    j["day_fraction"] = calc.m_dDayFraction;
    j["zone_correction"] = calc.m_nZoneCorrection;
    j["latitude"] = calc.m_dLatitude;
    j["longitude"] = calc.m_dLongitude;
    j["horizon_angle"] = calc.m_dHorizonAngle;
    j["twilight_limit"] = calc.m_dTwilightLimit;
    j["elevation"] = calc.m_dElevation;
    j["azimuth"] = calc.m_dAzimuth;
    j["sunrise"] = calc.m_dSunrise;
    j["sunset"] = calc.m_dSunset;
    j["sunrise_refr"] = calc.m_dSunriseRefr;
    j["sunset_refr"] = calc.m_dSunsetRefr;
    j["horizon_true"] = calc.m_dHorizonTrue;
    j["minimal_apparent_elevation"] = calc.m_refraction.MinimalApparentElevation();
    j["day_kind"] = DayKindName(results->day.airless.kind);
    j["day_kind_refr"] = DayKindName(results->day.refracted.kind);
    j["horizon_contact"] = HorizonContactName(results->day.airless.horizon);
    j["horizon_contact_refr"] = HorizonContactName(results->day.refracted.horizon);
    j["report"] = report.Lines();
    out << j.dump(2) << '\n';
    return kExitOk;
  }
  for (const std::string& line : report.Lines()) {
    out << (cp1252 ? ToWindows1252(line) : line) << '\n';
  }
  return kExitOk;
}

}  // namespace tarvek
