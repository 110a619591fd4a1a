// The fast form of the calculation against its plain form, over the settings
// files that stand for real use: every member of the calculation state, every
// value of the day's events and the rim angles, the messages and the report
// must agree to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ExactCompare.h"
#include "report/Calculate.h"
#include "report/Fields.h"
#include "report/Inputs.h"
#include "report/Report.h"
#include "report/SettingsFile.h"

namespace tarvek {
namespace {

class CRecordedMessages : public IMessageSink {
 public:
  void Show(int id, const std::string& text) override { shown.push_back(std::to_string(id) + ": " + text); }
  std::vector<std::string> shown;
};

struct Outcome {
  std::vector<std::string> messages;
  std::vector<std::string> report;
  std::optional<CalculationResults> results;
};

Outcome Calculate(CSunCalculation& calc, const InputFields& fields) {
  Outcome o;
  CRecordedMessages messages;
  CStringResultList list;
  ReadInputs(calc, fields);
  o.results = CheckAndShowResults(calc, list, messages);
  o.messages = messages.shown;
  o.report = list.Lines();
  return o;
}

void ExpectSameState(const CSunCalculation& plain, const CSunCalculation& fast) {
  const double CSunCalculation::*members[] = {
      &CSunCalculation::m_dTwilightLimit, &CSunCalculation::m_dSunsetRefr,
      &CSunCalculation::m_dSunriseRefr,   &CSunCalculation::m_dSunrise,
      &CSunCalculation::m_dSunset,        &CSunCalculation::m_dHorizonTrue,
      &CSunCalculation::m_dHorizonAngle,  &CSunCalculation::m_dMeanLongitude,
      &CSunCalculation::m_dLongitude,     &CSunCalculation::m_dLatitude,
      &CSunCalculation::m_dDayFraction,   &CSunCalculation::m_dDays,
      &CSunCalculation::m_dMeanAnomaly,   &CSunCalculation::m_dEclipticLongitude,
      &CSunCalculation::m_dObliquity,     &CSunCalculation::m_dRightAscension,
      &CSunCalculation::m_dDeclination,   &CSunCalculation::m_dSiderealAngle,
      &CSunCalculation::m_dHourAngle,     &CSunCalculation::m_dElevation,
      &CSunCalculation::m_dAzimuth};
  for (std::size_t i = 0; i < std::size(members); ++i) {
    EXPECT_SAME_BITS(plain.*members[i], fast.*members[i]) << "member " << i;
  }
  EXPECT_EQ(plain.m_nDayNumber, fast.m_nDayNumber);
  EXPECT_EQ(plain.m_nZoneCorrection, fast.m_nZoneCorrection);
  EXPECT_EQ(plain.m_nStdZoneCorrection, fast.m_nStdZoneCorrection);
  EXPECT_SAME_BITS(plain.m_refraction.MinimalApparentElevation(), fast.m_refraction.MinimalApparentElevation());
}

void ExpectSameSky(const SkyEvents& plain, const SkyEvents& fast) {
  EXPECT_EQ(plain.kind, fast.kind);
  EXPECT_EQ(plain.horizon, fast.horizon);
  EXPECT_SAME_BITS(plain.twilightThreshold, fast.twilightThreshold);
  EXPECT_SAME_BITS(plain.twilightStart, fast.twilightStart);
  EXPECT_SAME_BITS(plain.sunrise, fast.sunrise);
  EXPECT_SAME_BITS(plain.sunset, fast.sunset);
  EXPECT_SAME_BITS(plain.twilightEnd, fast.twilightEnd);
}

void ExpectSameRim(const RimAngle& plain, const RimAngle& fast) {
  EXPECT_EQ(plain.visible, fast.visible);
  EXPECT_SAME_BITS(plain.degrees, fast.degrees);
}

void ExpectSameOutcome(const Outcome& plain, const Outcome& fast) {
  EXPECT_EQ(plain.messages, fast.messages);
  EXPECT_EQ(plain.report, fast.report);
  ASSERT_EQ(plain.results.has_value(), fast.results.has_value());
  if (!plain.results) return;
  const DayEvents& p = plain.results->day;
  const DayEvents& f = fast.results->day;
  for (auto m : {&DayEvents::lowestSun, &DayEvents::lowestElevation, &DayEvents::highestSun,
                 &DayEvents::highestElevation, &DayEvents::horizonTrue}) {
    EXPECT_SAME_BITS(p.*m, f.*m);
  }
  ExpectSameSky(p.airless, f.airless);
  ExpectSameSky(p.refracted, f.refracted);
  for (auto sky : {&RimAngles::airless, &RimAngles::refracted}) {
    ExpectSameRim((plain.results->rim.*sky).bottom, (fast.results->rim.*sky).bottom);
    ExpectSameRim((plain.results->rim.*sky).top, (fast.results->rim.*sky).top);
  }
}

std::vector<std::pair<std::string, InputFields>> BenchCases() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(TARVEK_BENCH_CASES_DIR)) {
    if (entry.path().extension() == ".ini") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::pair<std::string, InputFields>> cases;
  for (const auto& file : files) {
    const SettingsReadResult settings = ReadSettingsFile(file.string());
    EXPECT_TRUE(settings.opened && settings.AllAccepted()) << file;
    cases.emplace_back(file.stem().string(), FieldsFromSettings(settings.values));
  }
  return cases;
}

// Each case from cold in both forms; the fast form then calculates the case
// once more, as the dialog does with the air unchanged; and one calculation
// goes through all the cases in turn, so that what it remembers of one air is
// forgotten for the next.
TEST(FastForm, EveryBenchCaseGivesThePlainFormsBits) {
  const auto cases = BenchCases();
  ASSERT_GE(cases.size(), 48u);
  CSunCalculation reused;
  for (const auto& [name, fields] : cases) {
    SCOPED_TRACE(name);
    CSunCalculation plain(TraceForm::kPlain);
    CSunCalculation fast;
    const Outcome expected = Calculate(plain, fields);
    ExpectSameOutcome(expected, Calculate(fast, fields));
    ExpectSameState(plain, fast);
    ExpectSameOutcome(expected, Calculate(fast, fields));
    ExpectSameState(plain, fast);
    ExpectSameOutcome(expected, Calculate(reused, fields));
    // A refused calculation leaves the results of the one before it.
    if (expected.results) ExpectSameState(plain, reused);
  }
}

// Observers just below the index's jump at 11 km, where the rising rays'
// true elevation falls by many stairs just above the lowest visible direction
// (atmosphere/Premises.h), and air given high up that traps the low rays: the
// run ahead and the grid must keep away from there. Warm and hot air, days
// when the sun rises and when it only grazes the horizon, horizons just above
// the lowest visible direction, where the rim's searches begin.
TEST(FastForm, ObserversJustBelow11KmGiveThePlainFormsBits) {
  struct BandCase {
    const char* height;  // metres
    const char* reference;
    const char* temperature;  // degrees Celsius
    const char* pressure;
    int latitude, month, horizonDegrees, horizonMinutes;
  };
  const BandCase cases[] = {{"10900", "0", "20", "60", 52, 6, 0, 6},       {"10500", "11000", "40", "35", 45, 3, 0, 0},
                            {"10800", "0", "40", "85", 66, 12, 0, 15},     {"10950", "2000", "0", "60", 30, 9, 1, 0},
                            {"10600", "0", "60", "110", 70, 6, 0, 10},     {"5000", "20000", "20", "110", 52, 3, 3, 0},
                            {"10700", "11000", "-60", "60", -40, 1, 0, 15}};
  int calculated = 0;
  for (const BandCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << " m, " << c.temperature << " C, " << c.pressure << " kPa");
    InputFields fields;
    fields.heightText = c.height;
    fields.referenceHeightText = c.reference;
    fields.temperatureText = c.temperature;
    fields.pressureText = c.pressure;
    fields.latitudeDegrees = c.latitude;
    fields.longitudeDegrees = 10;
    fields.year = 2024;
    fields.month = c.month;
    fields.day = 21;
    fields.hour = 12;
    fields.horizonDegrees = c.horizonDegrees;
    fields.horizonMinutes = c.horizonMinutes;
    CSunCalculation plain(TraceForm::kPlain);
    CSunCalculation fast;
    const Outcome expected = Calculate(plain, fields);
    ExpectSameOutcome(expected, Calculate(fast, fields));
    if (expected.results) ExpectSameState(plain, fast);
    calculated += expected.results.has_value();
    for (const std::string& m : expected.messages) ADD_FAILURE() << m;
  }
  EXPECT_EQ(calculated, static_cast<int>(std::size(cases)));
}

}  // namespace
}  // namespace tarvek
