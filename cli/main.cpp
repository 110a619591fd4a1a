#include <csignal>
#include <iostream>

#include "cli/CommandLine.h"

int main(int argc, char** argv) {
  // Past a file size limit a write fails (and is said) instead of ending the
  // program unannounced.
  std::signal(SIGXFSZ, SIG_IGN);
  return tarvek::RunCommandLine(argc, argv, std::cin, std::cout, std::cerr);
}
