// libFuzzer target: a whole calculation from any calculation state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CalculationProperty.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tarvek::fuzz::CalculationHolds(data, size)) {
    std::abort();
  }
  return 0;
}
