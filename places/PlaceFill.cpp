#include "places/PlaceFill.h"

#include "places/ZoneFacts.h"

namespace tarvek::places {

PlaceFill FillFor(double latitude, double longitude, const std::string& zone, const std::string& name, int year) {
  PlaceFill fill;
  fill.latitude = ToFields(latitude);
  fill.longitude = ToFields(longitude);
  if (zone.empty()) return fill;
  const std::optional<ZoneFacts> facts = FactsOfZone(zone, year);
  if (!facts) {
    fill.zoneError = "The time zone " + zone + " of " + name +
                     " is not in this computer's time-zone database: GMT+ and summer time stay as they are.";
    return fill;
  }
  const GmtField field = GmtFieldFor(facts->standardMinutes);
  fill.fillsZone = true;
  fill.gmtHours = field.hours;
  fill.summerTime = facts->summerTime;
  fill.note = GmtFieldNote(name, facts->standardMinutes);
  if (facts->shortSetBack) {
    if (!fill.note.empty()) fill.note += "\n\n";
    fill.note += "The clocks of " + name +
                 " go back one hour for a few weeks (during Ramadan); for that time, enter GMT+ " +
                 std::to_string(field.hours - 1) + ".";
  }
  return fill;
}

}  // namespace tarvek::places
