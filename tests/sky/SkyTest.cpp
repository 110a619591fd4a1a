// The day and the year as values: bit for bit the same events as a Calculate,
// the day's table beside the report, the error bars, real time zones, CSV and
// the day's curve through the air.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "astro/Constants.h"
#include "astro/DayKindNames.h"
#include "astro/SunCalculation.h"
#include "cli/CommandLine.h"
#include "report/Calculate.h"
#include "report/SettingsFile.h"
#include "sky/Columns.h"
#include "sky/Csv.h"
#include "sky/DayCurve.h"
#include "sky/DayTable.h"
#include "sky/SunPath.h"
#include "zones/Calendar.h"
#include "zones/ClockChoice.h"

namespace tarvek {
namespace {

class CSilentSink : public IMessageSink {
 public:
  void Show(int, const std::string& text) override { ADD_FAILURE() << "refused: " << text; }
};

InputFields GoldenFields(const std::string& name) {
  const SettingsReadResult s = ReadSettingsFile(std::string(TARVEK_GOLDEN_DIR) + "/" + name + ".ini");
  EXPECT_TRUE(s.opened && s.AllAccepted()) << name;
  return FieldsFromSettings(s.values);
}

// A Calculate on a fresh state, as the dialog and the command line run it.
struct Calculated {
  CSunCalculation calc;
  DayEvents day;
};
Calculated Calculate(const InputFields& fields) {
  Calculated c;
  ReadInputs(c.calc, fields);
  CStringResultList report;
  CSilentSink sink;
  const auto results = CheckAndShowResults(c.calc, report, sink);
  EXPECT_TRUE(results.has_value());
  if (results) c.day = results->day;
  return c;
}

// A plain place: latitude and longitude in whole degrees, a whole-hour zone.
InputFields Place(int latitude, int longitude, int zone, int year, int month, int day) {
  InputFields f;
  f.latitudeDegrees = latitude;
  f.longitudeDegrees = longitude;
  f.zoneHoursEast = zone;
  f.daylightSaving = false;
  f.year = year;
  f.month = month;
  f.day = day;
  f.hour = 12;
  return f;
}

struct GoldenCase {
  const char* name;
  DayKind refractedKind;
};
const GoldenCase kGoldenCases[] = {
    {"ordinary-day", DayKind::kOrdinary},
    {"polar-day", DayKind::kPolarDay},
    {"polar-night", DayKind::kPolarNight},
    {"twilight-all-night", DayKind::kTwilightAllNight},
    {"mountain-lowered-horizon", DayKind::kOrdinary},
    {"southern-summer-time", DayKind::kOrdinary},
    {"observer-at-11-km", DayKind::kOrdinary},
};

// The year table's moments are the Calculate's for every sample date, to the
// bit, and absent exactly where the Calculate marks no event.
TEST(YearTable, EqualsCalculateBitForBit) {
  for (const GoldenCase& gc : kGoldenCases) {
    SCOPED_TRACE(gc.name);
    const InputFields fields = GoldenFields(gc.name);
    Calculated c = Calculate(fields);
    ASSERT_EQ(c.day.refracted.kind, gc.refractedKind);
    const auto rows = ComputeYearTable(ObservationOf(fields), ProgramClockOf(fields), fields.year);
    ASSERT_GE(rows.size(), 365u);
    const YearRow* row = nullptr;
    for (const YearRow& r : rows) {
      if (r.month == fields.month && r.day == fields.day) row = &r;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->refractedKind, c.day.refracted.kind);
    EXPECT_EQ(row->airlessKind, c.day.airless.kind);
    const SkyEvents* skies[2] = {&c.day.airless, &c.day.refracted};
    const double* rise[2] = {&c.calc.m_dSunrise, &c.calc.m_dSunriseRefr};
    const double* set[2] = {&c.calc.m_dSunset, &c.calc.m_dSunsetRefr};
    for (int s = 0; s < 2; ++s) {
      ASSERT_EQ(row->sunrise[s].has_value(), RiseAndSetOccur(*skies[s]));
      if (row->sunrise[s]) {
        EXPECT_EQ(row->sunrise[s]->computed, *rise[s]);
        EXPECT_EQ(row->sunset[s]->computed, *set[s]);
        EXPECT_EQ(row->sunrise[s]->shown, *rise[s]);
      }
      if (skies[s]->kind == DayKind::kOrdinary) {
        ASSERT_TRUE(row->twilightStart[s] && row->twilightEnd[s]);
        EXPECT_EQ(row->twilightStart[s]->computed, skies[s]->twilightStart);
        EXPECT_EQ(row->twilightEnd[s]->computed, skies[s]->twilightEnd);
      }
    }
    // Solar noon is the sun on the meridian: its hour angle is zero.
    c.calc.m_dDayFraction = row->solarNoon.computed;
    c.calc.ComputeSunPosition();
    EXPECT_NEAR(std::remainder(c.calc.m_dHourAngle, kTwoPi), 0.0, 2e-6);
  }
}

// The year's table takes a shortcut that one calculation does not (the polar
// tests' grid): every week of a year at a place with summer time and one in
// the polar circle, its moments and kinds are a Calculate's to the bit.
TEST(YearTable, EveryWeekEqualsCalculate) {
  for (const int latitude : {52, 69}) {
    InputFields fields = Place(latitude, 10, 1, 2026, 1, 1);
    fields.daylightSaving = true;
    const auto rows = ComputeYearTable(ObservationOf(fields), ProgramClockOf(fields), 2026);
    ASSERT_EQ(rows.size(), 365u);
    for (std::size_t d = 0; d < rows.size(); d += 7) {
      const YearRow& row = rows[d];
      SCOPED_TRACE(testing::Message() << latitude << " deg, " << row.month << "-" << row.day);
      fields.month = row.month;
      fields.day = row.day;
      const Calculated c = Calculate(fields);
      EXPECT_EQ(row.airlessKind, c.day.airless.kind);
      EXPECT_EQ(row.refractedKind, c.day.refracted.kind);
      const SkyEvents* skies[2] = {&c.day.airless, &c.day.refracted};
      for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(row.sunrise[s].has_value(), RiseAndSetOccur(*skies[s]));
        if (row.sunrise[s]) {
          EXPECT_EQ(row.sunrise[s]->shown, skies[s]->sunrise);
          EXPECT_EQ(row.sunset[s]->shown, skies[s]->sunset);
        }
        if (skies[s]->kind == DayKind::kOrdinary) {
          ASSERT_TRUE(row.twilightStart[s] && row.twilightEnd[s]);
          EXPECT_EQ(row.twilightStart[s]->shown, skies[s]->twilightStart);
          EXPECT_EQ(row.twilightEnd[s]->shown, skies[s]->twilightEnd);
        }
      }
    }
  }
}

// The day's table says what the report says where both say the same thing,
// and its twilight rows at the depression of the user's limit find the same
// moments as the report's own twilight search.
TEST(DayTable, AgreesWithTheReport) {
  for (const GoldenCase& gc : kGoldenCases) {
    SCOPED_TRACE(gc.name);
    InputFields fields = GoldenFields(gc.name);
    const Calculated c = Calculate(fields);
    const DayTable t =
        ComputeDayTable(ObservationOf(fields), ProgramClockOf(fields), fields.year, fields.month, fields.day);
    EXPECT_EQ(t.highestElevation, c.day.highestElevation);
    EXPECT_EQ(t.highestSun.shown, c.day.highestSun);
    EXPECT_EQ(t.refracted.sunrise.has_value(), RiseAndSetOccur(c.day.refracted));
    if (t.refracted.sunrise) {
      EXPECT_EQ(t.refracted.sunrise->shown, c.calc.m_dSunriseRefr);
      EXPECT_EQ(t.refracted.sunset->shown, c.calc.m_dSunsetRefr);
      EXPECT_EQ(t.refracted.sunset->computed - t.refracted.sunrise->computed, t.refracted.dayLength);
    } else {
      EXPECT_EQ(t.refracted.dayLength, c.day.refracted.kind == DayKind::kPolarDay ? 1.0 : 0.0);
    }
    const TwilightRow& own = t.twilight[3];
    if (c.day.refracted.kind == DayKind::kOrdinary) {
      ASSERT_TRUE(own.refracted.morning.has_value());
      EXPECT_EQ(own.refracted.morning->shown, c.day.refracted.twilightStart);
    }
    if (c.day.airless.kind == DayKind::kOrdinary) {
      ASSERT_TRUE(own.airless.evening.has_value());
      EXPECT_EQ(own.airless.evening->shown, c.day.airless.twilightEnd);
    }

    // A civil row at the user's limit of -6 degrees: the centre's crossings
    // must land where the report's threshold search lands, within the search's
    // own tolerance.
    fields.twilightDegrees = -6;
    const Calculated six = Calculate(fields);
    const DayTable t6 =
        ComputeDayTable(ObservationOf(fields), ProgramClockOf(fields), fields.year, fields.month, fields.day);
    if (six.day.airless.kind == DayKind::kOrdinary) {
      ASSERT_TRUE(t6.twilight[0].airless.morning && t6.twilight[0].airless.evening);
      EXPECT_NEAR(t6.twilight[0].airless.morning->shown, six.day.airless.twilightStart, 2e-7);
      EXPECT_NEAR(t6.twilight[0].airless.evening->shown, six.day.airless.twilightEnd, 2e-7);
    }
    if (six.day.refracted.kind == DayKind::kOrdinary) {
      ASSERT_TRUE(t6.twilight[0].refracted.morning);
      EXPECT_NEAR(t6.twilight[0].refracted.morning->shown, six.day.refracted.twilightStart, 2e-7);
    }
  }
}

// At 60 degrees north the centre of a December sun comes up to about 6.5
// degrees: civil and nautical twilight happen, astronomical night too; in June
// the sun never goes 18 degrees down and the astronomical row stays empty.
TEST(DayTable, TwilightsAndDayLengthAt60North) {
  const InputFields dec = Place(60, 25, 2, 2026, 12, 21);
  const DayTable d = ComputeDayTable(ObservationOf(dec), ProgramClockOf(dec), 2026, 12, 21);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(d.twilight[i].airless.morning && d.twilight[i].refracted.evening) << i;
    // Deeper twilight starts earlier; refraction makes each start earlier.
    if (i > 0) {
      EXPECT_LT(d.twilight[i].airless.morning->shown, d.twilight[i - 1].airless.morning->shown);
    }
    EXPECT_LT(d.twilight[i].refracted.morning->shown, d.twilight[i].airless.morning->shown);
  }
  EXPECT_GT(d.refracted.dayLength, d.airless.dayLength);
  EXPECT_NEAR(d.refracted.dayLength * 24.0, 5.9, 0.3);
  // Near the solstice the day changes by seconds, not minutes.
  EXPECT_LT(std::fabs(d.refractedLengthChange) * 86400.0, 30.0);
  ASSERT_TRUE(d.refracted.sunriseAzimuth && d.refracted.sunsetAzimuth);
  EXPECT_NEAR(*d.refracted.sunriseAzimuth * kRadToDeg, 360.0 - *d.refracted.sunsetAzimuth * kRadToDeg, 1.0);

  const InputFields jun = Place(60, 25, 2, 2026, 6, 21);
  const DayTable j = ComputeDayTable(ObservationOf(jun), ProgramClockOf(jun), 2026, 6, 21);
  EXPECT_FALSE(j.twilight[2].airless.morning.has_value());
  EXPECT_FALSE(j.twilight[2].refracted.evening.has_value());
  EXPECT_TRUE(j.twilight[0].airless.morning.has_value());
  EXPECT_GT(j.refracted.dayLength * 24.0, 18.0);
}

// The error bars move the refracted target by 0.175 degree: the moved
// sunrise is the moment at which the sun's centre reaches the moved target;
// more refraction brings sunrise earlier and sunset later; warmer or thinner
// air refracts less.
TEST(ErrorBars, MovedTargetsAndAirChanges) {
  struct Case {
    int latitude;
    int month;
    double minMinutes, maxMinutes;  // size of the scatter's change
  };
  const Case cases[] = {{0, 3, 0.5, 1.0}, {50, 3, 0.8, 1.5}, {60, 12, 1.5, 3.5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.latitude);
    const InputFields f = Place(k.latitude, 0, 0, 2026, k.month, 21);
    const DayTable t = ComputeDayTable(ObservationOf(f), ProgramClockOf(f), 2026, k.month, 21);
    for (const EventSpread* s : {&t.sunriseSpread, &t.sunsetSpread}) {
      ASSERT_FALSE(s->MayNotOccur());
      EXPECT_GT(-s->Earliest(), k.minMinutes);
      EXPECT_LT(-s->Earliest(), k.maxMinutes);
      EXPECT_GT(s->Latest(), k.minMinutes);
      EXPECT_LT(s->Latest(), k.maxMinutes);
    }
    EXPECT_LT(*t.sunriseSpread.scatterHigher, 0.0);
    EXPECT_GT(*t.sunsetSpread.scatterHigher, 0.0);
    EXPECT_GT(*t.sunriseSpread.warmer, 0.0);
    EXPECT_LT(*t.sunriseSpread.colder, 0.0);
    EXPECT_LT(*t.sunriseSpread.higherPressure, 0.0);
    EXPECT_GT(*t.sunriseSpread.lowerPressure, 0.0);
    EXPECT_LT(std::fabs(*t.sunriseSpread.warmer), std::fabs(*t.sunriseSpread.scatterHigher));

    // The moved sunrise is where the centre stands at the moved target.
    CSunCalculation calc;
    ReadInputs(calc, f);
    calc.m_dDayFraction = t.refracted.sunrise->computed + *t.sunriseSpread.scatterLower / 1440.0;
    calc.ComputeSunPosition();
    const double target = t.events.horizonTrue - calc.m_refraction.GetSolarRadius() + kHorizonRefractionScatter;
    EXPECT_NEAR(calc.m_dElevation, target, 1e-5);
  }
}

// A sun that only just clears the horizon at noon: lifting the target by the
// scatter leaves it below, so the sunrise may not occur.
TEST(ErrorBars, GrazingSunMayNotOccur) {
  // At 67 degrees 25 minutes north on 18 December the highest sun's rim just clears the
  // refracted horizon.
  InputFields f = Place(67, 0, 0, 2026, 12, 18);
  f.latitudeMinutes = 25;
  const DayTable t = ComputeDayTable(ObservationOf(f), ProgramClockOf(f), 2026, 12, 18);
  ASSERT_TRUE(t.refracted.sunrise.has_value());
  const double marginDeg = (t.events.highestElevation - (t.events.horizonTrue - kSolarRadius)) * kRadToDeg;
  ASSERT_LT(marginDeg, 0.175);
  EXPECT_TRUE(t.sunriseSpread.MayNotOccur());
  EXPECT_FALSE(t.sunriseSpread.scatterLower.has_value());
  EXPECT_NE(SpreadText(t.refracted.sunrise, t.sunriseSpread).find("may not occur"), std::string::npos);
}

TEST(Texts, ClockAndSpread) {
  EventSpread s;
  s.scatterLower = 1.24;
  s.scatterHigher = -1.21;
  ClockMoment m;
  m.shown = 7.0 / 24 + 38.5 / 1440;
  EXPECT_EQ(SpreadText(m, s), "07:38 (\u22121.2/+1.2 min)");
  m.repeated = true;
  m.offsetSeconds = 3600;
  EXPECT_EQ(MomentText(m, true), "07:38:30 (UTC+1)");
  m.offsetSeconds = -12600;
  m.shown = 1.0 + 2.5 / 24;
  EXPECT_EQ(IsoMoment(2024, 10, 27, m), "2024-10-28T02:30:00-03:30");
  EXPECT_EQ(OffsetName(20700), "UTC+5:45");
  EXPECT_EQ(Fixed(-0.001, 2), "0.00");
  EXPECT_EQ(Fixed(-0.01, 2), "-0.01");
  EXPECT_EQ(SpreadText(std::nullopt, s), "\u2014");
  EXPECT_EQ(ClockText(1.0 + 41.0 / 1440, false), "00:41 (+1 d)");
  EXPECT_EQ(ClockText(-1.0 / 1440, true), "23:59:00 (-1 d)");
  EXPECT_EQ(LocalDateTime(2024, 12, 31, 1.5), "2025-01-01 12:00:00");
  EXPECT_EQ(LocalDateTime(2024, 3, 1, -0.25), "2024-02-29 18:00:00");
}

// Real zones: a whole-hour zone in its summer gives the program's own moments
// to the bit; a half-hour zone gives the same instants as the whole zone west
// of it, shifted by 30 minutes; the real summer time runs to late October.
TEST(Zones, WholeAndHalfHourZones) {
  InputFields berlin = Place(52, 13, 1, 2026, 7, 1);
  berlin.daylightSaving = true;
  const Observation at52 = ObservationOf(berlin);
  const DayTable own = ComputeDayTable(at52, ProgramClockOf(berlin), 2026, 7, 1);
  const DayTable real = ComputeDayTable(at52, CClockChoice::Named("Europe/Berlin"), 2026, 7, 1);
  EXPECT_EQ(real.clock.offsetHours, 2.0);
  EXPECT_TRUE(real.clock.summerTime);
  EXPECT_EQ(real.refracted.sunrise->shown, own.refracted.sunrise->shown);
  EXPECT_EQ(real.airless.sunset->shown, own.airless.sunset->shown);

  // 10 October: summer time by the zone database, not by the program's rule.
  const DayTable octOwn = ComputeDayTable(at52, ProgramClockOf(berlin), 2026, 10, 10);
  const DayTable octReal = ComputeDayTable(at52, CClockChoice::Named("Europe/Berlin"), 2026, 10, 10);
  EXPECT_NEAR((octReal.refracted.sunrise->shown - octOwn.refracted.sunrise->shown) * 24.0, 1.0, 1e-5);

  const InputFields delhi = Place(28, 77, 5, 2026, 1, 15);
  const DayTable five = ComputeDayTable(ObservationOf(delhi), ProgramClockOf(delhi), 2026, 1, 15);
  const DayTable kolkata = ComputeDayTable(ObservationOf(delhi), CClockChoice::Named("Asia/Kolkata"), 2026, 1, 15);
  EXPECT_EQ(kolkata.clock.offsetHours, 5.5);
  EXPECT_EQ(kolkata.clock.zoneCorrection, -5);
  EXPECT_NEAR((kolkata.refracted.sunrise->shown - five.refracted.sunrise->shown) * 1440.0, 30.0, 1e-9);
  EXPECT_NEAR((kolkata.airless.sunset->shown - five.airless.sunset->shown) * 1440.0, 30.0, 1e-9);
  EXPECT_NEAR((kolkata.solarNoon.shown - five.solarNoon.shown) * 1440.0, 30.0, 1e-9);
  EXPECT_EQ(kolkata.refracted.sunrise->universal, five.refracted.sunrise->universal);

  const DateClock nfld = CClockChoice::Named("America/St_Johns").For(2026, 1, 15);
  EXPECT_EQ(nfld.offsetHours, -3.5);
  EXPECT_EQ(nfld.zoneCorrection, 4);
  EXPECT_EQ(nfld.shiftDays, 0.5 / 24.0);

  EXPECT_THROW(CClockChoice::Named("Europe/Nowhere"), std::runtime_error);
}

// A small RFC 4180 reader: quoted fields, doubled quotes, CRLF records.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        rows.back().back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        rows.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      if (i + 1 < text.size()) rows.emplace_back(1);
    } else {
      rows.back().back() += c;
    }
  }
  return rows;
}

TEST(Csv, FieldsReadBackAsWritten) {
  const std::vector<std::string> fields = {"plain", "a,b", "say \"hi\"", "two\r\nlines", ""};
  const auto rows = ParseCsv(CsvLine(fields) + CsvLine({"x"}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], fields);
}

// The year's CSV at 70 degrees north: one row a day, the same columns in
// every row, empty cells on polar days and nights with the kind saying why.
TEST(Csv, YearTableReadsBack) {
  const InputFields f = Place(70, 20, 1, 2024, 1, 1);
  const auto rows = ComputeYearTable(ObservationOf(f), CClockChoice::Named("Europe/Oslo"), 2024);
  const auto csv = ParseCsv(YearTableCsv(rows, "Europe/Oslo"));
  ASSERT_EQ(csv.size(), 367u);
  const auto& header = csv[0];
  EXPECT_EQ(header[0], "date");
  EXPECT_EQ(header[9], "sunrise (Europe/Oslo)");
  int polarNights = 0, polarDays = 0;
  for (std::size_t i = 1; i < csv.size(); ++i) {
    ASSERT_EQ(csv[i].size(), header.size()) << i;
    const YearRow& r = rows[i - 1];
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", r.year, r.month, r.day);
    EXPECT_EQ(csv[i][0], date);
    EXPECT_EQ(csv[i][4], DayKindName(r.refractedKind));
    EXPECT_EQ(csv[i][9].empty(), !r.sunrise[1].has_value());
    if (r.sunrise[1]) {
      EXPECT_EQ(csv[i][9], IsoMoment(r.year, r.month, r.day, *r.sunrise[1]));
    }
    polarNights += csv[i][4] == "polar_night";
    polarDays += csv[i][4] == "polar_day";
    if (csv[i][4] == "polar_day") {
      EXPECT_EQ(csv[i][17], "1440.00");
    }
  }
  EXPECT_GT(polarNights, 30);
  EXPECT_GT(polarDays, 50);
  EXPECT_EQ(csv[1][1], "1.00");
  EXPECT_EQ(csv[190][1], "2.00");  // 8 July: summer time
}

// Near and below the horizontal of a raised observer (up to 3 degrees above
// it) each minute follows the direct search of the apparent elevation
// (within 0.1 arc second); elsewhere, and for drawing everywhere, the curve is
// the table's, to the bit. An observer at 3 km on the equinox at 52 N: the
// sun is below the horizontal but in sight for some 20 minutes, where the
// table alone lies up to 1.4 arc seconds off.
TEST(DayCurve, NearTheHorizonOfARaisedObserverFollowsTheSearch) {
  InputFields f = Place(52, 13, 1, 2026, 3, 20);
  f.heightText = "3000";
  const Observation o = ObservationOf(f);
  const CClockChoice clock = ProgramClockOf(f);
  const auto searched = ComputeDayCurve(o, clock, 2026, 3, 20);
  const auto drawn = ComputeDayCurve(o, clock, 2026, 3, 20, CurveThroughAir::kFromTable);
  ASSERT_EQ(searched.size(), drawn.size());
  CSunCalculation calc;
  calc.Observe(o);
  const CRefraction& r = calc.m_refraction;
  const CApparentElevationTable table(r);
  ASSERT_EQ(table.FollowsSearchBelow(), kTableHoldsAbove);
  const double lowest = r.MinimalApparentElevation();
  int below = 0, followed = 0;
  double worstDrawn = 0.0;
  for (std::size_t i = 0; i < searched.size(); ++i) {
    ASSERT_EQ(searched[i].airless, drawn[i].airless);
    ASSERT_EQ(searched[i].refracted.has_value(), drawn[i].refracted.has_value()) << i;
    if (!searched[i].refracted) continue;
    if (*drawn[i].refracted >= kTableHoldsAbove) {
      EXPECT_EQ(*searched[i].refracted, *drawn[i].refracted) << i;
      continue;
    }
    ++followed;
    if (*drawn[i].refracted < 0.0) ++below;
    const double t = searched[i].airless;
    const double direct = r.ApparentElevation(t, lowest, t + kFiveDegrees, r.GetTolerance());
    EXPECT_NEAR(*searched[i].refracted, direct, 0.5 * kSearchedBracket + 1e-15) << i;
    worstDrawn = std::max(worstDrawn, std::fabs(*drawn[i].refracted - direct));
  }
  EXPECT_GT(below, 10);
  EXPECT_GT(followed, below + 20);
  EXPECT_GT(worstDrawn, 0.3 / 3600.0 * kDegToRad);
}

TEST(DayCurve, OnePointAMinuteInTheShownClock) {
  const InputFields f = Place(28, 77, 5, 2026, 1, 15);
  const auto five = ComputeDayCurve(ObservationOf(f), ProgramClockOf(f), 2026, 1, 15);
  const auto kolkata = ComputeDayCurve(ObservationOf(f), CClockChoice::Named("Asia/Kolkata"), 2026, 1, 15);
  ASSERT_EQ(five.size(), 1440u);
  // 12:30 in Kolkata is 12:00 at +5.
  EXPECT_NEAR(kolkata[750].airless, five[720].airless, 1e-12);
  // The air lifts the sun; the lowest sun at night is below every visible direction.
  EXPECT_GT(*five[720].refracted, five[720].airless);
  EXPECT_FALSE(five[0].refracted.has_value());
}

}  // namespace
}  // namespace tarvek

namespace tarvek {
namespace {

// The command line's day and year outputs, from a settings file at 60 north.
class DayYearCommandLine : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/tarvek-dayyear-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_file = std::string(dir) + "/60n.ini";
    std::FILE* f = std::fopen(m_file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("2026 12 21\n12 0 0\n2\n60 0 0\n25 0 0\n0 0 0\n0.0\n-6\n0.0\n0.00\n101.290\n0\n", f);
    std::fclose(f);
  }
  void TearDown() override {
    std::remove(m_file.c_str());
    std::remove(m_file.substr(0, m_file.rfind('/')).c_str());
  }
  int Run(std::vector<std::string> args, std::string& out, std::string& err) {
    args.insert(args.begin(), {"tarvek-cli", m_file});
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream o, e;
    const int status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), o, e);
    out = o.str();
    err = e.str();
    return status;
  }
  std::string m_file;
};

TEST_F(DayYearCommandLine, Outputs) {
  std::string out, err;
  ASSERT_EQ(Run({"--day"}, out, err), 0) << err;
  // A row's line: its label, the value without air, the value with refraction.
  const auto lineOf = [&out](const std::string& label) {
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) {
      if (l.rfind(label + "  ", 0) == 0) return l;
    }
    return std::string("<no line ") + label + ">";
  };
  EXPECT_NE(lineOf("Sunrise").find("09:29:07"), std::string::npos) << out;
  EXPECT_NE(lineOf("Sunrise").find("09:21 (\u22122.2/+2.2 min)"), std::string::npos) << out;

  // The light bands as the day table has them, once, with refraction: the
  // airless band is not on the line.
  {
    const InputFields f = FieldsFromSettings(ReadSettingsFile(m_file).values);
    const DayTable t = ComputeDayTable(ObservationOf(f), ProgramClockOf(f), 2026, 12, 21);
    const std::string golden = lineOf("Golden hour (\u22124\u00B0 to +6\u00B0)");
    EXPECT_EQ(golden.find(BandText(t.goldenHour.airless)), std::string::npos) << out;
    EXPECT_EQ(golden.substr(golden.size() - BandText(t.goldenHour.refracted).size()), BandText(t.goldenHour.refracted));
    const std::string blue = lineOf("Blue hour (\u22126\u00B0 to \u22124\u00B0)");
    EXPECT_EQ(blue.find(BandText(t.blueHour.airless)), std::string::npos) << out;
    EXPECT_EQ(blue.substr(blue.size() - BandText(t.blueHour.refracted).size()), BandText(t.blueHour.refracted));
  }

  ASSERT_EQ(Run({"--year", "2026", "--json"}, out, err), 0) << err;
  std::istringstream lines(out);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    ++n;
    EXPECT_EQ(line.rfind("{\"date\":\"2026-", 0), 0u) << line;
  }
  EXPECT_EQ(n, 365);

  // The first and the last year whole: the change of day length on 1 January
  // 1900 comes from the day before it, as on every other date, and lies close
  // to its neighbour's, as does the last date's (at 60 N near the winter solstice
  // the change moves by some ten seconds a day; a day before taken from
  // elsewhere is off by a minute).
  for (const char* edge : {"1900", "2100"}) {
    ASSERT_EQ(Run({"--year", edge, "--json"}, out, err), 0) << err;
    std::vector<double> changes;
    std::istringstream rows(out);
    for (std::string row; std::getline(rows, row);) {
      const std::size_t at = row.find("\"day_length_change_s\":");
      ASSERT_NE(at, std::string::npos) << row;
      changes.push_back(std::stod(row.substr(at + 22)));
    }
    ASSERT_EQ(changes.size(), 365u) << edge;
    EXPECT_NEAR(changes.front(), changes[1], 20.0) << edge;
    EXPECT_NEAR(changes.back(), changes[changes.size() - 2], 20.0) << edge;
  }

  ASSERT_EQ(Run({"--day-curve", "--tz", "Europe/Helsinki"}, out, err), 0) << err;
  const auto curve = ParseCsv(out);
  ASSERT_EQ(curve.size(), 1441u);
  EXPECT_EQ(curve[0][0], "local_time (Europe/Helsinki)");
  EXPECT_EQ(curve[721][0], "2026-12-21T12:00:00+02:00");
}

TEST_F(DayYearCommandLine, BadRequestsSaySo) {
  std::string out, err;
  EXPECT_EQ(Run({"--day", "--tz", "Mars/Olympus"}, out, err), kExitBadInput);
  EXPECT_NE(err.find("Unknown time zone \"Mars/Olympus\""), std::string::npos);
  EXPECT_EQ(Run({"--year", "2026", "--day"}, out, err), kExitBadInput);
  EXPECT_EQ(Run({"--year", "1899"}, out, err), kExitBadInput);
  EXPECT_TRUE(out.empty());
}

// The year's picture: the bands change where the day table's refracted
// twilights and the sunrise say, to within one row of five minutes, and in
// order from night to day through the morning.
// The sun path diagram's value: twelve month paths with the solstices
// marked, the chosen day with the clock's whole hours, each path's top at
// its highest point, and the elevations drawn holding every path and the
// skyline; the day's sunrise direction is the table's.
TEST(SunPath, OneDayAndTheMonthsOfItsYear) {
  const InputFields f = Place(47, 8, 1, 2026, 6, 21);
  const Observation o = ObservationOf(f);
  const CClockChoice clock = ProgramClockOf(f);
  const DayTable t = ComputeDayTable(o, clock, 2026, 6, 21);
  const SunPathDiagram d = SunPathOf(o, clock, t, nullptr);
  ASSERT_EQ(d.months.size(), 12U);
  EXPECT_EQ(d.months[5].kind, SunPathLine::Kind::kJune);
  EXPECT_EQ(d.months[11].kind, SunPathLine::Kind::kDecember);
  EXPECT_EQ(d.months[0].label, "Jan 21");
  EXPECT_EQ(d.chosen.kind, SunPathLine::Kind::kChosen);
  EXPECT_EQ(d.chosen.points.size(), 288U);  // every five minutes of the day
  // The summer sun is up for some 16 hours: as many whole hours on the path.
  EXPECT_GE(d.hours.size(), 15U);
  EXPECT_LE(d.hours.size(), 17U);
  for (std::size_t i = 1; i < d.hours.size(); ++i) EXPECT_EQ(d.hours[i].hour, d.hours[i - 1].hour + 1);
  // The top is the noon sun, within the five minutes between points.
  ASSERT_TRUE(d.chosen.top.has_value());
  EXPECT_NEAR(d.chosen.top->elevation, t.noonElevation * kRadToDeg, 0.1);
  EXPECT_NEAR(d.chosen.top->azimuth, 180.0, 2.0);
  for (const SunPathLine& m : d.months) {
    ASSERT_TRUE(m.top.has_value());
    EXPECT_LE(m.top->elevation, d.high);
  }
  EXPECT_LE(d.low, d.lowest);
  ASSERT_TRUE(d.sunriseAzimuth.has_value());
  EXPECT_EQ(*d.sunriseAzimuth, *t.refracted.sunriseAzimuth * kRadToDeg);
  EXPECT_EQ(d.skyline.size(), 1441U);
  EXPECT_EQ(d.viewFrom, 0.0);  // south in the middle, north of the equator
}

TEST(YearBands, FollowTheDaysTwilightsRowByRow) {
  const int rowsPerDay = 288;
  const struct { int latitude, month, day; } dates[] = {{52, 3, 21}, {52, 12, 21}, {-35, 6, 21}, {55, 6, 21}};
  for (const auto& when : dates) {
    SCOPED_TRACE(testing::Message() << when.latitude << " deg, " << when.month << "-" << when.day);
    const InputFields fields = Place(when.latitude, 10, 1, 2026, when.month, when.day);
    const CClockChoice clock = ProgramClockOf(fields);
    const Observation observation = ObservationOf(fields);
    const auto rows = ComputeYearTable(observation, clock, 2026);
    const YearBands bands = ComputeYearBands(observation, clock, rows, rowsPerDay);
    ASSERT_EQ(bands.bands.size(), rows.size() * rowsPerDay);
    std::size_t d = 0;
    while (!(rows[d].month == when.month && rows[d].day == when.day)) ++d;
    const DayTable table = ComputeDayTable(observation, clock, 2026, when.month, when.day);
    // From midnight to noon the bands only brighten.
    for (int row = 1; row < rowsPerDay / 2; ++row) {
      EXPECT_LE(static_cast<int>(bands.At(d, row)), static_cast<int>(bands.At(d, row - 1))) << "row " << row;
    }
    // The first row of each band in the morning lies within a row of the
    // moment the day table gives for its start.
    const auto firstRow = [&](SkyBand band) {
      for (int row = 0; row < rowsPerDay; ++row) {
        if (static_cast<int>(bands.At(d, row)) <= static_cast<int>(band)) return row;
      }
      return rowsPerDay;
    };
    const Moment starts[4] = {table.refracted.sunrise, table.twilight[0].refracted.morning,
                              table.twilight[1].refracted.morning, table.twilight[2].refracted.morning};
    for (int b = 0; b < 4; ++b) {
      const int row = firstRow(static_cast<SkyBand>(b));
      if (!starts[b]) {
        EXPECT_EQ(row, 0) << "band " << b << " holds all night";
        continue;
      }
      EXPECT_NEAR((row + 0.5) / rowsPerDay, starts[b]->shown, 1.0 / rowsPerDay) << "band " << b;
    }
  }
}

}  // namespace
}  // namespace tarvek

namespace tarvek {
namespace {

// Real clocks: a local date is the span from its midnight to the next, of 23,
// 24 or 25 hours, or none; every moment is shown in the offset in force then.
TEST(RealClocks, ClockChangeDaysAndSkippedDates) {
  const Observation berlin = ObservationOf(Place(52, 13, 1, 2024, 1, 1));
  const CClockChoice clock = CClockChoice::Named("Europe/Berlin");
  struct Day {
    int month, day;
    std::size_t minutes;
  };
  for (const Day& d : {Day{3, 31, 1380}, Day{10, 27, 1500}, Day{7, 1, 1440}}) {
    SCOPED_TRACE(d.month);
    const auto curve = ComputeDayCurve(berlin, clock, 2024, d.month, d.day);
    ASSERT_EQ(curve.size(), d.minutes);
    // Each row's reading is its instant on the clock; readings run on, and
    // come twice only in the hour the clock is set back, which names itself.
    const std::int64_t start = clock.DateStart(2024, d.month, d.day);
    for (std::size_t i = 0; i < curve.size(); ++i) {
      const std::int64_t instant = start + static_cast<std::int64_t>(i) * 60;
      ASSERT_EQ(curve[i].offsetSeconds, clock.At(instant).secondsEast) << i;
      ASSERT_EQ(curve[i].readingMinute * 60, instant + curve[i].offsetSeconds - DaySeconds(2024, d.month, d.day)) << i;
      ASSERT_EQ(curve[i].repeated, d.month == 10 && curve[i].readingMinute >= 120 && curve[i].readingMinute < 180) << i;
    }
    // The lowest sun just after midnight keeps the offset of its instant:
    // on 31 March it comes before the change (00:10 at +1), on 27 October
    // at +2 before 03:00 in summer time.
    const DayTable t = ComputeDayTable(berlin, clock, 2024, d.month, d.day);
    EXPECT_EQ(t.lowestSun.offsetSeconds, clock.At(static_cast<std::int64_t>(t.lowestSun.universal)).secondsEast);
    EXPECT_GE(t.lowestSun.shown, 0.0);
    EXPECT_LT(t.lowestSun.shown, 1.0 / 24.0 * 2.0);
  }
  // Apia skipped 30 December 2011: no such date on its clock.
  const Observation apia = ObservationOf(Place(-14, -172, -11, 2011, 12, 30));
  const DayTable skipped = ComputeDayTable(apia, CClockChoice::Named("Pacific/Apia"), 2011, 12, 30);
  EXPECT_TRUE(skipped.skipped);
  EXPECT_FALSE(skipped.refracted.sunrise.has_value());
  EXPECT_TRUE(ComputeDayCurve(apia, CClockChoice::Named("Pacific/Apia"), 2011, 12, 30).empty());
  const auto rows = ComputeYearTable(apia, CClockChoice::Named("Pacific/Apia"), 2011);
  EXPECT_TRUE(rows[363].skipped);
  EXPECT_FALSE(rows[362].skipped);
  EXPECT_EQ(rows[364].clock.offsetHours, 14.0);
}

// A clock many hours from the sun's time: the events are the same instants
// as on the place's own clock, whatever the clock (Helsinki read in Tokyo,
// New York, Los Angeles and Shanghai; Adelaide in Oslo).
TEST(RealClocks, AnyZoneAtAnyLongitude) {
  struct Case {
    int latitude, longitude, ownHours;
    const char* far;
  };
  const Case cases[] = {{60, 25, 2, "Asia/Tokyo"},          {60, 25, 2, "America/New_York"},
                        {60, 25, 2, "America/Los_Angeles"}, {60, 25, 2, "Asia/Shanghai"},
                        {-35, 139, 9, "Europe/Oslo"},       {41, -74, -5, "Asia/Tokyo"}};
  for (const Case& c : cases) {
    for (const int month : {1, 3, 6, 9, 12}) {
      SCOPED_TRACE(testing::Message() << c.far << " " << c.latitude << " " << month);
      const InputFields f = Place(c.latitude, c.longitude, c.ownHours, 2026, month, 15);
      const Observation o = ObservationOf(f);
      const DayTable own = ComputeDayTable(o, ProgramClockOf(f), 2026, month, 15);
      // The date on the far clock whose day holds the same noon.
      const DayTable far0 = ComputeDayTable(o, CClockChoice::Named(c.far), 2026, month, 15);
      const DayTable far1 = ComputeDayTable(o, CClockChoice::Named(c.far), 2026, month, 16);
      const DayTable farM = ComputeDayTable(o, CClockChoice::Named(c.far), 2026, month, 14);
      const DayTable* far = nullptr;
      for (const DayTable* t : {&far0, &far1, &farM}) {
        if (std::fabs(t->solarNoon.universal - own.solarNoon.universal) < 3600.0) far = t;
      }
      ASSERT_NE(far, nullptr);
      EXPECT_NEAR(far->noonElevation, own.noonElevation, 1e-9);
      EXPECT_GT(std::fabs(far->solarTimeMinutes), 90.0);
      EXPECT_FALSE(SolarTimeNote(*far).empty());
      for (const auto& [a, b] : {std::pair{&own.refracted.sunrise, &far->refracted.sunrise},
                                 std::pair{&own.refracted.sunset, &far->refracted.sunset},
                                 std::pair{&own.twilight[0].airless.morning, &far->twilight[0].airless.morning},
                                 std::pair{&own.twilight[3].refracted.evening, &far->twilight[3].refracted.evening}}) {
        ASSERT_EQ(a->has_value(), b->has_value());
        if (*a) {
          EXPECT_NEAR((*a)->universal, (*b)->universal, 0.05);
        }
      }
    }
  }
}

// Polar night at Tromso: the twilights that happen are all there, the user's
// -10 degree limit too, and an empty cell only where the sun never reaches
// the depth.
TEST(RealClocks, TwilightInPolarNight) {
  InputFields f = Place(69, 19, 1, 2024, 12, 21);
  f.latitudeMinutes = 39;
  const DayTable t = ComputeDayTable(ObservationOf(f), CClockChoice::Named("Europe/Oslo"), 2024, 12, 21);
  EXPECT_EQ(t.refractedKind, DayKind::kPolarNight);
  EXPECT_FALSE(t.refracted.sunrise.has_value());
  for (int i : {0, 1, 3}) EXPECT_TRUE(t.twilight[i].refracted.morning && t.twilight[i].refracted.evening) << i;
  EXPECT_TRUE(t.twilight[2].airless.morning.has_value());
  const auto rows = ComputeYearTable(ObservationOf(f), CClockChoice::Named("Europe/Oslo"), 2024);
  EXPECT_TRUE(rows[355].twilightStart[1].has_value());
  EXPECT_EQ(rows[355].refractedKind, DayKind::kPolarNight);
}

}  // namespace
}  // namespace tarvek

#include "sky/SunDay.h"

namespace tarvek {
namespace {

// The sun's centre, without air, at a moment of a day table.
double CentreAt(const InputFields& f, const DayTable& t, const ClockMoment& m) {
  CSunCalculation calc;
  calc.Observe(ObservationOf(f));
  calc.m_nDayNumber = CivilDay{t.year, t.month, t.day}.DayNumber();
  calc.m_nZoneCorrection = t.clock.zoneCorrection;
  calc.m_dDayFraction = m.computed;
  calc.ComputeSunPosition();
  return calc.m_dElevation * kRadToDeg;
}

double HorizontalTrueOf(const InputFields& f) {
  CSunCalculation calc;
  calc.Observe(ObservationOf(f));
  return HorizontalTrueElevation(calc.m_refraction) * kRadToDeg;
}

// Golden hour (-4 to +6 degrees) and blue hour (-6 to -4) on ordinary days:
// every end is the crossing of its edge, without air at the edge itself and
// with refraction at the true elevation seen at the horizontal plus the edge;
// the two bands meet at -4 and blue hour begins with civil twilight.
TEST(LightBands, EndsAreTheCrossingsOfTheEdges) {
  for (const InputFields& f : {Place(60, 25, 2, 2026, 12, 21), Place(51, 0, 0, 2026, 3, 20),
                               Place(-34, 151, 10, 2026, 6, 21), Place(0, 0, 0, 2026, 12, 21)}) {
    SCOPED_TRACE(testing::Message() << f.latitudeDegrees << " " << f.month);
    const DayTable t = ComputeDayTable(ObservationOf(f), ProgramClockOf(f), f.year, f.month, f.day);
    const double horizontal = HorizontalTrueOf(f);
    for (const bool refracted : {false, true}) {
      const double base = refracted ? horizontal : 0.0;
      const BandPair& golden = refracted ? t.goldenHour.refracted : t.goldenHour.airless;
      const BandPair& blue = refracted ? t.blueHour.refracted : t.blueHour.airless;
      const TwilightPair& civil = refracted ? t.twilight[0].refracted : t.twilight[0].airless;
      for (const BandSpan* s : {&golden.morning, &golden.evening, &blue.morning, &blue.evening}) {
        ASSERT_TRUE(s->start && s->end);
        EXPECT_FALSE(s->startCut || s->endCut);
        EXPECT_LT(s->start->universal, s->end->universal);
      }
      EXPECT_NEAR(CentreAt(f, t, *golden.morning.start), base - 4.0, 1e-3);
      EXPECT_NEAR(CentreAt(f, t, *golden.morning.end), base + 6.0, 1e-3);
      EXPECT_NEAR(CentreAt(f, t, *golden.evening.start), base + 6.0, 1e-3);
      EXPECT_NEAR(CentreAt(f, t, *golden.evening.end), base - 4.0, 1e-3);
      EXPECT_NEAR(CentreAt(f, t, *blue.morning.start), base - 6.0, 1e-3);
      EXPECT_EQ(blue.morning.end->universal, golden.morning.start->universal);
      EXPECT_EQ(blue.evening.start->universal, golden.evening.end->universal);
      EXPECT_EQ(blue.morning.start->universal, civil.morning->universal);
      EXPECT_EQ(blue.evening.end->universal, civil.evening->universal);
      // Morning before noon, evening after.
      EXPECT_LT(golden.morning.end->universal, t.solarNoon.universal);
      EXPECT_GT(golden.evening.start->universal, t.solarNoon.universal);
    }
    EXPECT_EQ(BandText(t.goldenHour.airless), MomentText(*t.goldenHour.airless.morning.start, true) + " \u2013 " +
                                                  MomentText(*t.goldenHour.airless.morning.end, true) + ", " +
                                                  MomentText(*t.goldenHour.airless.evening.start, true) + " \u2013 " +
                                                  MomentText(*t.goldenHour.airless.evening.end, true));
  }
}

// Where the sun turns inside a band, the band is cut at that culmination:
// under the polar night at Tromso the sun never reaches +6 degrees and golden
// hour runs from the morning's -4 degrees through noon to the evening's; in
// midsummer at 70 north the sun never goes down to +6 and golden hour runs
// from the lower culmination and into the next; at 88 north near the equinox
// the sun stays between -4 and +6 all day and the whole day is golden hour,
// without any blue hour.
TEST(LightBands, CutWhereTheSunTurnsInsideTheBand) {
  InputFields tromso = Place(69, 19, 1, 2024, 12, 21);
  tromso.latitudeMinutes = 39;
  {
    const DayTable t = ComputeDayTable(ObservationOf(tromso), CClockChoice::Named("Europe/Oslo"), 2024, 12, 21);
    ASSERT_LT(t.highestElevation * kRadToDeg, 6.0);
    const BandPair& g = t.goldenHour.airless;
    ASSERT_TRUE(g.morning.start && g.morning.end && g.evening.start && g.evening.end);
    EXPECT_FALSE(g.morning.startCut);
    EXPECT_TRUE(g.morning.endCut && g.evening.startCut);
    EXPECT_FALSE(g.evening.endCut);
    EXPECT_EQ(g.morning.end->universal, t.highestSun.universal);
    EXPECT_EQ(g.evening.start->universal, t.highestSun.universal);
    EXPECT_NEAR(CentreAt(tromso, t, *g.morning.start), -4.0, 1e-3);
    EXPECT_EQ(BandText(g), MomentText(*g.morning.start, true) + " \u2013 " + MomentText(*g.evening.end, true));
    // Blue hour is whole on both sides.
    EXPECT_FALSE(t.blueHour.airless.morning.endCut || t.blueHour.airless.evening.startCut);
  }
  {
    const InputFields f = Place(70, 25, 2, 2026, 6, 21);
    const DayTable t = ComputeDayTable(ObservationOf(f), ProgramClockOf(f), 2026, 6, 21);
    ASSERT_GT(t.lowestElevation * kRadToDeg, -4.0);
    const BandPair& g = t.goldenHour.airless;
    ASSERT_TRUE(g.morning.start && g.evening.end);
    EXPECT_TRUE(g.morning.startCut && g.evening.endCut);
    EXPECT_FALSE(g.morning.endCut || g.evening.startCut);
    EXPECT_EQ(g.morning.start->universal, t.lowestSun.universal);
    EXPECT_NEAR(CentreAt(f, t, *g.morning.end), 6.0, 1e-3);
    // The evening runs to the next lower culmination, about a day later.
    EXPECT_NEAR(g.evening.end->universal - t.lowestSun.universal, 86400.0, 120.0);
    EXPECT_NE(BandText(g).find('*'), std::string::npos);
    EXPECT_EQ(BandText(t.blueHour.airless), "\u2014");
    EXPECT_FALSE(t.blueHour.airless.morning.start || t.blueHour.airless.evening.end);
  }
  {
    const InputFields f = Place(88, 0, 0, 2026, 3, 21);
    const DayTable t = ComputeDayTable(ObservationOf(f), ProgramClockOf(f), 2026, 3, 21);
    ASSERT_GT(t.lowestElevation * kRadToDeg, -4.0);
    ASSERT_LT(t.highestElevation * kRadToDeg, 6.0);
    for (const BandPair* g : {&t.goldenHour.airless, &t.goldenHour.refracted}) {
      EXPECT_TRUE(g->morning.startCut && g->morning.endCut && g->evening.startCut && g->evening.endCut);
      EXPECT_EQ(BandText(*g), "all day");
    }
    EXPECT_EQ(BandText(t.blueHour.airless), "\u2014");
  }
  // At the pole the sun has no culminations: a band holds the whole day or
  // none of it, by where the sun stands (+1.9 degrees on 25 March, -4.8 on 8
  // March).
  for (const auto& [day, golden, blue] : {std::tuple{25, "all day", "\u2014"}, std::tuple{8, "\u2014", "all day"}}) {
    const InputFields f = Place(90, 0, 0, 2026, 3, day);
    const DayTable t = ComputeDayTable(ObservationOf(f), ProgramClockOf(f), 2026, 3, day);
    EXPECT_EQ(BandText(t.goldenHour.airless), golden) << day;
    EXPECT_EQ(BandText(t.blueHour.airless), blue) << day;
  }
}

}  // namespace
}  // namespace tarvek

namespace tarvek {
namespace {

// The highest sun is a row of its own only where it lies a second or more
// off the meridian (at 45 N: some 16 s at the equinox, none at the solstice);
// the JSON keeps its values either way.
TEST(DayRows, HighestSunOnlyWhereItLeavesTheMeridian) {
  for (const auto& [month, day, own] : {std::tuple{3, 20, true}, std::tuple{6, 21, false}}) {
    const InputFields f = Place(45, 0, 0, 2026, month, day);
    const DayTable t = ComputeDayTable(ObservationOf(f), ProgramClockOf(f), 2026, month, day);
    const auto rows = DayRows(t);
    bool row = false, key = false;
    for (const DayRow& r : rows) {
      row = row || r.label == "Highest sun";
      for (const auto& [name, value] : r.json) key = key || name == "highest_sun";
    }
    EXPECT_EQ(row, own) << month;
    EXPECT_TRUE(key) << month;
  }
}

}  // namespace
}  // namespace tarvek
