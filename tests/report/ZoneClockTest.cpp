// Calculate on a picked place's own clock: real summer time, the minutes
// beyond the whole hour, and zones beyond +12 and -12 that keep their date
// across the date line. Each report is held against the same instants
// computed in a whole-hour zone of the program's own, shifted by hand.
#include <gtest/gtest.h>

#include <string>

#include "report/AngleText.h"
#include "report/Calculate.h"
#include "report/Inputs.h"
#include "report/ZoneClock.h"
#include "zones/Zones.h"

namespace tarvek {
namespace {

class CRefusals : public IMessageSink {
 public:
  void Show(int, const std::string& text) override { refused += text; }
  std::string refused;
};

struct Place {
  const char* zone;
  double latitude, longitude;  // degrees, north and east positive
  int year, month, day;
  int gmtHours;      // a whole-hour zone of the program's own for the same instants
  int dayShift;      // its date less the zone's (a day earlier: -1)
  int minutesAhead;  // the zone's clock less the program's zone, minutes
};

// Degrees as the fields hold them, whole seconds with the sign on every part.
void SetDms(double degrees, int& d, int& m, int& s) {
  const double a = degrees < 0 ? -degrees : degrees;
  const int total = static_cast<int>(a * 3600.0 + 0.5);
  const int sign = degrees < 0 ? -1 : 1;
  d = sign * (total / 3600);
  m = sign * (total / 60 % 60);
  s = sign * (total % 60);
}

InputFields FieldsAt(const Place& p, int gmtHours, int dayShift) {
  InputFields f;
  f.year = p.year;
  f.month = p.month;
  f.day = p.day + dayShift;
  f.hour = 12;
  SetDms(p.latitude, f.latitudeDegrees, f.latitudeMinutes, f.latitudeSeconds);
  SetDms(p.longitude, f.longitudeDegrees, f.longitudeMinutes, f.longitudeSeconds);
  f.zoneHoursEast = gmtHours;
  f.daylightSaving = false;
  return f;
}

// The report's sunrise line with refraction, its moments as written.
std::string RefractedMorning(const std::vector<std::string>& lines) {
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (lines[i].find("Start of morning twilight") != std::string::npos) return lines[i];
  }
  return {};
}

TEST(ZoneClock, ThePlacesOwnClockInTheReport) {
  const Place places[] = {
      // Summer in January: +10:30 is the program's +10 and 30 minutes.
      {"Australia/Adelaide", -34.93, 138.6, 2026, 1, 15, 10, 0, 30},
      // Winter: +9:30 is +9 and 30 minutes.
      {"Australia/Adelaide", -34.93, 138.6, 2026, 7, 15, 9, 0, 30},
      {"Asia/Kathmandu", 27.7, 85.32, 2026, 3, 10, 5, 0, 45},
      {"Asia/Kolkata", 22.57, 88.36, 2026, 3, 10, 5, 0, 30},
      {"America/St_Johns", 47.56, -52.71, 2026, 1, 10, -4, 0, 30},
      // Chatham, +13:45 in its summer at longitude -176.5: the same clock a
      // day earlier is -10:15, computed in -11.
      {"Pacific/Chatham", -43.95, -176.56, 2026, 1, 10, -11, -1, 45},
      // Kiritimati, +14 at longitude -157.4: a day earlier it is -10.
      {"Pacific/Kiritimati", 1.87, -157.4, 2026, 6, 10, -10, -1, 0},
      // Helsinki on 10 October keeps its summer time (+3), which the
      // program's own rule ended in September.
      {"Europe/Helsinki", 60.17, 24.94, 2026, 10, 10, 3, 0, 0},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(std::string(p.zone) + " " + std::to_string(p.month));
    // The zone's clock: 12:00 on the date entered.
    InputFields zoneFields = FieldsAt(p, 0, 0);
    CSunCalculation onZone;
    ReadInputs(onZone, zoneFields);
    const double shift =
        ReadOnZoneClock(onZone, NamedZoneRules(p.zone), p.year, p.month, p.day, 12, 0, 0).shownShiftDays;
    EXPECT_EQ(shift, p.minutesAhead / 1440.0);
    CStringResultList zoneReport;
    CRefusals refusals;
    ASSERT_TRUE(CheckAndShowResults(onZone, zoneReport, refusals, shift)) << refusals.refused;

    // The same instant in the program's whole-hour zone.
    InputFields own = FieldsAt(p, p.gmtHours, p.dayShift);
    own.minute = -p.minutesAhead;
    if (own.minute < 0) {
      own.hour -= 1;
      own.minute += 60;
    }
    CSunCalculation onOwn;
    ReadInputs(onOwn, own);
    CStringResultList ownReport;
    ASSERT_TRUE(CheckAndShowResults(onOwn, ownReport, refusals)) << refusals.refused;
    EXPECT_EQ(onZone.m_dElevation, onOwn.m_dElevation);
    EXPECT_EQ(onZone.m_dSunriseRefr, onOwn.m_dSunriseRefr);
    // Its moments, written on the zone's clock, are the program's shifted by
    // the minutes beyond the whole hour.
    const std::string morning = RefractedMorning(zoneReport.Lines());
    ASSERT_FALSE(morning.empty());
    EXPECT_NE(morning.find(TimeText(onOwn.m_dSunriseRefr + p.minutesAhead / 1440.0)), std::string::npos) << morning;
  }
}

// A moment within the minutes beyond the whole hour, just after midnight, is
// computed in the zone east of the offset, so that the date stays.
TEST(ZoneClock, JustAfterMidnightKeepsTheDate) {
  const Place adelaide{"Australia/Adelaide", -34.93, 138.6, 2026, 7, 15, 9, 0, 30};
  CSunCalculation calc;
  ReadInputs(calc, FieldsAt(adelaide, 0, 0));
  const double shift = ReadOnZoneClock(calc, NamedZoneRules(adelaide.zone), 2026, 7, 15, 0, 10, 0).shownShiftDays;
  EXPECT_EQ(shift, -30.0 / 1440.0);
  EXPECT_EQ(calc.m_nZoneCorrection, -10);
  CSunCalculation date;
  date.ComputeDayNumber(2026, 7, 15);
  EXPECT_EQ(calc.m_nDayNumber, date.m_nDayNumber);
  date.ComputeDayFraction(0, 40, 0);
  EXPECT_EQ(calc.m_dDayFraction, date.m_dDayFraction);
}

}  // namespace
}  // namespace tarvek
