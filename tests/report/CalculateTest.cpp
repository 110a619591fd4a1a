// The checks of Calculate, the string table, and the form of the report.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "WorkedExample.h"
#include "astro/Constants.h"
#include "report/AngleText.h"
#include "report/Calculate.h"
#include "report/Inputs.h"
#include "report/Messages.h"

namespace tarvek {
namespace {

// Feeds sets of input fields through ReadInputs into a CSunCalculation, then runs one check or the
// whole of CheckAndShowResults on it, and compares what comes out with fixed expectations. The
// state must be read before a check is run, since the checks take the calculation and not the
// fields. Messages land in a CRecorder and report lines in a CStringResultList, so a refusal shows
// as a false result with a recorded message id. The tests start from the fields of the worked
// example and change just what the case is about; the pinned angles and times of the ordinary day
// are those of that example.
class CRecorder : public IMessageSink {
 public:
  void Show(int id, const std::string& text) override { shown.push_back({id, text}); }
  struct Message {
    int id;
    std::string text;
  };
  std::vector<Message> shown;
};

// The size is compared first because the subtraction is unsigned: for a tail longer than s the
// position would wrap to a huge number and compare would throw.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

InputFields Ordinary() { return WorkedExampleFields(); }

TEST(Messages, TableHoldsTheProgramsTextsExactly) {
  EXPECT_EQ(MessageText(101), "&About Tarvek...");
  EXPECT_EQ(MessageText(117), "") << "no message 117";
  EXPECT_EQ(MessageText(132), "");
  // Both sides are booleans, so one line demands an empty text for 117 and a text for the other
  // ids.
  for (int id = 101; id <= 129; ++id) {
    EXPECT_EQ(MessageText(id).empty(), id == 117) << id;
  }
  // The height text has %0.1f places, so its bounds go in as doubles and come out as 0.0 and
  // 35000.0; the day text has %d places and takes integers.
  EXPECT_EQ(FormatMessageText(IDS_HEIGHT, 0.0, 35000.0),
            "The height value exceeds the limits of the program. \n Please insert a real number between 0.0 and "
            "35000.0.");
  EXPECT_EQ(FormatMessageText(IDS_DAY, 1, 28),
            "Wrong value for day. According to the given values of year and month, \n the days must be integers "
            "between 1 and 28.");
  EXPECT_EQ(MessageText(IDS_SETTINGS_NOT_WRITTEN),
            "\"Tarvek.ini\" could not be open for writing. /n Initial data can't be saved!");
  // -1.5 splits into -1 degree, 30 minutes and 0 seconds: the minus stays with the degrees, and
  // the minutes and seconds are shown without it.
  EXPECT_TRUE(
      EndsWith(FormatMessageText(IDS_HORIZON_TOO_LOW, -1.5, DegreesOf(-1.5), ArcMinutesOf(-1.5), ArcSecondsOf(-1.5)),
               "greater then -1.5000  (-1\u00B030'0'')"));
}

TEST(CheckHorizonAngles, NamesTheLowestUsableHorizon) {
  InputFields f = Ordinary();
  // From about 103 m the lowest usable horizon is some 0.29 degrees below the horizontal, so a
  // horizon of -1 degree is refused.
  f.heightText = "102.90";
  f.horizonDegrees = -1;
  CSunCalculation c;
  ReadInputs(c, f);
  CRecorder messages;
  EXPECT_FALSE(CheckHorizonAngles(c, messages));
  // Asserted, not just expected: the lines below read shown[0], which does not exist when nothing
  // was shown.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].id, IDS_HORIZON_TOO_LOW);
  // -0.2934 degrees is 17.604 minutes, thus 17' and 36.24'', cut to 36''. The whole degrees are 0
  // and carry no sign, so the minus shows in the decimal number alone.
  EXPECT_TRUE(EndsWith(messages.shown[0].text, "greater then -0.2934  (0\u00B017'36'')")) << messages.shown[0].text;
}

// What the program suggests as the lowest horizon passes its own check, one
// arc second less is refused, and message 106 names the same angle: above the
// horizontal it is rounded up to the next arc second, below it cut toward
// zero as before.
TEST(CheckHorizonAngles, SuggestedLowestHorizonPasses) {
  struct Case {
    const char* name;
    const char *height, *referenceHeight, *temperature, *pressure;
    bool above;  // the lowest visible direction is above the horizontal
  };
  const Case cases[] = {
      {"11 km in dense air", "11000", "11000", "-60", "110", true},
      {"0 m, the air given at 35 km", "0", "35000", "-60", "110", true},
      {"1000 m in ordinary air", "1000", "0", "0", "101.29", false},
  };
  for (const Case& k : cases) {
    InputFields f = Ordinary();
    f.heightText = k.height;
    f.referenceHeightText = k.referenceHeight;
    f.temperatureText = k.temperature;
    f.pressureText = k.pressure;
    // Keeps the twilight limit well below the horizons tried here, so that a refusal can come from
    // the ground check alone.
    f.twilightDegrees = -18;
    CSunCalculation c;
    ReadInputs(c, f);
    // In radians, like the suggested angle it is compared with; it becomes degrees further down,
    // for the message.
    const double lowest = c.m_refraction.MinimalApparentElevation();
    const std::optional<HorizonParts> passing = LowestAcceptedHorizon(c);
    ASSERT_TRUE(passing) << k.name;
    const auto [d, m, s] = *passing;
    const double suggested = DmsToRadians(d, m, s);
    // The two bounds together pin the suggestion to the first whole arc second at or above the
    // lowest direction. The lower bound alone would also accept a horizon that is far too high.
    EXPECT_GE(suggested, lowest) << k.name;
    EXPECT_LT(suggested - lowest, 1.0 / 3600.0 / kRadToDeg) << k.name;
    // Runs the check from a fresh calculation with just the seconds changed, and returns the
    // result with the first message, or an empty text. The text is returned by value because the
    // recorder ends with the call. The lambda uses the structured bindings d and m, which the
    // language allows from C++20 on.
    auto check = [&](int seconds) {
      InputFields g = f;
      g.horizonDegrees = d;
      g.horizonMinutes = m;
      g.horizonSeconds = seconds;
      CSunCalculation e;
      ReadInputs(e, g);
      CRecorder messages;
      const bool passes = CheckHorizonAngles(e, messages);
      return std::pair{passes, messages.shown.empty() ? std::string() : messages.shown[0].text};
    };
    EXPECT_TRUE(check(s).first) << k.name;
    // The first value is what CheckHorizonAngles returned, so false here means that the horizon
    // was refused. One second less is lower on both sides of zero, as the parts add up with their
    // signs.
    const auto [refused, text] = check(s - 1);
    EXPECT_FALSE(refused) << k.name;
    const double degrees = lowest * kRadToDeg;
    // The decimal number is the same lowest angle in both forms; the degrees, minutes and seconds
    // differ. At 6.69476891 degrees the seconds are 41.17: cut to 41 they would name a horizon
    // that is itself refused, so 42 is named. Below the horizontal, cutting -36.24'' to -36''
    // already moves upward.
    const std::string named = k.above ? FormatMessageText(IDS_HORIZON_TOO_LOW, degrees, d, m, s)
                                      : FormatMessageText(IDS_HORIZON_TOO_LOW, degrees, DegreesOf(degrees),
                                                          ArcMinutesOf(degrees), ArcSecondsOf(degrees));
    EXPECT_EQ(text, named) << k.name;
  }
  // 6 41 41 is refused there, 6 41 42 passes.
  InputFields f = Ordinary();
  f.referenceHeightText = "35000";
  f.temperatureText = "-60";
  f.pressureText = "110";
  CSunCalculation c;
  ReadInputs(c, f);
  const HorizonParts parts = *LowestAcceptedHorizon(c);
  // Compared as one total of arc seconds, 24102, so a failure shows directly by how many seconds
  // the suggestion is off.
  EXPECT_EQ(parts.degrees * 3600 + parts.minutes * 60 + parts.seconds, 6 * 3600 + 41 * 60 + 42);
}

TEST(SplitLowestHorizon, NeverBelowTheAngle) {
  // The angle is given in degrees for reading; d, m and s are the parts expected from it.
  struct Case {
    double degrees;
    int d, m, s;
  };
  // Each part carries the sign, because 0 degrees cannot show a minus: -0.5 gives 0 -30 0.
  // Fractions of a second go upward: 0.3761 is 22' 33.96'' and gives 34, 0.37612 is 22' 34.03''
  // and gives 35, while -17' 36.24'' gives -36. At 0.99999 the 59.96'' become 60 and must carry
  // through the minutes into 1 0 0.
  const Case cases[] = {
      {-0.5, 0, -30, 0},   {-0.2934, 0, -17, -36}, {0.0, 0, 0, 0},          {0.75, 0, 45, 0},
      {0.3761, 0, 22, 34}, {0.37612, 0, 22, 35},   {6.69476891, 6, 41, 42}, {0.99999, 1, 0, 0},
  };
  for (const Case& k : cases) {
    // The split takes radians. The trip through radians may disturb the last bits, yet 0.75 must
    // still give 45 minutes and no extra second.
    const HorizonParts p = SplitLowestHorizon(k.degrees / kRadToDeg);
    EXPECT_EQ(p.degrees, k.d) << k.degrees;
    EXPECT_EQ(p.minutes, k.m) << k.degrees;
    EXPECT_EQ(p.seconds, k.s) << k.degrees;
  }
}

TEST(CheckHorizonAngles, GroundComesFirstThenTheTwilightLimit) {
  struct Case {
    const char* name;
    int horizonDegrees, horizonMinutes, twilight;
    bool passes;
    int message;
  };
  // The first row breaks both rules at once, a horizon below the lowest ray and a twilight limit
  // of 0 above that horizon, and so fixes which message wins. The third row shows that equality is
  // allowed.
  const Case cases[] = {
      {"a horizon whose ray meets the ground, twilight above it too", -1, 0, 0, false, IDS_HORIZON_TOO_LOW},
      {"twilight limit above the horizon", 0, -30, 0, false, IDS_TWILIGHT_ABOVE_HORIZON},
      {"twilight limit equal to the horizon passes", -1, 0, -1, true, 0},
      {"ordinary", 0, 0, -10, true, 0},
  };
  for (const auto& k : cases) {
    InputFields f = Ordinary();
    // The || binds before the ?:, so rows expecting the ground message get 0 m and the others 3000
    // m. From 3000 m a horizon of -1 degree is clear of the ground; from 0 m it is not.
    f.heightText = k.passes || k.message != IDS_HORIZON_TOO_LOW ? "3000.00" : "0.00";
    f.horizonDegrees = k.horizonDegrees;
    f.horizonMinutes = k.horizonMinutes;
    f.twilightDegrees = k.twilight;
    CSunCalculation c;
    ReadInputs(c, f);
    CRecorder messages;
    EXPECT_EQ(CheckHorizonAngles(c, messages), k.passes) << k.name;
    if (!k.passes) {
      // Exactly one message: the check ends at its first refusal, and the user is not told of the
      // twilight limit as well.
      ASSERT_EQ(messages.shown.size(), 1u) << k.name;
      EXPECT_EQ(messages.shown[0].id, k.message) << k.name;
    } else {
      EXPECT_TRUE(messages.shown.empty()) << k.name;
    }
  }
}

TEST(CheckTimeZone, AllowsFourHoursEitherSideOfTheLongitudesZone) {
  struct Case {
    int longitudeDegrees, gmtPlus;
    bool passes;
  };
  // The correction has the opposite sign of GMT+. At 25 E, L is -1 and four hours either side give
  // -5..3, which is GMT+5 down to GMT-3. Both 14 E and 14 W have L = 0, so the longitude counts in
  // whole steps of 15 degrees, cut toward zero.
  const Case cases[] = {
      {25, -3, true}, {25, 5, true},  {25, 6, false},  {25, -4, false},   // L = -1: corrections -5..3
      {14, 4, true},  {14, 5, false}, {-14, -4, true}, {-14, -5, false},  // L = 0
      {15, 5, true},  {15, -3, true}, {15, -4, false},                    // exactly 15 E: L = -1
  };
  for (const auto& k : cases) {
    InputFields f = Ordinary();
    f.longitudeDegrees = k.longitudeDegrees;
    f.zoneHoursEast = k.gmtPlus;
    CSunCalculation c;
    ReadInputs(c, f);
    CRecorder messages;
    EXPECT_EQ(CheckTimeZone(c, messages), k.passes) << k.longitudeDegrees << " E, GMT+" << k.gmtPlus;
    EXPECT_EQ(messages.shown.size(), k.passes ? 0u : 1u);
    if (!k.passes) {
      EXPECT_EQ(messages.shown[0].id, IDS_ZONE_INCONSISTENT);
    }
  }
}

TEST(CheckAndShowResults, ARefusalLeavesThePreviousReport) {
  CSunCalculation c;
  ReadInputs(c, Ordinary());
  CStringResultList list;
  CRecorder messages;
  ASSERT_TRUE(CheckAndShowResults(c, list, messages));
  // A copy of the lines, taken before the second run, so that it cannot change along with the
  // list.
  const std::vector<std::string> before = list.Lines();
  InputFields bad = Ordinary();
  bad.zoneHoursEast = 9;
  ReadInputs(c, bad);
  EXPECT_FALSE(CheckAndShowResults(c, list, messages));
  EXPECT_EQ(list.Lines(), before);
  // The recorder served both runs, so a count of one also shows that the accepted calculation gave
  // no message.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].id, IDS_ZONE_INCONSISTENT);
}

// Takes a fresh calculation and list for each report, so nothing of an earlier day can leak into
// the next. The success is checked with EXPECT_TRUE because the ASSERT macros return without a
// value and do not compile in a function that returns one.
std::vector<std::string> ReportFor(const InputFields& f) {
  CSunCalculation c;
  ReadInputs(c, f);
  CStringResultList list;
  CRecorder messages;
  EXPECT_TRUE(CheckAndShowResults(c, list, messages));
  return list.Lines();
}

TEST(Report, AnOrdinaryDayHasFifteenLinesInTheirFixedForm) {
  const std::vector<std::string> lines = ReportFor(Ordinary());
  // One azimuth line and seven lines for each half. The count is asserted because the lines are
  // then read by index up to 14.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], "Azimuth: 179\u00B0 10' 49''");
  EXPECT_EQ(lines[1], "Results without atmospherical refraction:");
  EXPECT_EQ(lines[2], "  - Solar rim data - angles above observation horizon:");
  const std::string header = "                         bottom of the rim          \u00BB            top of the rim";
  EXPECT_EQ(lines[3], header);
  // The rim's bottom and top lie 31' 48'' apart here. With refraction the gap is 31' 44'', since
  // the bottom is raised by 2' 31'' and the top by 2' 27''.
  EXPECT_EQ(lines[4], "       angle              21\u00B0 41' 49''                              22\u00B0 13' 37''");
  EXPECT_EQ(lines[5], "   - It would be daylight time.");
  // A one-digit hour is padded with a blank, minutes and seconds with a zero; the columns depend
  // on it.
  EXPECT_EQ(lines[6], "   - Start of morning twilight ... Sunrise (top of the rim):   6:39:42 ...  7:42:08");
  EXPECT_EQ(lines[7], "   - Sunset (top of the rim) ... end of evening twilight:  16:24:37 ... 17:27:03");
  EXPECT_EQ(lines[8], "Results considering atmospherical refraction:");
  EXPECT_EQ(lines[9], lines[2]);
  EXPECT_EQ(lines[10], header);
  EXPECT_EQ(lines[11], "       angle             21\u00B0 44' 20''                               22\u00B0 16' 04''")
      << "one space fewer before the first value, one more before the second";
  EXPECT_EQ(lines[12], "   - It is daylight time.");
  // Refraction shows the sun sooner and longer: sunrise is 4:03 earlier than in the airless half,
  // and sunset 4:03 later.
  EXPECT_EQ(lines[13], "   - Start of morning twilight ... Sunrise (top of the rim):   6:36:01 ...  7:38:05");
  EXPECT_EQ(lines[14], "   - Sunset (top of the rim) ... End of evening twilight:  16:28:40 ... 17:30:43");
}

TEST(Report, RimBelowTheHorizonAndTheStateOfTheSky) {
  InputFields night = Ordinary();
  night.hour = 0;
  std::vector<std::string> lines = ReportFor(night);
  // The words take the place of the angle, including the blank after them, so the line ends in a
  // space.
  EXPECT_EQ(lines[4], "       angle              not visible                               not visible ");
  EXPECT_EQ(lines[5], "   - It would be night time.");
  EXPECT_EQ(lines[12], "   - It is night time.");

  InputFields dusk = Ordinary();
  // 16:50 lies after both sunsets, 16:24:37 and 16:28:40, and before both ends of twilight,
  // 17:27:03 and 17:30:43, so the two halves agree.
  dusk.hour = 16;
  dusk.minute = 50;
  lines = ReportFor(dusk);
  EXPECT_EQ(lines[5], "   - It would be twilight time.");
  EXPECT_EQ(lines[12], "   - It is twilight time.");

  // 16:26: the geometric rim has set, the refracted one is half up.
  InputFields sunset = Ordinary();
  // 16:26 falls between the airless sunset at 16:24:37 and the refracted one at 16:28:40, so the
  // halves must disagree.
  sunset.hour = 16;
  sunset.minute = 26;
  lines = ReportFor(sunset);
  EXPECT_EQ(lines[5], "   - It would be twilight time.");
  // The 37 characters end after the bottom's words; the top of the rim still has an angle there,
  // which is not pinned.
  EXPECT_EQ(lines[11].substr(0, 37), "       angle             not visible ");
  EXPECT_EQ(lines[12], "   - The solar rim is partially visible over the horizon.");
}

TEST(Report, TheHalvesCanDifferInKind) {
  // 60 N at midsummer with the twilight limit at -6: the geometric sun dips
  // below -6 degrees at midnight, the refracted threshold lies lower.
  InputFields f = Ordinary();
  f.year = 2003;
  f.month = 6;
  f.day = 21;
  f.hour = 0;
  f.latitudeDegrees = 60;
  f.twilightDegrees = -6;
  const std::vector<std::string> lines = ReportFor(f);
  // The airless half keeps its seven lines. The refracted half has eight, because a night of
  // unbroken twilight takes a line of its own and sunrise and sunset then get one line each.
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[6].substr(0, 31), "   - Start of morning twilight ");
  EXPECT_EQ(lines[13], "   - Twilight lasts whole night.");
  EXPECT_EQ(lines[14].substr(0, 25), "   - Moment of sunrise:  ");
  EXPECT_EQ(lines[15].substr(0, 24), "   - Moment of sunset:  ");
}

TEST(Report, PolarLinesInBothHalves) {
  InputFields f = Ordinary();
  f.latitudeDegrees = 80;
  std::vector<std::string> lines = ReportFor(f);
  // In each half a single polar line replaces the state of the sky and the two lines of times: 1 +
  // 6 + 6 lines.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[6], "   - It would be polar night.");
  EXPECT_EQ(lines[12], "   - It is a polar night.");
  // The latitude of 80 degrees stays from the first report; the date alone turns the polar night
  // into polar day.
  f.year = 2003;
  f.month = 6;
  f.day = 21;
  lines = ReportFor(f);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[6], "   - It would be polar day.");
  EXPECT_EQ(lines[12], "   - It is a polar day.");
}

TEST(Report, TwilightLimitAtTheHorizonPutsTwilightAtSunriseAndSunset) {
  InputFields f = Ordinary();
  // The height makes room for a horizon of -1 degree, which the ground check would refuse from low
  // down.
  f.heightText = "2000.00";
  f.horizonDegrees = -1;
  f.twilightDegrees = -1;
  // The calculation is kept here instead of calling ReportFor, because the sunrise is read from
  // its state afterwards.
  CSunCalculation c;
  ReadInputs(c, f);
  CStringResultList list;
  CRecorder messages;
  ASSERT_TRUE(CheckAndShowResults(c, list, messages));
  const std::string morning = list.Lines()[6];
  const std::string rise = TimeText(c.m_dSunrise);
  EXPECT_EQ(morning, "   - Start of morning twilight ... Sunrise (top of the rim):  " + rise + " ... " + rise);
}

// The core refuses what it cannot compute before any search: values that
// are not numbers, and values outside what the fields and the settings file
// admit, however they reached the state.
TEST(CheckInputValues, RefusesWhatTheSearchesCannotUse) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below can capture nothing; the two special values
    // are handed in as arguments.
    void (*spoil)(CSunCalculation&, double nan, double inf);
    const char* named;
  };
  // These rows write to the state in its own units, not those of the fields: heights in
  // kilometres, angles in radians. 36.0 is thus one kilometre over the limit, 1.1 is about 63
  // degrees, and 0.01 is a twilight limit about 0.6 degrees above the horizontal.
  const Case cases[] = {
      {"height not a number", [](CSunCalculation& c, double n, double) { c.m_refraction.SetObserverHeight(n); },
       "observer's height"},
      {"temperature infinite", [](CSunCalculation& c, double, double i) { c.m_refraction.SetTemperature(i); },
       "temperature"},
      {"pressure of none", [](CSunCalculation& c, double, double) { c.m_refraction.SetPressure(0.0); }, "pressure"},
      {"reference height of 36 km", [](CSunCalculation& c, double, double) { c.m_refraction.SetReferenceHeight(36.0); },
       "height of temperature"},
      {"latitude 90 59 15", [](CSunCalculation& c, double, double) { c.m_dLatitude = DmsToRadians(90, 59, 15); },
       "latitude"},
      {"longitude not a number", [](CSunCalculation& c, double n, double) { c.m_dLongitude = n; }, "longitude"},
      {"horizon beyond 61 degrees", [](CSunCalculation& c, double, double) { c.m_dHorizonAngle = 1.1; },
       "horizon angle"},
      {"twilight limit above 0", [](CSunCalculation& c, double, double) { c.m_dTwilightLimit = 0.01; },
       "twilight limit"},
      {"day fraction not a number", [](CSunCalculation& c, double n, double) { c.m_dDayFraction = n; }, "day fraction"},
      {"a date after 2100", [](CSunCalculation& c, double, double) { c.ComputeDayNumber(2101, 1, 1); }, "day number"},
  };
  for (const Case& k : cases) {
    CSunCalculation c;
    ReadInputs(c, Ordinary());
    // Spoiled after the fields are read; in the other order ReadInputs would write good values
    // over the bad one.
    k.spoil(c, nan, inf);
    CRecorder messages;
    CStringResultList list;
    // A line put there beforehand tells a list left alone from one that was cleared and not filled
    // again.
    list.AddString("previous report");
    EXPECT_FALSE(CheckAndShowResults(c, list, messages)) << k.name;
    ASSERT_EQ(messages.shown.size(), 1u) << k.name;
    EXPECT_EQ(messages.shown[0].id, IDS_INPUT_NOT_COMPUTABLE) << k.name;
    EXPECT_NE(messages.shown[0].text.find(k.named), std::string::npos) << k.name << ": " << messages.shown[0].text;
    EXPECT_EQ(list.Lines(), std::vector<std::string>{"previous report"}) << k.name;
  }
  // The edges of the admitted box still calculate.
  InputFields edge = Ordinary();
  edge.latitudeDegrees = -90;
  // The minutes and seconds come on top of the full 180 degrees, so the admitted longitude reaches
  // just short of 181.
  edge.longitudeDegrees = 180, edge.longitudeMinutes = 59, edge.longitudeSeconds = 59;
  edge.zoneHoursEast = 12;
  edge.heightText = "35000.00";
  edge.referenceHeightText = "35000.00";
  edge.temperatureText = "-60.00";
  edge.pressureText = "10.00";
  edge.twilightDegrees = -18;
  edge.horizonDegrees = -10;
  CSunCalculation c;
  ReadInputs(c, edge);
  CRecorder messages;
  // Just the value check is asked. Whether the ray at -10 degrees meets the ground, or the zone
  // suits the longitude, is the matter of the other checks.
  EXPECT_TRUE(CheckInputValues(c, messages)) << (messages.shown.empty() ? "" : messages.shown[0].text);
}

}  // namespace
}  // namespace tarvek
