// The clocks of the world, from the system's time-zone database (the zone
// files under /usr/share/zoneinfo; the TZDIR variable is not used).
//
// A clock is a function from a universal instant to the offset in force there:
// it knows nothing of calendars, so a local day may last 23, 24 or 25 hours, a
// clock reading may come twice (the clock is set back) or never (it jumps
// forward), and a whole date may be skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvek {

// The offset of a clock from universal time at one instant.
struct ZoneOffset {
  std::int32_t secondsEast = 0;  // local clock minus universal time, seconds
  bool summerTime = false;       // summer time in force: ahead of the zone's standard time
};

// A clock: the offset in force at a universal instant, given in seconds since
// 1970-01-01 00:00 UT.
using ZoneRules = std::function<ZoneOffset(std::int64_t universalSeconds)>;

// A zone of the system's database by its name, or why it cannot be used. Past
// the last change the zone file lists (the database lists them up to 2037),
// the lasting rule at the end of the file goes on for every year, also where
// its changes fall at negative hours or beyond 24 (America/Nuuk). A zone file
// that is not a regular file, or that is damaged, is refused with its name,
// never read into the library that would abort on it.
// The span of a clock around an instant during which its offset stays: the
// offset and the instants the span begins and ends (seconds since 1970 UT).
struct ZoneSpan {
  std::int32_t secondsEast = 0;
  std::int64_t begin = 0, end = 0;
};
using ZoneSpans = std::function<ZoneSpan(std::int64_t universalSeconds)>;

struct ZoneLookup {
  std::optional<ZoneRules> rules;
  std::optional<ZoneSpans> spans;  // the same clock by its spans
  std::string error;               // a sentence for the user, where rules is empty
  bool unreadable = false;         // the zone's file is there but damaged or not a regular file
};
ZoneLookup FindZone(const std::string& name);

// The same, throwing std::runtime_error with the sentence for a zone that
// cannot be used.
ZoneRules NamedZoneRules(const std::string& name);

// Every name of the system's zone database, sorted; empty when the database
// cannot be read.
std::vector<std::string> ZoneNames();

// The universal instant at which the clock reads `local` (seconds since
// 1970-01-01 00:00 of the clock's own reading). Where the reading comes twice,
// the earlier instant; where the clock jumps over it, the instant at which the
// jump lands (the first reading after the gap).
std::int64_t UniversalOfReading(const ZoneRules& clock, std::int64_t local);

// Whether the clock's reading at this instant comes twice on its day: it was
// set back over it, and the reading names its offset to be told apart.
bool ReadingComesTwice(const ZoneRules& clock, std::int64_t universalSeconds);

}  // namespace tarvek
