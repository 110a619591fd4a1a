// An atlas run: every place of a places file (or of one shard of it), its
// table for the days asked, computed on a pool of threads and written in the
// file's order, to standard output or to an output file that a later run can
// resume.
//
// - At most two places a thread are in flight (read, computed or waiting to
//   be written), so memory stays flat however many places there are.
// - A place that cannot be computed is named on the error stream with its
//   line and why, and the run goes on; the run then ends with kRefusals.
// - A shard K of N takes the K-th of N runs of consecutive records (records
//   i with K-1 <= i*N/T < K, T records in all): the shards' outputs one after
//   another hold the whole atlas's rows in order.
// - An output file is made new (never written over); with resume it is read
//   back first: the places whose tables are whole in it are skipped, and a
//   table cut short at its end is cut off and computed again. Each table is
//   written whole with one write after another, and the file is put on disk
//   at the end.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "atlas/AtlasRows.h"

namespace tarvek {

struct AtlasRequest {
  std::string placesPath;
  AtlasDays days;
  unsigned threads = 1;
  int shard = 1, shards = 1;
  std::optional<std::string> output;  // none: standard output
  bool resume = false;
  bool progress = false;  // a progress bar on the error stream (a terminal)
  std::string prefix;     // of every message ("tarvek-cli: ")
};

enum class AtlasStatus {
  kComplete,     // every place written
  kRefusals,     // some places refused, the others written
  kBadInput,     // nothing done: the places file, the output file or a resume refused
  kWriteFailed,  // the output could not be written
  kFailed,       // stopped by a failure of the system (no memory left)
};

AtlasStatus RunAtlas(const AtlasRequest& request, std::ostream& out, std::ostream& err);

// The cores this process may run on (its affinity, as a batch system sets
// it), at least 1.
unsigned AvailableCores();

}  // namespace tarvek
