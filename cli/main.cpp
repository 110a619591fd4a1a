#include <iostream>

#include "cli/CommandLine.h"

int main(int argc, char** argv) { return tarvek::RunCommandLine(argc, argv, std::cin, std::cout, std::cerr); }
