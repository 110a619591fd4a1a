// tarvek-cli: the report, the day and the year of Tarvek on the command line.
#pragma once

#include <iosfwd>

#include "report/Fields.h"

namespace tarvek {

// Exit codes of tarvek-cli.
enum CliExit : int {
  kExitOk = 0,
  kExitWriteFailed = 1,  // standard output could not be written
  kExitBadInput = 2,     // usage error, settings file missing or not wholly readable
  kExitRefused = 3,      // a check refused the calculation
  kExitFailed = 4,       // stopped by a failure of the system (no memory left), said on standard error
};

// Runs tarvek-cli with its arguments; reads the settings named "-" from in,
// writes to out and err, returns the exit code.
int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);
// The same, with "-" read from the process's standard input.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tarvek
