// The measured air: the model as a sounding, what the levels must hold, the
// trace's ducts, the two-temperature layer, the apparent sun.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ModelSounding.h"
#include "astro/Constants.h"
#include "astro/ObservedSun.h"
#include "atmosphere/ApparentSun.h"
#include "atmosphere/MeasuredAir.h"
#include "atmosphere/Refraction.h"
#include "atmosphere/SurfaceLayer.h"
#include "sky/DayCurve.h"
#include "sky/MeasuredDay.h"
#include "sky/SunDiscPicture.h"
#include "sky/SunDiscStrip.h"
#include "sounding/Sounding.h"
#include "zones/Calendar.h"
#include "zones/ClockChoice.h"

namespace tarvek {
namespace {

constexpr double kArcSecond = kDegToRad / 3600.0;

double RefractionArcSeconds(const CRefraction& r, double apparentDeg) {
  const double x = apparentDeg * kDegToRad;
  return (x - r.TrueElevation(x)) / kArcSecond;
}

CRefraction Through(std::shared_ptr<const CMeasuredAir> air, double observerKm = 0.0) {
  CRefraction r;
  r.SetObserverHeight(observerKm);
  r.UseAir(std::move(air));
  return r;
}

std::shared_ptr<const CMeasuredAir> TruthSounding(const std::string& name) {
  std::ifstream in(std::string(TARVEK_TRUTH_FIXTURES) + "/air-" + name + ".csv");
  std::ostringstream text;
  text << in.rdbuf();
  return std::make_shared<const CMeasuredAir>(AirOf(ParseCsvSounding(text.str())));
}

Observation Place(double latitudeDeg, double longitudeDeg) {
  Observation o;
  o.latitudeRad = latitudeDeg * kDegToRad;
  o.longitudeRad = longitudeDeg * kDegToRad;
  o.twilightLimitRad = -10.0 * kDegToRad;
  o.temperatureK = kFirstTemperatureK;
  o.pressureKPa = kFirstPressureKPa;
  return o;
}

// The sounding of the model's own levels every 100 m rises and sets the sun
// within a second of the model air itself, traced alike, at places from the
// equator to the polar circle on the year's turning days. Beside the model's
// own stepped trace the difference is that trace's stepping: it refracts
// some 11 arc seconds more at the horizon, which makes the refracted sun
// rise earlier and set later by 0.7 s at the equator, 1.2 s at 45 degrees,
// 2.3 s at 60 degrees in winter and 5.4 s where the winter sun grazes the
// horizon at 66 degrees.
TEST(ModelAsSounding, RisesAndSetsTheSunWithinASecondOfTheModelAir) {
  const auto sounding = test::ModelAsSounding();
  const auto itself = test::ModelItself();
  double worstStepped = 0.0;
  for (const double latitude : {0.0, 30.0, 45.0, -52.0, 60.0, 66.0}) {
    for (const CivilDay date : {CivilDay{2024, 3, 20}, CivilDay{2024, 6, 21}, CivilDay{2024, 12, 21}}) {
      const DayFrame frame{date.DayNumber(), 0};
      Observation o = Place(latitude, 0.0);
      CObservedSun model(o);
      o.measuredAir = sounding;
      CObservedSun measured(o);
      o.measuredAir = itself;
      CObservedSun exact(o);
      const DayEvents a = measured.ComputeDayEvents(frame);
      const DayEvents b = exact.ComputeDayEvents(frame);
      const DayEvents m = model.ComputeDayEvents(frame);
      ASSERT_EQ(a.refracted.kind, b.refracted.kind) << latitude;
      if (a.refracted.kind != DayKind::kOrdinary) continue;
      EXPECT_NEAR(a.refracted.sunrise * 86400.0, b.refracted.sunrise * 86400.0, 1.0) << latitude;
      EXPECT_NEAR(a.refracted.sunset * 86400.0, b.refracted.sunset * 86400.0, 1.0) << latitude;
      // The stepped model's sun rises earlier and sets later.
      const double earlier = (a.refracted.sunrise - m.refracted.sunrise) * 86400.0;
      const double later = (m.refracted.sunset - a.refracted.sunset) * 86400.0;
      EXPECT_GT(earlier, 0.0) << latitude;
      EXPECT_GT(later, 0.0) << latitude;
      worstStepped = std::fmax(worstStepped, std::fmax(earlier, later));
    }
  }
  EXPECT_LT(worstStepped, 6.0);
}

// The model's stepped trace refracts more than the same air traced without
// stairs, by its stepping alone: up to 11 arc seconds at the horizon, 2.5
// at a degree, 1.2 at 45 degrees (outside-truth.md: "the fixed 0.05 km
// stepping refracts slightly more than the exact integral").
TEST(ModelAsSounding, TheSteppedModelRefractsMoreByItsStepping) {
  const CRefraction sounding = Through(test::ModelAsSounding());
  CRefraction model;
  model.SetTemperature(kFirstTemperatureK);
  model.SetPressure(kFirstPressureKPa);
  for (const double deg : {0.0, 0.25, 1.0, 5.0, 45.0, 80.0}) {
    const double excess = RefractionArcSeconds(model, deg) - RefractionArcSeconds(sounding, deg);
    EXPECT_GT(excess, 0.0) << deg;
    EXPECT_LT(excess, deg < 1.0 ? 12.0 : 2.5) << deg;
  }
}

std::vector<SoundingLevel> Levels(const std::vector<std::vector<double>>& rows) {
  // height m, pressure hPa (NaN: not given), temperature C, dew point C
  std::vector<SoundingLevel> levels;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SoundingLevel l;
    l.place = static_cast<int>(i + 10);
    l.heightM = rows[i][0];
    l.pressureHPa = rows[i][1];
    l.temperatureC = rows[i][2];
    if (rows[i].size() > 3) l.dewPointC = rows[i][3];
    if (rows[i].size() > 4) l.elapsedS = rows[i][4];
    levels.push_back(l);
  }
  return levels;
}

std::string Refusal(const std::vector<SoundingLevel>& levels) {
  try {
    (void)CMeasuredAir::FromLevels(levels);
  } catch (const CAirError& e) {
    return e.what();
  }
  return {};
}

// A sounding that cannot be an air is refused with the line and what it
// must hold; nothing is guessed.
TEST(MeasuredAir, RefusesLevelsThatCannotBeAnAir) {
  const double n = kNotGiven;
  struct Case {
    std::vector<std::vector<double>> rows;
    const char* says;
  };
  const Case cases[] = {
      {{{100, 1000, 10}}, "holds 1 level with a temperature: it must hold at least two"},
      {{{100, 1000, 10}, {300, 976, 8}, {250, 982, 9}}, "line 12: the height 250 m does not rise above"},
      {{{100, 1000, 10}, {300, 976, 180}}, "line 11: the temperature 180.0 degrees Celsius is impossible"},
      {{{100, n, 10}, {300, 976, 8}}, "line 10: the lowest level must give both its height and its pressure"},
      {{{100, 1000, 10}, {300, 960, 8}}, "line 11: the pressure 960.0 hPa is not what the hydrostatic equation gives"},
      {{{100, 1000, 10}, {300, 97.6, 8}}, "line 11: the pressure 97.6 hPa is not what"},
      {{{100, 1000, 10}, {n, n, 8}}, "line 11: the level gives neither its height nor its pressure"},
      {{{100, 1000, 10, 12}, {300, 976, 8}}, "line 10: the dew point 12.0 degrees Celsius is impossible"},
      {{{100, 1000, 10, 5, 0}, {300, 976, 8, 4, 60}, {500, 953, 7, 3, 30}}, "line 12: the time since the launch"},
      {{{100, 1000, 10}, {n, 1002, 9}}, "line 11: the pressure 1002.0 hPa does not fall below the level below"},
      {{{100, 1200, 10}, {300, 976, 8}}, "line 10: the pressure 1200.0 hPa is impossible"},
      {{{100, 1000, 10}, {70000, 976, 8}}, "line 11: the height 70000 m is impossible"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(Refusal(Levels(c.rows)).find(c.says), std::string::npos) << Refusal(Levels(c.rows));
  }
  // The levels as they should be are an air.
  EXPECT_EQ(Refusal(Levels({{100, 1000, 10, 5, 0}, {300, 976.5, 8, 4, 60}, {n, 953, 7, 3, 90}})), "");
}

// A level given by its pressure alone lies where the hydrostatic equation
// puts that pressure, and the pressure between levels follows it: the
// virtual temperature of moist air makes the layer thicker.
TEST(MeasuredAir, PlacesALevelByItsPressure) {
  const double n = kNotGiven;
  const CMeasuredAir air = CMeasuredAir::FromLevels(Levels({{0, 1010, 25, 20}, {n, 900, 16, 12}, {2000, n, 10, 2}}));
  const double placed = air.Levels()[1].heightKm;
  EXPECT_NEAR(air.PressureKPa(placed), 90.0, 1e-9);
  // Dry air of the same temperatures would put it lower.
  const CMeasuredAir dry = CMeasuredAir::FromLevels(Levels({{0, 1010, 25}, {n, 900, 16}, {2000, n, 10}}));
  EXPECT_LT(dry.Levels()[1].heightKm, placed - 0.003);
  EXPECT_GT(dry.Levels()[1].heightKm, placed - 0.02);
  // The carried model above: 6.5 K cooler per km up to 11 km.
  EXPECT_NEAR(air.TemperatureK(5.0), 283.15 - 6.5 * 3.0, 1e-9);
  EXPECT_NEAR(air.TemperatureK(20.0), 283.15 - 6.5 * 9.0, 1e-9);
  EXPECT_EQ(air.RefractiveIndex(40.0), 1.0);
}

TEST(MeasuredAir, TheObserverMustStandWithinTheSounding) {
  const CMeasuredAir air = CMeasuredAir::FromLevels(Levels({{120, 1000, 10}, {3000, 700.5, -8}}));
  EXPECT_FALSE(air.Outside(0.12));
  EXPECT_FALSE(air.Outside(2.0));
  ASSERT_TRUE(air.Outside(0.05));
  EXPECT_NE(air.Outside(0.05)->find("lowest level, 120 m, lies above the observer, 50 m"), std::string::npos);
  ASSERT_TRUE(air.Outside(3.5));
  EXPECT_NE(air.Outside(3.5)->find("reaches up to 3000 m only"), std::string::npos);
}

// A duct traps the rays the air bends down faster than the planet curves,
// as the model's trapped rays are: no ray, here the horizontal one and
// those just above it. A ray sent below it turns and climbs back through
// the eye at the elevation mirrored: those below the trapped ones leave as
// the rising rays above them do, down to the ray that grazes the ground,
// the lowest visible direction.
TEST(MeasuredAir, TrapsTheRaysOfADuct) {
  const CRefraction r = Through(TruthSounding("duct"), 0.02);
  EXPECT_TRUE(IsNoRay(r.TrueElevation(0.0)));
  EXPECT_FALSE(IsNoRay(r.TrueElevation(0.3 * kDegToRad)));
  EXPECT_TRUE(IsNoRay(r.TrueElevation(-0.3 * kDegToRad)));  // the ground
  const double lowest = r.MinimalApparentElevation();
  ASSERT_FALSE(IsNoRay(lowest));
  EXPECT_LT(lowest, -0.05 * kDegToRad);
  EXPECT_FALSE(IsNoRay(r.TrueElevation(lowest)));
  EXPECT_TRUE(IsNoRay(r.TrueElevation(lowest - 2.0 * r.GetTolerance())));
  // Above the ground the trapped band is the same on both sides of the
  // horizontal, and so are the rays that leave.
  int trapped = 0;
  for (double x = 0.0; x < -lowest - 0.001 * kDegToRad; x += 0.002 * kDegToRad) {
    EXPECT_EQ(IsNoRay(r.TrueElevation(x)), IsNoRay(r.TrueElevation(-x - 1e-9))) << x * kRadToDeg;
    trapped += IsNoRay(r.TrueElevation(x)) ? 1 : 0;
  }
  EXPECT_GT(trapped, 3);
}

// The two-temperature layer: the profile through both temperatures, a sea
// colder than the air raises the horizon's refraction and a warmer one
// lowers it; the eye must lie 1 m to 100 m up.
TEST(SurfaceLayer, BendsTheLightAsTheSeaWarmsOrCoolsTheAir) {
  const ModelAir eye = ModelAirAt(0.0, 288.15, 101.3, 0.01);
  const auto air = [&](double seaK) {
    return std::make_shared<const CMeasuredAir>(TwoTemperatureAir(0.01, eye.temperatureK, seaK, 101.3));
  };
  const auto cold = air(280.15), even = air(288.15), warm = air(296.15);
  EXPECT_NEAR(cold->TemperatureK(0.0), 280.15, 1e-9);
  EXPECT_NEAR(cold->TemperatureK(0.01), eye.temperatureK, 1e-9);
  // Half of the warming lies within the lowest 5 centimetres.
  EXPECT_GT(cold->TemperatureK(0.00005), 284.15);
  const double horizonCold = RefractionArcSeconds(Through(cold, 0.01), 0.0);
  const double horizonEven = RefractionArcSeconds(Through(even, 0.01), 0.0);
  const double horizonWarm = RefractionArcSeconds(Through(warm, 0.01), 0.0);
  EXPECT_GT(horizonCold, horizonEven + 60.0);
  EXPECT_LT(horizonWarm, horizonEven - 60.0);
  // High up the layer no longer counts.
  EXPECT_NEAR(RefractionArcSeconds(Through(cold, 0.01), 20.0), RefractionArcSeconds(Through(even, 0.01), 20.0), 0.5);
  for (const double eyeKm : {0.0005, 0.2}) {
    EXPECT_THROW(TwoTemperatureAir(eyeKm, 288.0, 280.0, 101.3), CAirError) << eyeKm;
  }
  EXPECT_THROW(TwoTemperatureAir(0.01, 288.0, 400.0, 101.3), CAirError);
}

// In the model air the sun at the horizon is flattened by the difference of
// the refraction at its two rims: the apparent disc spans the apparent
// elevations at which its true rims are seen.
TEST(ApparentSun, FlattenedInTheModelAirByTheRefractionAtItsRims) {
  const CRefraction r = Through(test::ModelAsSounding());
  const double radius = r.GetSolarRadius();
  const TransferCurve curve = ComputeTransferCurve(r, 1.0 * kDegToRad);
  for (const double centreDeg : {-0.3, 0.0, 0.3}) {
    const double centre = centreDeg * kDegToRad;
    const ApparentDisc disc = ShapeDisc(curve, centre, radius);
    ASSERT_EQ(disc.images.size(), 1u) << centreDeg;
    const double top = r.ApparentElevation(centre + radius, disc.Bottom() - 0.1, 1.0, 1e-10);
    const double bottom = r.ApparentElevation(centre - radius, r.MinimalApparentElevation(), 1.0, 1e-10);
    const double flattening = 2.0 * radius - (disc.Top() - disc.Bottom());
    const double rims = (bottom - r.TrueElevation(bottom)) - (top - r.TrueElevation(top));
    if (centre - radius > r.TrueElevation(r.MinimalApparentElevation())) {
      EXPECT_NEAR(flattening / kArcSecond, rims / kArcSecond, 0.05) << centreDeg;
      EXPECT_GT(flattening / kArcSecond, 240.0) << centreDeg;  // some 5 arc minutes at the horizon
    }
    EXPECT_FALSE(disc.images.front().rows.front().inverted);
  }
}

// The Novaya Zemlya effect: in a duct the rays just above the ones it traps
// run far along it before they leave, so that the sun is seen above the
// horizon while its true elevation lies below -1 degree (Lehn and German,
// Applied Optics 20:2043: at Tuktoyaktuk, the sun seen at -1 degree 34
// minutes). The duct is a thermocline of the kind Lehn (1979) describes for
// it, rays curving more than the planet within it, less above and below:
// from 60 m to 160 m, 13 K warmer at its top, the eye 20 m above the ice
// (the duct of the outside truth's table, fixtures/air-duct.csv).
TEST(ApparentSun, SeenAboveTheHorizonBelowMinusOneDegreeInADuct) {
  const CRefraction r = Through(TruthSounding("duct"), 0.02);
  const double depression = -(1.0 + 34.0 / 60.0) * kDegToRad;
  const TransferCurve curve = ComputeTransferCurve(r, 1.0 * kDegToRad, 0.001 * kDegToRad);
  const ApparentDisc disc = ShapeDisc(curve, depression, r.GetSolarRadius());
  ASSERT_TRUE(disc.Seen());
  // Above the visible horizon (the ray that grazes the ice, some 0.13
  // degree below the horizontal): one flat image below the horizontal plane
  // from the rays that dip and climb back, and one above it, the trapped
  // rays between them.
  ASSERT_EQ(disc.images.size(), 2u);
  EXPECT_GT(disc.Bottom(), r.MinimalApparentElevation());
  EXPECT_LT(disc.images[0].Top(), 0.0);
  EXPECT_GT(disc.images[1].Bottom(), 0.0);
  // Flattened to a fraction of the true disc's height.
  EXPECT_LT(disc.images[1].Top() - disc.images[1].Bottom(), 0.2 * r.GetSolarRadius());
  // No ray of the ordinary air of the model reaches that deep.
  CRefraction model;
  model.SetObserverHeight(0.02);
  const TransferCurve ordinary = ComputeTransferCurve(model, 1.0 * kDegToRad);
  EXPECT_FALSE(ShapeDisc(ordinary, depression, model.GetSolarRadius()).Seen());
}

}  // namespace
}  // namespace tarvek

namespace tarvek {
namespace {

// Through a measured air the day's curve follows the direct search every
// minute (the table's distance from the trace is the model's premise): each
// minute's elevation is the search's within 0.1 arc second.
TEST(MeasuredDay, TheDayCurveFollowsTheSearchEveryMinute) {
  Observation o = Place(52.21, 14.12);
  o.observerHeightKm = 0.02;
  o.measuredAir = TruthSounding("inversion");
  const CClockChoice clock = CClockChoice::Named("Europe/Berlin");
  const std::vector<CurvePoint> curve = ComputeDayCurve(o, clock, 2024, 1, 21);
  const CObservedSun sun(o);
  const CRefraction& r = sun.Refraction();
  const double lowest = r.MinimalApparentElevation();
  int followed = 0;
  for (std::size_t i = 0; i < curve.size(); i += 37) {
    const CurvePoint& p = curve[i];
    if (!p.refracted) {
      EXPECT_LT(p.airless, r.TrueElevation(lowest)) << i;
      continue;
    }
    const double searched = r.ApparentElevation(p.airless, lowest, p.airless + kFiveDegrees, r.GetTolerance());
    EXPECT_NEAR(*p.refracted, searched, 0.1 * kArcSecond) << "minute " << i;
    ++followed;
  }
  EXPECT_GT(followed, 10);
}

// The strip of discs around sunset: centred on the sunset through the
// measured air, the sun sinking minute by minute, the first discs seen whole
// and the last not at all.
TEST(MeasuredDay, TheSunsDiscsAroundSunset) {
  Observation o = Place(52.21, 14.12);
  o.observerHeightKm = 0.02;
  const auto air = TruthSounding("inversion");
  const CClockChoice clock = CClockChoice::Named("Europe/Berlin");
  const AirDay day = ComputeAirDay(o, air, clock, 2024, 1, 21);
  const SunDiscStrip strip = ComputeSunDiscStrip(Through(o, air), clock, 2024, 1, 21, false);
  ASSERT_TRUE(strip.event && day.measured.refracted.sunset);
  EXPECT_EQ(strip.event->universal, day.measured.refracted.sunset->universal);
  ASSERT_GT(strip.discs.size(), 5u);
  for (std::size_t i = 1; i < strip.discs.size(); ++i) {
    EXPECT_LT(strip.discs[i].disc.trueCentre, strip.discs[i - 1].disc.trueCentre);
    EXPECT_EQ(strip.discs[i].minute, strip.discs[i - 1].minute + 1);
  }
  const ApparentDisc& first = strip.discs.front().disc;
  ASSERT_EQ(first.images.size(), 1u);
  EXPECT_EQ(first.images[0].rows.front().halfWidth, 0.0);  // whole: from rim to rim
  EXPECT_EQ(first.images[0].rows.back().halfWidth, 0.0);
  EXPECT_FALSE(strip.discs.back().disc.Seen());
  // The refracted sunset is the moment the top of the rim stands at the
  // horizon: the disc of the minute before is still seen, the minute after
  // at most a sliver.
  for (const StripDisc& d : strip.discs) {
    if (d.minute == -1) {
      EXPECT_TRUE(d.disc.Seen());
    }
    if (d.minute == 1 && d.disc.Seen()) {
      EXPECT_LT(d.disc.Top() - d.disc.Bottom(), 2.0 * d.disc.radius);
    }
  }

  // Its picture, as the command line's SVG and the window draw it: every
  // disc inside the range shown, each polygon up its left edge and down its
  // right one, as many discs as minutes, an image that is not seen drawn as
  // nothing, the lines across the plane and the lowest visible direction.
  const StripPicture picture = StripPictureOf(strip, clock.Name());
  ASSERT_EQ(picture.discs.size(), strip.discs.size());
  EXPECT_EQ(picture.head.rfind("Sunset at ", 0), 0u) << picture.head;
  for (std::size_t i = 0; i < strip.discs.size(); ++i) {
    const StripPicture::Disc& d = picture.discs[i];
    EXPECT_EQ(d.polygons.empty(), !strip.discs[i].disc.Seen());
    for (const StripPicture::Polygon& polygon : d.polygons) {
      const std::size_t half = polygon.points.size() / 2;
      ASSERT_GE(polygon.points.size(), 4u);
      for (std::size_t k = 0; k < polygon.points.size(); ++k) {
        const auto& [across, apparent] = polygon.points[k];
        EXPECT_GE(apparent, picture.low);
        EXPECT_LE(apparent, picture.high);
        EXPECT_EQ(k < half ? across <= 0.0 : across >= 0.0, true) << i << " " << k;
        if (k > 0 && k < half) {
          EXPECT_GE(apparent, polygon.points[k - 1].second);
        }
        if (k > half) {
          EXPECT_LE(apparent, polygon.points[k - 1].second);
        }
      }
    }
  }
  ASSERT_GE(picture.lines.size(), 2u);
  EXPECT_EQ(picture.lines.front().style, "plane");
  EXPECT_EQ(picture.lines.back().style, "lowest");
  EXPECT_FALSE(picture.curve.empty());
}

}  // namespace
}  // namespace tarvek
