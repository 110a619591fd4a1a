// libFuzzer target: the settings reader with any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "SettingsProperty.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  if (!tarvek::fuzz::SettingsReadBackHolds(content)) {
    std::abort();
  }
  return 0;
}
