// Golden and blue hour in the day's table: given once, with refraction (the
// band the chart shades), and over a skyline the golden hour at the observer,
// where the sun is not behind the skyline.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "astro/Constants.h"
#include "report/Inputs.h"
#include "sky/Columns.h"
#include "sky/Csv.h"
#include "sky/DayTable.h"
#include "sky/TableJson.h"
#include "sky/VisibleDay.h"
#include "zones/ClockChoice.h"

namespace tarvek {
namespace {

Observation At(double latitudeDeg, double longitudeDeg) {
  Observation o;
  o.latitudeRad = latitudeDeg * kDegToRad;
  o.longitudeRad = longitudeDeg * kDegToRad;
  o.twilightLimitRad = -10.0 * kDegToRad;
  return o;
}

const DayRow& RowOf(const std::vector<DayRow>& rows, const std::string& start) {
  for (const DayRow& r : rows) {
    if (r.label.rfind(start, 0) == 0) return r;
  }
  static const DayRow none{"<no row>", "", "", false, {}};
  return none;
}

// Tromso on 4 January 2027 (polar night, the sun's centre up to -2.4
// degrees): the table gave golden hour twice, from 10:11 without air and from
// 09:55 with refraction, while the chart shaded the latter. Now each band is
// one answer, the refracted one, in the text and the JSON alike; at 45 N the
// same on an ordinary day.
TEST(GoldenHour, OneAnswerWithRefraction) {
  struct Case {
    double latitude, longitude;
    int year, month, day;
  };
  for (const Case& c : {Case{69.65, 18.95, 2027, 1, 4}, Case{45.0, 0.0, 2026, 3, 20}}) {
    SCOPED_TRACE(c.latitude);
    const DayTable t =
        ComputeDayTable(At(c.latitude, c.longitude), CClockChoice::Named("Europe/Oslo"), c.year, c.month, c.day);
    ASSERT_TRUE(t.goldenHour.refracted.morning.start && t.goldenHour.airless.morning.start);
    // The two skies differ by minutes, so the row shows which one it gives.
    ASSERT_GT(t.goldenHour.airless.morning.start->universal - t.goldenHour.refracted.morning.start->universal, 60.0);
    const std::vector<DayRow> rows = DayRows(t);
    const auto json = nlohmann::json::parse(DayJsonText(t, "Europe/Oslo", std::nullopt));
    for (const auto& [label, key, band] :
         {std::tuple{"Golden hour", "golden_hour", &t.goldenHour}, std::tuple{"Blue hour", "blue_hour", &t.blueHour}}) {
      const DayRow& r = RowOf(rows, label);
      EXPECT_EQ(r.airless, "") << label;
      EXPECT_EQ(r.refracted, BandText(band->refracted)) << label;
      EXPECT_EQ(json.value(key, std::string("<none>")), BandText(band->refracted)) << key;
      EXPECT_FALSE(json.contains(std::string(key) + "_airless")) << key;
    }
    EXPECT_EQ(RowOf(rows, "Golden hour").refracted.find(MomentText(*t.goldenHour.airless.morning.start, true)),
              std::string::npos);
  }
}

// The elevation in a note: "... at 12.3°".
double NoteDegrees(const std::string& text, const std::string& before) {
  const std::size_t at = text.find(before);
  if (at == std::string::npos) return NAN;
  return std::strtod(text.c_str() + at + before.size(), nullptr);
}

// Whether the refracted sky has the sun in sight at a moment (seconds UT): the
// state at the day's start toggled by every event before it.
bool InSight(const VisibleSky& sky, double universal) {
  bool shown = sky.shownAtStart;
  for (const VisibleEvent& e : sky.events) {
    if (e.moment.universal <= universal) shown = e.appears;
  }
  return shown;
}

// In a valley the band begins long before the sun clears the ridge; the
// golden hour at the observer begins at the visible sunrise. At 46 N on 21
// December the sun rises in the south-east and sets in the south-west.
TEST(GoldenHour, OverASkylineTheSunMustClearIt) {
  const Observation o = At(46.0, 8.0);
  const CClockChoice clock = CClockChoice::Named("Europe/Zurich");
  // A low ridge in the east (3 degrees), a high one in the west (12 degrees).
  {
    const VisibleSkyline skyline{CSkylineProfile({{10.0, 3.0}, {170.0, 3.0}, {190.0, 12.0}, {350.0, 12.0}}),
                                 std::nullopt};
    const DayTable t = ComputeDayTable(o, clock, 2026, 12, 21, &skyline);
    ASSERT_TRUE(t.goldenAtObserver && t.visible);
    const VisibleEvent* rise = t.visible->refracted.Sunrise();
    const BandPair& band = t.goldenHour.refracted;
    ASSERT_TRUE(rise && band.morning.start && band.morning.end);
    ASSERT_GT(rise->moment.universal, band.morning.start->universal);
    ASSERT_EQ(t.goldenAtObserver->morning.spans.size(), 1u);
    const BandSpan& morning = t.goldenAtObserver->morning.spans.front();
    EXPECT_EQ(morning.start->universal, rise->moment.universal);
    EXPECT_EQ(morning.end->universal, band.morning.end->universal);
    // The sun sinks behind the western ridge above the band.
    EXPECT_TRUE(t.goldenAtObserver->evening.inBand);
    EXPECT_TRUE(t.goldenAtObserver->evening.spans.empty());
    const std::string text = RowOf(DayRows(t), "Golden hour").refracted;
    EXPECT_EQ(text, "no golden hour at the observer: the sun goes behind the skyline at " +
                        Fixed(*t.goldenAtObserver->evening.skylineDegrees, 1) + "\u00B0; " +
                        MomentText(*morning.start, true) + " \u2013 " + MomentText(*morning.end, true));
    // Near the ridge's own elevation (the centre a quarter degree below the
    // top of the rim, the band's measure half a degree above the apparent).
    EXPECT_NEAR(*t.goldenAtObserver->evening.skylineDegrees, 12.3, 0.3);
    const auto json = nlohmann::json::parse(DayJsonText(t, "Europe/Zurich", std::nullopt));
    EXPECT_EQ(json["golden_hour"], text);
    // Blue hour is light in the sky: the band alone.
    EXPECT_EQ(RowOf(DayRows(t), "Blue hour").refracted, BandText(t.blueHour.refracted));
  }
  // High ridges on both sides: no direct golden light at all, and the row
  // says at which elevations the sun clears them.
  {
    const VisibleSkyline skyline{CSkylineProfile({{0.0, 12.0}}), std::nullopt};
    const DayTable t = ComputeDayTable(o, clock, 2026, 12, 21, &skyline);
    ASSERT_TRUE(t.goldenAtObserver);
    const std::string text = RowOf(DayRows(t), "Golden hour").refracted;
    const double clears = NoteDegrees(text, "the sun clears the skyline at ");
    const double behind = NoteDegrees(text, "goes behind it at ");
    EXPECT_EQ(text.rfind("no golden hour at the observer: ", 0), 0u) << text;
    EXPECT_NEAR(clears, 12.3, 0.3) << text;
    EXPECT_NEAR(behind, 12.3, 0.3) << text;
  }
  // Tromso in the polar night: the band without the sun ever in sight.
  {
    const VisibleSkyline skyline{CSkylineProfile({{0.0, 0.0}}), std::nullopt};
    const DayTable t = ComputeDayTable(At(69.65, 18.95), CClockChoice::Named("Europe/Oslo"), 2027, 1, 4, &skyline);
    ASSERT_TRUE(t.goldenAtObserver);
    EXPECT_EQ(RowOf(DayRows(t), "Golden hour").refracted,
              "no golden hour at the observer: the sun stays behind the skyline");
  }
}

// Behind a jagged ridge: minute by minute through the band, a moment is in a
// span of the golden hour at the observer exactly where the sun is in sight.
TEST(GoldenHour, BehindTeethEveryMinuteInSightIsInASpan) {
  std::vector<SkylinePoint> teeth;
  for (int i = 0; i < 240; ++i) teeth.push_back({1.5 * i, 1.0 + static_cast<double>((i * 7) % 5)});
  const VisibleSkyline skyline{CSkylineProfile(teeth), std::nullopt};
  const DayTable t = ComputeDayTable(At(46.0, 8.0), CClockChoice::Named("Europe/Zurich"), 2026, 12, 21, &skyline);
  ASSERT_TRUE(t.goldenAtObserver);
  const ObserverBand& at = *t.goldenAtObserver;
  EXPECT_GT(at.morning.spans.size() + at.evening.spans.size(), 2u);
  int inSight = 0;
  for (const bool morning : {true, false}) {
    const BandSpan& band = morning ? t.goldenHour.refracted.morning : t.goldenHour.refracted.evening;
    const std::vector<BandSpan>& spans = morning ? at.morning.spans : at.evening.spans;
    ASSERT_TRUE(band.start && band.end);
    for (double u = band.start->universal + 30.0; u < band.end->universal; u += 60.0) {
      bool covered = false;
      for (const BandSpan& s : spans) covered = covered || (s.start->universal <= u && u <= s.end->universal);
      EXPECT_EQ(covered, InSight(t.visible->refracted, u)) << morning << " " << u;
      inSight += covered ? 1 : 0;
    }
  }
  EXPECT_GT(inSight, 0);
}

}  // namespace
}  // namespace tarvek
