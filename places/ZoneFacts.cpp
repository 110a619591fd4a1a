/*
 * Finds the standard time of a zone in a year and words the note for an offset that the GMT+ field
 * cannot hold. FactsOfZone measures how long each offset lasts and picks the standard one;
 * GmtFieldFor splits such an offset into a whole hour and a remainder, from which GmtFieldNote
 * builds its text. Offsets are minutes east throughout.
 */
#include "places/ZoneFacts.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "zones/Zones.h"

namespace tarvek::places {

std::optional<ZoneFacts> FactsOfZone(std::string_view zone, int year) {
  const ZoneLookup found = FindZone(std::string(zone));
  if (!found.rules) return std::nullopt;
  const ZoneRules& clock = *found.rules;
  const std::int64_t first = DaySeconds(year, 1, 1);
  const std::int64_t last = DaySeconds(year + 1, 1, 1);
  // How long each offset is in force during the year: the clock is looked at
  // every three hours and each change found to the second between two looks.
  constexpr std::int64_t kLook = 3 * 3600;
  // Seconds in force, keyed by the offset in whole minutes. An offset that comes back later in the
  // year adds to its earlier time, and the map's order puts the lowest offset first, which the
  // choice at the end relies on.
  std::map<int, std::int64_t> lasting;
  std::int64_t from = first;
  std::int32_t offset = clock(first).secondsEast;
  for (std::int64_t t = first; t < last;) {
    const std::int64_t next = std::min(t + kLook, last);
    // The second at last belongs to the next year, so the final look reads the one before it; a
    // change exactly at the year's end does not count.
    const std::int32_t there = clock(next == last ? last - 1 : next).secondsEast;
    if (there != offset) {
      std::int64_t low = t, high = next;
      // The clock at low still has the old offset and the change lies at or before high, so high
      // ends as the first second of the new offset.
      while (high - low > 1) {
        const std::int64_t mid = low + (high - low) / 2;
        (clock(mid).secondsEast == offset ? low : high) = mid;
      }
      lasting[offset / 60] += high - from;
      from = high;
      offset = clock(high).secondsEast;
      t = high;
      continue;
    }
    t = next;
  }
  lasting[offset / 60] += last - from;
  ZoneFacts facts;
  const auto lowest = lasting.begin();
  const auto highest = std::prev(lasting.end());
  constexpr std::int64_t kSixtyDays = 60 * 86400;
  if (lasting.size() == 1) {
    facts.standardMinutes = lowest->first;
  } else if (lowest->second < kSixtyDays) {
    facts.standardMinutes = highest->first;
    facts.shortSetBack = true;
  } else {
    facts.standardMinutes = lowest->first;
    facts.summerTime = true;
  }
  return facts;
}

GmtField GmtFieldFor(int standardMinutes) {
  GmtField field;
  // The whole hour at or below, also for negative offsets (-3:30 gives -4).
  int hours = standardMinutes / 60;
  if (standardMinutes % 60 < 0) --hours;
  field.hours = hours;
  // Taken before the wrap below: 825 minutes is 13 hours and 45 minutes, then -11 with 45 still to
  // add.
  field.addMinutes = standardMinutes - hours * 60;
  if (field.hours > 12) {
    field.hours -= 24;
    field.dayBehind = true;
  }
  return field;
}

std::string OffsetText(int minutes) {
  // The sign comes from the whole offset, because -30 / 60 is 0 and would lose it: -30 gives
  // "-0:30".
  std::string text = minutes < 0 ? "-" : "+";
  text += std::to_string(std::abs(minutes) / 60);
  if (minutes % 60 != 0) {
    const int rest = std::abs(minutes) % 60;
    text += (rest < 10 ? ":0" : ":") + std::to_string(rest);
  }
  return text;
}

std::string GmtFieldNote(const std::string& placeName, int standardMinutes) {
  const GmtField field = GmtFieldFor(standardMinutes);
  if (field.addMinutes == 0 && !field.dayBehind) return {};
  const std::string hours = std::to_string(field.hours);
  std::string note = "The standard time of " + placeName + " is GMT" + OffsetText(standardMinutes) + ". ";
  if (field.dayBehind) {
    note += "The GMT+ field goes up to 12 only, so it holds " + hours +
            ", which is the same clock time one day earlier: enter the day before the local date";
    if (field.addMinutes != 0) note += ", and add " + std::to_string(field.addMinutes) + " minutes to every time shown";
    return note + ".";
  }
  const std::string add = std::to_string(field.addMinutes);
  return note + "The GMT+ field takes whole hours, so it holds " + hours + ": every time shown is " + add +
         " minutes behind the clocks there. Add " + add + " minutes to each time you read, and type a clock time " +
         add + " minutes earlier.";
}

}  // namespace tarvek::places
