// Events of the user's own: a named elevation of the sun's centre or of the
// top of its rim, without air or with refraction, in the morning, the evening
// or both, optionally moved by a number of minutes ("sunset plus 18 minutes").
//
// The written form, on the command line (--event) and in a list kept one
// event a line:
//
//   NAME:ELEVATION[:morning|:evening|:both][:rim|:centre][:airless|:refracted][:+MIN|:-MIN]
//
// NAME is any text without ":" or control characters (blanks around it are
// dropped), at most 60 characters. ELEVATION is decimal degrees from -85 to
// 85 ("-11.5", "10", "+0.5") or "horizon", the observation horizon of the
// settings (line 6). The words after it come in any order, each at most once;
// by default an event is the sun's centre, refracted, morning and evening,
// and not moved. MIN is a signed decimal number of minutes from -720 to 720.
//
// What the elevation means:
//  - without air, the geometric elevation of the centre (or of the top of the
//    rim: the centre one solar radius lower), as the day table's airless
//    twilights take it;
//  - with refraction, above the horizontal the elevation at which the sun is
//    seen: the centre (or the top of the rim) stands at the true elevation
//    that the layered air shows at that apparent elevation; at and below the
//    horizontal, the depression counted from the true elevation seen at the
//    horizontal, as the refracted twilights count theirs; where no ray comes
//    in at that apparent elevation (below the lowest the air lets the observer
//    see), likewise from the true elevation seen at the horizontal;
//  - "horizon": the observation horizon, as the sunrise and sunset take it:
//    its angle itself without air, the true elevation seen at it with
//    refraction. "horizon:rim" is the table's sunrise and sunset.
//
// The searches are the day table's own: a morning event is the crossing of
// its target between the lower culmination before noon and the upper one, an
// evening event between the upper culmination and the next lower one, found
// to 1e-7 day; an event whose target the sun does not pass in that half of
// the day does not happen. An event at -6, -12 or -18 degrees is the day
// table's civil, nautical or astronomical twilight to the bit; one whose
// target is the twilight limit's (the settings' limit in whole degrees) takes
// the limit's own moments, as the table does; "horizon:rim" is its sunrise and
// sunset. The minutes are added to the instant found.
//
// The day table gives a refracted event the sunrise's error bars: the target
// moved by the scatter of the refraction observed at the horizon (0.175
// degree either way), and the event found again with the air 10 degrees
// warmer and colder and 2 kPa higher and lower. Above the horizontal the
// refraction is smaller than at the horizon, a sixth of it at 10 degrees, and
// the scatter is taken to shrink with it: there it is 0.175 degree times the
// model's refraction at the event's apparent elevation over its refraction at
// the horizontal. That proportion is the model's, not an observation; at and
// below the horizontal, and at the observation horizon, the scatter is the
// observed one itself.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sky/DayTable.h"

namespace tarvek {

class CSunDayEngine;
struct SunDay;

enum class EventHalf { kMorning, kEvening, kBoth };

inline constexpr double kCustomElevationLimitDegrees = 85.0;
inline constexpr double kCustomOffsetLimitMinutes = 720.0;
inline constexpr std::size_t kCustomNameLimit = 60;  // characters

struct CustomEvent {
  std::string name;
  bool atHorizon = false;         // the observation horizon, not elevationDegrees
  double elevationDegrees = 0.0;  // of the centre, or of the top of the rim
  bool rim = false;
  bool refracted = true;
  EventHalf half = EventHalf::kBoth;
  double offsetMinutes = 0.0;  // added to the moment found, + later

  bool Morning() const { return half != EventHalf::kEvening; }
  bool Evening() const { return half != EventHalf::kMorning; }
  bool operator==(const CustomEvent&) const = default;
};

// An event read from its written form, or why it cannot be.
struct CustomEventRead {
  std::optional<CustomEvent> event;
  std::string error;  // "the elevation \"95\" lies outside -85 to 85 degrees"
};
CustomEventRead ReadCustomEvent(std::string_view text);

// The written form, which ReadCustomEvent reads back to the same event:
// "Misheyakir:-11.5:morning", "Candle lighting:horizon:evening:rim:-18".
std::string CustomEventText(const CustomEvent& event);

// A list of events, one a line in the written form; blank lines and lines
// that begin with "#" are skipped. Each line that cannot be read is named
// with its number and why, and left out; so is an event whose name an
// earlier one has.
struct CustomEventListRead {
  std::vector<CustomEvent> events;
  std::vector<std::string> errors;  // "line 3: ..."
};
CustomEventListRead ReadCustomEventList(std::string_view text);
std::string CustomEventListText(const std::vector<CustomEvent>& events);

// The first name that two events of the list share, if any.
std::optional<std::string> RepeatedEventName(const std::vector<CustomEvent>& events);

// "−11.5°", "rim −0.833°", "horizon", with ", +18 min", ", without air".
std::string CustomEventDefinition(const CustomEvent& event);

// One half of an event on one date.
struct CustomEventMoment {
  bool asked = false;             // the event's half: a morning-only event has no evening
  Moment moment;                  // empty: it does not happen that day
  std::optional<double> azimuth;  // of the sun at the moment, rad
  // Of a refracted event in the day table (none in the year's rows, nor
  // without air); a change of an empty moment means nothing.
  std::optional<EventSpread> spread;
};
struct CustomEventDay {
  CustomEventMoment morning, evening;
};
// Every event of the list on one date, in the list's order.
struct CustomDay {
  std::shared_ptr<const std::vector<CustomEvent>> events;
  std::vector<CustomEventDay> days;  // one per event
};

// The events of a list for the days of one observation: the targets that
// depend only on the air are traced once.
class CCustomEvents {
 public:
  CCustomEvents(const CSunDayEngine& engine, std::shared_ptr<const std::vector<CustomEvent>> events);

  // Every event on the day, with error bars where asked (the day table).
  CustomDay Compute(CSunDayEngine& engine, const SunDay& day, bool spreads) const;

  // The target of an event on a day: the centre's elevation without air, rad.
  double Target(const CSunDayEngine& engine, const SunDay& day, std::size_t index) const;

 private:
  std::shared_ptr<const std::vector<CustomEvent>> m_events;
  // Per event, the true elevation seen at its apparent elevation where it
  // lies above the horizontal and a ray comes in there.
  std::vector<std::optional<double>> m_seenTrue;
  std::vector<double> m_scatter;  // per event, the refraction's scatter at its elevation, rad
};

}  // namespace tarvek
