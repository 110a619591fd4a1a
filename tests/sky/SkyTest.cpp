// The day and the year as values: bit for bit the same events as a Calculate,
// the day's table beside the report, the error bars, real time zones, CSV and
// the day's curve through the air.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "astro/Constants.h"
#include "cli/CommandLine.h"
#include "report/Calculate.h"
#include "report/SettingsFile.h"
#include "sky/Csv.h"
#include "sky/DayCurve.h"
#include "sky/DayTable.h"
#include "sky/Zone.h"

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
    const Calculated c = Calculate(fields);
    ASSERT_EQ(c.day.refracted.kind, gc.refractedKind);
    const auto rows = ComputeYearTable(fields, CClockChoice::Program(fields), fields.year);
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
        EXPECT_EQ(*row->sunrise[s], *rise[s]);
        EXPECT_EQ(*row->sunset[s], *set[s]);
      }
      ASSERT_EQ(row->twilightStart[s].has_value(), skies[s]->kind == DayKind::kOrdinary);
      if (row->twilightStart[s]) {
        EXPECT_EQ(*row->twilightStart[s], skies[s]->twilightStart);
        EXPECT_EQ(*row->twilightEnd[s], skies[s]->twilightEnd);
      }
    }
    EXPECT_EQ(row->solarNoon, c.day.highestSun);
  }
}

// The year's table takes a shortcut that one calculation does not (the polar
// tests' grid): every week of a year at a place with summer time and one in
// the polar circle, its moments and kinds are a Calculate's to the bit.
TEST(YearTable, EveryWeekEqualsCalculate) {
  for (const int latitude : {52, 69}) {
    InputFields fields = Place(latitude, 10, 1, 2026, 1, 1);
    fields.daylightSaving = true;
    const auto rows = ComputeYearTable(fields, CClockChoice::Program(fields), 2026);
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
          EXPECT_EQ(*row.sunrise[s], skies[s]->sunrise + row.clock.shiftDays);
          EXPECT_EQ(*row.sunset[s], skies[s]->sunset + row.clock.shiftDays);
        }
        if (row.twilightStart[s]) {
          EXPECT_EQ(*row.twilightStart[s], skies[s]->twilightStart + row.clock.shiftDays);
          EXPECT_EQ(*row.twilightEnd[s], skies[s]->twilightEnd + row.clock.shiftDays);
        }
      }
      EXPECT_EQ(row.solarNoon, c.day.highestSun + row.clock.shiftDays);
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
    const DayTable t = ComputeDayTable(fields, CClockChoice::Program(fields), fields.year, fields.month, fields.day);
    EXPECT_EQ(t.noonElevation, c.day.highestElevation);
    EXPECT_EQ(t.solarNoon, c.day.highestSun);
    EXPECT_EQ(t.refracted.sunrise.has_value(), RiseAndSetOccur(c.day.refracted));
    if (t.refracted.sunrise) {
      EXPECT_EQ(*t.refracted.sunrise, c.calc.m_dSunriseRefr);
      EXPECT_EQ(*t.refracted.sunset, c.calc.m_dSunsetRefr);
      EXPECT_NEAR(*t.refracted.sunset - *t.refracted.sunrise, t.refracted.dayLength, 0.0);
    } else {
      EXPECT_EQ(t.refracted.dayLength, c.day.refracted.kind == DayKind::kPolarDay ? 1.0 : 0.0);
    }
    const TwilightRow& own = t.twilight[3];
    EXPECT_EQ(own.refracted.morning.has_value(), c.day.refracted.kind == DayKind::kOrdinary);
    if (own.refracted.morning) {
      EXPECT_EQ(*own.refracted.morning, c.day.refracted.twilightStart);
    }
    if (own.airless.evening) {
      EXPECT_EQ(*own.airless.evening, c.day.airless.twilightEnd);
    }

    // A civil row at the user's limit of -6 degrees: the centre's crossings
    // must land where the report's threshold search lands, within the search's
    // own tolerance.
    fields.twilightDegrees = -6;
    const Calculated six = Calculate(fields);
    const DayTable t6 = ComputeDayTable(fields, CClockChoice::Program(fields), fields.year, fields.month, fields.day);
    if (six.day.airless.kind == DayKind::kOrdinary) {
      ASSERT_TRUE(t6.twilight[0].airless.morning && t6.twilight[0].airless.evening);
      EXPECT_NEAR(*t6.twilight[0].airless.morning, six.day.airless.twilightStart, 2e-7);
      EXPECT_NEAR(*t6.twilight[0].airless.evening, six.day.airless.twilightEnd, 2e-7);
    }
    if (six.day.refracted.kind == DayKind::kOrdinary) {
      ASSERT_TRUE(t6.twilight[0].refracted.morning);
      EXPECT_NEAR(*t6.twilight[0].refracted.morning, six.day.refracted.twilightStart, 2e-7);
    }
  }
}

// At 60 degrees north the centre of a December sun comes up to about 6.5
// degrees: civil and nautical twilight happen, astronomical night too; in June
// the sun never goes 18 degrees down and the astronomical row stays empty.
TEST(DayTable, TwilightsAndDayLengthAt60North) {
  const InputFields dec = Place(60, 25, 2, 2026, 12, 21);
  const DayTable d = ComputeDayTable(dec, CClockChoice::Program(dec), 2026, 12, 21);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(d.twilight[i].airless.morning && d.twilight[i].refracted.evening) << i;
    // Deeper twilight starts earlier; refraction makes each start earlier.
    if (i > 0) {
      EXPECT_LT(*d.twilight[i].airless.morning, *d.twilight[i - 1].airless.morning);
    }
    EXPECT_LT(*d.twilight[i].refracted.morning, *d.twilight[i].airless.morning);
  }
  EXPECT_GT(d.refracted.dayLength, d.airless.dayLength);
  EXPECT_NEAR(d.refracted.dayLength * 24.0, 5.9, 0.3);
  // Near the solstice the day changes by seconds, not minutes.
  EXPECT_LT(std::fabs(d.refractedLengthChange) * 86400.0, 30.0);
  ASSERT_TRUE(d.refracted.sunriseAzimuth && d.refracted.sunsetAzimuth);
  EXPECT_NEAR(*d.refracted.sunriseAzimuth * kRadToDeg, 360.0 - *d.refracted.sunsetAzimuth * kRadToDeg, 1.0);

  const InputFields jun = Place(60, 25, 2, 2026, 6, 21);
  const DayTable j = ComputeDayTable(jun, CClockChoice::Program(jun), 2026, 6, 21);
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
    const DayTable t = ComputeDayTable(f, CClockChoice::Program(f), 2026, k.month, 21);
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
    calc.m_dDayFraction = *t.refracted.sunrise + *t.sunriseSpread.scatterLower / 1440.0;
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
  const DayTable t = ComputeDayTable(f, CClockChoice::Program(f), 2026, 12, 18);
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
  EXPECT_EQ(SpreadText(7.0 / 24 + 38.5 / 1440, s), "07:38 (\u22121.2/+1.2 min)");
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
  const DayTable own = ComputeDayTable(berlin, CClockChoice::Program(berlin), 2026, 7, 1);
  const DayTable real = ComputeDayTable(berlin, CClockChoice::Named("Europe/Berlin"), 2026, 7, 1);
  EXPECT_EQ(real.clock.offsetHours, 2.0);
  EXPECT_TRUE(real.clock.summerTime);
  EXPECT_EQ(*real.refracted.sunrise, *own.refracted.sunrise);
  EXPECT_EQ(*real.airless.sunset, *own.airless.sunset);

  // 10 October: summer time by the zone database, not by the program's rule.
  const DayTable octOwn = ComputeDayTable(berlin, CClockChoice::Program(berlin), 2026, 10, 10);
  const DayTable octReal = ComputeDayTable(berlin, CClockChoice::Named("Europe/Berlin"), 2026, 10, 10);
  EXPECT_NEAR((*octReal.refracted.sunrise - *octOwn.refracted.sunrise) * 24.0, 1.0, 1e-5);

  const InputFields delhi = Place(28, 77, 5, 2026, 1, 15);
  const DayTable five = ComputeDayTable(delhi, CClockChoice::Program(delhi), 2026, 1, 15);
  const DayTable kolkata = ComputeDayTable(delhi, CClockChoice::Named("Asia/Kolkata"), 2026, 1, 15);
  EXPECT_EQ(kolkata.clock.offsetHours, 5.5);
  EXPECT_EQ(kolkata.clock.zoneCorrection, -5);
  EXPECT_NEAR((*kolkata.refracted.sunrise - *five.refracted.sunrise) * 1440.0, 30.0, 1e-9);
  EXPECT_NEAR((*kolkata.airless.sunset - *five.airless.sunset) * 1440.0, 30.0, 1e-9);
  EXPECT_NEAR((kolkata.solarNoon - five.solarNoon) * 1440.0, 30.0, 1e-9);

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
  const auto rows = ComputeYearTable(f, CClockChoice::Named("Europe/Oslo"), 2024);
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
      EXPECT_EQ(csv[i][9], LocalDateTime(r.year, r.month, r.day, *r.sunrise[1]));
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

TEST(DayCurve, OnePointAMinuteInTheShownClock) {
  const InputFields f = Place(28, 77, 5, 2026, 1, 15);
  const auto five = ComputeDayCurve(f, CClockChoice::Program(f));
  const auto kolkata = ComputeDayCurve(f, CClockChoice::Named("Asia/Kolkata"));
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
  EXPECT_NE(out.find("Sunrise            09:29:07"), std::string::npos) << out;
  EXPECT_NE(out.find("09:21 (\u22122.2/+2.2 min)"), std::string::npos) << out;

  ASSERT_EQ(Run({"--year", "2026", "--json"}, out, err), 0) << err;
  std::istringstream lines(out);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    ++n;
    EXPECT_EQ(line.rfind("{\"date\":\"2026-", 0), 0u) << line;
  }
  EXPECT_EQ(n, 365);

  ASSERT_EQ(Run({"--day-curve", "--tz", "Europe/Helsinki"}, out, err), 0) << err;
  const auto curve = ParseCsv(out);
  ASSERT_EQ(curve.size(), 1441u);
  EXPECT_EQ(curve[0][0], "local_time (Europe/Helsinki)");
  EXPECT_EQ(curve[721][0], "12:00:00");
}

TEST_F(DayYearCommandLine, BadRequestsSaySo) {
  std::string out, err;
  EXPECT_EQ(Run({"--day", "--tz", "Mars/Olympus"}, out, err), kExitBadInput);
  EXPECT_NE(err.find("Unknown time zone \"Mars/Olympus\""), std::string::npos);
  EXPECT_EQ(Run({"--year", "2026", "--day"}, out, err), kExitBadInput);
  EXPECT_EQ(Run({"--year", "1700"}, out, err), kExitBadInput);
  EXPECT_TRUE(out.empty());
}

// The year's picture: the bands change where the day table's refracted
// twilights and the sunrise say, to within one row of five minutes, and in
// order from night to day through the morning.
TEST(YearBands, FollowTheDaysTwilightsRowByRow) {
  const int rowsPerDay = 288;
  const struct { int latitude, month, day; } dates[] = {{52, 3, 21}, {52, 12, 21}, {-35, 6, 21}, {55, 6, 21}};
  for (const auto& when : dates) {
    SCOPED_TRACE(testing::Message() << when.latitude << " deg, " << when.month << "-" << when.day);
    const InputFields fields = Place(when.latitude, 10, 1, 2026, when.month, when.day);
    const CClockChoice clock = CClockChoice::Program(fields);
    const auto rows = ComputeYearTable(fields, clock, 2026);
    const YearBands bands = ComputeYearBands(fields, rows, rowsPerDay);
    ASSERT_EQ(bands.bands.size(), rows.size() * rowsPerDay);
    std::size_t d = 0;
    while (!(rows[d].month == when.month && rows[d].day == when.day)) ++d;
    const DayTable table = ComputeDayTable(fields, clock, 2026, when.month, when.day);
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
      EXPECT_NEAR((row + 0.5) / rowsPerDay, *starts[b], 1.0 / rowsPerDay) << "band " << b;
    }
  }
}

}  // namespace
}  // namespace tarvek
