// The trace through a measured air against an independent integration of
// the ray through the same air (fixtures/air-refraction.tsv, written by
// make-air-refraction.py with SciPy's quadrature): five soundings read from
// their CSV (ordinary air, a surface inversion of 10 K over 200 m, warm air
// over a cold sea, a high tropopause, a duct) and the layered model as a
// sounding of levels every 100 m. Within 0.1 arc second above 1 degree and
// 1 arc second from there down to the horizon and below it; the rays that
// do not leave the air (the ground, a duct) are the same.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ModelSounding.h"
#include "atmosphere/Refraction.h"
#include "numeric/Angles.h"
#include "sounding/Sounding.h"

namespace tarvek {
namespace {

constexpr double kArcSecond = kDegToRad / 3600.0;

struct Case {
  std::string sounding;
  double observerM;
  double apparentDeg;
  bool leaves;
  double refractionArcSeconds;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<Case> Cases() {
  std::istringstream in(Slurp(std::string(TARVEK_TRUTH_DIR) + "/fixtures/air-refraction.tsv"));
  std::vector<Case> cases;
  std::string line;
  bool named = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (!named) {
      named = true;
      continue;
    }
    std::istringstream cells(line);
    Case c;
    std::string refraction;
    cells >> c.sounding >> c.observerM >> c.apparentDeg >> refraction;
    c.leaves = refraction != "none";
    c.refractionArcSeconds = c.leaves ? std::stod(refraction) : 0.0;
    cases.push_back(c);
  }
  return cases;
}

std::shared_ptr<const CMeasuredAir> Air(const std::string& name) {
  static std::map<std::string, std::shared_ptr<const CMeasuredAir>> airs;
  auto& air = airs[name];
  if (!air) {
    if (name == "model") {
      air = test::ModelAsSounding();
    } else {
      const std::string csv = Slurp(std::string(TARVEK_TRUTH_DIR) + "/fixtures/air-" + name + ".csv");
      air = std::make_shared<const CMeasuredAir>(AirOf(ParseCsvSounding(csv)));
    }
  }
  return air;
}

double Refraction(const std::shared_ptr<const CMeasuredAir>& air, const Case& c) {
  CRefraction r;
  r.SetObserverHeight(c.observerM * 0.001);
  r.UseAir(air);
  const double x = c.apparentDeg * kDegToRad;
  const double t = r.TrueElevation(x);
  return IsNoRay(t) ? NO_RAY : (x - t) / kArcSecond;
}

TEST(MeasuredAirTruth, RefractionAsTheIntegralGivesIt) {
  const std::vector<Case> cases = Cases();
  ASSERT_GE(cases.size(), 60u);
  double worstAbove = 0.0, worstBelow = 0.0;
  for (const Case& c : cases) {
    const double ours = Refraction(Air(c.sounding), c);
    const std::string what =
        c.sounding + ", eye " + std::to_string(c.observerM) + " m, " + std::to_string(c.apparentDeg) + " degrees";
    ASSERT_EQ(c.leaves, !IsNoRay(ours)) << what;
    if (!c.leaves) continue;
    const double off = std::fabs(ours - c.refractionArcSeconds);
    const bool above = c.apparentDeg > 1.0;
    EXPECT_LE(off, above ? 0.1 : 1.0) << what << ": " << ours << " against " << c.refractionArcSeconds;
    (above ? worstAbove : worstBelow) = std::fmax(above ? worstAbove : worstBelow, off);
  }
  std::printf("largest difference: %.4f arc second above 1 degree, %.4f at and below it\n", worstAbove, worstBelow);
}

// The sounding of the model's own levels every 100 m gives the model air's
// refraction within 0.5 arc second from the horizon to the zenith.
TEST(MeasuredAirTruth, TheModelAsASoundingGivesTheModelsRefraction) {
  int compared = 0;
  for (const Case& c : Cases()) {
    if (c.sounding != "model") continue;
    EXPECT_NEAR(Refraction(Air("model"), c), c.refractionArcSeconds, 0.5) << c.observerM << " m, " << c.apparentDeg;
    ++compared;
  }
  EXPECT_EQ(compared, 17);
}

// Halving every length of the steps' rule moves no refraction of the table
// by 0.1 arc second.
TEST(MeasuredAirTruth, HalvingTheStepsChangesTheRefractionByLessThanATenthOfASecond) {
  double worst = 0.0;
  for (const Case& c : Cases()) {
    if (!c.leaves) continue;
    const std::shared_ptr<const CMeasuredAir> air = Air(c.sounding);
    const auto halved = std::make_shared<const CMeasuredAir>(air->WithSteps(air->Steps().Halved()));
    const double a = Refraction(air, c), b = Refraction(halved, c);
    ASSERT_FALSE(IsNoRay(b)) << c.sounding << " " << c.apparentDeg;
    EXPECT_LT(std::fabs(a - b), 0.1) << c.sounding << ", eye " << c.observerM << " m, " << c.apparentDeg;
    worst = std::fmax(worst, std::fabs(a - b));
  }
  std::printf("largest change: %.4f arc second\n", worst);
}

}  // namespace
}  // namespace tarvek
