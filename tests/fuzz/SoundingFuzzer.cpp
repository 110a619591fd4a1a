// libFuzzer target: a sounding's file with any bytes, in every form it may
// be taken for (the Wyoming listing, IGRA 2, a CSV, BUFR), the BUFR reader's
// own code built here with the fuzzer's instrumentation in place of the
// module.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SoundingProperty.h"
#include "sounding/bufr/BufrTemp.h"

namespace {

std::vector<tarvek::Sounding> Decode(std::string_view bytes) {
  tarvek::CheckBufrStructure(bytes);
  std::vector<tarvek::BufrSounding> decoded;
  std::string why;
  if (!tarvek::DecodeTempMessages(tarvek::SplitBufrMessages(bytes), decoded, why)) throw tarvek::CSoundingError(why);
  return tarvek::SoundingsOfBufr(decoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tarvek::fuzz::SoundingHolds(data, size, &Decode)) std::abort();
  return 0;
}
