// The names that the command line's JSON and the year's CSV give the kinds of
// day and the horizon's contact: "ordinary", "polar_day", "polar_night",
// "twilight_all_night"; "crosses", "stays_below", "stays_above".
#pragma once

#include <string_view>

#include "astro/DayEvents.h"

namespace tarvek {

std::string_view DayKindName(DayKind kind);
std::string_view HorizonContactName(HorizonContact contact);

}  // namespace tarvek
