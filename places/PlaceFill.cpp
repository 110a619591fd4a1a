/*
 * Works out what choosing a place puts into the fields: coordinates first, then the zone's hours
 * and summer time, with a note for what the fields alone cannot say. The coordinates are filled on
 * every path, while a missing or unusable zone returns before any zone value is set.
 */
#include "places/PlaceFill.h"

#include <cmath>
#include <cstdlib>

#include "zones/Offsets.h"
#include "zones/ZoneFacts.h"
#include "zones/Zones.h"

namespace tarvek::places {

// The year is handed to FactsOfZone, so the zone values hold for that year. An empty zone gives
// neither an error nor a note.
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
  // Unlike field.hours, this also takes the longitude into account; a difference between the two
  // means the date line matters.
  const int hours = FieldHoursFor(facts->standardMinutes, longitude);
  fill.fillsZone = true;
  fill.gmtHours = hours;
  fill.summerTime = facts->summerTime;
  if (hours == field.hours) {
    fill.note = GmtFieldNote(name, facts->standardMinutes);
  } else {
    // A day earlier (or later) than the zone's own clock, by the longitude.
    const bool earlier = hours < field.hours;
    // With field.hours 13 and hours -11, earlier is true and the note asks for the day before the
    // local date.
    fill.note = "The standard time of " + name + " is GMT" + OffsetText(facts->standardMinutes * 60) + ", but " + name +
                " lies on the other side of the date line, where the calculation takes GMT+ " + std::to_string(hours) +
                ": the same clock time one day " + (earlier ? "earlier" : "later") + ". Enter the day " +
                (earlier ? "before" : "after") + " the local date";
    if (field.addMinutes != 0)
      fill.note += ", and add " + std::to_string(field.addMinutes) + " minutes to every time shown";
    fill.note += ".";
  }
  if (facts->shortSetBack) {
    if (!fill.note.empty()) fill.note += "\n\n";
    // Counts from hours, not field.hours, so the advice keeps any date line shift: hours 1 gives
    // "GMT+ 0".
    fill.note += "The clocks of " + name +
                 " go back one hour for a few weeks (during Ramadan); for that time, enter GMT+ " +
                 std::to_string(hours - 1) + ".";
  }
  return fill;
}

}  // namespace tarvek::places
