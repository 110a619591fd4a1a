/*
 * Computes one place's table as text and gives the matching CSV header. ComputePlaceRows lays the
 * place's values over the settings shared by the atlas, settles the clock, checks the inputs,
 * loads a horizon if one is named, and then formats the computed days as CSV or JSON Lines.
 * Anything wrong with the place comes back as a reason in refused, while other exceptions, such as
 * a lack of memory, pass to the caller. It keeps no state of its own between calls, and RunAtlas
 * calls it from several threads.
 */
#include "atlas/AtlasRows.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "places/Coordinates.h"
#include "report/Calculation.h"
#include "report/Fields.h"
#include "sky/Columns.h"
#include "sky/Csv.h"
#include "sky/DayTable.h"
#include "sky/TableJson.h"
#include "sky/TileSkyline.h"
#include "sky/VisibleDay.h"
#include "terrain/ElevationModel.h"
#include "terrain/SkylineProfile.h"
#include "zones/ClockChoice.h"
#include "zones/Zones.h"

namespace tarvek {

namespace {

// The settings hold whole seconds: 60.1699 degrees is 60 10 11.64 and goes in as 60 10 12.
void SetDms(int (&fields)[3], double degrees) {
  const places::DmsFields f = places::ToFields(degrees);
  fields[0] = f.degrees;
  fields[1] = f.minutes;
  fields[2] = f.seconds;
}

// The reason must not be empty, because RunAtlas tells a refusal from a table by that alone.
PlaceRows Refused(std::string why) {
  PlaceRows rows;
  rows.refused = std::move(why);
  return rows;
}

}  // namespace

// FindResumePoint compares a file's first line with this text byte for byte and expects two fields
// before the year's columns, so a change here stops older files from being resumed.
std::string AtlasHeader(const AtlasDays& days) {
  if (days.json) return {};
  std::vector<std::string> fields = {"place", "zone"};
  for (const YearColumn& c : YearColumns(days.visibleColumns)) fields.push_back(c.key);
  return CsvLine(fields);
}

PlaceRows ComputePlaceRows(const AtlasPlace& place, const AtlasDays& days) {
  SettingsValues values = days.base;
  values.year = days.first.year;
  values.month = days.first.month;
  values.day = days.first.day;
  SetDms(values.latitude, place.latitude);
  SetDms(values.longitude, place.longitude);
  values.heightMetres = place.heightMetres;
  // Looked up first for the error text it offers. The clock is then made by name, which may still
  // throw.
  const ZoneLookup zone = FindZone(place.zone);
  if (!zone.rules) return Refused(zone.error);
  std::optional<CClockChoice> clock;
  try {
    clock = CClockChoice::Named(place.zone);
  } catch (const std::runtime_error& e) {
    return Refused(e.what());
  }
  const CalculationInputs inputs = InputsOf(FieldsFromSettings(values), *clock);
  // The checks come before any skyline or tile is opened, so a place with bad inputs costs no file
  // reading.
  if (const std::optional<Refusal> refusal = CheckInputs(inputs)) return Refused(refusal->text);

  // Stays empty for a place with neither source, and the rows are then computed with a null
  // skyline.
  std::optional<VisibleSkyline> skyline;
  if (!place.skyline.empty()) {
    try {
      skyline = VisibleSkyline{ReadSkylineProfile(place.skyline), std::nullopt};
    } catch (const CSkylineError& e) {
      return Refused(std::string("skyline: ") + e.what());
    }
  } else if (!place.tiles.empty()) {
    try {
      CElevationModel model(place.tiles);
      TileSkyline computed = SkylineFromTiles(model, inputs.observation, "the place's height");
      if (!computed.skyline) return Refused("tiles: " + computed.why);
      skyline = std::move(computed.skyline);
    } catch (const CSkylineError& e) {
      return Refused(std::string("tiles: ") + e.what());
    }
  }
  const std::vector<YearRow> rows =
      ComputeDayRows(inputs.observation, *clock, days.first, days.days, nullptr, {}, skyline ? &*skyline : nullptr);
  PlaceRows out;
  if (days.json) {
    // The year's objects, each with "place" first.
    const std::string key =
        "{\"place\":" + nlohmann::json(place.name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ",";
    const std::string lines = YearJsonLines(rows, clock->Name());
    // Slightly more than needed, as each object gains the key but loses its "{".
    out.text.reserve(lines.size() + rows.size() * key.size());
    for (std::size_t at = 0; at < lines.size();) {
      // Each object must end in a line break, as the search result is used unchecked.
      const std::size_t end = lines.find('\n', at);
      out.text += key;
      out.text.append(lines, at + 1, end - at);  // the object without its "{", with its line end
      at = end + 1;
    }
    return out;
  }
  // The same for each row of the place, so it is quoted once. CsvLine then adds the other fields
  // and the line end.
  const std::string prefix = CsvField(place.name) + "," + CsvField(place.zone) + ",";
  const std::vector<YearColumn>& columns = YearColumns(days.visibleColumns);
  std::vector<std::string> fields;
  fields.reserve(columns.size());
  for (const YearRow& r : rows) {
    fields.clear();
    for (const YearColumn& c : columns) fields.push_back(c.cell(r).text);
    out.text += prefix;
    out.text += CsvLine(fields);
  }
  return out;
}

}  // namespace tarvek
