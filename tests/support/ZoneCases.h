// Zone-rule cases shared by the core and the dialog suites: a real zone of the
// system's database, a date, the summer-time box, and the zone corrections the
// computer's zone gives on it (the zone field shows -standard).
#pragma once

namespace tarvek::test {

struct ZoneCase {
  const char* zone;  // a name of the system's zone database
  int year, month, day;
  bool daylightSaving;  // the box
  int withSummerTime;   // the correction used with that box
  int standard;         // without the summer hour
  const char* shows;    // what the case is about
};

inline constexpr ZoneCase kZoneCases[] = {
    {"UTC", 2003, 7, 15, true, 0, 0, "Greenwich"},
    {"Europe/Berlin", 2003, 1, 15, true, -1, -1, "one hour east in winter"},
    {"Europe/Berlin", 2003, 7, 15, true, -2, -1, "one hour east in summer"},
    {"Europe/Berlin", 2003, 7, 15, false, -1, -1, "one hour east in summer, box clear: standard time"},
    {"Europe/Berlin", 1901, 7, 15, true, -1, -1, "one hour east before summer time was known"},
    {"Europe/Berlin", 2099, 7, 15, true, -2, -1, "one hour east, summer time by the lasting rule"},
    {"America/New_York", 1900, 7, 4, true, 5, 5, "five hours west, no summer time in 1900"},
    {"America/New_York", 1969, 7, 4, true, 4, 5, "five hours west, summer time in 1969"},
    {"America/New_York", 1970, 7, 4, true, 4, 5, "five hours west in summer, 1970"},
    {"America/New_York", 2000, 1, 4, true, 5, 5, "five hours west in winter, 2000"},
    {"America/New_York", 2037, 7, 4, true, 4, 5, "five hours west in summer, 2037"},
    {"America/New_York", 2050, 7, 4, true, 4, 5, "five hours west in summer, 2050"},
    {"America/New_York", 2050, 7, 4, false, 5, 5, "five hours west in summer, 2050, box clear"},
    {"America/New_York", 2100, 7, 4, true, 4, 5, "five hours west in summer, 2100"},
    {"America/New_York", 2100, 1, 4, true, 5, 5, "five hours west in winter, 2100"},
    // 01:01 local is 19:31 universal time the day before: 19 - 1 - 24 = -6.
    {"Asia/Kolkata", 2003, 6, 1, false, -6, -6, "five and a half hours east"},
    {"Asia/Kolkata", 2003, 7, 15, true, -6, -6, "five and a half hours east, box checked"},
    // The clock jumps from 01:00 to 02:00: 01:01:01 does not exist and reads
    // 02:01:01 summer time, at 01:01:01 universal time.
    {"Europe/London", 2003, 3, 30, true, -1, 0, "summer time begins at 01:00 local"},
    // The zone file marks winter as a negative saving; summer time is still
    // the part of the year ahead of the other, an hour east of standard time
    // (GMT+0): the jump from 01:00 to 02:00 skips 01:01:01, read an hour later
    // in summer time, at 01:01:01 universal time.
    {"Europe/Dublin", 1981, 3, 29, true, -1, 0, "summer time begins at 01:00 local, winter marked as negative"},
    {"Europe/Dublin", 2026, 1, 15, true, 0, 0, "winter is standard time, whatever the file marks"},
    {"Europe/Dublin", 2026, 7, 15, true, -1, 0, "summer time an hour east of standard time"},
    // The clock goes back from 02:00 to 01:00: 01:01:01 comes twice, the
    // first time still in summer time.
    {"Europe/London", 2003, 10, 26, true, -1, 0, "summer time ends at 02:00 local"},
    {"America/New_York", 2003, 10, 26, true, 4, 5, "summer time ends at 02:00 local, west"},
};

}  // namespace tarvek::test
