/*
 * Turns the text of a places CSV into a list of records in file order, each either a checked place
 * or a refusal that says why the row was turned down. ReadAtlasPlaces loads the file and hands its
 * text and folder to ParseAtlasPlaces, which takes the first non-blank record as the header and
 * reads later ones through the column positions found there. Faults of the file end the parse with
 * a reason and leave read false, while faults of a row cost just that row. The small helpers above
 * trim, check and convert single cells, and hold no state.
 */
#include "atlas/AtlasPlaces.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "atlas/CsvRecord.h"
#include "files/UserFile.h"
#include "report/Fields.h"

namespace tarvek {

namespace {

// Counted in bytes, not characters: a name of 150 two-byte letters takes 300 and is refused.
constexpr std::size_t kMaxNameBytes = 200;

// The order must match kColumnNames, since a name's index there is used as its Column, and the
// required columns must come first for kRequired to hold.
enum Column { kName, kLatitude, kLongitude, kHeight, kZone, kSkyline, kTiles, kColumns };
constexpr const char* kColumnNames[kColumns] = {"name", "latitude", "longitude", "height", "zone", "skyline", "tiles"};
constexpr int kRequired = 5;  // the first five

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Folds ASCII letters alone, so the result doesn't depend on the locale and bytes of UTF-8
// sequences pass unchanged.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower;
}

// The decimal grammar of the command line's options: an optional sign,
// digits with at most one ".", at least one digit; read to the nearest double.
std::optional<double> DecimalNumber(std::string_view text) {
  // The text is checked without its sign, while number keeps a minus for from_chars. "+-5" fails,
  // as the loop meets the second sign.
  std::string_view number = text;
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    number = text;  // from_chars takes no plus sign
  } else if (!text.empty() && text.front() == '-') {
    text.remove_prefix(1);
  }
  std::size_t digits = 0, points = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && points == 0) {
      ++points;
    } else {
      // This also turns away exponents, "inf" and "nan", so a returned value is finite.
      return std::nullopt;
    }
  }
  // Catches the empty cell, a lone sign and a lone ".".
  if (digits == 0) return std::nullopt;
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
  // A number too large for a double ends here as an error of from_chars, and the end check demands
  // that the whole text was used.
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char first = byte(i);
    std::size_t length = 1;
    // The range allowed for the second byte. Some first bytes narrow it below; third and fourth
    // bytes take the full 0x80 to 0xBF.
    unsigned char lowest = 0x80, highest = 0xBF;
    if (first < 0x80) {
      ++i;
      continue;
    }
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (first >= 0xC2 && first <= 0xDF) {
      length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
      length = 3;
      // After 0xE0 a lower second byte would be an overlong form; after 0xED a higher one would
      // encode a surrogate, U+D800 to U+DFFF.
      if (first == 0xE0) lowest = 0xA0;
      if (first == 0xED) highest = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
      length = 4;
      // The same for four bytes: 0xF0 with less than 0x90 is overlong, and 0xF4 with more than
      // 0x8F passes U+10FFFF.
      if (first == 0xF0) lowest = 0x90;
      if (first == 0xF4) highest = 0x8F;
    } else {
      return false;
    }
    // The length test comes first, so a sequence cut off at the end of the text is refused before
    // its missing bytes are read.
    if (i + length > text.size() || byte(i + 1) < lowest || byte(i + 1) > highest) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

bool HasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// A cell as a message quotes it: control characters as "?", at most 40 bytes.
std::string Quoted(std::string_view cell) {
  std::string shown = "\"";
  for (const char c : cell.substr(0, 40)) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return shown + (cell.size() > 40 ? "...\"" : "\"");
}

// Without a format, to_chars gives the shortest text that reads back to the same double, so a
// bound of 90 shows as "90".
std::string Number(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string();
}

// The path of a cell, relative to the places file's folder.
std::string PathOf(std::string_view cell, const std::string& folder) {
  // With the folder "data", "sky/a.txt" becomes "data/sky/a.txt". An empty folder, as for a places
  // file named without one, leaves the cell as it is.
  const std::filesystem::path path(cell);
  if (path.is_absolute() || folder.empty()) return std::string(cell);
  return (std::filesystem::path(folder) / path).string();
}

// Reads a number of a column within its bounds into value; the reason otherwise.
std::string ReadNumber(std::string_view cell, const char* column, double lower, double upper, const char* unit,
                       double& value) {
  const std::optional<double> number = DecimalNumber(cell);
  if (!number) {
    return std::string(column) + " " + Quoted(cell) + " is not a decimal number (digits with a \".\", such as " +
           (std::string(column) == "height" ? "1250.5" : "60.1699") + ")";
  }
  // Both bounds are allowed values. On refusal the caller's value is left untouched.
  if (!(*number >= lower && *number <= upper)) {
    return std::string(column) + " " + Quoted(cell) + " lies beyond " + Number(lower) + " to " + Number(upper) + " " +
           unit;
  }
  value = *number;
  return {};
}

}  // namespace

// The reasons set in why follow the file's name in RunAtlas's message, which is why they begin in
// lower case and with "it" or "line".
AtlasPlaces ParseAtlasPlaces(const std::string& whole, const std::string& folder) {
  AtlasPlaces out;
  std::string_view text = whole;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a spreadsheet's byte order mark
  std::size_t line = 1;
  // For each known column its position in the header row, or -1 where the header doesn't name it.
  int at[kColumns];
  std::fill(std::begin(at), std::end(at), -1);
  std::size_t width = 0;
  bool headed = false;
  std::unordered_map<std::string, std::size_t> named;  // each name's line
  while (!text.empty()) {
    const CsvParse record = ParseCsvRecord(text, true);
    if (record.step != CsvStep::kRecord) {
      out.why = "line " + std::to_string(line) + " is not CSV: " + record.why;
      // Rows already read are dropped, so a file that breaks off as CSV halfway yields no places
      // at all.
      out.records.clear();
      return out;
    }
    const std::size_t recordLine = line;
    line += record.breaks;
    text.remove_prefix(record.length);
    // The header needs five columns, so a single blank field can't be a data row. This also skips
    // blank lines above the header.
    if (record.fields.size() == 1 && Trimmed(record.fields[0]).empty()) continue;  // an empty line
    if (!headed) {
      headed = true;
      width = record.fields.size();
      for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const std::string name = Lower(Trimmed(record.fields[i]));
        const auto known = std::find(std::begin(kColumnNames), std::end(kColumnNames), name);
        if (known == std::end(kColumnNames)) {
          out.ignored.push_back(record.fields[i]);
          continue;
        }
        const auto column = static_cast<std::size_t>(known - std::begin(kColumnNames));
        // Two columns of one name would leave it open which of them counts, so the whole file is
        // refused.
        if (at[column] >= 0) {
          out.why = "the header (line " + std::to_string(recordLine) + ") names the column \"" + name + "\" twice";
          return out;
        }
        at[column] = static_cast<int>(i);
      }
      std::vector<std::string> missing;
      for (int c = 0; c < kRequired; ++c) {
        if (at[c] < 0) missing.emplace_back(kColumnNames[c]);
      }
      if (!missing.empty()) {
        std::string list;
        for (std::size_t i = 0; i < missing.size(); ++i) list += (i > 0 ? ", " : "") + missing[i];
        out.why = "the header (line " + std::to_string(recordLine) + ") has no column " + list +
                  ": the first row names the columns name, latitude, longitude, height and zone (and optionally "
                  "skyline or tiles)";
        return out;
      }
      // Set by the header alone, even where the cells below are all empty: it decides the CSV's
      // columns for every place of the atlas.
      out.skylineColumns = at[kSkyline] >= 0 || at[kTiles] >= 0;
      continue;
    }
    AtlasRefusal refusal{recordLine, "", ""};
    // Gives the trimmed cell, empty for a column the header lacks. It is a view tied to this
    // record, so whatever is kept is copied into a string. The index is unchecked: the row must
    // reach that column.
    const auto cell = [&](Column c) {
      return at[c] < 0 ? std::string_view() : Trimmed(record.fields[static_cast<std::size_t>(at[c])]);
    };
    if (record.fields.size() != width) {
      refusal.why = "it has " + std::to_string(record.fields.size()) + " fields, the header " + std::to_string(width);
      // A short row may end before the name column, so the position is tested before cell reads
      // it. The name is added to the refusal only if it could stand in a message.
      if (at[kName] < static_cast<int>(record.fields.size())) {
        const std::string_view name = cell(kName);
        if (!HasControl(name) && ValidUtf8(name) && name.size() <= kMaxNameBytes) refusal.name = std::string(name);
      }
      out.records.emplace_back(refusal);
      continue;
    }
    AtlasPlace place;
    place.line = recordLine;
    const std::string_view name = cell(kName);
    // From here an empty refusal.why means that the row is still good. Each later check runs only
    // then, so the first fault found is the one reported.
    if (name.empty()) {
      refusal.why = "it has no name";
    } else if (!ValidUtf8(name)) {
      refusal.why = "its name is not UTF-8";
    } else if (HasControl(name)) {
      refusal.why = "its name holds a control character";
    } else if (name.size() > kMaxNameBytes) {
      refusal.why = "its name is longer than " + std::to_string(kMaxNameBytes) + " bytes";
    } else {
      // The refusal gets the name once it has passed the text checks, so that faults found further
      // on can be reported with it.
      refusal.name = place.name = std::string(name);
      if (const auto first = named.find(place.name); first != named.end()) {
        refusal.why = "the name is on line " + std::to_string(first->second) +
                      " already: each place's name is its key in the output";
      }
    }
    if (refusal.why.empty()) {
      refusal.why = ReadNumber(cell(kLatitude), "latitude", Field(kFieldLatitudeDegrees).lower,
                               Field(kFieldLatitudeDegrees).upper, "degrees", place.latitude);
    }
    if (refusal.why.empty()) {
      refusal.why = ReadNumber(cell(kLongitude), "longitude", Field(kFieldLongitudeDegrees).lower,
                               Field(kFieldLongitudeDegrees).upper, "degrees", place.longitude);
    }
    if (refusal.why.empty()) {
      refusal.why = ReadNumber(cell(kHeight), "height", Field(kFieldHeight).lower, Field(kFieldHeight).upper, "metres",
                               place.heightMetres);
    }
    if (refusal.why.empty()) {
      place.zone = std::string(cell(kZone));
      if (place.zone.empty()) refusal.why = "it has no zone";
    }
    if (refusal.why.empty()) {
      // The two are exclusive because ComputePlaceRows takes its horizon from one source.
      const std::string_view skyline = cell(kSkyline), tiles = cell(kTiles);
      if (!skyline.empty() && !tiles.empty()) {
        refusal.why = "it gives a skyline profile and tiles: give one of them";
      } else if (HasControl(skyline) || HasControl(tiles)) {
        refusal.why = "a path holds a control character";
      }
      if (!skyline.empty()) place.skyline = PathOf(skyline, folder);
      for (std::string_view rest = tiles; refusal.why.empty() && !rest.empty();) {
        const std::size_t semicolon = rest.find(';');
        // Without a semicolon, substr up to npos takes all that is left. "a.tif; ;b.tif" gives two
        // paths, the blank piece being dropped.
        const std::string_view tile = Trimmed(rest.substr(0, semicolon));
        rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
        if (!tile.empty()) place.tiles.push_back(PathOf(tile, folder));
      }
    }
    if (!refusal.why.empty()) {
      out.records.emplace_back(refusal);
      continue;
    }
    named.emplace(place.name, place.line);
    out.records.emplace_back(std::move(place));
  }
  // Reached with no text at all or with nothing but blank lines.
  if (!headed) {
    out.why = "it is empty: its first row names the columns name, latitude, longitude, height and zone";
    return out;
  }
  // Set at this one point, so each earlier return reports an unread file. A header with no rows
  // below it counts as read, with no records.
  out.read = true;
  return out;
}

AtlasPlaces ReadAtlasPlaces(const std::string& path) {
  const FileReadResult file = ReadUserFile(path, kMaxPlacesFileBytes);
  if (!file.ok) {
    AtlasPlaces out;
    out.why = "cannot read it: " + SystemReason(file);
    return out;
  }
  // The folder is the places file's own, so relative paths in cells don't depend on the directory
  // the program was started in.
  return ParseAtlasPlaces(file.content, std::filesystem::path(path).parent_path().string());
}

}  // namespace tarvek
