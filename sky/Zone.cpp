#include "sky/Zone.h"

#include <date/date.h>
#include <date/tz.h>

// The POSIX-rule header of the date library names one helper type without its
// namespace, which C++20's std::chrono::hh_mm_ss makes ambiguous there; the
// helper gets a second name that only the library's namespace holds.
namespace date {
template <class Duration>
using tarvek_hh_mm_ss = hh_mm_ss<Duration>;
}  // namespace date
#define hh_mm_ss tarvek_hh_mm_ss
#include <date/ptz.h>
#undef hh_mm_ss

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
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

namespace {

const date::time_zone* LocateZone(const std::string& name) {
  try {
    return date::locate_zone(name);
  } catch (const std::exception&) {
    throw std::runtime_error("Unknown time zone \"" + name +
                             "\": give a name of the system's zone database, such as Europe/Berlin.");
  }
}

// The lasting rule of a zone file: a zone file of version 2 or later ends in
// a line with the rule, in the form of the TZ variable, that holds after the
// last change it lists ("CET-1CEST,M3.5.0,M10.5.0/3"). Empty when there is none.
std::string LastingRule(const std::string& name) {
  std::ifstream file("/usr/share/zoneinfo/" + name, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (content.size() < 6 || content.compare(0, 4, "TZif") != 0 || content[4] < '2' || content.back() != '\n') {
    return {};
  }
  const std::size_t start = content.rfind('\n', content.size() - 2);
  if (start == std::string::npos) return {};
  return content.substr(start + 1, content.size() - start - 2);
}

}  // namespace

CClockChoice CClockChoice::Named(const std::string& name) {
  CClockChoice c;
  c.m_zone = LocateZone(name);
  c.m_name = name;
  return c;
}

ZoneRules NamedZoneRules(const std::string& name) {
  const date::time_zone* zone = LocateZone(name);
  std::optional<Posix::time_zone> lasting;
  bool lastingSummer = false;
  try {
    const std::string rule = LastingRule(name);
    if (!rule.empty()) lasting.emplace(rule);
    // A rule with summer time names the days it begins and ends after a
    // comma. Without one the library leaves the summer hour unset, so it is
    // read only when there is summer time.
    lastingSummer = rule.find(',') != std::string::npos;
  } catch (const std::exception&) {
    lasting.reset();  // a rule the parser does not take: the last listed offset goes on
  }
  // The database lists changes up to some year (2037) and holds the last
  // offset from there on; from that change on, the lasting rule counts.
  const date::sys_seconds lastChange = zone->get_info(date::sys_days{date::year{10000} / 1 / 1}).begin;
  return [zone, lasting, lastingSummer, lastChange](std::int64_t universalSeconds) {
    using namespace std::chrono;
    const date::sys_seconds instant{seconds{universalSeconds}};
    if (lasting && instant >= lastChange) {
      const date::sys_info info = lasting->get_info(instant);
      return ZoneOffset{static_cast<std::int32_t>(info.offset.count()), lastingSummer && info.save != minutes{0}};
    }
    const date::sys_info info = zone->get_info(instant);
    return ZoneOffset{static_cast<std::int32_t>(info.offset.count()), info.save != minutes{0}};
  };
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
