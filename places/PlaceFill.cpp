#include "places/PlaceFill.h"

#include <cmath>
#include <cstdlib>

#include "places/ZoneFacts.h"
#include "zones/Zones.h"

namespace tarvek::places {

namespace {

// The whole hours east that the longitude suggests: east longitude / 15
// degrees, truncated toward zero. The calculation accepts a GMT+ at most 4
// hours from it.
int LongitudeHours(double longitude) { return static_cast<int>(std::trunc(longitude / 15.0)); }

}  // namespace

int FieldHoursFor(int standardMinutes, double longitude) {
  // The whole hour at or below the standard time, also for negative offsets.
  int hours = standardMinutes / 60;
  if (standardMinutes % 60 < 0) --hours;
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

PlaceFill FillFor(double latitude, double longitude, const std::string& zone, const std::string& name, int year) {
  PlaceFill fill;
  fill.latitude = ToFields(latitude);
  fill.longitude = ToFields(longitude);
  if (zone.empty()) return fill;
  const std::optional<ZoneFacts> facts = FactsOfZone(zone, year);
  if (!facts) {
    // A zone file that is there but cannot be read is named with its reason.
    const ZoneLookup lookup = FindZone(zone);
    fill.zoneError = lookup.unreadable ? lookup.error + " GMT+ and summer time stay as they are."
                                       : "The time zone " + zone + " of " + name +
                                             " is not in this computer's time-zone database: GMT+ and summer time "
                                             "stay as they are.";
    return fill;
  }
  const GmtField field = GmtFieldFor(facts->standardMinutes);
  const int hours = FieldHoursFor(facts->standardMinutes, longitude);
  fill.fillsZone = true;
  fill.gmtHours = hours;
  fill.summerTime = facts->summerTime;
  if (hours == field.hours) {
    fill.note = GmtFieldNote(name, facts->standardMinutes);
  } else {
    // A day earlier (or later) than the zone's own clock, by the longitude.
    const bool earlier = hours < field.hours;
    fill.note = "The standard time of " + name + " is GMT" + OffsetText(facts->standardMinutes) + ", but " + name +
                " lies on the other side of the date line, where the calculation takes GMT+ " + std::to_string(hours) +
                ": the same clock time one day " + (earlier ? "earlier" : "later") + ". Enter the day " +
                (earlier ? "before" : "after") + " the local date";
    if (field.addMinutes != 0)
      fill.note += ", and add " + std::to_string(field.addMinutes) + " minutes to every time shown";
    fill.note += ".";
  }
  if (facts->shortSetBack) {
    if (!fill.note.empty()) fill.note += "\n\n";
    fill.note += "The clocks of " + name +
                 " go back one hour for a few weeks (during Ramadan); for that time, enter GMT+ " +
                 std::to_string(hours - 1) + ".";
  }
  return fill;
}

}  // namespace tarvek::places
