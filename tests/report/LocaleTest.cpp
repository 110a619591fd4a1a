// Numbers keep "." as their decimal point in a locale whose decimal point is a
// comma: the dialog program runs in the user's locale. The test runs with
// LOCPATH pointing at a German locale compiled by the build.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "report/AngleText.h"
#include "report/Inputs.h"
#include "report/Messages.h"
#include "report/SettingsFile.h"

namespace tarvek {
namespace {

class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the build compiles this locale into LOCPATH";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    ASSERT_EQ(std::string(buffer), "1,5") << "the locale's decimal point is a comma";
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CommaLocale, FieldsSettingsAndMessagesKeepThePoint) {
  EXPECT_EQ(ReadRealText("101.29"), 101.29);
  EXPECT_EQ(ReadRealText("15.5"), 15.5);
  EXPECT_EQ(SettingsRealText(101.29), "101.29");
  SettingsValues v;
  v.pressureKPa = 101.29;
  v.heightMetres = 12.5;
  const std::string file = FormatSettings(v);
  EXPECT_NE(file.find("\n101.290\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\n12.5\n"), std::string::npos) << file;
  const SettingsReadResult read =
      ParseSettings("2003 6 28\n14 30 5\n2\n45 30 0\n10 15 0\n0 0 0\n12.5\n-10\n0.0\n-3.25\n101.290\n1\n");
  EXPECT_TRUE(read.AllAccepted());
  EXPECT_EQ(read.values.temperatureCelsius, -3.25);
  const std::string message =
      FormatMessageText(IDS_HORIZON_TOO_LOW, -0.2934, DegreesOf(-0.2934), ArcMinutesOf(-0.2934), ArcSecondsOf(-0.2934));
  EXPECT_NE(message.find("greater then -0.2934  ("), std::string::npos) << message;
  EXPECT_NE(FormatMessageText(IDS_PRESSURE, 10.0, 110.0).find("between 10.0 and 110.0."), std::string::npos);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
  EXPECT_EQ(std::string(buffer), "1,5") << "the program's own locale is left as it was";
}

}  // namespace
}  // namespace tarvek
