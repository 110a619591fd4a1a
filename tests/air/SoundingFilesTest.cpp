// The soundings' files: one sounding in every form gives one air; a file of
// several gives the one launched nearest the moment asked for; what is not
// a sounding is refused with its line and what it must hold, a damaged BUFR
// message, a file too large and a FIFO before anything decodes them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/Refraction.h"
#include "numeric/Angles.h"
#include "sounding/Sounding.h"
#include "zones/Calendar.h"

namespace tarvek {
namespace {

constexpr double kArcSecond = kDegToRad / 3600.0;

std::string Sample(const std::string& name) {
  std::ifstream in(std::string(TARVEK_AIR_SAMPLES_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::int64_t Utc(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  return DaySeconds(year, month, day) + hour * 3600 + minute * 60 + second;
}

double Refraction(const Sounding& s, double apparentDeg, double observerKm = 0.112) {
  CRefraction r;
  r.SetObserverHeight(observerKm);
  r.UseAir(std::make_shared<const CMeasuredAir>(AirOf(s)));
  const double x = apparentDeg * kDegToRad;
  return (x - r.TrueElevation(x)) / kArcSecond;
}

// Lindenberg's noon sounding of 2024-01-21 as its archive writes it, as IGRA
// 2, as TEMP in BUFR and as a plain CSV: each form rounds the values its own
// way, and IGRA gives some levels by their pressure alone; the refraction
// through them agrees within that rounding.
TEST(SoundingFiles, OneSoundingInEveryFormGivesOneAir) {
  const std::int64_t noon = Utc(2024, 1, 21, 12);
  const Sounding csv = ParseSounding(Sample("lindenberg.csv"), noon);
  const Sounding wyoming = ParseSounding(Sample("lindenberg.txt"), noon);
  const Sounding igra = ParseSounding(Sample("lindenberg-igra.txt"), noon);
  const Sounding bufr = ParseSounding(Sample("lindenberg.bufr"), noon);
  EXPECT_EQ(csv.form, SoundingForm::kCsv);
  EXPECT_EQ(wyoming.form, SoundingForm::kWyoming);
  EXPECT_EQ(igra.form, SoundingForm::kIgra);
  EXPECT_EQ(bufr.form, SoundingForm::kBufr);
  EXPECT_EQ(wyoming.station, "10393 Lindenberg Observations at 12Z 21 Jan 2024");
  EXPECT_EQ(igra.station, "GMM00010393");
  EXPECT_EQ(bufr.station, "10393");
  EXPECT_EQ(wyoming.launch, noon);
  EXPECT_EQ(igra.launch, Utc(2024, 1, 21, 11, 46));
  EXPECT_EQ(bufr.launch, Utc(2024, 1, 21, 11, 46, 12));
  EXPECT_NEAR(igra.latitudeDeg, 52.21, 1e-9);
  EXPECT_NEAR(bufr.longitudeDeg, 14.12, 1e-9);
  EXPECT_EQ(AirOf(csv).Levels().size(), 21u);
  EXPECT_EQ(AirOf(igra).Levels().size(), 21u);  // its two wind-only levels hold no air
  for (const double deg : {0.0, 0.5, 2.0, 10.0}) {
    const double reference = Refraction(csv, deg);
    for (const Sounding* s : {&wyoming, &igra, &bufr}) {
      EXPECT_NEAR(Refraction(*s, deg), reference, deg < 1.0 ? 1.0 : 0.1)
          << SoundingFormName(s->form) << " at " << deg << " degrees";
    }
  }
}

// An IGRA file holds a station's soundings in time order, a BUFR file may
// hold several messages: the one launched nearest the moment asked for,
// without one the last.
TEST(SoundingFiles, TakesTheSoundingLaunchedNearestTheMoment) {
  const std::string igra = Sample("lindenberg-igra.txt");
  const auto surface = [](const Sounding& s) { return s.levels.front().temperatureC; };
  // The 00 UTC sounding was launched at 23:15 the day before.
  EXPECT_EQ(ParseSounding(igra, Utc(2024, 1, 20, 22)).launch, Utc(2024, 1, 20, 23, 15));
  EXPECT_NEAR(surface(ParseSounding(igra, Utc(2024, 1, 21, 4))), -5.8, 1e-9);
  EXPECT_NEAR(surface(ParseSounding(igra, Utc(2024, 1, 21, 7))), -3.3, 1e-9);
  EXPECT_NEAR(surface(ParseSounding(igra)), -3.3, 1e-9);
  const std::string bufr = Sample("lindenberg.bufr");
  EXPECT_EQ(ParseSounding(bufr, Utc(2024, 1, 1, 0)).launch, Utc(2024, 1, 21, 11, 46, 12));
  EXPECT_EQ(ParseSounding(bufr, Utc(2024, 1, 22, 3)).launch, Utc(2024, 1, 22, 11, 46, 12));
  EXPECT_EQ(ParseSounding(bufr).launch, Utc(2024, 1, 22, 11, 46, 12));
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string Refusal(const std::string& bytes) {
  try {
    AirOf(ParseSounding(bytes));
  } catch (const CSoundingError& e) {
    return e.what();
  }
  return "(read)";
}

// What is not a sounding, or not a whole one, is refused: the message says
// where and what the line must hold.
TEST(SoundingFiles, RefusesWhatIsNoSoundingWithItsLine) {
  const std::string wyoming = Sample("lindenberg.txt");
  const std::string igra = Sample("lindenberg-igra.txt");
  const std::string csv = Sample("lindenberg.csv");
  struct Case {
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {Replaced(wyoming, "    hPa     m", "     Pa     m"),
       "line 5: the units of PRES (characters 1 to 7) must be hPa"},
      {Replaced(wyoming, "   -6.1     81", "   -x.1     81"), "line 7: the column DWPT (characters 22 to 28)"},
      {Replaced(wyoming, "   PRES   HGHT", "  PRES    HGHT"), "line 4: the columns must be named once each"},
      {Replaced(wyoming, " 1001.9    223", " 1001.9    153"), "line 9: the height 153 m does not rise above"},
      {Replaced(wyoming, "   TEMP", "   TMPC"), "the listing must have the columns PRES, HGHT and TEMP"},
      {Replaced(wyoming, "240121/1200", "240121 1200"), "the observation time must be YYMMDD/HHMM"},
      {Replaced(igra, "   23 ncdc", "   24 ncdc"), "line 1: the header announces 24 levels, but only 23 follow it"},
      {Replaced(igra, "101600B  112A", "101600X  112A"), "the flag PFLAG (column 16) must be blank, A or B"},
      {Replaced(igra, "20    14 100684B", "20    75 100684B"), "ETIME (columns 4-8) must be minutes and seconds"},
      {Replaced(igra, "2024 01 21 12 1146", "2024 01 20 12 1146"), "line 25: the soundings must follow each other"},
      {Replaced(igra, "  -58A", "  -5xA"), "line 2: TEMP (columns 23-27) must hold a whole number"},
      {Replaced(csv, "height_m,pressure_hpa", "height,pressure_hpa"), "line 2: the first line that is not a comment"},
      {Replaced(csv, "183,1006.9,-3.0,-6.8", "183,1006.9,-3.0"), "line 4: a level must hold 4 values"},
      {Replaced(csv, "183,1006.9", "183,1.0069e3"), "line 4: the pressure_hpa must be a number"},
      {Replaced(csv, "183,1006.9", "183,1106.9"), "line 4: the pressure 1106.9 hPa is impossible"},
      {Replaced(csv, "183,1006.9", "183,900.0"), "line 4: the pressure 900.0 hPa is not what the hydrostatic"},
      {"Station 10393, one fine day\n10 20 30\n", "it is none of the soundings Tarvek reads"},
      {std::string("height_m,pressure_hpa,temperature_c\n0,1000,\0\n", 44), "it holds a NUL byte"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(Refusal(c.bytes).find(c.says), std::string::npos) << Refusal(c.bytes) << "\n  expected: " << c.says;
  }
}

// A damaged BUFR message is refused by its structure before ecCodes sees it,
// one of tables ecCodes does not know before it is handed over.
TEST(SoundingFiles, RefusesADamagedBufrMessageAtOnce) {
  const std::string bufr = Sample("lindenberg.bufr");
  ASSERT_EQ(bufr.substr(0, 4), "BUFR");
  const std::size_t length = (static_cast<unsigned char>(bufr[4]) << 16) | (static_cast<unsigned char>(bufr[5]) << 8) |
                             static_cast<unsigned char>(bufr[6]);
  ASSERT_LT(length, bufr.size());
  struct Case {
    std::function<void(std::string&)> damage;
    const char* says;
  };
  const Case cases[] = {
      {[&](std::string& b) { b.resize(length - 10); }, "BUFR message 1 (at byte 0) is cut short"},
      {[&](std::string& b) { b[length - 1] = '6'; }, "BUFR message 1 (at byte 0) is damaged"},
      {[&](std::string& b) { b[6] = static_cast<char>(b[6] - 1); }, "is damaged: its sections do not add up"},
      {[&](std::string& b) { b[7] = 9; }, "is of edition 9: Tarvek reads editions 3 and 4"},
      {[&](std::string& b) { b[9] = static_cast<char>(0x7F); }, "is damaged: its section 1 says it is"},
      {[&](std::string& b) { b[length + 7] = 2; }, "BUFR message 2 (at byte "},
      // Tables of a version ecCodes does not know, a local version beside
      // them: ecCodes would stop the process on it.
      {[&](std::string& b) {
         b[8 + 13] = 112;
         b[8 + 14] = 101;
       },
       "message 1: it is written with version 112 of the WMO tables, which this ecCodes does not know"},
  };
  for (const Case& c : cases) {
    std::string damaged = bufr;
    c.damage(damaged);
    EXPECT_NE(Refusal(damaged).find(c.says), std::string::npos) << Refusal(damaged) << "\n  expected: " << c.says;
  }
}

// A file too large is refused before a byte is read, a FIFO without being
// opened for reading (it would wait for a writer).
TEST(SoundingFiles, RefusesAFileTooLargeAndAFifoAtOnce) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tarvek-soundings-" + std::to_string(static_cast<long>(::getpid())));
  std::filesystem::create_directories(folder);
  const std::string large = (folder / "large.txt").string();
  { std::ofstream out(large); }
  std::filesystem::resize_file(large, 200u * 1000u * 1000u);  // sparse: nothing is written
  const std::string fifo = (folder / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto refusal = [](const std::string& path) {
    try {
      ReadSoundingFile(path);
    } catch (const CSoundingError& e) {
      return std::string(e.what());
    }
    return std::string("(read)");
  };
  EXPECT_EQ(refusal(large), "cannot read the sounding " + large + ": larger than 64 MiB");
  EXPECT_EQ(refusal(fifo), "cannot read the sounding " + fifo + ": not a regular file");
  EXPECT_NE(refusal((folder / "none").string()).find("No such file or directory"), std::string::npos);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tarvek
