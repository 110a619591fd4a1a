/*
 * Turns the two day enums into fixed texts through switches without a default label, so a value
 * outside the enumerators falls to the text after the switch, as the ordinary or crossing case
 * does.
 */
#include "astro/DayKindNames.h"

namespace tarvek {

std::string_view DayKindName(DayKind kind) {
  switch (kind) {
    case DayKind::kPolarDay:
      return "polar_day";
    case DayKind::kPolarNight:
      return "polar_night";
    case DayKind::kTwilightAllNight:
      return "twilight_all_night";
    case DayKind::kOrdinary:
      break;
  }
  return "ordinary";
}

std::string_view HorizonContactName(HorizonContact contact) {
  switch (contact) {
    case HorizonContact::kStaysBelow:
      return "stays_below";
    case HorizonContact::kStaysAbove:
      return "stays_above";
    case HorizonContact::kCrosses:
      break;
  }
  return "crosses";
}

}  // namespace tarvek
