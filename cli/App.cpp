/*
 * Declares the command line: its options, the rules on which of them go together, and the layout
 * of the help. MakeApp ties each option to a field of a CliRequest, so parsing fills the request
 * directly, and Mode then reads from it which output is asked for. Options have to be declared
 * before a rule can name them, which is why the excludes and needs follow the declarations. Rules
 * that join several options or count files are checked in a callback at the end of the parse.
 */
#include "cli/App.h"

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>

#include "cli/DayYearOutput.h"

namespace tarvek {

namespace {

// The line breaks are part of this text; Wrapped is applied to the descriptions of the options
// only, so a changed line has to be broken by hand.
constexpr const char* kDescription =
    "Tarvek: where the sun stands, and when it rises and sets, without air and with\n"
    "refraction traced through a layered model atmosphere.\n\n"
    "Reads settings files (twelve lines, numbers separated by white space):\n"
    "  1 year month day   2 hour minute second   3 time zone, hours east (GMT+)\n"
    "  4 latitude d m s   5 longitude d m s      6 horizon angle d m s\n"
    "  7 observer height, m   8 twilight limit, degrees   9 height of T and P, m\n"
    " 10 temperature, Celsius   11 pressure, kPa   12 daylight saving 1 or 0\n"
    "South and west are negative, on the minutes and seconds too (-34 -36 0).\n"
    "Prints the report that the dialog shows after Calculate, or the day's table,\n"
    "the day's curve or the year's table; writes nothing. The options below stand\n"
    "in for the file's values in every output; with a place (or --lat, --lon,\n"
    "--zone and --dst), a date and a time no file is needed.\n"
    "FILE - reads standard input. With several files each output follows a line\n"
    "\"==> FILE <==\"; with --json each file's object has a \"file\" key (null when\n"
    "no file was read; bytes of the name that are not UTF-8 become U+FFFD).\n"
    "Exit status: 0 every output written, 1 standard output could not be written,\n"
    "2 bad usage, a value refused, or a settings file missing or not wholly\n"
    "readable, 3 a calculation refused, 4 stopped by a failure of the system (such\n"
    "as no memory left); with several files the highest of theirs.";

constexpr std::size_t kNameColumn = 24;
// 80 - 24 - 1 = 55 characters, which leaves the last column of an 80-column terminal free.
constexpr std::size_t kDescriptionWidth = 80 - kNameColumn - 1;

// The text broken into lines at blanks, none longer than the description's
// column (a longer word stands alone).
std::string Wrapped(std::string_view text) {
  // Lines are filled greedily: wrapped holds the finished ones with their newlines, line the one
  // being filled, and lineLength its length in characters.
  std::string wrapped, line;
  std::size_t lineLength = 0;  // in characters, not bytes
  const auto characters = [](std::string_view s) {
    std::size_t n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
  };
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    // The last word has no blank after it. The case needs its own branch, because npos + 1 wraps
    // to 0 and the same text would be taken again without end.
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    const std::size_t length = characters(word);
    // The 1 is the blank before the word: with 55 columns a line of 50 still takes a word of 4 (50
    // + 1 + 4 = 55), but a word of 5 starts a new line. The test for an empty line lets a word
    // that is too long stand alone without an empty line before it.
    if (!line.empty() && lineLength + 1 + length > kDescriptionWidth) {
      wrapped += line + "\n";
      line.clear();
      lineLength = 0;
    }
    if (!line.empty()) {
      line += ' ';
      ++lineLength;
    }
    line += word;
    lineLength += length;
  }
  // The last line gets no newline, and an empty text gives an empty string.
  return wrapped + line;
}

// Changes two steps of CLI11's help formatter, the description and the value form of an option,
// and leaves the rest to the base class. The column width set in the constructor and the width
// used by Wrapped both come from kNameColumn, so they must change together.
class CFormatter : public CLI::Formatter {
 public:
  CFormatter() { column_width(kNameColumn); }
  std::string make_option_desc(const CLI::Option* option) const override {
    return Wrapped(CLI::Formatter::make_option_desc(option));
  }
  // The value's form only; what an option needs or excludes is said where it
  // matters, in the message of a command line that breaks the rule.
  std::string make_option_opts(const CLI::Option* option) const override {
    // A flag takes no value and has type size 0, so nothing is shown after its name.
    if (option->get_type_size() == 0) return {};
    std::string opts;
    if (!option->get_type_name().empty()) opts = " " + option->get_type_name();
    // CLI11 gives this maximum to options that take a list of no fixed length, so --dem shows as
    // "FILE ..." and a single value has no dots.
    if (option->get_expected_max() == CLI::detail::expected_max_vector_size) opts += " ...";
    return opts;
  }
};

}  // namespace

// The order of the tests matters where two fields may be set together: --atlas is allowed with
// --year, so atlas has to be tested before year or such a run would be taken for a single year's
// table. A request with none of these set means the report.
CliMode CliRequest::Mode() const {
  if (overrides.placeList) return CliMode::kPlaceList;
  if (atlas) return CliMode::kAtlas;
  if (day) return CliMode::kDay;
  if (dayCurve) return CliMode::kDayCurve;
  if (year) return CliMode::kYear;
  return CliMode::kReport;
}

// The options and the callback at the end keep references to the request's fields, so the request
// must outlive the returned app and stay where it is until parsing is done.
std::unique_ptr<CLI::App> MakeApp(CliRequest& r) {
  auto app = std::make_unique<CLI::App>(kDescription, "tarvek-cli");
  app->formatter(std::make_shared<CFormatter>());
  // The default is only told in the help: without a FILE the list stays empty, and the --atlas
  // check below relies on that. The empty type name keeps a type word from being shown after FILE.
  app->add_option("FILE", r.files,
                  "settings files to read, - for standard input (default: Tarvek.ini in the current folder)")
      ->type_name("");
  auto* json = app->add_flag("--json", r.json,
                             "JSON Lines: for the report one object a line for each file (its name, inputs and "
                             "results in radians and day fractions, and the report lines); for --day the table as "
                             "one object; for --year one object a day");
  auto* cp1252 =
      app->add_flag("--cp1252", r.cp1252, "write the report as Windows-1252 bytes (degree sign 0xB0, \"\u00BB\" 0xBB)");
  // CLI11 records an exclusion on both options, so each pair is stated only once, here and below.
  cp1252->excludes(json);
  app->set_version_flag("--version", std::string("tarvek-cli ") + TARVEK_VERSION);

  const char* group = "Instead of the report";
  auto* day = app->add_flag("--day", r.day,
                            "the entered date's table: solar noon and the lowest sun, sunrise and sunset without air "
                            "and with refraction, their azimuths, day length and its change, civil, nautical and "
                            "astronomical twilight and the twilight limit; each refracted sunrise and sunset with its "
                            "error bar \"07:38 (-1.2/+1.2 min)\" from the refraction at the horizon scattering by "
                            "0.175 degree, and its change for temperature +-10 degrees and pressure +-2 kPa");
  auto* curve = app->add_flag("--day-curve", r.dayCurve,
                              "CSV, one row a minute: local time, elevation without air, elevation through the air "
                              "(empty below the lowest visible direction), azimuth, in degrees");
  // The years in the help come from the table's own limits, so the text follows them if they
  // change.
  auto* year = app->add_option("--year", r.year,
                               "every day of a year (" + std::to_string(FirstTableYear()) + " to " +
                                   std::to_string(LastTableYear()) +
                                   ") as CSV (--csv, the default) or JSON Lines (--json): twilight start, sunrise, "
                                   "solar noon, sunset, twilight end, without air and with refraction, day length; "
                                   "empty where an event does not happen");
  year->type_name("YYYY");
  auto* csv = app->add_flag("--csv", r.csv, "the year as CSV (the default)");
  app->add_option("--tz", r.zoneName,
                  "a time zone of the system's database (Europe/Berlin, Asia/Kolkata) for the day and the year; "
                  "without it the settings' GMT+ hours and summer-time rule")
      ->type_name("NAME");
  for (CLI::Option* o : {day, curve, year, csv}) o->group(group);
  // The pointer to --tz was not kept, so it is looked up by name; get_option throws when there is
  // no option of that name.
  app->get_option("--tz")->group(group);

  const char* skyGroup = "Over a skyline (with --day, --day-curve or --year)";
  auto* skyline = app->add_option("--skyline", r.skyline,
                                  "a skyline profile: a plain CSV or text file (azimuth from north through east, "
                                  "apparent elevation, optionally distance in km) or a PVGIS horizon file (CSV or "
                                  "JSON); the day and the year gain the sun's visible appearances and "
                                  "disappearances over it, the day's curve the skyline's elevation");
  skyline->type_name("FILE");
  auto* dem = app->add_option("--dem", r.dem,
                              "elevation model tiles (SRTM .hgt, GeoTIFF in latitude and longitude): the skyline "
                              "around the place, 0.25 degree steps within 50 km, seen through the same air, the "
                              "observer at the settings' height above sea level");
  dem->type_name("FILE");
  auto* skylineOut = app->add_option("--skyline-out", r.skylineOut,
                                     "writes the skyline computed from --dem in the plain form with its distances");
  skylineOut->type_name("FILE");
  auto* skyChart = app->add_option("--sky-chart", r.skyChart,
                                   "writes the sun path diagram as SVG: the skyline (or the horizon angle), the "
                                   "day's path with the clock's hours, the paths on the 21st of every month, "
                                   "sunrise and sunset directions and the lowest visible direction");
  skyChart->type_name("FILE.svg");
  for (CLI::Option* o : {skyline, dem, skylineOut, skyChart}) {
    o->group(skyGroup);
    // With TakeLast a repeated option counts with its last value, where CLI11 would otherwise
    // refuse the repetition. --dem is left out because it takes several tiles, and the policy
    // would keep only one.
    if (o != dem) o->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  // A skyline comes either from a file or from elevation tiles, and only the computed one can be
  // written out.
  skyline->excludes(dem);
  skylineOut->needs(dem);

  const char* airGroup = "Through a measured air (with --day, --day-curve or --year)";
  auto* air = app->add_option("--air", r.air,
                              "a sounding: a University of Wyoming text listing, an IGRA 2 data file, WMO TEMP "
                              "in BUFR or a CSV (height_m,pressure_hpa,temperature_c and optionally dew_point_c or "
                              "relative_humidity_percent); the refraction is traced through its air, the model's "
                              "layers carried on above it, and the day's events, the day's curve and the year's "
                              "events are given through it beside the model's, with the difference in minutes; "
                              "of several soundings in the file, the one launched nearest the settings' moment");
  air->type_name("FILE");
  auto* surface = app->add_option("--surface-temperature", r.surfaceTemperature,
                                  "the temperature of the sea's surface, degrees Celsius: the lowest 50 m of air "
                                  "from it and the settings' air at the eye (1 m to 100 m above the sea) by the "
                                  "surface layer's logarithmic profile, the model above; given like --air");
  surface->type_name("CELSIUS");
  auto* sunDisc = app->add_option("--sun-disc", r.sunDisc,
                                  "writes the sun's discs every minute around the date's sunrise and sunset as the "
                                  "air shapes them (through --air or --surface-temperature, else the model) as SVG, "
                                  "each strip beside its transfer curve, apparent against true elevation");
  sunDisc->type_name("FILE.svg");
  for (CLI::Option* o : {air, surface, sunDisc}) {
    o->group(airGroup);
    o->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  air->excludes(surface);
  // Neither air option goes with --skyline or --dem. --sky-chart and --sun-disc are not named
  // here, so they stay allowed with both.
  for (CLI::Option* o : {air, surface}) o->excludes(skyline)->excludes(dem);
  // The three lines from here make --day, --day-curve and --year exclude one another. --json stays
  // open to the day and the year but not to the curve, which is CSV only.
  day->excludes(curve)->excludes(year);
  curve->excludes(year)->excludes(json);
  csv->needs(year)->excludes(json);
  for (CLI::Option* o : {day, curve, year}) o->excludes(cp1252);
  // --year and --tz are in none of the loops that set this policy, so they get it here.
  year->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app->get_option("--tz")->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  const char* atlasGroup = "An atlas of many places (with --year, or --from and --to)";
  auto* atlas = app->add_option("--atlas", r.atlas,
                                "a CSV file of places (columns name, latitude, longitude, height, zone, optionally "
                                "skyline or tiles): every place's table in one CSV (a place and a zone column first, "
                                "then the year's columns) or JSON Lines (--json), in the file's order, computed on "
                                "every core; a place that cannot be computed is named with its line and skipped "
                                "(exit 2 at the end)");
  atlas->type_name("PLACES.csv");
  auto* from = app->add_option("--from", r.from, "the atlas's first day, YYYY-MM-DD (with --to, instead of --year)");
  from->type_name("YYYY-MM-DD");
  auto* to = app->add_option("--to", r.to, "the atlas's last day, YYYY-MM-DD");
  to->type_name("YYYY-MM-DD");
  auto* threads = app->add_option("--threads", r.threads, "threads of the atlas (default: every core it may use)");
  threads->type_name("N");
  auto* shard = app->add_option("--shard", r.shard,
                                "the K-th of N runs of consecutive places (1/4 to 4/4): the shards' rows one after "
                                "another are the whole atlas's");
  shard->type_name("K/N");
  auto* output = app->add_option("--output", r.output, "writes the atlas into a new file instead of standard output");
  output->type_name("FILE");
  auto* resume = app->add_flag("--resume", r.resume,
                               "goes on with the --output file of an atlas run that stopped: its places whose "
                               "tables are whole are skipped, a table cut short at its end is computed again");
  for (CLI::Option* o : {atlas, from, to, threads, shard, output}) {
    o->group(atlasGroup);
    o->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  // --resume is a flag without a value to choose among, so it takes the group but not the TakeLast
  // policy.
  resume->group(atlasGroup);
  // --to is not in this list because it needs --from, which in turn needs --atlas.
  for (CLI::Option* o : {threads, shard, output, resume, from}) o->needs(atlas);
  // --from and --to need each other, and as --from excludes --year, the atlas gets its days from
  // one source only.
  from->needs(to)->excludes(year);
  to->needs(from);
  resume->needs(output);
  // --year and --json are absent from this list because the atlas uses both: one for its days, the
  // other for its form.
  for (CLI::Option* o :
       {day, curve, cp1252, skyline, dem, skylineOut, skyChart, air, surface, sunDisc, app->get_option("--tz")}) {
    atlas->excludes(o);
  }

  // This has to come before the lookups below: --place, --lat, --date and the others are added
  // here, and get_option throws for a name that is not there yet.
  AddOverrideOptions(*app, r.overrides);
  // These would compete with what each row of the places file and the atlas's range of days
  // already give. --horizon, --twilight, --temperature, --pressure and --air-height are not
  // listed, since they hold for the whole atlas.
  for (const char* name :
       {"--place", "--place-list", "--lat", "--lon", "--date", "--time", "--zone", "--dst", "--height"}) {
    atlas->excludes(app->get_option(name));
  }
  app->get_option("--date")->type_name("YYYY-MM-DD");
  app->get_option("--time")->type_name("HH:MM:SS");
  for (const char* name : {"--lat", "--lon"}) app->get_option(name)->type_name("DEGREES");
  app->get_option("--zone")->type_name("HOURS");
  app->get_option("--dst")->type_name("0|1");
  auto* list = app->get_option("--place-list");
  // The list of places goes with no other output. --csv needs no entry of its own: it needs
  // --year, which is excluded.
  for (CLI::Option* o : {day, curve, year, json, cp1252, skyline, dem, skylineOut, skyChart, air, surface, sunDisc,
                         app->get_option("--tz")}) {
    list->excludes(o);
  }
  list->needs(app->get_option("--place"));
  // What no single option can say, checked with the others: every refusal of
  // a command line comes from the parser, in its words and with exit 2.
  app->parse_complete_callback([&r] {
    // --dem is a list and is tested for being empty; the other three count as soon as they are
    // set.
    const bool skyline = r.skyline || !r.dem.empty() || r.skylineOut || r.skyChart;
    if (skyline && !(r.day || r.dayCurve || r.year)) {
      throw CLI::ValidationError(
          "--skyline, --dem, --skyline-out and --sky-chart go with --day, --day-curve or --year; the report keeps "
          "its one horizon angle.");
    }
    if (r.atlas && !r.files.empty()) {
      throw CLI::ValidationError(
          "--atlas reads no settings file: each place's row gives its place, height and zone, and --horizon, "
          "--twilight, --temperature, --pressure and --air-height give the rest.");
    }
    // Testing --from alone is enough here, because --from already needs --to.
    if (r.atlas && !r.year && !r.from) throw CLI::ValidationError("--atlas needs --year, or --from and --to.");
    if (r.to && !r.from) throw CLI::ValidationError("--to goes with --from.");
    // The chart and the skyline each have a single file name, so several settings files would all
    // write to the same one. No file or one file passes.
    if ((r.skylineOut || r.skyChart) && r.files.size() > 1) {
      throw CLI::ValidationError("--skyline-out and --sky-chart write one file: give one settings file.");
    }
    // --sun-disc is held to the same rule as the two air options although it also works through
    // the model's air: it needs a day, curve or year run to go with.
    if ((r.air || r.surfaceTemperature || r.sunDisc) && !(r.day || r.dayCurve || r.year)) {
      throw CLI::ValidationError(
          "--air, --surface-temperature and --sun-disc go with --day, --day-curve or --year; the report keeps the "
          "model air.");
    }
    if (r.sunDisc && r.files.size() > 1) {
      throw CLI::ValidationError("--sun-disc writes one file: give one settings file.");
    }
  });
  return app;
}

// Looks through the words itself, without the parser, so the answer does not depend on the rest of
// the command line being valid. Only whole words count: "--help" does, "--help=1" does not.
bool AsksForHelp(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // After "--" every word is a file name, so in "tarvek-cli -- --help" the last word does not
    // ask for help.
    if (a == "--") return false;
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

}  // namespace tarvek
