#include "cli/CommandLine.h"

#include <sys/stat.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "astro/DayKindNames.h"
#include "astro/ObservedSun.h"
#include "atmosphere/SurfaceLayer.h"
#include "cli/AirOutput.h"
#include "cli/App.h"
#include "cli/AtlasCommand.h"
#include "cli/DayYearOutput.h"
#include "cli/OptionValues.h"
#include "cli/Overrides.h"
#include "files/FileSave.h"
#include "numeric/Angles.h"
#include "report/Calculation.h"
#include "report/Fields.h"
#include "report/Messages.h"
#include "report/Report.h"
#include "report/Text.h"
#include "sky/Csv.h"
#include "sky/TileSkyline.h"
#include "sky/VisibleDay.h"
#include "sounding/Sounding.h"
#include "terrain/ElevationModel.h"
#include "terrain/Skyline.h"
#include "terrain/SkylineProfile.h"
#include "zones/Zones.h"

namespace tarvek {

namespace {

// Puts the calculation's messages on the error stream, behind a prefix that names the file when
// there are several. The stream is held by reference and must outlive the sink; the integer
// argument of Show is ignored.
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

// A line of the file as it may be shown: control characters as "?", and at
// most 60 characters.
std::string Shown(const std::string& line) {
  constexpr std::size_t kMax = 60;
  std::string shown;
  for (const char c : line.substr(0, kMax)) {
    // The cast matters where char is signed: a byte of an accented letter would be negative there,
    // count as below 0x20 and turn into "?".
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

nlohmann::ordered_json JsonOf(const std::optional<std::string>& file, const Calculation& calculation,
                              const CStringResultList& report) {
  const CalculationNumbers& n = calculation.numbers;
  const CalculationResults& results = calculation.results;
  nlohmann::ordered_json j;
  j["file"] = file ? nlohmann::ordered_json(*file) : nlohmann::ordered_json(nullptr);
  j["day_number"] = n.dayNumber;
  j["day_fraction"] = n.dayFraction;
  j["zone_correction"] = n.zoneCorrection;
  j["latitude"] = n.latitude;
  j["longitude"] = n.longitude;
  j["horizon_angle"] = n.horizonAngle;
  j["twilight_limit"] = n.twilightLimit;
  j["elevation"] = n.elevation;
  j["azimuth"] = n.azimuth;
  j["sunrise"] = n.sunrise;
  j["sunset"] = n.sunset;
  j["sunrise_refr"] = n.sunriseRefracted;
  j["sunset_refr"] = n.sunsetRefracted;
  j["horizon_true"] = n.horizonTrue;
  j["minimal_apparent_elevation"] = n.minimalApparentElevation;
  j["day_kind"] = DayKindName(results.day.airless.kind);
  j["day_kind_refr"] = DayKindName(results.day.refracted.kind);
  j["horizon_contact"] = HorizonContactName(results.day.airless.horizon);
  j["horizon_contact_refr"] = HorizonContactName(results.day.refracted.horizon);
  j["report"] = report.Lines();
  return j;
}

// Writes an output whole and flushes it; says so when it did not reach
// standard output (a full disk, a closed output, a file size limit).
bool Written(std::ostream& out, std::ostream& err, const std::string& text, const char* what) {
  // Cleared so that a number left by an earlier call is not blamed for this failure.
  errno = 0;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Without the flush a full disk could show up only after the exit status was decided.
  out.flush();
  if (out) return true;
  const int error = errno;
  err << "tarvek-cli: " << what << " could not be written to standard output";
  if (error != 0) err << ": " << std::strerror(error);
  err << '\n';
  return false;
}

const char* OutputName(CliMode mode) {
  switch (mode) {
    case CliMode::kDay:
      return "the day's table";
    case CliMode::kDayCurve:
      return "the day's curve";
    case CliMode::kYear:
      return "the year's table";
    case CliMode::kPlaceList:
      return "the list of places";
    case CliMode::kAtlas:
      return "the atlas";
    case CliMode::kReport:
      break;
  }
  return "the report";
}

// What a run without a settings file needs from the options.
NeededWithoutFile Needed(CliMode mode) {
  switch (mode) {
    case CliMode::kReport:
      return {true, true};
    case CliMode::kDay:
    case CliMode::kDayCurve:
      return {true, false};
    case CliMode::kYear:
    case CliMode::kPlaceList:
    case CliMode::kAtlas:
      break;
  }
  return {false, false};
}

class CRun {
 public:
  CRun(const CliRequest& request, const CliOverrides& overrides, std::istream& in, std::ostream& out, std::ostream& err)
      : m_request(request), m_overrides(overrides), m_mode(request.Mode()), m_in(in), m_out(out), m_err(err) {}

  // The year of --year, checked; false after its message.
  bool ReadYear() {
    if (!m_request.year) return true;
    const std::optional<long> year = ParseWholeNumber(*m_request.year);
    // The range is tested while the value is still a long, so a huge number is refused before the
    // cast to int.
    if (!year || *year < FirstTableYear() || *year > LastTableYear()) {
      m_err << "tarvek-cli: --year \"" << ShownValue(*m_request.year)
            << "\": " << FieldMessage(kFieldYear, FirstTableYear(), LastTableYear()) << '\n';
      return false;
    }
    m_year = static_cast<int>(*year);
    return true;
  }

  // Whether the files that --skyline-out and --sky-chart write are none of
  // the files the run reads (the settings files, the profile, the tiles),
  // told apart by the file itself (its device and inode), so that neither a
  // second name nor a link writes over an input; false after the message.
  bool OutputsApartFromInputs() const {
    struct Input {
      std::string path;
      const char* what;
    };
    std::vector<Input> inputs;
    if (m_request.files.empty()) inputs.push_back({kSettingsFileName, "the settings file"});
    for (const std::string& file : m_request.files) {
      if (file != "-") inputs.push_back({file, "the settings file"});
    }
    if (m_request.skyline) inputs.push_back({*m_request.skyline, "the profile of --skyline"});
    for (const std::string& tile : m_request.dem) inputs.push_back({tile, "a tile of --dem"});
    for (const auto& [option, output] :
         {std::pair{"--skyline-out", &m_request.skylineOut}, std::pair{"--sky-chart", &m_request.skyChart}}) {
      struct stat written {};
      if (!*output || ::stat((*output)->c_str(), &written) != 0) continue;  // a file made new is no input
      for (const Input& input : inputs) {
        struct stat read {};
        if (::stat(input.path.c_str(), &read) == 0 && read.st_dev == written.st_dev && read.st_ino == written.st_ino) {
          m_err << "tarvek-cli: " << option << ": " << ShownName(**output) << " is " << input.what;
          if (input.path != **output) m_err << ", " << ShownName(input.path) << ", under another name";
          m_err << ": an input of this run is not written over\n";
          return false;
        }
      }
    }
    return true;
  }

  // The skyline's files: the profile of --skyline, or the tiles of --dem,
  // read once for every settings file; false after the message.
  bool ReadSkyline() {
    try {
      // The parser makes --skyline and --dem exclude each other, so at most one of the two members
      // is filled. Exceptions other than CSkylineError pass on to RunCommandLine.
      if (m_request.skyline) {
        m_profile.emplace(ReadSkylineProfile(*m_request.skyline));
      } else if (!m_request.dem.empty()) {
        m_model.emplace(m_request.dem);
      }
    } catch (const CSkylineError& e) {
      m_err << "tarvek-cli: " << (m_request.skyline ? "--skyline" : "--dem") << ": " << ShownValue(e.what(), 400)
            << '\n';
      return false;
    }
    return true;
  }

  int PlaceList() {
    SettingsValues values = StartValues();
    CErrorSink messages(m_err, false, "");
    std::ostringstream list;
    // A negative code means that ApplyOverrides has not ended the run, which is success here. What
    // it listed is written first, even when the code reports a failure.
    const int code = ApplyOverrides(m_overrides, values, list, m_err, messages);
    if (!Written(m_out, m_err, list.str(), OutputName(m_mode))) return kExitWriteFailed;
    return code < 0 ? kExitOk : code;
  }

  int Files() {
    std::vector<std::string> files = m_request.files;
    const bool named = !files.empty();
    if (!named) files.push_back(kSettingsFileName);
    m_several = files.size() > 1;
    int worst = kExitOk;
    for (const std::string& file : files) {
      std::string text;
      const int code = OneFile(file, named, text);
      // Each file's text goes out before the next file is read. A refused file does not stop the
      // loop: statuses 0, 3 and 2 give 3. A failed write does, since later outputs would go to the
      // same stream.
      if (!Written(m_out, m_err, text, OutputName(m_mode))) return kExitWriteFailed;
      worst = std::max(worst, code);
    }
    return worst;
  }

 private:
  // The output of one file, appended to text; returns the file's status.
  int OneFile(const std::string& file, bool named, std::string& text) {
    SettingsReadResult settings = file == "-" ? ReadSettingsStream(m_in) : ReadSettingsFile(file);
    const std::string name = file == "-" ? "standard input" : file;
    const bool fileRead = settings.opened;
    if (!settings.opened) {
      // With every value on the command line no file is needed.
      NeededWithoutFile needed = Needed(m_mode);
      needed.zone = !m_request.zoneName;  // --tz gives the clock
      const std::string missing = MissingWithoutFile(m_overrides, needed);
      if (!m_overrides.Any() || !missing.empty()) {
        if (m_overrides.Any() && !named) {
          m_err << "tarvek-cli: " << missing << " (with no settings file the options give every value; cannot read "
                << ShownName(name) << ": " << settings.reason << ")\n";
        } else {
          m_err << "tarvek-cli: cannot read " << ShownName(name) << ": " << settings.reason << '\n';
          if (m_overrides.Any()) m_err << "  and without a settings file " << missing << '\n';
        }
        return kExitBadInput;
      }
      settings.opened = true;
      settings.accepted.fill(true);
      settings.values = StartValues();
      if (m_mode == CliMode::kYear && !m_overrides.date) {
        settings.values.year = m_year;  // its first day, for the place's zone and the checks
        settings.values.month = 1;
        settings.values.day = 1;
      }
    }
    if (!settings.AllAccepted()) {
      m_err << NotWhollyReadable(ShownName(name), settings.firstFailure);
      return kExitBadInput;
    }

    CErrorSink messages(m_err, m_request.cp1252, m_several ? "tarvek-cli: " + ShownName(name) + ": " : "");
    SettingsValues values = settings.values;
    std::ostringstream placeOut;
    std::string placeZone;
    if (const int exit = ApplyOverrides(m_overrides, values, placeOut, m_err, messages, &placeZone); exit >= 0) {
      return exit;
    }
    const InputFields fields = FieldsFromSettings(values);
    // The clock: --tz, else a place's own zone, else the settings' GMT+ and
    // summer-time rule.
    const std::optional<std::string> zoneName = m_request.zoneName  ? m_request.zoneName
                                                : placeZone.empty() ? std::nullopt
                                                                    : std::optional(placeZone);
    // Every output first passes Calculate's checks, with their messages. The
    // report is read on the zone's clock. The day and the year are computed
    // on any clock, however far from the sun's time; their checks take the
    // settings' GMT+, unless nothing gave one.
    const bool gmtGiven = fileRead || m_overrides.zone || !placeZone.empty();
    std::optional<CClockChoice> zone;
    if (zoneName && (m_mode == CliMode::kReport || !gmtGiven)) {
      const ZoneLookup found = FindZone(*zoneName);
      if (!found.rules) {
        m_err << "tarvek-cli: --tz: " << found.error << '\n';
        return kExitBadInput;
      }
      zone = CClockChoice::Named(*zoneName);
    }
    const CalculationInputs inputs = zone ? InputsOf(fields, *zone) : InputsOf(fields);
    if (const std::optional<Refusal> refusal = CheckInputs(inputs)) {
      messages.Show(refusal->message, refusal->text);
      return kExitRefused;
    }
    if (inputs.moment.reading == ClockReading::kInGap && m_mode == CliMode::kReport) {
      m_err << "tarvek-cli: " << (m_several ? ShownName(name) + ": " : "") << ClockReadingNote(inputs) << '\n';
    }
    const std::optional<std::string> fileKey = fileRead ? std::optional<std::string>(file) : std::nullopt;
    const bool json = m_request.json;
    if (!json && m_several) {
      if (m_headed) text += '\n';
      text += "==> " + file + " <==\n";
    }
    m_headed = true;
    if (m_mode == CliMode::kReport) {
      CStringResultList report;
      const Calculation calculation = Calculate(inputs, report);
      if (json) {
        text += JsonOf(fileKey, calculation, report)
                    .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
                '\n';
        return kExitOk;
      }
      for (const std::string& line : report.Lines()) {
        text += (m_request.cp1252 ? ToWindows1252(line) : line) + '\n';
      }
      return kExitOk;
    }
    std::optional<VisibleSkyline> skyline;
    if (m_profile) {
      skyline = VisibleSkyline{*m_profile, std::nullopt};
    } else if (m_model) {
      if (const int exit = SkylineFromModel(inputs.observation, skyline); exit != kExitOk) return exit;
    }
    std::optional<AirSource> air;
    if (m_request.air || m_request.surfaceTemperature) {
      if (const int exit = MeasuredAirOf(inputs, air); exit != kExitOk) return exit;
    }
    DayYearRequest request;
    request.air = air ? &*air : nullptr;
    request.sunDisc = m_request.sunDisc;
    request.skyline = skyline ? &*skyline : nullptr;
    request.skyChart = m_request.skyChart;
    request.mode = m_mode;
    request.json = json;
    request.year = m_year;
    request.named = m_mode == CliMode::kDay || m_several;
    request.file = fileKey;
    // The day and the year on the named zone's clock, else the settings'.
    std::optional<CClockChoice> shown;
    try {
      shown = zoneName ? CClockChoice::Named(*zoneName) : inputs.clock;
    } catch (const std::exception& e) {
      // A zone the database does not know, or whose file cannot be read.
      m_err << "tarvek-cli: --tz: " << e.what() << '\n';
      return kExitBadInput;
    }
    return WriteDayYear(inputs.observation, *shown, inputs.moment.date, request, text, m_err);
  }

  // The measured air of --air (the sounding launched nearest the settings'
  // moment) or of --surface-temperature (the sea's temperature and the
  // settings' air at the eye); false after the message where there is none,
  // the observer stands outside it or the observation horizon's ray does not
  // leave it.
  int MeasuredAirOf(const CalculationInputs& inputs, std::optional<AirSource>& source) {
    const Observation& o = inputs.observation;
    const char* option = m_request.air ? "--air" : "--surface-temperature";
    AirSource s;
    try {
      if (m_request.air) {
        s = SoundingSource(*m_request.air, ShownName(*m_request.air), inputs.moment.universal);
      } else {
        const std::optional<double> celsius = ParseDecimalNumber(*m_request.surfaceTemperature);
        if (!celsius) {
          m_err << "tarvek-cli: --surface-temperature \"" << ShownValue(*m_request.surfaceTemperature)
                << "\": the sea's temperature must be a number of degrees Celsius\n";
          return kExitBadInput;
        }
        s = TwoTemperatureSource(o, *celsius);
      }
    } catch (const CSoundingError& e) {
      m_err << "tarvek-cli: " << option << ": " << ShownValue(e.what(), 400) << '\n';
      return kExitBadInput;
    } catch (const CAirError& e) {
      m_err << "tarvek-cli: " << option << ": " << ShownValue(e.what(), 400) << '\n';
      return kExitBadInput;
    }
    if (const std::optional<std::string> refusal = AirRefusal(o, s.air)) {
      m_err << "tarvek-cli: " << option << ": " << *refusal;
      // Where the observation horizon's ray is what does not leave.
      if (!s.air->Outside(o.observerHeightKm)) m_err << "; the horizon angle (line 6) must be one whose ray leaves";
      m_err << '\n';
      return kExitBadInput;
    }
    source = std::move(s);
    return kExitOk;
  }

  // The skyline of the tiles around the place, the eye at the settings'
  // height above sea level, through the settings' air; written out where
  // --skyline-out asks.
  int SkylineFromModel(const Observation& observation, std::optional<VisibleSkyline>& skyline) {
    TileSkyline computed = SkylineFromTiles(*m_model, observation, "the settings' observer height (line 7)");
    if (!computed.skyline) {
      m_err << "tarvek-cli: --dem: " << ShownValue(computed.why, 400) << '\n';
      return kExitBadInput;
    }
    skyline = std::move(computed.skyline);
    if (m_request.skylineOut) {
      std::ostringstream profile;
      WriteSkylineProfile(skyline->apparent, profile);
      const FileSaveResult saved = SaveFile(*m_request.skylineOut, profile.str());
      if (!saved.saved) {
        m_err << "tarvek-cli: --skyline-out: cannot write " << ShownName(*m_request.skylineOut) << ": " << saved.reason
              << '\n';
        return kExitBadInput;
      }
    }
    return kExitOk;
  }

  const CliRequest& m_request;
  const CliOverrides& m_overrides;
  std::optional<CSkylineProfile> m_profile;
  std::optional<CElevationModel> m_model;
  CliMode m_mode;
  std::istream& m_in;
  std::ostream& m_out;
  std::ostream& m_err;
  int m_year = 0;
  bool m_several = false;
  bool m_headed = false;  // an output is written: the next header follows an empty line
};

int Run(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err) {
  CliRequest request;
  const std::unique_ptr<CLI::App> app = MakeApp(request);
  if (AsksForHelp(argc, argv)) {
    return Written(out, err, app->help(), "the help") ? kExitOk : kExitWriteFailed;
  }
  try {
    app->parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return Written(out, err, app->help(), "the help") ? kExitOk : kExitWriteFailed;
  } catch (const CLI::CallForVersion& e) {
    return Written(out, err, std::string(e.what()) + "\n", "the version") ? kExitOk : kExitWriteFailed;
  } catch (const CLI::ParseError& e) {
    err << "tarvek-cli: " << ValidUtf8(e.what()) << "\nRun with --help for more information.\n";
    return kExitBadInput;
  }
  const CliMode mode = request.Mode();
  const std::optional<CliOverrides> overrides = ReadOverrides(request.overrides, err);
  if (!overrides) return kExitBadInput;
  if (mode == CliMode::kAtlas) return RunAtlasCommand(request, *overrides, out, err);
  CRun run(request, *overrides, in, out, err);
  if (!run.ReadYear() || !run.OutputsApartFromInputs() || !run.ReadSkyline()) return kExitBadInput;
  return mode == CliMode::kPlaceList ? run.PlaceList() : run.Files();
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err) {
  // Every failure that a library reports by an exception ends here, in the
  // program's own words.
  try {
    if (argc < 1 || argv == nullptr) {
      // Takes the place of a missing argument list and ends in a null pointer as argv does; the
      // run is then the one without options.
      const char* const name[] = {"tarvek-cli", nullptr};
      return Run(1, name, in, out, err);
    }
    return Run(argc, argv, in, out, err);
  } catch (const std::bad_alloc&) {
    err << "tarvek-cli: stopped: not enough memory\n";
  } catch (const std::exception& e) {
    err << "tarvek-cli: stopped by a failure of the system: " << ShownValue(e.what(), 400) << '\n';
  } catch (...) {
    err << "tarvek-cli: stopped by a failure of the system\n";
  }
  // Reached through the handlers alone, since both calls of Run return. Outputs of earlier
  // settings files may already be written by then.
  return kExitFailed;
}

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  return RunCommandLine(argc, argv, std::cin, out, err);
}

}  // namespace tarvek
