// The one option parser of tarvek-cli: its outputs (the report, the day's
// table, the day's curve, the year's table, the list of places), the files,
// and the values that stand in for the settings file's, for every output.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Overrides.h"

namespace CLI {
class App;
}

namespace tarvek {

enum class CliMode { kReport, kDay, kDayCurve, kYear, kPlaceList, kAtlas };

// What the command line asks for, as given.
struct CliRequest {
  std::vector<std::string> files;
  bool json = false;
  bool csv = false;
  bool cp1252 = false;
  bool day = false;
  bool dayCurve = false;
  std::optional<std::string> year;
  std::optional<std::string> zoneName;            // --tz
  std::optional<std::string> skyline;             // --skyline: a profile file
  std::vector<std::string> dem;                   // --dem: elevation model tiles
  std::optional<std::string> skylineOut;          // --skyline-out: the computed profile
  std::optional<std::string> skyChart;            // --sky-chart: the sun path diagram, SVG
  std::optional<std::string> air;                 // --air: a sounding
  std::optional<std::string> surfaceTemperature;  // --surface-temperature: degrees Celsius
  std::optional<std::string> sunDisc;             // --sun-disc: the strips of discs, SVG
  std::optional<std::string> atlas;               // --atlas: the places file
  std::optional<std::string> from, to;            // --from, --to: the atlas's days
  std::optional<std::string> threads;             // --threads
  std::optional<std::string> shard;               // --shard K/N
  std::optional<std::string> output;              // --output: the atlas's file
  bool resume = false;                            // --resume
  CliOverrideTexts overrides;

  CliMode Mode() const;
};

// The parser, writing what it reads into the request. The same parser gives
// --help, and the manual page and the completion are checked against it.
std::unique_ptr<CLI::App> MakeApp(CliRequest& request);

// Whether an argument asks for the help: "--help" or "-h" anywhere before a
// "--" that ends the options.
bool AsksForHelp(int argc, const char* const* argv);

}  // namespace tarvek
