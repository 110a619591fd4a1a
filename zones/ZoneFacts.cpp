#include "zones/ZoneFacts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "zones/Calendar.h"
#include "zones/Offsets.h"
#include "zones/Zones.h"

namespace tarvek {

std::optional<ZoneFacts> FactsOfZone(std::string_view zone, int year) {
  const ZoneLookup found = FindZone(std::string(zone));
  if (!found.rules) return std::nullopt;
  const ZoneSpans& spans = *found.spans;
  const std::int64_t first = DaySeconds(year, 1, 1);
  const std::int64_t last = DaySeconds(year + 1, 1, 1);
  // How long each offset is in force during the year, span by span.
  std::map<int, std::int64_t> lasting;
  for (std::int64_t t = first; t < last;) {
    const ZoneSpan span = spans(t);
    const std::int64_t end = std::min(std::max(span.end, t + 1), last);
    lasting[span.secondsEast / 60] += end - t;
    t = end;
  }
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
  const int hours = static_cast<int>(WholeHoursAtOrWest(static_cast<std::int64_t>(standardMinutes) * 60));
  field.hours = hours;
  field.addMinutes = standardMinutes - hours * 60;
  if (field.hours > 12) {
    field.hours -= 24;
    field.dayBehind = true;
  }
  return field;
}

std::string GmtFieldNote(const std::string& placeName, int standardMinutes) {
  const GmtField field = GmtFieldFor(standardMinutes);
  if (field.addMinutes == 0 && !field.dayBehind) return {};
  const std::string hours = std::to_string(field.hours);
  std::string note = "The standard time of " + placeName + " is GMT" + OffsetText(standardMinutes * 60) + ". ";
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

namespace {

// The whole hours east that the longitude suggests: east longitude / 15
// degrees, truncated toward zero. The calculation accepts a GMT+ at most 4
// hours from it.
int LongitudeHours(double longitude) { return static_cast<int>(std::trunc(longitude / 15.0)); }

}  // namespace

int FieldHoursFor(int standardMinutes, double longitude) {
  const int hours = static_cast<int>(WholeHoursAtOrWest(static_cast<std::int64_t>(standardMinutes) * 60));
  // The same clock a day earlier or later, whichever the field can hold and
  // lies nearest the longitude's hours: GMT+ 12:45 at 176 W (Chatham Islands)
  // is entered as -12, GMT+13 at 175 W (Tonga) as -11.
  const int suggested = LongitudeHours(longitude);
  int best = hours;
  bool found = false;
  for (int candidate : {hours, hours - 24, hours + 24}) {
    if (candidate < -12 || candidate > 12) continue;
    if (!found || std::abs(candidate - suggested) < std::abs(best - suggested)) best = candidate;
    found = true;
  }
  return best;
}

}  // namespace tarvek
