// tarvek-cli --atlas: the command line's side of the atlas (atlas/): its
// options read and checked, the values that are no place's, the exit code.
#pragma once

#include <iosfwd>

#include "cli/App.h"
#include "cli/Overrides.h"

namespace tarvek {

// Runs the atlas of the request; returns the exit code: 0 every place
// written, 2 a place refused (the others written) or nothing done (the
// places file, an option, the output file refused), 1 the output could not
// be written, 4 stopped by a failure of the system.
int RunAtlasCommand(const CliRequest& request, const CliOverrides& overrides, std::ostream& out, std::ostream& err);

}  // namespace tarvek
