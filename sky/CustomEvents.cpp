/*
 * Turns written event definitions into CustomEvent values and back, and finds when the sun makes
 * each event on a given day. ReadCustomEventList passes each line to ReadCustomEvent, and a line
 * that fails comes back as an error text. CCustomEvents holds the finished list and prepares, once
 * per list, what depends only on the air. Compute then builds each event's target elevation, looks
 * for its crossing in each half asked for, and adds the minutes. For refracted events it can
 * repeat the search with shifted targets and in changed air. The per-event vectors run parallel to
 * the list, so one index serves them all.
 */
#include "sky/CustomEvents.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>
#include <system_error>

#include "astro/Constants.h"
#include "atmosphere/Figures.h"
#include "sky/Csv.h"
#include "sky/SunDay.h"

namespace tarvek {

namespace {

constexpr std::string_view kBlanks = " \t";

// The result is a view into the caller's text and lives no longer than that text does.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  // Text of blanks alone must leave here, since substr would throw for a start of npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The length of a valid UTF-8 text in characters; none where it is not
// valid UTF-8 or holds a control character.
std::optional<std::size_t> NameCharacters(std::string_view text) {
  std::size_t count = 0;
  // The count goes up once per character, while i moves on by the character's byte length at the
  // end of the body.
  for (std::size_t i = 0; i < text.size(); ++count) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return std::nullopt;
    // The lead byte's top bits give the length: 0xC3 >> 5 is 0x6, so two bytes. A stray
    // continuation byte such as 0x80 fits no case and gets 0, which is refused.
    const int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    // The mask keeps the lead byte's payload bits, five of them for length 2 (0xFF >> 3 = 0x1F).
    // For 0xC3 0xA9 that leaves 0x03, and the next byte's 0x29 makes 0xE9.
    std::uint32_t code = length == 1 ? c : c & (0xFFu >> (length + 1));
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates, beyond U+10FFFF, and the C1 controls.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length. For example, 0xC1 0x81 decodes to 0x41, below the 0x80 that
    // two bytes must reach, so it is refused.
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF ||
        (code >= 0x80 && code < 0xA0)) {
      return std::nullopt;
    }
    i += static_cast<std::size_t>(length);
  }
  return count;
}

// A decimal number: an optional sign, digits with an optional "." and more
// digits; no exponent, no blanks inside.
std::optional<double> Decimal(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  // The sign is taken off here because from_chars does not accept a leading "+". A second sign, as
  // in "+-5", then fails the digit check.
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  const std::size_t point = digits.find('.');
  const std::string_view whole = digits.substr(0, point);
  const std::string_view part = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  const auto allDigits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // One side of the point may be empty, as in ".5", but not both, so "." and a lone sign are
  // refused.
  if (whole.empty() && part.empty()) return std::nullopt;
  // The digit check keeps out forms that from_chars would read, such as "inf", "nan" and "1e5".
  // The limit of 40 counts the point but not the sign.
  if (!allDigits(whole) || !allDigits(part) || digits.size() > 40) return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return negative ? -value : value;
}

// Makes user text fit for a one-line message: control characters become "?", and anything beyond
// 60 bytes is replaced by "...".
std::string Quoted(std::string_view text) {
  std::string shown;
  for (const char c : text.substr(0, 60)) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  if (text.size() > 60) shown += "...";
  return "\"" + shown + "\"";
}

// The shortest decimal that reads back to the same number, without exponent.
std::string Shortest(double value) {
  // Adding 0.0 turns -0.0 into +0.0, so that zero is never written as "-0".
  std::array<char, 64> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value + 0.0, std::chars_format::fixed);
  // In fixed form a very small number can outgrow the 64 characters, as 1e-100 does; it is then
  // written with six decimals instead.
  if (error != std::errc()) return Fixed(value, 6);
  return std::string(buffer.data(), end);
}

CustomEventRead Refused(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

CustomEventRead ReadCustomEvent(std::string_view text) {
  std::vector<std::string_view> parts;
  // Empty parts are kept, so "A:5:" gives three, and the empty third is refused below as an
  // unknown word. Text without a colon gives a single part.
  for (std::size_t start = 0;;) {
    const std::size_t colon = text.find(':', start);
    parts.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (parts.size() < 2) {
    return Refused(
        "an event is NAME:ELEVATION with optional words after it (morning, evening, both, rim, centre, "
        "airless, refracted, +MIN or -MIN), such as \"Misheyakir:-11.5:morning\"");
  }
  CustomEvent e;
  const std::string_view name = Trimmed(parts[0]);
  const std::optional<std::size_t> characters = NameCharacters(name);
  if (name.empty()) return Refused("the event has no name before its first \":\"");
  if (!characters)
    return Refused("the name " + Quoted(name) + " holds a control character or bytes that are not UTF-8");
  // The limit counts characters, not bytes: a name of 60 two-byte letters passes although it takes
  // 120 bytes.
  if (*characters > kCustomNameLimit) {
    return Refused("the name " + Quoted(name) + " is longer than " + std::to_string(kCustomNameLimit) + " characters");
  }
  e.name = std::string(name);

  const std::string_view elevation = Trimmed(parts[1]);
  if (elevation == "horizon") {
    e.atHorizon = true;
  } else {
    const std::optional<double> degrees = Decimal(elevation);
    if (!degrees) {
      return Refused("the elevation " + Quoted(elevation) +
                     " is neither a number of degrees with \".\" as the decimal point nor \"horizon\"");
    }
    // Written as a negated "<=" so that a NaN would be refused as well; exactly 85 and -85 are
    // allowed.
    if (!(std::fabs(*degrees) <= kCustomElevationLimitDegrees)) {
      return Refused("the elevation " + Quoted(elevation) + " lies outside -85 to 85 degrees");
    }
    e.elevationDegrees = *degrees + 0.0;  // no -0
  }

  // One flag for each group of words that exclude one another. "rim:centre" is refused just like
  // "rim:rim", and "both" counts as said although it is the default.
  bool halfSaid = false, partSaid = false, airSaid = false, offsetSaid = false;
  for (std::size_t i = 2; i < parts.size(); ++i) {
    const std::string_view word = Trimmed(parts[i]);
    // Each branch below either points this at its group's flag or returns, so it is not null when
    // it is read after the chain.
    bool* said = nullptr;
    if (word == "morning" || word == "evening" || word == "both") {
      said = &halfSaid;
      e.half = word == "morning" ? EventHalf::kMorning : word == "evening" ? EventHalf::kEvening : EventHalf::kBoth;
    } else if (word == "rim" || word == "centre" || word == "center") {
      said = &partSaid;
      e.rim = word == "rim";
    } else if (word == "airless" || word == "refracted") {
      said = &airSaid;
      e.refracted = word == "refracted";
    } else if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
      said = &offsetSaid;
      const std::optional<double> minutes = Decimal(word);
      if (!minutes) return Refused("the offset " + Quoted(word) + " is not a signed number of minutes (+18, -20.5)");
      if (!(std::fabs(*minutes) <= kCustomOffsetLimitMinutes)) {
        return Refused("the offset " + Quoted(word) + " lies outside -720 to +720 minutes");
      }
      e.offsetMinutes = *minutes + 0.0;
    } else {
      return Refused(Quoted(word) +
                     " is none of morning, evening, both, rim, centre, airless, refracted, or an offset in minutes "
                     "with its sign (+18, -20.5)");
    }
    if (*said) return Refused(Quoted(word) + " says again what an earlier word of the event said");
    *said = true;
  }
  return {e, {}};
}

// Writes just what differs from the defaults, in a fixed order, so events that are equal get the
// same text whatever order their words were read in.
std::string CustomEventText(const CustomEvent& e) {
  std::string text = e.name + ":" + (e.atHorizon ? std::string("horizon") : Shortest(e.elevationDegrees));
  if (e.half == EventHalf::kMorning) text += ":morning";
  if (e.half == EventHalf::kEvening) text += ":evening";
  if (e.rim) text += ":rim";
  if (!e.refracted) text += ":airless";
  if (e.offsetMinutes != 0.0) {
    // Shortest writes the minus itself, but the plus has to be added, as the reader needs a sign:
    // 18 gives ":+18" and -20.5 gives ":-20.5".
    text += e.offsetMinutes > 0.0 ? ":+" : ":";
    text += Shortest(e.offsetMinutes);
  }
  return text;
}

CustomEventListRead ReadCustomEventList(std::string_view text) {
  CustomEventListRead list;
  std::set<std::string> names;
  std::size_t number = 0;
  for (std::size_t start = 0; start <= text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Trimmed drops spaces and tabs only, so the "\r" of a CRLF line end would otherwise stay on
    // the line's last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view content = Trimmed(line);
    if (content.empty() || content[0] == '#') continue;
    const std::string where = "line " + std::to_string(number + 1) + ": ";
    CustomEventRead read = ReadCustomEvent(content);
    if (!read.event) {
      list.errors.push_back(where + read.error);
    } else if (!names.insert(read.event->name).second) {
      list.errors.push_back(where + "an earlier event is already named " + Quoted(read.event->name));
    } else {
      list.events.push_back(std::move(*read.event));
    }
  }
  return list;
}

std::string CustomEventListText(const std::vector<CustomEvent>& events) {
  std::string text;
  for (const CustomEvent& e : events) text += CustomEventText(e) + "\n";
  return text;
}

std::optional<std::string> RepeatedEventName(const std::vector<CustomEvent>& events) {
  std::set<std::string> names;
  for (const CustomEvent& e : events) {
    // Gives the name whose second use comes first: for A, B, B, A that is B.
    if (!names.insert(e.name).second) return e.name;
  }
  return std::nullopt;
}

// This text is for display and is not the form ReadCustomEvent reads. It has the typographic minus
// and leaves out the name and the half: rim at -11.5 moved by 18 gives "rim −11.5°, +18 min".
std::string CustomEventDefinition(const CustomEvent& e) {
  std::string text;
  if (e.rim) text = "rim ";
  if (e.atHorizon) {
    text += "horizon";
  } else {
    // The number is written without its sign, which the next step puts in front as U+2212 or "+";
    // zero gets none.
    const std::string number = Shortest(std::fabs(e.elevationDegrees));
    text += (e.elevationDegrees < 0.0 ? "\u2212" : e.elevationDegrees > 0.0 ? "+" : "") + number + "\u00B0";
  }
  if (e.offsetMinutes != 0.0) {
    text +=
        std::string(", ") + (e.offsetMinutes < 0.0 ? "\u2212" : "+") + Shortest(std::fabs(e.offsetMinutes)) + " min";
  }
  if (!e.refracted) text += ", without air";
  return text;
}

namespace {

// The true elevation seen at an apparent elevation above the horizontal,
// where a ray comes in there.
std::optional<double> SeenTrue(const CRefraction& refraction, const CustomEvent& e) {
  // An empty result does not mean that the event fails. It tells TargetOf to use another base: the
  // horizon, the plain angle, or the count from the horizontal.
  if (!e.refracted || e.atHorizon || !(e.elevationDegrees > 0.0)) return std::nullopt;
  const double seen = refraction.TrueElevation(e.elevationDegrees * kDegToRad);
  if (IsNoRay(seen)) return std::nullopt;
  return seen;
}

// The centre's elevation without air that makes the event, in an air whose
// true elevations at the horizontal and at the observation horizon are given.
double TargetOf(const CustomEvent& e, const std::optional<double>& seenTrue, double horizontalTrue, double horizonTrue,
                double horizonAngle, double radius) {
  double base = 0.0;
  if (e.atHorizon) {
    base = e.refracted ? horizonTrue : horizonAngle;
  } else if (!e.refracted) {
    base = e.elevationDegrees * kDegToRad;
  } else if (seenTrue) {
    base = *seenTrue;
  } else {
    // If the true elevation at the horizontal were -0.6°, an event at -6° would get the target
    // -6.6°.
    base = horizontalTrue + e.elevationDegrees * kDegToRad;
  }
  return e.rim ? base - radius : base;
}

// The moment the centre passes the target in one half of the day: the
// calculation's own twilight moments where the target is its twilight
// threshold, as the day table takes them, the day engine's search otherwise.
Moment Passing(CSunDayEngine& engine, const SunDay& day, const SkyEvents& sky, double target, bool morning) {
  // Without this check an event that the sun does not reach in this half would go on to a search
  // for a crossing that is not there.
  if (!engine.Happens(day, target, morning)) return std::nullopt;
  // The comparison is exact: a target that differs from the threshold in its last bit goes to the
  // search instead of taking the stored twilight moments.
  if (target == sky.twilightThreshold && sky.kind == DayKind::kOrdinary) {
    return engine.MomentOf(day, morning ? sky.twilightStart : sky.twilightEnd);
  }
  return engine.Event(day, target, morning);
}

// The engine in another air, made when first asked for.
class CChangedAirs {
 public:
  // Keeps a reference only, so the engine must outlive this object.
  explicit CChangedAirs(const CSunDayEngine& engine) : m_engine(engine) {}
  // 0 warmer, 1 colder, 2 higher pressure, 3 lower pressure.
  CSunDayEngine& Engine(int which) {
    std::optional<CSunDayEngine>& e = m_changed[static_cast<std::size_t>(which)];
    if (!e) {
      // The change is made on a copy, so the caller's engine keeps its own air. A day that needs
      // no error bars makes no copies at all.
      e.emplace(m_engine);
      const CAtmosphere& air = m_engine.Sun().Refraction().GetAtmosphere();
      const double t = air.GetTemperature(), p = air.GetPressure();
      const double temperatures[4] = {t + 10.0, t - 10.0, t, t};
      const double pressures[4] = {p, p, p + 2.0, p - 2.0};
      e->Sun().ChangeAir(temperatures[which], pressures[which]);
    }
    return *e;
  }

 private:
  const CSunDayEngine& m_engine;
  std::array<std::optional<CSunDayEngine>, 4> m_changed;
};

// How far a crossing of this target lies from the nominal moment, positive when later: 0.001 day
// is 1.44 minutes. Both are moments in days, and the nominal one must not include the event's
// offset. Empty if the target is not crossed in that half.
std::optional<double> MinutesMoved(CSunDayEngine& engine, const SunDay& day, double target, bool morning,
                                   double nominal) {
  const std::optional<double> m = engine.Crossing(day, target, morning);
  if (!m) return std::nullopt;
  return (*m - nominal) * 1440.0;
}

}  // namespace

CCustomEvents::CCustomEvents(const CSunDayEngine& engine, std::shared_ptr<const std::vector<CustomEvent>> events)
    : m_events(std::move(events)) {
  // The horizontal is seen at a true elevation below zero by the amount of the refraction, so the
  // negation gives that refraction as a positive angle.
  const double horizontalRefraction = -HorizontalTrueElevation(engine.Sun());
  for (const CustomEvent& e : *m_events) {
    // These values hold for the air of the engine given here. Target must therefore be called with
    // an engine in the same air; Compute traces them afresh for each changed air.
    m_seenTrue.push_back(SeenTrue(engine.Sun().Refraction(), e));
    // Above the horizontal the scatter shrinks with the refraction.
    double share = 1.0;
    // The second condition also prevents a division by zero when the air does not refract.
    if (m_seenTrue.back() && horizontalRefraction > 0.0) {
      // The refraction here is the apparent elevation minus the true one. If it were 0.1° against
      // 0.6° at the horizontal, the share would be 1/6 and the scatter about 0.029° instead of
      // 0.175°.
      share = std::clamp((e.elevationDegrees * kDegToRad - *m_seenTrue.back()) / horizontalRefraction, 0.0, 1.0);
    }
    m_scatter.push_back(kHorizonRefractionScatter * share);
  }
}

// The parts that can change with the day come from the day itself, the rest from the constructor's
// tracing. The index must lie within the list.
double CCustomEvents::Target(const CSunDayEngine& engine, const SunDay& day, std::size_t index) const {
  return TargetOf((*m_events)[index], m_seenTrue[index], day.horizontalTrue, day.events.horizonTrue,
                  engine.Sun().Observed().horizonAngleRad, engine.Sun().Refraction().GetSolarRadius());
}

CustomDay CCustomEvents::Compute(CSunDayEngine& engine, const SunDay& day, bool spreads) const {
  CustomDay out;
  out.events = m_events;
  out.days.resize(m_events->size());
  // A skipped day still records which halves were asked for, so that a reader can tell an event
  // without a moment from a half that was never wanted.
  if (day.skipped) {
    for (std::size_t i = 0; i < m_events->size(); ++i) {
      out.days[i].morning.asked = (*m_events)[i].Morning();
      out.days[i].evening.asked = (*m_events)[i].Evening();
    }
    return out;
  }
  CChangedAirs airs(engine);
  for (std::size_t i = 0; i < m_events->size(); ++i) {
    const CustomEvent& e = (*m_events)[i];
    const double target = Target(engine, day, i);
    // Picks the twilight moments of the same kind, with or without refraction, so that Passing
    // compares the target with the matching threshold.
    const SkyEvents& sky = e.refracted ? day.events.refracted : day.events.airless;
    for (const bool morning : {true, false}) {
      CustomEventMoment& m = morning ? out.days[i].morning : out.days[i].evening;
      m.asked = morning ? e.Morning() : e.Evening();
      if (!m.asked) continue;
      const Moment found = Passing(engine, day, sky, target, morning);
      if (!found) continue;
      const double at = e.offsetMinutes == 0.0 ? found->computed : found->computed + e.offsetMinutes * kOneOver1440;
      // An unmoved event keeps the found moment untouched. Otherwise the moment is built again
      // from the shifted time: +18 minutes adds 0.0125 day.
      m.moment = e.offsetMinutes == 0.0 ? found : Moment(engine.MomentOf(day, at));
      // The azimuth belongs to the moved moment, not to the crossing.
      m.azimuth = engine.PositionAt(day, at).azimuth;
      if (!spreads || !e.refracted) continue;
      // The sunrise's error bars, around the crossing itself (the offset
      // moves every one of them alike).
      EventSpread s;
      const double nominal = found->computed;
      // Less refraction means that the centre must stand higher to be seen at the same place, so
      // the target goes up. In the morning a higher target is passed later, in the evening
      // earlier.
      s.scatterLower = MinutesMoved(engine, day, target + m_scatter[i], morning, nominal);
      s.scatterHigher = MinutesMoved(engine, day, target - m_scatter[i], morning, nominal);
      // The order must match the numbering of CChangedAirs::Engine, since one index picks both the
      // air and the field.
      std::optional<double>* changes[4] = {&s.warmer, &s.colder, &s.higherPressure, &s.lowerPressure};
      for (int a = 0; a < 4; ++a) {
        CSunDayEngine& other = airs.Engine(a);
        const CRefraction& r = other.Sun().Refraction();
        const double horizonTrue = r.TrueElevation(other.Sun().Observed().horizonAngleRad);
        const double horizontalTrue = HorizontalTrueElevation(other.Sun());
        // Only the elevation this event is counted from matters: the horizon's for a horizon
        // event, the horizontal's for the others. If no ray comes in there, this change stays
        // empty and the rest are still computed.
        if (e.atHorizon ? IsNoRay(horizonTrue) : IsNoRay(horizontalTrue)) continue;
        // The whole target is built again, with a fresh SeenTrue, because m_seenTrue belongs to
        // the unchanged air.
        const double moved = TargetOf(e, SeenTrue(r, e), horizontalTrue, horizonTrue,
                                      other.Sun().Observed().horizonAngleRad, r.GetSolarRadius());
        *changes[a] = MinutesMoved(other, day, moved, morning, nominal);
      }
      m.spread = s;
    }
  }
  return out;
}

}  // namespace tarvek
