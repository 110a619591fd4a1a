#include "zones/Zones.h"

#include "files/UserFile.h"
#include "zones/SummerTime.h"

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
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tarvek {

namespace {

// An instant of the date library as seconds since 1970, its far ends held
// within the range the clocks are asked about.
std::int64_t Seconds(date::sys_seconds t) {
  return std::clamp<std::int64_t>(t.time_since_epoch().count(), -kNoEnd, kNoEnd);
}

// The folder the date library reads its zone files from.
constexpr const char* kZoneFolder = "/usr/share/zoneinfo";
// A zone file is a few kilobytes; a larger one is not a zone file.
constexpr std::size_t kMaxZoneFileBytes = 1 << 20;

// A name the database may hold: letters, digits, "_", "-", "+" and "/" between
// parts, never "." or ".." as a part, never an absolute path.
bool PlausibleName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name.front() == '/' || name.back() == '/') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (const char c : part) {
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+' || c == '.')) {
        return false;
      }
    }
    start = end + 1;
  }
  return true;
}

// A name as a message quotes it: at most 60 bytes of it, and no control
// characters.
std::string Quoted(const std::string& name) {
  constexpr std::size_t kShown = 60;
  std::string shown;
  for (const char c : name.substr(0, kShown)) shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  return name.size() > kShown ? shown + "..." : shown;
}

std::string UnknownZone(const std::string& name) {
  return "Unknown time zone \"" + Quoted(name) +
         "\": give a name of the system's zone database, such as Europe/Berlin.";
}

std::string DamagedZone(const std::string& name, const std::string& why) {
  return "The time zone \"" + Quoted(name) + "\" cannot be read from the system's zone database (" + kZoneFolder + "/" +
         Quoted(name) + ": " + why + ").";
}

std::uint32_t BigEndian32(const std::string& s, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// Checks one header and data block of a TZif file starting at `at`, with
// times of timeBytes bytes; returns the offset past the block, or 0 when the
// block does not hold together.
std::size_t CheckTzifBlock(const std::string& s, std::size_t at, std::size_t timeBytes) {
  constexpr std::size_t kHeader = 44;
  if (s.size() < at + kHeader || s.compare(at, 4, "TZif") != 0) return 0;
  const std::uint64_t isUt = BigEndian32(s, at + 20), isStd = BigEndian32(s, at + 24), leaps = BigEndian32(s, at + 28),
                      times = BigEndian32(s, at + 32), types = BigEndian32(s, at + 36), chars = BigEndian32(s, at + 40);
  if (types == 0 || chars == 0 || (isUt != 0 && isUt != types) || (isStd != 0 && isStd != types) || times > 100000 ||
      types > 256 || chars > 65536 || leaps > 10000) {
    return 0;
  }
  const std::uint64_t size = times * timeBytes + times + types * 6 + chars + leaps * (timeBytes + 4) + isStd + isUt;
  const std::size_t data = at + kHeader;
  if (s.size() < data + size) return 0;
  const std::size_t indices = data + times * timeBytes;
  for (std::uint64_t i = 0; i < times; ++i) {
    if (static_cast<unsigned char>(s[indices + i]) >= types) return 0;
  }
  const std::size_t infos = indices + times;
  for (std::uint64_t i = 0; i < types; ++i) {
    const unsigned char isDst = static_cast<unsigned char>(s[infos + i * 6 + 4]);
    const unsigned char abbreviation = static_cast<unsigned char>(s[infos + i * 6 + 5]);
    if (isDst > 1 || abbreviation >= chars) return 0;
  }
  return data + size;
}

// Reads a zone file whole, refusing anything but a regular file of a
// plausible size, without waiting on a FIFO or a device.
bool ReadZoneFile(const std::string& path, std::string& content, std::string& why) {
  FileReadResult read = ReadUserFile(path, kMaxZoneFileBytes);
  switch (read.fault) {
    case FileReadFault::kNone:
      content = std::move(read.content);
      return true;
    case FileReadFault::kNotFound:
      why = "no such zone";
      return false;
    case FileReadFault::kFolder:
    case FileReadFault::kNotRegular:
      why = "not a regular file";
      return false;
    case FileReadFault::kTooLarge:
      why = "too large for a zone file";
      return false;
    default:
      why = "cannot be read";
      return false;
  }
}

// The zone file's lasting rule (the line after its last block, in the form
// of the TZ variable, "CET-1CEST,M3.5.0,M10.5.0/3"), empty for a version 1
// file. False when the file does not hold together as a TZif file.
bool CheckZoneFile(const std::string& content, std::string& rule) {
  const std::size_t v1End = CheckTzifBlock(content, 0, 4);
  if (v1End == 0) return false;
  if (content[4] == '\0') return true;  // version 1: no 64-bit block, no rule
  // The second header repeats the first one's version.
  if (content.size() < v1End + 5 || content[v1End + 4] != content[4]) return false;
  const std::size_t v2End = CheckTzifBlock(content, v1End, 8);
  if (v2End == 0 || content.size() < v2End + 2 || content[v2End] != '\n') return false;
  const std::size_t close = content.find('\n', v2End + 1);
  if (close == std::string::npos) return false;
  rule = content.substr(v2End + 1, close - v2End - 1);
  return true;
}

// A lasting rule in parts, so that it can be written again with its times
// moved: the date library's parser takes rule times of 0 to 99 hours only,
// while zone files may hold negative ones (America/Nuuk changes at -1:00).
struct RuleParts {
  std::string standardName, summerName;
  long standardWest = 0;  // seconds, west positive as the TZ variable writes it
  long summerWest = 0;
  bool hasSummerOffset = false;
  std::string startDate, endDate;  // "M3.5.0"
  long startTime = 7200, endTime = 7200;
};

bool ReadRuleName(const std::string& s, std::size_t& i, std::string& name) {
  const std::size_t from = i;
  if (i < s.size() && s[i] == '<') {
    const std::size_t close = s.find('>', i);
    if (close == std::string::npos) return false;
    i = close + 1;
  } else {
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
  }
  name = s.substr(from, i - from);
  return i > from;
}

bool ReadRuleTime(const std::string& s, std::size_t& i, long& seconds) {
  long sign = 1;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
  long parts[3] = {0, 0, 0};
  for (int p = 0; p < 3; ++p) {
    if (p > 0) {
      if (i >= s.size() || s[i] != ':') break;
      ++i;
    }
    const std::size_t from = i;
    while (i < s.size() && i - from < 3 && std::isdigit(static_cast<unsigned char>(s[i]))) {
      parts[p] = parts[p] * 10 + (s[i++] - '0');
    }
    if (i == from) return false;
  }
  seconds = sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
  return true;
}

bool ReadRuleDate(const std::string& s, std::size_t& i, std::string& day, long& time) {
  const std::size_t from = i;
  while (i < s.size() && s[i] != '/' && s[i] != ',') ++i;
  day = s.substr(from, i - from);
  if (day.empty()) return false;
  if (i < s.size() && s[i] == '/') {
    ++i;
    return ReadRuleTime(s, i, time);
  }
  return true;
}

std::optional<RuleParts> SplitRule(const std::string& s) {
  RuleParts r;
  std::size_t i = 0;
  if (!ReadRuleName(s, i, r.standardName) || !ReadRuleTime(s, i, r.standardWest)) return std::nullopt;
  r.summerWest = r.standardWest - 3600;
  if (i == s.size()) return r;
  if (!ReadRuleName(s, i, r.summerName)) return std::nullopt;
  if (i < s.size() && s[i] != ',') {
    if (!ReadRuleTime(s, i, r.summerWest)) return std::nullopt;
    r.hasSummerOffset = true;
  }
  if (i == s.size()) return r;
  if (s[i++] != ',' || !ReadRuleDate(s, i, r.startDate, r.startTime) || i >= s.size() || s[i++] != ',' ||
      !ReadRuleDate(s, i, r.endDate, r.endTime) || i != s.size()) {
    return std::nullopt;
  }
  return r;
}

std::string RuleTimeText(long seconds) {
  std::string text = seconds < 0 ? "-" : "";
  const long a = seconds < 0 ? -seconds : seconds;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", a / 3600, a / 60 % 60, a % 60);
  return text + buf;
}

// The rule with every offset moved `shift` seconds east and every change time
// moved as far later in the day: each change then falls at the same universal
// instant, and every offset is `shift` seconds too far east.
std::string ShiftedRule(const RuleParts& r, long shift) {
  std::string text = r.standardName + RuleTimeText(r.standardWest - shift);
  if (r.summerName.empty()) return text;
  text += r.summerName + RuleTimeText(r.summerWest - shift);
  if (r.startDate.empty()) return text;
  return text + "," + r.startDate + "/" + RuleTimeText(r.startTime + shift) + "," + r.endDate + "/" +
         RuleTimeText(r.endTime + shift);
}

// The lasting rule as the date library takes it, and the seconds its offsets
// come out too far east.
struct LastingRule {
  Posix::time_zone zone;
  long shift = 0;
  bool hasSummer = false;
};

std::optional<LastingRule> ParseLastingRule(const std::string& rule) {
  if (rule.empty()) return std::nullopt;
  const std::optional<RuleParts> parts = SplitRule(rule);
  if (!parts) return std::nullopt;
  // Whole hours later, until every change time lies from 0 to 99 hours.
  long shift = 0;
  while (!parts->startDate.empty() && std::min(parts->startTime, parts->endTime) + shift < 0) shift += 3600;
  try {
    return LastingRule{Posix::time_zone(shift == 0 ? rule : ShiftedRule(*parts, shift)), shift,
                       !parts->startDate.empty()};
  } catch (const std::exception&) {
    return std::nullopt;  // a rule the parser does not take: the last listed offset goes on
  }
}

}  // namespace

ZoneLookup FindZone(const std::string& name) {
  ZoneLookup found;
  if (!PlausibleName(name)) {
    found.error = UnknownZone(name);
    return found;
  }
  std::string content, why;
  if (!ReadZoneFile(std::string(kZoneFolder) + "/" + name, content, why)) {
    found.unreadable = why != "no such zone";
    found.error = found.unreadable ? DamagedZone(name, why) : UnknownZone(name);
    return found;
  }
  std::string rule;
  if (!CheckZoneFile(content, rule)) {
    found.error = DamagedZone(name, "damaged");
    found.unreadable = true;
    return found;
  }
  const date::time_zone* zone = nullptr;
  date::sys_seconds lastChange;
  try {
    zone = date::locate_zone(name);
    // The database lists changes up to some year (2037) and holds the last
    // offset from there on; from that change on, the lasting rule counts.
    lastChange = zone->get_info(date::sys_days{date::year{10000} / 1 / 1}).begin;
  } catch (const std::exception&) {
    found.error = UnknownZone(name);
    return found;
  }
  const std::optional<LastingRule> lasting = ParseLastingRule(rule);
  // The span of one offset: from the database's listed changes up to the last
  // one, from the lasting rule after it.
  const auto periodAt = [zone, lasting, lastChange](std::int64_t universalSeconds) {
    const date::sys_seconds instant{std::chrono::seconds{universalSeconds}};
    if (lasting && instant >= lastChange) {
      const date::sys_info info = lasting->zone.get_info(instant);
      // Without summer time the library leaves the summer hour unset.
      return OffsetPeriod{static_cast<std::int32_t>(info.offset.count() - lasting->shift),
                          lasting->hasSummer && info.save != std::chrono::minutes{0}, Seconds(info.begin),
                          Seconds(info.end)};
    }
    const date::sys_info info = zone->get_info(instant);
    return OffsetPeriod{static_cast<std::int32_t>(info.offset.count()), info.save != std::chrono::minutes{0},
                        Seconds(info.begin), Seconds(info.end)};
  };
  found.rules = [periodAt](std::int64_t universalSeconds) {
    const OffsetPeriod p = periodAt(universalSeconds);
    return ZoneOffset{p.offset, IsSummerTime(p, periodAt)};
  };
  found.spans = [periodAt](std::int64_t universalSeconds) {
    const OffsetPeriod p = periodAt(universalSeconds);
    return ZoneSpan{p.offset, p.begin, p.end};
  };
  return found;
}

ZoneRules NamedZoneRules(const std::string& name) {
  ZoneLookup found = FindZone(name);
  if (!found.rules) throw std::runtime_error(found.error);
  return *found.rules;
}

std::vector<std::string> ZoneNames() {
  std::vector<std::string> names;
  try {
    const date::tzdb& db = date::get_tzdb();
    names.reserve(db.zones.size());
    // Read from the system's zone files, the database holds its links as zones.
    for (const date::time_zone& z : db.zones) names.emplace_back(z.name());
  } catch (const std::exception&) {
    return {};
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::int64_t UniversalOfReading(const ZoneRules& clock, std::int64_t local) {
  constexpr std::int64_t kHalfDay = 12 * 3600;
  const std::int32_t before = clock(local - kHalfDay).secondsEast;
  const std::int32_t after = clock(local + kHalfDay).secondsEast;
  // The earlier instant of a reading that comes twice is the one with the
  // larger offset.
  for (const std::int32_t offset : {std::max(before, after), std::min(before, after)}) {
    if (clock(local - offset).secondsEast == offset) return local - offset;
  }
  // The clock jumps over the reading, from `before` to a larger `after`: the
  // jump lies between the instants the two offsets give.
  std::int64_t low = local - after, high = local - before;
  if (!(low < high) || clock(low).secondsEast != before) return local - after;
  while (high - low > 1) {
    const std::int64_t mid = low + (high - low) / 2;
    if (clock(mid).secondsEast == before) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return high;
}

bool ReadingComesTwice(const ZoneRules& clock, std::int64_t universalSeconds) {
  const std::int32_t offset = clock(universalSeconds).secondsEast;
  const std::int64_t reading = universalSeconds + offset;
  for (const std::int64_t probe : {universalSeconds - 6 * 3600, universalSeconds + 6 * 3600}) {
    const std::int32_t other = clock(probe).secondsEast;
    if (other != offset && clock(reading - other).secondsEast == other) return true;
  }
  return false;
}

}  // namespace tarvek
