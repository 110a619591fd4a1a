// The layered model atmosphere: refractivity in each layer, the tests at the
// reference height and the layer boundaries, and the setters' effects.
#include <gtest/gtest.h>

#include "atmosphere/Atmosphere.h"

namespace tarvek {
namespace {

// Checks the refractive index by height on both sides of each boundary, then how the setters
// change it. Every test builds its own atmosphere, so no setter's effect carries over, and this
// helper scales the index's excess over one by a million: 1.00029117 reads as 291.17.
double Refractivity(const CAtmosphere& a, double heightKm) { return (a.RefractiveIndex(heightKm) - 1.0) * 1e6; }

TEST(Atmosphere, ConstructorAirThroughTheLayers) {
  const CAtmosphere a;
  EXPECT_DOUBLE_EQ(a.GetRefractivityCoefficient(), 784.7456);
  EXPECT_NEAR(Refractivity(a, 0.0), 291.17, 0.01);
  EXPECT_NEAR(Refractivity(a, 5.0), 169.78, 0.01);
  EXPECT_NEAR(Refractivity(a, 10.9999), 79.97, 0.01) << "just below 11 km";
  EXPECT_NEAR(Refractivity(a, 11.0), 79.97, 0.01) << "the two formulas meet at 11 km for this air";
  // Thin air still remains 10 m below the top, so the exact 1.0 at 40 km comes from the cut-off,
  // not from decay.
  EXPECT_LT(Refractivity(a, 39.99), 1.0);
  EXPECT_GT(Refractivity(a, 39.99), 0.0);
  EXPECT_EQ(a.RefractiveIndex(40.0), 1.0) << "40 km belongs to the empty space above";
  EXPECT_EQ(a.RefractiveIndex(1000.0), 1.0);
  EXPECT_EQ(a.RefractiveIndex(0.0), a.GetBaseRefractivity() * 1e-06 + 1.0);
  EXPECT_GT(Refractivity(a, -0.01), Refractivity(a, 0.0)) << "no lower limit: below the surface is denser";
  EXPECT_EQ(a.GetRadius(), 6378.4);
  EXPECT_EQ(a.GetTopHeight(), 40.0);
}

TEST(Atmosphere, WarmerAirJumpsAtTheTropopause) {
  CAtmosphere a;
  // Warming lowers the value just above 11 km more than the one just below, so 81.95 drops to
  // 60.37 across the boundary.
  a.SetTemperature(288.0);
  EXPECT_NEAR(Refractivity(a, 10.9999), 81.95, 0.01);
  EXPECT_NEAR(Refractivity(a, 11.0), 60.37, 0.01);
}

TEST(Atmosphere, ReferenceHeightIsTestedBeforeTheLayers) {
  CAtmosphere a;
  const double n0 = a.GetBaseRefractivity();
  a.SetReferenceHeight(20.0);
  EXPECT_EQ(a.GetBaseRefractivity(), n0) << "the reference height recomputes nothing";
  // Exactly at 20 km the base value of about 291.17 is returned, although one metre to either side
  // gives 17.39.
  EXPECT_EQ(a.RefractiveIndex(20.0), n0 * 1e-06 + 1.0);
  EXPECT_NEAR(Refractivity(a, 20.001), 17.39, 0.01);
  EXPECT_NEAR(Refractivity(a, 19.999), 17.39, 0.01);
}

TEST(Atmosphere, PressureAndTemperatureRecomputeTheRefractivities) {
  CAtmosphere a;
  const double n0 = a.GetBaseRefractivity();
  const double nTrop = a.GetTropopauseRefractivity();
  a.SetPressure(101.2928 / 2);
  EXPECT_DOUBLE_EQ(a.GetBaseRefractivity(), n0 / 2);
  EXPECT_DOUBLE_EQ(a.GetTropopauseRefractivity(), nTrop / 2);
  // Full pressure is restored first, so that the comparison with nTrop shows the temperature's
  // effect alone.
  a.SetPressure(101.2928);
  a.SetTemperature(300.0);
  EXPECT_DOUBLE_EQ(a.GetBaseRefractivity(), 784.7456 * 101.2928 / 300.0);
  EXPECT_LT(a.GetTropopauseRefractivity(), nTrop);
}

}  // namespace
}  // namespace tarvek
