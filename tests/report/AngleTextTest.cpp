// The text of angles and times: truncation toward zero and the fixed forms.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "report/AngleText.h"
#include "report/Text.h"

namespace tarvek {
namespace {

// Pins how day fractions and decimal degrees are split into whole parts and printed, and how the
// resulting text converts to single bytes. The table tests run each value through the part
// functions and then through the text function, so a failure shows whether the split or the layout
// broke. The later tests fix integer narrowing, out-of-range input and undecodable characters.
TEST(TimeText, SplitsAndFormatsDayFractions) {
  struct Case {
    const char* name;
    double t;
    int h, m, s;
    const char* text;
  };
  // For 1.021 the day gives 24.504 hours, .504 of an hour gives 30.24 minutes, and .24 of a minute
  // gives 14.4 seconds, hence 24:30:14.
  const Case cases[] = {
      {"noon", 0.5, 12, 0, 0, "12:00:00"},
      {"leading space from the width of two", 0.25, 6, 0, 0, " 6:00:00"},
      {"truncated, not rounded up", 0.2499999, 5, 59, 59, " 5:59:59"},
      {"after the following midnight the hours pass 23", 1.021, 24, 30, 14, "24:30:14"},
      {"before midnight every part is negative", -0.0106, 0, -15, -15, " 0:-15:-15"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HoursOf(c.t), c.h) << c.name;
    EXPECT_EQ(MinutesOf(c.t), c.m) << c.name;
    EXPECT_EQ(SecondsOf(c.t), c.s) << c.name;
    EXPECT_EQ(TimeText(c.t), c.text) << c.name;
  }
  // Calling the formatter directly reaches part combinations without depending on the
  // floating-point split.
  const std::pair<std::array<int, 3>, const char*> parts[] = {
      {{0, -5, -3}, " 0:-05:-03"},  // the sign goes before the two digits
      {{0, -44, -5}, " 0:-44:-05"}, {{-1, -20, -5}, "-1:-20:-05"},
      {{0, -10, 0}, " 0:-10:00"},   {{0, 5, 3}, " 0:05:03"},  // a positive single digit as always
      {{2, 100, 9}, " 2:100:09"},                             // two digits are a minimum
  };
  for (const auto& [p, text] : parts) {
    EXPECT_EQ(FormatTime(p[0], p[1], p[2]), text);
  }
}

TEST(AngleText, SplitsAndFormatsDegrees) {
  struct Case {
    const char* name;
    double a;
    int d, m, s;
    const char* text;
  };
  // Unlike times, minutes and seconds here stay positive: -12.25 gives -12 and 15, so -0.5 prints
  // the same text as 0.5 would.
  const Case cases[] = {
      {"three parts", 123.456, 123, 27, 21, "123\u00B0 27' 21''"},
      {"half a degree", 45.5, 45, 30, 0, " 45\u00B0 30' 00''"},
      {"zero", 0.0, 0, 0, 0, "  0\u00B0 00' 00''"},
      {"negative: the sign on the degrees", -12.25, -12, 15, 0, "-12\u00B0 15' 00''"},
      {"between -1 and 0 no sign is left", -0.5, 0, 30, 0, "  0\u00B0 30' 00''"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DegreesOf(c.a), c.d) << c.name;
    EXPECT_EQ(ArcMinutesOf(c.a), c.m) << c.name;
    EXPECT_EQ(ArcSecondsOf(c.a), c.s) << c.name;
    EXPECT_EQ(AngleText(c.a), c.text) << c.name;
  }
  EXPECT_EQ(FormatAngle(1234, 5, 6), "1234\u00B0 05' 06''") << "the width of three is a minimum";
}

TEST(AngleText, PartsAreNarrowedToSixteenBitsAndTruncatedThroughSixtyFourBits) {
  EXPECT_EQ(FormatAngle(65536 + 7, 65536 + 8, 9), "  7\u00B0 08' 09''");
  // 65535 has all sixteen bits set, which reads as -1 when signed.
  EXPECT_EQ(FormatTime(65535, 0, 0), "-1:00:00");
  EXPECT_EQ(HoursOf(1e30), 0) << "out of range: the integer indefinite, whose low 32 bits are 0";
  EXPECT_EQ(DegreesOf(4294967296.0 + 5.0), 5) << "the low 32 bits of the 64-bit integer";
  // The expression is NaN, since multiplying NaN by zero keeps it NaN.
  EXPECT_EQ(DegreesOf(0.0 / 0.0 * 0), 0);
}

TEST(Windows1252, GivesTheSingleBytesOfTheTwoSigns) {
  // The space after each hex escape also ends it; a hex digit there would join the escape.
  EXPECT_EQ(ToWindows1252("12\u00B0 \u00BB x"), std::string("12\xB0 \xBB x"));
  EXPECT_EQ(ToWindows1252("plain"), "plain");
  EXPECT_EQ(ToWindows1252("\u20AC"), "?") << "a character outside Latin-1";
  // 0xC2 opens a two-byte UTF-8 sequence, but the string ends before the second byte.
  EXPECT_EQ(ToWindows1252(std::string("a\xC2")), "a?") << "a sequence that breaks off";
}

}  // namespace
}  // namespace tarvek
