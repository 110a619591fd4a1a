// Every input of the fuzzing corpus and every input that once failed keeps
// the settings reader's read-back property (and, under the sanitizers, shows
// no memory or undefined-behaviour fault).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "SettingsProperty.h"

namespace fs = std::filesystem;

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
  EXPECT_GE(inputs, 10);
}
