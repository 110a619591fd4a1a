#include "sky/Zone.h"

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "astro/SunCalculation.h"
#include "astro/TimeZone.h"
#include "report/Inputs.h"

namespace tarvek {

CClockChoice CClockChoice::Program(const InputFields& fields) {
  CClockChoice c;
  c.m_hoursEast = static_cast<std::int16_t>(fields.zoneHoursEast);
  c.m_daylightSaving = fields.daylightSaving;
  c.m_latitude = DmsToRadians(fields.latitudeDegrees, fields.latitudeMinutes, fields.latitudeSeconds);
  c.m_name = "GMT" + std::string(c.m_hoursEast < 0 ? "" : "+") + std::to_string(c.m_hoursEast);
  if (c.m_daylightSaving) c.m_name += " with summer time";
  return c;
}

CClockChoice CClockChoice::Named(const std::string& name) {
  CClockChoice c;
  try {
    c.m_zone = date::locate_zone(name);
  } catch (const std::exception&) {
    throw std::runtime_error("Unknown time zone \"" + name +
                             "\": give a name of the system's zone database, such as Europe/Berlin.");
  }
  c.m_name = name;
  return c;
}

DateClock CClockChoice::For(int year, int month, int day) const {
  DateClock clock;
  if (m_zone == nullptr) {
    const ZoneCorrections zc = ComputeZoneCorrection(m_hoursEast, m_daylightSaving, year, month, day, m_latitude);
    clock.zoneCorrection = zc.withSummerTime;
    clock.offsetHours = -static_cast<double>(zc.withSummerTime);
    clock.summerTime = zc.withSummerTime != zc.standard;
    return clock;
  }
  using namespace std::chrono;
  const date::local_days date{date::year{year} / month / day};
  const date::local_info info = m_zone->get_info(date::local_seconds{date} + hours{12});
  const auto offset = duration_cast<seconds>(info.first.offset).count();
  // The whole hour at or west of the offset, and the rest of it.
  const auto whole = static_cast<std::int32_t>(std::floor(static_cast<double>(offset) / 3600.0));
  clock.zoneCorrection = -whole;
  clock.shiftDays = static_cast<double>(offset - static_cast<long long>(whole) * 3600) / 86400.0;
  clock.offsetHours = static_cast<double>(offset) / 3600.0;
  clock.summerTime = info.first.save != minutes{0};
  return clock;
}

std::vector<std::string> ZoneNames() {
  const date::tzdb& db = date::get_tzdb();
  std::vector<std::string> names;
  names.reserve(db.zones.size());
  // Read from the system's zone files, the database holds its links as zones.
  for (const date::time_zone& z : db.zones) names.push_back(std::string(z.name()));
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace tarvek
