// tarvek-cli's options for publishing: events of the user's own (--event),
// a range of dates for the year's table (--from and --to), and the files a
// publisher hands on: a calendar (--ics) and a printed table (--pdf), with the
// moments they hold (--moments) and the paper (--paper).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tarvek {

// The options as given, not yet read.
struct CliPublishTexts {
  std::vector<std::string> events;  // --event, in their order
  std::optional<std::string> ics, pdf;
  std::optional<std::string> moments;
  std::optional<std::string> paper;
};

void AddPublishOptions(CLI::App& app, CliPublishTexts& texts);

}  // namespace tarvek
