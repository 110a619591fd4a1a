// Every kept input of the sounding fuzzer keeps its property, here with BUFR
// decoded through the module as the programs load it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "SoundingProperty.h"

namespace fs = std::filesystem;

TEST(SoundingFuzzCorpus, EveryKeptFileIsReadOrRefusedWithItsPlace) {
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(TARVEK_FUZZ_DIR "/sounding-corpus")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    EXPECT_TRUE(tarvek::fuzz::SoundingHolds(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                            &tarvek::ParseBufrSoundings))
        << entry.path();
    ++inputs;
  }
  EXPECT_GE(inputs, 7);
}
