// The tables behind the day's and the year's outputs. A year column and a day
// row are each written once, here; the CSV, the JSON and the window's tables
// all read these tables, so that their values cannot drift apart.
//
// A cell carries its text (what the CSV and the window show, and the day's
// text) and its value as JSON carries it. Numbers are written with a fixed
// count of decimals and "." as the decimal point; what rounds to zero has no
// minus sign, and a JSON number is never -0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "sky/DayTable.h"

namespace tarvek {

// A value as JSON carries it: null, a number, a whole number, a text or a truth.
using CellValue = std::variant<std::monostate, double, std::int64_t, std::string, bool>;

struct Cell {
  std::string text;  // empty where the value is null
  CellValue value;
};

// The cells of each kind: a number with its decimals, a whole number, a
// text, a truth ("1" or "0"), nothing.
Cell NumberCell(double value, int decimals);
Cell CountCell(std::int64_t value);
Cell TextCell(std::string text);
Cell FlagCell(bool value);
Cell NoCell();

// One column of the year's table.
struct YearColumn {
  std::string key;   // the CSV header's and the JSON's name: "sunrise", "noon_elevation_deg"
  std::string name;  // for people: "Sunrise refracted"
  std::string unit;  // "°", "min", "s", "h", or empty; a moment's column names the zone instead
  bool moment = false;
  std::function<Cell(const YearRow&)> cell;

  // "sunrise (Europe/Oslo)" for a moment's column, the key otherwise.
  std::string CsvHeader(const std::string& zoneName) const;
  // "Sunrise refracted\n(Europe/Oslo)", "Noon elevation\n(°)".
  std::string Header(const std::string& zoneName) const;
};

// Whether the rows hold visible events over a skyline.
bool HasVisibleEvents(const std::vector<YearRow>& rows);

// The year's columns in their order. With visible, nine columns follow: the
// visible sunrise without air and with refraction and the refracted one's
// azimuth, the same for the visible sunset, the visible day's length in
// minutes without air and with refraction, and how many times the rim
// appears with refraction. A date the clock skips has its date, offset and
// summer time, and nothing else.
const std::vector<YearColumn>& YearColumns(bool visible);

// The columns of the rows: YearColumns, and where the rows hold events of the
// user's own, a column for each half of each event after them, in the list's
// order, its key the event's name and "morning" or "evening" ("Misheyakir
// morning"): a moment, empty where the event does not happen.
std::vector<YearColumn> YearColumnsOf(const std::vector<YearRow>& rows);

// One row of the day's table: a label, the value without air and the value
// with refraction. A row of one value (solar noon) has it as airless and
// no refracted text (whole). Each row carries the JSON members it stands
// for, keys and values.
struct DayRow {
  std::string label;
  std::string airless, refracted;
  bool whole = false;  // one value across both skies
  std::vector<std::pair<std::string, CellValue>> json;
};

// The rows of the day's table, in the order the text and the window show
// them. A date the clock skips has none. Events of the user's own follow the
// light bands: a row for each half of each event, its moment in the column of
// its sky (a refracted one with its error bar, as the sunrise has it), "does
// not happen" where the sun does not pass it, and for a refracted event a row
// of its changes with the air; their JSON members are under "events", by name.
std::vector<DayRow> DayRows(const DayTable& table);

}  // namespace tarvek
