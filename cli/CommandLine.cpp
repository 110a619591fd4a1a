#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/DayYearOptions.h"
#include "cli/Overrides.h"
#include "report/Calculate.h"
#include "report/DayKindNames.h"
#include "report/Fields.h"
#include "report/Messages.h"
#include "report/Report.h"
#include "report/Text.h"

namespace tarvek {

namespace {

constexpr const char* kDescription =
    "Tarvek: where the sun stands, and when it rises and sets, without air and with\n"
    "refraction traced through a layered model atmosphere.\n\n"
    "Reads settings files (twelve lines, numbers separated by white space):\n"
    "  1 year month day   2 hour minute second   3 time zone, hours east (GMT+)\n"
    "  4 latitude d m s   5 longitude d m s      6 horizon angle d m s\n"
    "  7 observer height, m   8 twilight limit, degrees   9 height of T and P, m\n"
    " 10 temperature, Celsius   11 pressure, kPa   12 daylight saving 1 or 0\n"
    "South and west are negative, on the minutes and seconds too (-34 -36 0).\n"
    "Prints the report that the dialog shows after Calculate; writes nothing.\n"
    "FILE - reads standard input. With several files each report follows a line\n"
    "\"==> FILE <==\"; with --json each file is one line of JSON with a \"file\" key.\n"
    "Exit status: 0 every report printed, 1 standard output could not be written,\n"
    "2 bad usage or a settings file missing or not wholly readable, 3 a calculation\n"
    "refused; with several files the highest of theirs.";

// A settings file is a few hundred bytes; more than a mebibyte is not read.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

class CErrorSink : public IMessageSink {
 public:
  CErrorSink(std::ostream& err, bool cp1252, std::string prefix)
      : m_err(err), m_cp1252(cp1252), m_prefix(std::move(prefix)) {}
  void Show(int, const std::string& text) override {
    m_err << m_prefix << (m_cp1252 ? ToWindows1252(text) : text) << '\n';
  }

 private:
  std::ostream& m_err;
  bool m_cp1252;
  std::string m_prefix;
};

SettingsReadResult ReadSettingsStream(std::istream& in) {
  std::string content(kMaxSettingsBytes, '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  content.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) {
    SettingsReadResult failed;
    failed.reason = "Input/output error";
    return failed;
  }
  return ParseSettings(content);
}

// A line of the file as it may be shown: control characters as "?", and at
// most 60 characters.
std::string Shown(const std::string& line) {
  constexpr std::size_t kMax = 60;
  std::string shown;
  for (const char c : line.substr(0, kMax)) {
    shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  }
  if (line.size() > kMax) shown += "...";
  return shown;
}

// What was wrong with a file that was opened but not wholly readable.
std::string NotWhollyReadable(const std::string& name, const SettingsFailure& failure) {
  std::ostringstream m;
  const int ownLine = failure.group + 1;  // one group a line
  m << "tarvek-cli: " << name;
  if (failure.atEnd) {
    m << " ends before line " << ownLine << ", which must hold " << SettingsGroupContent(failure.group) << '\n';
    return m.str();
  }
  m << ", line " << failure.line << " cannot be used: \"" << Shown(failure.text) << "\"\n";
  if (failure.line == ownLine) {
    m << "  line " << ownLine << " must hold " << SettingsGroupContent(failure.group) << '\n';
  } else {
    m << "  here the numbers of line " << ownLine << " are read, which must hold "
      << SettingsGroupContent(failure.group) << "\n  (the numbers do not depend on line breaks: a line before has "
      << "too few or too many numbers)\n";
  }
  return m.str();
}

// Whether everything written so far reached the output; says so when not.
bool Written(std::ostream& out, std::ostream& err) {
  errno = 0;
  out.flush();
  if (out) return true;
  const int error = errno;
  err << "tarvek-cli: the report could not be written to standard output";
  if (error != 0) err << ": " << std::strerror(error);
  err << '\n';
  return false;
}

nlohmann::ordered_json JsonOf(const std::string& file, const CSunCalculation& calc, const CalculationResults& results,
                              const CStringResultList& report) {
  nlohmann::ordered_json j;
  j["file"] = file;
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
  j["day_kind"] = DayKindName(results.day.airless.kind);
  j["day_kind_refr"] = DayKindName(results.day.refracted.kind);
  j["horizon_contact"] = HorizonContactName(results.day.airless.horizon);
  j["horizon_contact_refr"] = HorizonContactName(results.day.refracted.horizon);
  j["report"] = report.Lines();
  return j;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err) {
  if (const std::optional<int> status = RunDayYearOptions(argc, argv, out, err)) return *status;
  CLI::App app{kDescription, "tarvek-cli"};
  DescribeDayYearOptions(app);
  std::vector<std::string> files;
  bool json = false;
  bool cp1252 = false;
  app.add_option("FILE", files,
                 "settings files to read, - for standard input (default: Tarvek.ini in the current folder)");
  auto* jsonFlag = app.add_flag("--json", json,
                                "print one JSON object a line for each file: its name, inputs and "
                                "results in radians and day fractions, and the report lines");
  app.add_flag("--cp1252", cp1252, "write the report as Windows-1252 bytes (degree sign 0xB0, \"\u00BB\" 0xBB)")
      ->excludes(jsonFlag);
  app.set_version_flag("--version", std::string("tarvek-cli ") + TARVEK_VERSION);
  CliOverrides overrides;
  AddOverrideOptions(app, overrides);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return Written(out, err) ? kExitOk : kExitWriteFailed;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << '\n';
    return Written(out, err) ? kExitOk : kExitWriteFailed;
  } catch (const CLI::ParseError& e) {
    err << e.what() << "\nRun with --help for more information.\n";
    return kExitBadInput;
  }
  if (files.empty()) files.push_back(kSettingsFileName);
  const bool several = files.size() > 1;

  int worst = kExitOk;
  bool reported = false;
  for (const std::string& file : files) {
    const int code = [&] {
      SettingsReadResult settings = file == "-" ? ReadSettingsStream(in) : ReadSettingsFile(file);
      const std::string name = file == "-" ? "standard input" : file;
      // With a place, a date and a time on the command line no file is needed.
      if (!settings.opened && overrides.Complete()) {
        settings.opened = true;
        settings.accepted.fill(true);
        settings.values = StartValues();
      }
      if (!settings.opened) {
        err << "tarvek-cli: cannot read " << name << ": " << settings.reason << '\n';
        return kExitBadInput;
      }
      if (!settings.AllAccepted()) {
        err << NotWhollyReadable(name, settings.firstFailure);
        return kExitBadInput;
      }

      CErrorSink messages(err, cp1252, several ? "tarvek-cli: " + name + ": " : "");
      SettingsValues values = settings.values;
      if (const int exit = ApplyOverrides(overrides, values, out, err, messages); exit >= 0) {
        return static_cast<CliExit>(exit);
      }
      CSunCalculation calc;
      ReadInputs(calc, FieldsFromSettings(values));
      CStringResultList report;
      const std::optional<CalculationResults> results = CheckAndShowResults(calc, report, messages);
      if (!results) {
        return kExitRefused;
      }
      if (json) {
        out << JsonOf(file, calc, *results, report).dump() << '\n';
        return kExitOk;
      }
      if (several) {
        if (reported) out << '\n';
        out << "==> " << file << " <==\n";
      }
      reported = true;
      for (const std::string& line : report.Lines()) {
        out << (cp1252 ? ToWindows1252(line) : line) << '\n';
      }
      return kExitOk;
    }();
    if (!Written(out, err)) return kExitWriteFailed;
    worst = std::max(worst, code);
  }
  return worst;
}

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  return RunCommandLine(argc, argv, std::cin, out, err);
}

}  // namespace tarvek
