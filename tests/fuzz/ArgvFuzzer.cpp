// libFuzzer target: the command line with any arguments, its streams in
// memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ArgvProperty.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tarvek::fuzz::ArgvHolds(data, size)) {
    std::abort();
  }
  return 0;
}
