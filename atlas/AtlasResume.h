// Where an atlas's output file left off. The atlas writes the places' tables
// one after another in the input's order, each whole, so that a run that
// stops (a crash, a full disk, a signal) leaves a file of whole tables and at
// most one table cut short at its end. Reading it back finds the places whose
// tables are whole and where the last whole one ends: what follows is cut
// off and computed again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "atlas/AtlasRows.h"

namespace tarvek {

struct AtlasResumePoint {
  bool usable = false;
  std::string why;                // where not usable: the file is no output of this atlas
  std::uint64_t keep = 0;         // bytes of whole tables (with the CSV's header) to keep
  std::uint64_t size = 0;         // bytes found
  std::vector<std::string> done;  // the names of the places whose tables are whole, in the file's order
};

// Reads an output file given by a reader of its bytes from the start (read:
// how many bytes it put into the buffer, 0 at the end, -1 where it failed),
// for the days and the form asked. A file that does not begin with this
// atlas's header (CSV), or whose bytes after the last whole table are more
// than one table's rows or are not cut short, is not usable: it is left as
// it is.
AtlasResumePoint FindResumePoint(const std::function<long(char*, std::size_t)>& read, const AtlasDays& days);

}  // namespace tarvek
