// Events of the user's own: their written form read and refused, and their
// moments against the built-in events they must equal to the bit (the
// twilights at -6, -12 and -18 degrees, the twilight limit, the sunrise and
// sunset at the observation horizon, with its error bars), the offset, the
// days they do not happen, and the year's columns they add without moving
// any other.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ExactCompare.h"
#include "astro/Constants.h"
#include "report/Inputs.h"
#include "sky/Columns.h"
#include "sky/Csv.h"
#include "sky/CustomEvents.h"
#include "sky/DayTable.h"
#include "sky/TableJson.h"
#include "zones/ClockChoice.h"

namespace tarvek {
namespace {

CustomEvent Read(const std::string& text) {
  const CustomEventRead r = ReadCustomEvent(text);
  EXPECT_TRUE(r.event) << text << ": " << r.error;
  return r.event.value_or(CustomEvent{});
}

TEST(CustomEventText, ReadsEveryWordInAnyOrderAndWritesItBack) {
  struct Case {
    const char* text;
    CustomEvent expected;
    const char* written;
  };
  const Case cases[] = {
      {"Misheyakir:-11.5:morning",
       {"Misheyakir", false, -11.5, false, true, EventHalf::kMorning, 0.0},
       "Misheyakir:-11.5:morning"},
      {" Candle lighting :horizon:evening:rim:-18",
       {"Candle lighting", true, 0.0, true, true, EventHalf::kEvening, -18.0},
       "Candle lighting:horizon:evening:rim:-18"},
      {"Photo:+10:+2.5:airless:both:centre",
       {"Photo", false, 10.0, false, false, EventHalf::kBoth, 2.5},
       "Photo:10:airless:+2.5"},
      {"Alot:-16.1", {"Alot", false, -16.1, false, true, EventHalf::kBoth, 0.0}, "Alot:-16.1"},
      {"Zero:-0:center:refracted", {"Zero", false, 0.0, false, true, EventHalf::kBoth, 0.0}, "Zero:0"},
      {"Ünï/çødé~:.5", {"Ünï/çødé~", false, 0.5, false, true, EventHalf::kBoth, 0.0}, "Ünï/çødé~:0.5"},
      {"Edge:85:+720", {"Edge", false, 85.0, false, true, EventHalf::kBoth, 720.0}, "Edge:85:+720"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CustomEvent e = Read(c.text);
    EXPECT_EQ(e, c.expected);
    EXPECT_EQ(CustomEventText(e), c.written);
    EXPECT_EQ(Read(CustomEventText(e)), e);
    if (e.elevationDegrees == 0.0) {
      EXPECT_FALSE(std::signbit(e.elevationDegrees)) << "no -0";
    }
  }
}

TEST(CustomEventText, RefusesWhatItCannotReadWithTheReason) {
  const std::pair<std::string, std::string> cases[] = {
      {"Dawn", "NAME:ELEVATION"},
      {":-6", "no name"},
      {"  :-6", "no name"},
      {"Dawn:", "neither a number"},
      {"Dawn:-6x", "neither a number"},
      {"Dawn:1e1", "neither a number"},
      {"Dawn:--6", "neither a number"},
      {"Dawn:-85.01", "outside -85 to 85"},
      {"Dawn:nan", "neither a number"},
      {"Dawn:-6:mornin", "\"mornin\" is none of"},
      {"Dawn:-6:morning:evening", "says again"},
      {"Dawn:-6:+5:-5", "says again"},
      {"Dawn:-6:rim:centre", "says again"},
      {"Dawn:-6:+720.5", "outside -720 to +720"},
      {"Dawn:-6:+", "not a signed number"},
      {"Dawn:-6:", "\"\" is none of"},
      {std::string("Da\x01wn:-6"), "control character"},
      {std::string("Da\xC3wn:-6"), "not UTF-8"},
      {std::string(61, 'x') + ":-6", "longer than 60"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    const CustomEventRead r = ReadCustomEvent(text);
    EXPECT_FALSE(r.event);
    EXPECT_NE(r.error.find(reason), std::string::npos) << r.error;
  }
  EXPECT_TRUE(ReadCustomEvent(std::string(60, 'x') + ":-6").event) << "sixty characters are a name";
}

TEST(CustomEventList, OneALineEachRefusalNamedByItsLine) {
  const CustomEventListRead list = ReadCustomEventList(
      "# the community's times\r\nAlot:-16.1:morning\r\n\r\n  \nMisheyakir:-11.5:morning\nAlot:-8.5\nBad:99\n"
      "Tzeit:-8.5:evening");
  ASSERT_EQ(list.events.size(), 3u);
  EXPECT_EQ(list.events[2].name, "Tzeit");
  ASSERT_EQ(list.errors.size(), 2u);
  EXPECT_EQ(list.errors[0].rfind("line 6: ", 0), 0u) << list.errors[0];
  EXPECT_NE(list.errors[0].find("already named \"Alot\""), std::string::npos);
  EXPECT_EQ(list.errors[1].rfind("line 7: ", 0), 0u) << list.errors[1];
  const CustomEventListRead again = ReadCustomEventList(CustomEventListText(list.events));
  EXPECT_EQ(again.events, list.events);
  EXPECT_TRUE(again.errors.empty());
  EXPECT_EQ(RepeatedEventName({Read("A:1"), Read("B:2"), Read("A:3")}), "A");
  EXPECT_FALSE(RepeatedEventName(list.events));
}

InputFields Place(int latitude, int longitude, int zone, int twilight = -10, double horizon = 0.0,
                  const char* height = "0.0") {
  InputFields f;
  f.latitudeDegrees = latitude;
  f.longitudeDegrees = longitude;
  f.zoneHoursEast = zone;
  f.twilightDegrees = twilight;
  f.horizonDegrees = static_cast<int>(horizon);
  f.heightText = height;
  f.year = 2026;
  f.month = 1;
  f.day = 1;
  f.hour = 12;
  return f;
}

void ExpectSameMoment(const Moment& expected, const Moment& actual, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(expected.has_value(), actual.has_value());
  if (!expected) return;
  EXPECT_SAME_BITS(expected->computed, actual->computed);
  EXPECT_SAME_BITS(expected->shown, actual->shown);
  EXPECT_EQ(expected->offsetSeconds, actual->offsetSeconds);
}

struct Sample {
  const char* name;
  InputFields fields;
};

// From the equator to beyond the polar circle, a raised horizon, a lowered
// one seen from a mountain, and a limit of -15 degrees.
std::vector<Sample> Samples() {
  return {{"52 N", Place(52, 13, 1)},
          {"equator", Place(0, 30, 2)},
          {"69 N, limit -15", Place(69, 19, 1, -15)},
          {"78 N", Place(78, 15, 1)},
          {"45 S, horizon +2", Place(-45, 170, 12, -10, 2.0)},
          {"mountain, horizon -1", Place(46, 8, 1, -12, -1.0, "3000.0")}};
}

// The dates of the test: the 3rd of every month, polar days and nights and
// nights of unbroken twilight among them.
const int kMonths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

TEST(CustomEvents, TwilightsAtTheirDepressionsAreTheDayTablesToTheBit) {
  const std::vector<CustomEvent> events = {Read("Civil:-6"),
                                           Read("Nautical:-12"),
                                           Read("Astronomical:-18"),
                                           Read("Civil air:-6:airless"),
                                           Read("Nautical air:-12:airless"),
                                           Read("Astronomical air:-18:airless")};
  for (const Sample& s : Samples()) {
    if (s.fields.twilightDegrees == -12) continue;  // the limit's own moments stand for -12 there
    const Observation o = ObservationOf(s.fields);
    const CClockChoice clock = ProgramClockOf(s.fields);
    for (const int month : kMonths) {
      SCOPED_TRACE(testing::Message() << s.name << ", 2026-" << month << "-3");
      const DayTable t = ComputeDayTable(o, clock, 2026, month, 3, nullptr, &events);
      ASSERT_TRUE(t.custom);
      for (int i = 0; i < 3; ++i) {
        const CustomEventDay& refracted = t.custom->days[static_cast<std::size_t>(i)];
        const CustomEventDay& airless = t.custom->days[static_cast<std::size_t>(i + 3)];
        ExpectSameMoment(t.twilight[i].refracted.morning, refracted.morning.moment, "refracted morning");
        ExpectSameMoment(t.twilight[i].refracted.evening, refracted.evening.moment, "refracted evening");
        ExpectSameMoment(t.twilight[i].airless.morning, airless.morning.moment, "airless morning");
        ExpectSameMoment(t.twilight[i].airless.evening, airless.evening.moment, "airless evening");
      }
    }
  }
}

// The twilight limit's moments are the calculation's own where it has them:
// an event at the limit takes them, in the day table and in every row of the
// year.
TEST(CustomEvents, AnEventAtTheTwilightLimitIsTheLimitsToTheBit) {
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.name);
    const std::string limit = std::to_string(s.fields.twilightDegrees);
    const std::vector<CustomEvent> events = {Read("Limit:" + limit), Read("Limit air:" + limit + ":airless")};
    const Observation o = ObservationOf(s.fields);
    const CClockChoice clock = ProgramClockOf(s.fields);
    const std::vector<YearRow> rows = ComputeYearTable(o, clock, 2026, nullptr, {}, nullptr, &events);
    int happened = 0;
    for (const YearRow& r : rows) {
      ASSERT_TRUE(r.custom);
      for (int sky = 0; sky < 2; ++sky) {
        const CustomEventDay& d = r.custom->days[sky == 1 ? 0 : 1];
        ExpectSameMoment(r.twilightStart[sky], d.morning.moment, "start");
        ExpectSameMoment(r.twilightEnd[sky], d.evening.moment, "end");
        happened += d.morning.moment ? 1 : 0;
      }
    }
    EXPECT_GT(happened, 0);
    const DayTable t = ComputeDayTable(o, clock, 2026, 3, 3, nullptr, &events);
    ExpectSameMoment(t.twilight[3].refracted.morning, t.custom->days[0].morning.moment, "day table");
    ExpectSameMoment(t.twilight[3].airless.evening, t.custom->days[1].evening.moment, "day table");
  }
}

// The top of the rim at the observation horizon is the sunrise and the sunset
// of both skies, and the refracted one has the sunrise's error bars.
TEST(CustomEvents, TheRimAtTheHorizonIsTheSunriseWithItsErrorBars) {
  const std::vector<CustomEvent> events = {Read("Rise:horizon:rim"), Read("Rise air:horizon:rim:airless")};
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.name);
    const Observation o = ObservationOf(s.fields);
    const CClockChoice clock = ProgramClockOf(s.fields);
    for (const YearRow& r : ComputeYearTable(o, clock, 2026, nullptr, {}, nullptr, &events)) {
      ExpectSameMoment(r.sunrise[1], r.custom->days[0].morning.moment, "refracted sunrise");
      ExpectSameMoment(r.sunset[1], r.custom->days[0].evening.moment, "refracted sunset");
      ExpectSameMoment(r.sunrise[0], r.custom->days[1].morning.moment, "airless sunrise");
      ExpectSameMoment(r.sunset[0], r.custom->days[1].evening.moment, "airless sunset");
    }
    const DayTable t = ComputeDayTable(o, clock, 2026, 4, 3, nullptr, &events);
    const CustomEventMoment& rise = t.custom->days[0].morning;
    ASSERT_TRUE(rise.moment && rise.spread);
    for (const auto& [built, own] : {std::pair{t.sunriseSpread.scatterLower, rise.spread->scatterLower},
                                     std::pair{t.sunriseSpread.scatterHigher, rise.spread->scatterHigher},
                                     std::pair{t.sunriseSpread.warmer, rise.spread->warmer},
                                     std::pair{t.sunriseSpread.colder, rise.spread->colder},
                                     std::pair{t.sunriseSpread.higherPressure, rise.spread->higherPressure},
                                     std::pair{t.sunriseSpread.lowerPressure, rise.spread->lowerPressure}}) {
      ASSERT_EQ(built.has_value(), own.has_value());
      if (built) {
        EXPECT_SAME_BITS(*built, *own);
      }
    }
    EXPECT_SAME_BITS(*t.refracted.sunriseAzimuth, *rise.azimuth);
    EXPECT_FALSE(t.custom->days[1].morning.spread) << "no error bars without air";
  }
}

// Refraction lifts the sun: a refracted event comes before its airless twin
// in the morning and after it in the evening, and above the horizontal its
// scatter shrinks with the refraction.
TEST(CustomEvents, AboveTheHorizontalTheSeenElevationAndASmallerScatter) {
  const InputFields f = Place(52, 13, 1);
  const std::vector<CustomEvent> events = {Read("Ten:10"), Read("Ten air:10:airless"), Read("Low:0.5:rim")};
  const DayTable t = ComputeDayTable(ObservationOf(f), ProgramClockOf(f), 2026, 3, 21, nullptr, &events);
  const CustomDay& c = *t.custom;
  ASSERT_TRUE(c.days[0].morning.moment && c.days[1].morning.moment);
  const double earlier = (c.days[1].morning.moment->universal - c.days[0].morning.moment->universal) / 60.0;
  // The refraction at 10 degrees, some 5.3 arc minutes, is some 0.55 minute
  // of the sun's climb at 52 N at the equinox.
  EXPECT_GT(earlier, 0.4);
  EXPECT_LT(earlier, 0.8);
  EXPECT_GT(c.days[0].evening.moment->universal, c.days[1].evening.moment->universal);
  const double tenScatter = c.days[0].morning.spread->Latest() - c.days[0].morning.spread->Earliest();
  const double lowScatter = c.days[2].morning.spread->Latest() - c.days[2].morning.spread->Earliest();
  const double sunriseScatter = t.sunriseSpread.Latest() - t.sunriseSpread.Earliest();
  EXPECT_LT(tenScatter, 0.25 * sunriseScatter);
  EXPECT_GT(tenScatter, 0.05 * sunriseScatter);
  EXPECT_LT(lowScatter, sunriseScatter);
  EXPECT_GT(lowScatter, 0.5 * sunriseScatter);
}

// "Sunset plus 18 minutes": the instant moves by the minutes, and the reading
// follows the clock where it changes between the two (the night summer time
// ends in Berlin).
TEST(CustomEvents, TheOffsetMovesTheInstantAndTheClockReadsIt) {
  const InputFields f = Place(52, 13, 1);
  const CClockChoice berlin = CClockChoice::Named("Europe/Berlin");
  const std::vector<CustomEvent> events = {Read("Set:horizon:rim:evening"), Read("Later:horizon:rim:evening:+18"),
                                           Read("Night:horizon:rim:evening:+600"), Read("Before:horizon:rim:-30")};
  const DayTable t = ComputeDayTable(ObservationOf(f), berlin, 2026, 10, 24, nullptr, &events);
  const CustomDay& c = *t.custom;
  ASSERT_TRUE(c.days[0].evening.moment);
  const ClockMoment& set = *c.days[0].evening.moment;
  EXPECT_FALSE(c.days[0].morning.asked);
  EXPECT_NEAR(c.days[1].evening.moment->universal - set.universal, 18 * 60.0, 1e-3);
  const ClockMoment& night = *c.days[2].evening.moment;
  EXPECT_NEAR(night.universal - set.universal, 10 * 3600.0, 1e-3);
  // Sunset in summer time; ten hours later standard time has begun, and the
  // reading comes twice that night.
  EXPECT_EQ(set.offsetSeconds, 7200);
  EXPECT_EQ(night.offsetSeconds, 3600);
  EXPECT_TRUE(night.repeated);
  EXPECT_NEAR((night.shown - set.shown) * 86400.0, 9 * 3600.0, 1e-3);
  EXPECT_NEAR(c.days[3].morning.moment->universal - t.refracted.sunrise->universal, -30 * 60.0, 1e-3);
  // The error bars are of the crossing: the offset moves them all alike.
  EXPECT_SAME_BITS(c.days[0].evening.spread->scatterLower.value(), c.days[1].evening.spread->scatterLower.value());
}

// An event the sun does not reach that day does not happen: in the cells,
// the text and the JSON.
TEST(CustomEvents, WhatTheSunDoesNotReachDoesNotHappen) {
  const InputFields f = Place(60, 25, 2);
  const std::vector<CustomEvent> events = {Read("High:55"), Read("Deep:-16.1:morning"), Read("Low:-5")};
  const Observation o = ObservationOf(f);
  const CClockChoice clock = ProgramClockOf(f);
  const std::vector<YearRow> rows = ComputeYearTable(o, clock, 2026, nullptr, {}, nullptr, &events);
  int high = 0, deep = 0;
  for (const YearRow& r : rows) {
    // At 60 N the sun stands at most 53.4 degrees high, and sinks 16 degrees
    // below the horizontal from the middle of August to the end of April.
    EXPECT_FALSE(r.custom->days[0].morning.moment || r.custom->days[0].evening.moment);
    high += r.custom->days[0].morning.asked ? 1 : 0;
    deep += r.custom->days[1].morning.moment ? 1 : 0;
    EXPECT_FALSE(r.custom->days[1].evening.asked);
    EXPECT_TRUE(r.custom->days[2].morning.moment) << "-5 degrees: every night at 60 N";
  }
  EXPECT_EQ(high, 365);
  EXPECT_GT(deep, 200);
  EXPECT_LT(deep, 300);
  const DayTable june = ComputeDayTable(o, clock, 2026, 6, 21, nullptr, &events);
  const std::string text = [&] {
    std::string all;
    for (const DayRow& r : DayRows(june)) all += r.label + "|" + r.airless + "|" + r.refracted + "\n";
    return all;
  }();
  EXPECT_NE(text.find("High, morning (+55\u00B0)||does not happen"), std::string::npos) << text;
  EXPECT_NE(text.find("Deep, morning (\u221216.1\u00B0)||does not happen"), std::string::npos) << text;
  EXPECT_EQ(text.find("Deep, evening"), std::string::npos) << "a morning event has no evening row";
  const std::string json = DayJsonText(june, clock.Name());
  EXPECT_NE(json.find("\"High\":{\"definition\":\"High:55\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"morning\":null,\"morning_azimuth_deg\":null"), std::string::npos) << json;
}

// The year's columns of the events follow every other column, whose texts
// stay what they are without them.
TEST(CustomEvents, TheYearsColumnsFollowTheOthersAndLeaveThemAsTheyAre) {
  const InputFields f = Place(52, 13, 1);
  const std::vector<CustomEvent> events = {Read("Misheyakir:-11.5:morning"), Read("A/b~c:5:evening"), Read("Both:-3")};
  const Observation o = ObservationOf(f);
  const CClockChoice clock = CClockChoice::Named("Europe/Berlin");
  const std::vector<YearRow> plain = ComputeYearTable(o, clock, 2026);
  const std::vector<YearRow> with = ComputeYearTable(o, clock, 2026, nullptr, {}, nullptr, &events);
  const std::vector<YearColumn> columns = YearColumnsOf(with);
  const std::vector<YearColumn>& own = YearColumns(false);
  ASSERT_EQ(columns.size(), own.size() + 4);
  EXPECT_EQ(YearColumnsOf(plain).size(), own.size());
  const char* keys[] = {"Misheyakir morning", "A/b~c evening", "Both morning", "Both evening"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(columns[own.size() + static_cast<std::size_t>(i)].key, keys[i]);
  for (std::size_t d = 0; d < plain.size(); ++d) {
    for (const YearColumn& c : own) ASSERT_EQ(c.cell(plain[d]).text, c.cell(with[d]).text) << c.key << " " << d;
  }
  const std::string csv = YearTableCsv(with, clock.Name());
  const std::string header = csv.substr(0, csv.find("\r\n"));
  const std::string plainCsv = YearTableCsv(plain, clock.Name());
  EXPECT_EQ(header, plainCsv.substr(0, plainCsv.find("\r\n")) +
                        ",Misheyakir morning (Europe/Berlin),A/b~c evening (Europe/Berlin),Both morning "
                        "(Europe/Berlin),Both evening (Europe/Berlin)");
  const std::string json = YearJsonLines(with, clock.Name());
  EXPECT_NE(json.find(",\"Misheyakir morning\":\"2026-01-01T06:5"), std::string::npos) << json.substr(0, 900);
  EXPECT_NE(json.find("\"A/b~c evening\":\"2026-01-01T15:"), std::string::npos);
}

}  // namespace
}  // namespace tarvek
