// The publishing options of tarvek-cli read and checked (PublishOptions.h
// adds them to the parser).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/PublishOptions.h"
#include "sky/CustomEvents.h"
#include "zones/Calendar.h"

namespace tarvek {

// The options read and checked.
struct CliPublish {
  std::vector<CustomEvent> events;
  std::optional<CivilDay> from, to;  // both or neither
  std::optional<std::string> ics, pdf;
  bool letter = false;               // --paper letter; A4 otherwise
  std::vector<std::string> moments;  // the keys of --moments; empty: the file's own choice

  bool WritesFiles() const { return ics || pdf; }
};

// Reads and checks every option; a refused one gets its message in err
// ("tarvek-cli: --event \"Dawn:-95\": the elevation ...") and nothing.
// --from and --to are the command line's own (the atlas reads them too).
std::optional<CliPublish> ReadPublishOptions(const CliPublishTexts& texts, const std::optional<std::string>& from,
                                             const std::optional<std::string>& to, std::ostream& err);

}  // namespace tarvek
