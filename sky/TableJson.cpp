/*
 * Writes the day's and the year's tables as JSON text, one object to a line. Each table is first
 * built as an ordered object, whose members come out in the order they were inserted, so the order
 * of the statements here is the order in the output. A file name, where asked for, is put in front
 * afterwards, and the object is then written out with a closing newline.
 */
#include "sky/TableJson.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <type_traits>
#include <variant>

#include "astro/Constants.h"
#include "sky/Columns.h"
#include "sky/Csv.h"
#include "sky/VisibleDay.h"

namespace tarvek {

namespace {

// The visible events as one object.
nlohmann::ordered_json VisibleJson(const VisibleDay& v, int year, int month, int day) {
  nlohmann::ordered_json j;
  for (const auto& [key, sky] : {std::pair{"airless", &v.airless}, std::pair{"refracted", &v.refracted}}) {
    const auto moment = [&](const VisibleEvent* e) {
      // An event that does not happen is written as null, so the key is there on every day.
      return e ? nlohmann::ordered_json(IsoMoment(year, month, day, e->moment)) : nlohmann::ordered_json(nullptr);
    };
    nlohmann::ordered_json s;
    s["sunrise"] = moment(sky->Sunrise());
    s["sunset"] = moment(sky->Sunset());
    // The length is held as a fraction of a day: 0.5 becomes 720 minutes.
    s["length_min"] = sky->length * 1440.0;
    s["shown_at_start"] = sky->shownAtStart;
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const VisibleEvent& e : sky->events) {
      nlohmann::ordered_json ev;
      ev["appears"] = e.appears;
      ev["moment"] = IsoMoment(year, month, day, e.moment);
      ev["azimuth_deg"] = e.azimuth * kRadToDeg;
      ev["skyline_deg"] = e.skyline * kRadToDeg;
      // The loop holds pointers into v, so comparing addresses tells which sky this is. Airless
      // events lack the scatter keys altogether; refracted ones have them, null where there is no
      // value.
      if (sky == &v.refracted) {
        ev["scatter_lower_min"] = e.scatterLower ? nlohmann::ordered_json(*e.scatterLower) : nullptr;
        ev["scatter_higher_min"] = e.scatterHigher ? nlohmann::ordered_json(*e.scatterHigher) : nullptr;
      }
      events.push_back(ev);
    }
    s["events"] = events;
    j[key] = s;
  }
  return j;
}

nlohmann::ordered_json JsonValue(const CellValue& value) {
  // Each kind of cell keeps its own JSON type, so numbers are not written as strings; an empty
  // cell becomes null. The library also writes a NaN or infinite number as null.
  return std::visit(
      [](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nlohmann::ordered_json(nullptr);
        } else {
          return nlohmann::ordered_json(v);
        }
      },
      value);
}

// The day's table as one object: the clock of the date, then the members of
// its rows; a key "a/b" is member b of object a.
nlohmann::ordered_json DayJson(const DayTable& t, const std::string& zone) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", t.year, t.month, t.day);
  nlohmann::ordered_json j;
  j["date"] = date;
  j["zone"] = zone;
  j["utc_offset_h"] = t.clock.offsetHours + 0.0;  // no "-0.0"
  j["summer_time"] = t.clock.summerTime;
  j["skipped"] = t.skipped;
  j["length_h"] = t.lengthHours;
  for (const DayRow& r : DayRows(t)) {
    // Indexing by a JSON pointer creates the objects on the way, so "a/b" and a later "a/c" end up
    // in the same object a.
    for (const auto& [key, value] : r.json) j[nlohmann::ordered_json::json_pointer("/" + key)] = JsonValue(value);
  }
  // Without a skyline's visible day the member is left out, not set to null.
  if (t.visible) j["visible"] = VisibleJson(*t.visible, t.year, t.month, t.day);
  return j;
}

// The indent of -1 keeps the object on a single line, which JSON Lines depends on. With the
// library's default handler, bytes that are not UTF-8 would throw instead.
std::string Dumped(const nlohmann::ordered_json& j) {
  // A file's name is bytes: what is not UTF-8 becomes U+FFFD.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The object with "file" first.
nlohmann::ordered_json Named(const std::optional<std::string>& file, const nlohmann::ordered_json& j) {
  // An ordered object appends new keys at its end, so a fresh one is started with "file" and the
  // members are copied after it.
  nlohmann::ordered_json named;
  named["file"] = file ? nlohmann::ordered_json(*file) : nlohmann::ordered_json(nullptr);
  for (const auto& [key, value] : j.items()) named[key] = value;
  return named;
}

}  // namespace

std::string YearJsonLines(const std::vector<YearRow>& rows, const std::string& zoneName,
                          const std::optional<std::optional<std::string>>& file) {
  std::string out;
  // The columns are chosen once from all the rows, so every line has the same keys.
  const std::vector<YearColumn> columns = YearColumnsOf(rows);
  for (const YearRow& r : rows) {
    nlohmann::ordered_json j;
    for (const YearColumn& c : columns) {
      j[c.key] = JsonValue(c.cell(r).value);
      // The zone is no column of its own; it is slipped in right after the date.
      if (c.key == "date") j["zone"] = zoneName;
    }
    // The outer optional decides whether the key is written at all, the inner one whether it holds
    // a name or null.
    out += Dumped(file ? Named(*file, j) : j) + '\n';
  }
  return out;
}

std::string DayJsonText(const DayTable& table, const std::string& zoneName,
                        const std::optional<std::optional<std::string>>& file) {
  const nlohmann::ordered_json j = DayJson(table, zoneName);
  return Dumped(file ? Named(*file, j) : j) + '\n';
}

}  // namespace tarvek
