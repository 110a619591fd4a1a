// libFuzzer target: a skyline profile's file with any bytes, through the
// three readers (the plain form, PVGIS's CSV and JSON), as the text makes it
// one of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "SkylineProperty.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tarvek::fuzz::SkylineHolds(data, size)) std::abort();
  return 0;
}
