// Every input of the fuzzing corpus and every input that once failed keeps
// its property: the settings reader's read-back, the calculation's, the
// command line's, the skyline profile readers' and the tile reader's, here through the module as the
// programs load it (and, under the sanitizers, shows no memory or
// undefined-behaviour fault).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ArgvProperty.h"
#include "CalculationProperty.h"
#include "SettingsProperty.h"
#include "SkylineProperty.h"
#include "TileProperty.h"
#include "terrain/SkylineProfile.h"
#include "terrain/TileReader.h"

namespace fs = std::filesystem;

// Replays kept fuzzer inputs through the same property functions that the libFuzzer targets call,
// so an ordinary test run notices when an old failure returns. Each test walks its folder, reads
// every regular file in binary into one string and hands it to the property, naming the file's
// path if it fails. The tests are independent of each other and find their folders under
// TARVEK_FUZZ_DIR.
TEST(SettingsFuzzCorpus, EveryKeptInputReadsBack) {
  int inputs = 0;
  for (const char* folder : {TARVEK_FUZZ_DIR "/corpus", TARVEK_FUZZ_DIR "/regressions"}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().filename() == ".gitkeep") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      EXPECT_TRUE(tarvek::fuzz::SettingsReadBackHolds(s.str())) << entry.path();
      ++inputs;
    }
  }
  // The count spans both folders, so an emptied corpus cannot pass by looping over nothing.
  EXPECT_GE(inputs, 10);
}

// No least count here: a folder that holds only .gitkeep passes.
TEST(CalculationFuzzCorpus, EveryKeptInputIsRefusedOrReported) {
  for (const auto& entry : fs::directory_iterator(TARVEK_FUZZ_DIR "/calculation-regressions")) {
    if (!entry.is_regular_file() || entry.path().filename() == ".gitkeep") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    EXPECT_TRUE(tarvek::fuzz::CalculationHolds(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
        << entry.path();
  }
}

TEST(ArgvFuzzCorpus, EveryKeptCommandLineEndsAsItSays) {
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(TARVEK_FUZZ_DIR "/argv-corpus")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    // The string keeps the NUL bytes that separate the arguments.
    const std::string bytes = s.str();
    EXPECT_TRUE(tarvek::fuzz::ArgvHolds(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
        << entry.path();
    ++inputs;
  }
  EXPECT_GE(inputs, 10);
}

// Each kept profile reads or is refused; read from its file, it gives the
// same profile or the same refusal, with the file's name.
TEST(SkylineFuzzCorpus, EveryKeptProfileReadsOrIsRefusedNamingTheFile) {
  int inputs = 0, read = 0;
  for (const auto& entry : fs::directory_iterator(TARVEK_FUZZ_DIR "/skyline-corpus")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    EXPECT_TRUE(tarvek::fuzz::SkylineHolds(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
        << entry.path();
    try {
      const tarvek::CSkylineProfile profile = tarvek::ReadSkylineProfile(entry.path().string());
      EXPECT_EQ(profile.Points().size(), tarvek::ParseSkylineProfile(bytes, "").Points().size()) << entry.path();
      ++read;
    } catch (const tarvek::CSkylineError& e) {
      EXPECT_TRUE(tarvek::fuzz::SkylineRefusalHolds(e.what(), entry.path().string())) << e.what();
    }
    ++inputs;
  }
  EXPECT_GE(inputs, 10);
  EXPECT_GE(read, 5);  // the profiles of each form, beside the hostile files
}

TEST(TileFuzzCorpus, EveryKeptTileOpensOrIsRefusedNamingTheFile) {
  const tarvek::fuzz::TileOpen open = [](const std::string& path, std::string& why) {
    try {
      return tarvek::OpenTile(path);
    } catch (const tarvek::CSkylineError& e) {
      why = e.what();
      return std::unique_ptr<tarvek::CTileFile>();
    }
  };
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(TARVEK_FUZZ_DIR "/tile-corpus")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    EXPECT_TRUE(tarvek::fuzz::TileHolds(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), open))
        << entry.path();
    ++inputs;
  }
  EXPECT_GE(inputs, 5);
}
