/*
 * Builds a clock as a rule from universal instant to offset, and answers for dates and instants.
 * The three factories differ in where that rule comes from: the calendar rule, the zone database,
 * or one fixed standard offset. For the program's clock, For bypasses the rule and works from the
 * date itself; other clocks are asked at local noon. DateStart and Describe go through the rule
 * for every clock.
 */
#include "zones/ClockChoice.h"

#include <optional>
#include <stdexcept>

#include "numeric/Truncate.h"
#include "zones/Calendar.h"
#include "zones/Offsets.h"
#include "zones/ZoneFacts.h"

namespace tarvek {

CClockChoice CClockChoice::Program(int hoursEast, bool daylightSaving, double latitudeRad) {
  CClockChoice c;
  c.m_program = true;
  c.m_hoursEast = Low16(hoursEast);
  c.m_daylightSaving = daylightSaving;
  c.m_latitude = latitudeRad;
  c.m_followsSummer = daylightSaving;
  c.m_name = "GMT" + std::string(c.m_hoursEast < 0 ? "" : "+") + std::to_string(c.m_hoursEast);
  if (c.m_daylightSaving) c.m_name += " with summer time";
  // The rule decides on whole dates of standard time: summer time begins and
  // ends at the standard clock's midnight.
  const int east = c.m_hoursEast;
  // Captures values, not the object, so the rule stays valid when the clock is copied or moved.
  c.m_rules = [east, daylightSaving, latitudeRad](std::int64_t universal) {
    const std::int32_t standard = east * 3600;
    // The date is read on standard time even in summer, so at GMT+1 the change falls at 23:00 UT
    // of the day before.
    const CivilDay d = CivilDay::OfSeconds(universal + standard);
    const ZoneCorrections zc = ComputeZoneCorrection(east, daylightSaving, d.year, d.month, d.day, latitudeRad);
    // Corrections run from local time to UT, hence the sign: GMT+1 in summer has -2, an offset of
    // 7200 seconds.
    return ZoneOffset{-zc.withSummerTime * 3600, zc.withSummerTime != zc.standard};
  };
  return c;
}

CClockChoice CClockChoice::Named(const std::string& name) {
  CClockChoice c;
  c.m_program = false;
  c.m_rules = NamedZoneRules(name);
  c.m_name = name;
  c.m_zone = name;
  c.m_followsSummer = true;
  return c;
}

CClockChoice CClockChoice::StandardTimeOf(const std::string& name, int year) {
  const std::optional<ZoneFacts> facts = FactsOfZone(name, year);
  if (!facts) NamedZoneRules(name);  // throws with the zone's reason
  // Taken once for the given year; the rule below returns it for every instant, whichever year
  // that lies in.
  const std::int32_t offset = facts ? facts->standardMinutes * 60 : 0;
  CClockChoice c;
  c.m_program = false;
  c.m_rules = [offset](std::int64_t) { return ZoneOffset{offset, false}; };
  c.m_name = name + " standard time";
  c.m_zone = name;
  c.m_followsSummer = false;
  return c;
}

std::string CClockChoice::Describe(std::int64_t universalSeconds) const {
  const ZoneOffset at = m_rules(universalSeconds);
  const std::string offset = OffsetName(at.secondsEast);
  if (m_program) {
    if (!m_daylightSaving) return "GMT" + OffsetText(m_hoursEast * 3600) + " all year, no summer time";
    return std::string("the program's summer-time rule: ") + offset + " on this date (" +
           ProgramSummerRule(m_latitude) + ")";
  }
  if (!m_followsSummer) return m_zone + " on its standard time all year: " + offset;
  return m_zone + ": " + offset + (at.summerTime ? ", summer time" : "");
}

DateClock CClockChoice::For(int year, int month, int day) const {
  DateClock clock;
  if (m_program) {
    const ZoneCorrections zc = ComputeZoneCorrection(m_hoursEast, m_daylightSaving, year, month, day, m_latitude);
    clock.zoneCorrection = zc.withSummerTime;
    clock.offsetSeconds = -zc.withSummerTime * 3600;
    clock.offsetHours = -static_cast<double>(zc.withSummerTime);
    clock.summerTime = zc.withSummerTime != zc.standard;
    return clock;
  }
  const std::int64_t noon = UniversalOfReading(m_rules, DaySeconds(year, month, day) + 12 * 3600);
  const ZoneOffset at = m_rules(noon);
  const std::int32_t offset = at.secondsEast;
  // The whole hour at or west of the offset, and the rest of it.
  const auto whole = static_cast<std::int32_t>(WholeHoursAtOrWest(offset));
  // At +5:30 the offset is 19800, whole is 5, the correction -5 and the shift 1800 s, 1/48 day; at
  // -3:30 whole is -4 and the shift again 1800 s.
  clock.zoneCorrection = -whole;
  clock.shiftDays = static_cast<double>(offset - static_cast<long long>(whole) * 3600) / 86400.0;
  clock.offsetHours = static_cast<double>(offset) / 3600.0;
  clock.offsetSeconds = offset;
  clock.summerTime = at.summerTime;
  return clock;
}

std::int64_t CClockChoice::DateStart(int year, int month, int day) const {
  return UniversalOfReading(m_rules, DaySeconds(year, month, day));
}

}  // namespace tarvek
