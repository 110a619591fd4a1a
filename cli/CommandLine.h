// tarvek-cli: the report of Tarvek on the command line.
#pragma once

#include <iosfwd>

#include "report/Fields.h"

namespace tarvek {

// Exit codes of tarvek-cli.
enum CliExit : int {
  kExitOk = 0,
  kExitBadInput = 2,  // usage error, settings file missing or not wholly readable
  kExitRefused = 3,   // a check refused the calculation
};

// Runs tarvek-cli with its arguments; writes to out and err, returns the exit code.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tarvek
