#include "places/ZoneFacts.h"

#include <date/tz.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace tarvek::places {

std::optional<ZoneFacts> FactsOfZone(std::string_view zone, int year) {
  using namespace std::chrono;
  const date::time_zone* tz = nullptr;
  try {
    tz = date::locate_zone(zone);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const date::sys_seconds first = date::sys_days(date::year(year) / date::January / 1);
  const date::sys_seconds last = date::sys_days(date::year(year + 1) / date::January / 1);
  // How long each offset is in force during the year.
  std::map<int, seconds> lasting;
  for (date::sys_seconds t = first; t < last;) {
    const date::sys_info info = tz->get_info(t);
    const date::sys_seconds until = std::min(info.end, last);
    lasting[static_cast<int>(duration_cast<minutes>(info.offset).count())] += until - t;
    if (until <= t) break;
    t = until;
  }
  ZoneFacts facts;
  if (lasting.empty()) return std::nullopt;
  const auto lowest = lasting.begin();
  const auto highest = std::prev(lasting.end());
  if (lasting.size() == 1) {
    facts.standardMinutes = lowest->first;
  } else if (lowest->second < hours(24 * 60)) {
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
  field.addMinutes = standardMinutes - hours * 60;
  if (field.hours > 12) {
    field.hours -= 24;
    field.dayBehind = true;
  }
  return field;
}

std::string OffsetText(int minutes) {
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
