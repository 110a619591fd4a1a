// The day's and the year's tables in their three forms: the year's CSV, its
// JSON Lines and the window's year table hold the same value in every column
// of every row; the day's text, its JSON object and the window's day table
// hold every row of the day's table with the same values. Numbers never show
// a signed zero.

#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "cli/DayYearOutput.h"
#include "report/Inputs.h"
#include "sky/Columns.h"
#include "sky/Csv.h"
#include "sky/TableJson.h"
#include "sky/VisibleDay.h"
#include "ui/dayyear/DateStepper.h"
#include "ui/dayyear/DayChart.h"
#include "ui/dayyear/DayTableView.h"
#include "ui/dayyear/DayYearWindow.h"
#include "ui/dayyear/SkyChart.h"
#include "ui/dayyear/YearView.h"
#include "ui/dayyear/ZoneChooser.h"

using namespace tarvek;
using namespace tarvek::test;
using Json = nlohmann::ordered_json;

namespace {

// Sets up a fixed place and date in 2026, from which each test opens a window through Window() and
// waits for its tables. The rows behind that window are then written out as CSV, text or JSON,
// read back, and compared cell by cell with the rows or with what the window's tables show.
// ParseCsv turns the CSV back into cells, Disagreement sets a CSV cell against its JSON value, and
// SignedZero searches the shown texts. init() must have made the working folder before Window()
// writes a skyline into it.
InputFields Place(int latitude, int month, int day) {
  InputFields f;
  f.year = 2026;
  f.month = month;
  f.day = day;
  f.hour = 12;
  f.zoneHoursEast = 1;
  f.daylightSaving = true;
  f.latitudeDegrees = latitude;
  f.longitudeDegrees = 8;
  f.twilightDegrees = -10;
  f.temperatureText = "0.00";
  f.pressureText = "101.29";
  return f;
}

// RFC 4180 read back: CRLF line ends, quoted fields with doubled quotes.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  // Begins with one empty row so that rows.back() is valid from the first character on.
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // The doubled quote has to be tested before the closing one: in "a""b" the first inner quote
      // would otherwise end the field instead of giving a"b.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // Only CR and LF together, outside quotes, end a row; either one alone stays in the field as
      // data. A field is stored at a comma or at this line end, so the text must finish with CRLF
      // or its last field is lost.
      rows.back().push_back(field);
      field.clear();
      rows.emplace_back();
      ++i;
    } else {
      field += c;
    }
  }
  // The final CRLF has already begun another row, which holds nothing and is dropped. Empty text
  // gives no rows.
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

// A zero with a sign, as "-0.00", "\u22120.0" or "+0 s" would show it.
bool SignedZero(const std::string& text) {
  // The signs are strings and not characters because U+2212 takes more than one byte in UTF-8; the
  // positions below therefore step by sign.size().
  for (const std::string sign : {"-", "\u2212", "+"}) {
    for (std::size_t at = text.find(sign); at != std::string::npos; at = text.find(sign, at + 1)) {
      std::size_t end = at + sign.size();
      while (end < text.size() && (text[end] == '0' || text[end] == '.')) ++end;
      // The run of zeros and points must start with a 0 right after the sign and must not lead
      // into another digit. "-0.00" is caught; "-0.05" stops at the 5 and "2026-03" at the 3, so
      // both pass.
      const bool digits = end > at + sign.size() && text[at + sign.size()] == '0';
      const bool more = end < text.size() && text[end] >= '1' && text[end] <= '9';
      if (digits && !more) return true;
    }
  }
  return false;
}

// Where a year's cell text and its JSON value disagree, what differs.
std::string Disagreement(const std::string& text, const Json& value) {
  // A JSON null agrees only with an empty cell.
  if (value.is_null()) return text.empty() ? "" : "null against \"" + text + "\"";
  if (value.is_string()) return value.get<std::string>() == text ? "" : value.dump() + " against \"" + text + "\"";
  if (value.is_boolean()) return text == (value.get<bool>() ? "1" : "0") ? "" : value.dump() + " against " + text;
  // Integers are settled before the decimal comparison below, so they must match the cell digit
  // for digit.
  if (value.is_number_integer()) return std::to_string(value.get<long long>()) == text ? "" : value.dump();
  const std::size_t point = text.find('.');
  // JSON may carry more digits than the cell, so the value is brought to the cell's decimals:
  // "6.25" has 4 - 1 - 1 = 2, and 6.2512 then agrees with it.
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
  return Fixed(value.get<double>(), decimals) == text ? "" : value.dump() + " against \"" + text + "\"";
}

}  // namespace

// Qt Test runs init() and cleanup() around every data row, so no row sees another's files. Private
// slots are run as tests, which is why the helper Window() stands in the plain private section.
class TableFormsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CWorkingFolder> m_folder;

  // The window over the place, with the skyline or in the zone when given,
  // its year table done.
  std::unique_ptr<CDayYearWindow> Window(const InputFields& fields, bool skyline, const QString& zone, int year) {
    // QVERIFY cannot be used here, since it returns without a value; a step that fails only warns,
    // and the calling test's own checks have to catch it.
    auto w = std::make_unique<CDayYearWindow>();
    w->SetWarning([](const QString&) {});
    w->Follow(fields);
    if (skyline) {
      if (!WriteText(m_folder->File("valley.csv"), ValleyProfile())) qWarning("cannot write the skyline");
      if (!LoadSkylineAndWait(*w, m_folder->File("valley.csv"))) qWarning("the skyline was not loaded");
    }
    if (!zone.isEmpty() && !w->ChooseZone(zone)) qWarning("no zone %s", qPrintable(zone));
    if (year != 0) w->YearView()->YearField()->setValue(year);
    // A year of 0 leaves the field alone and waits for the year it already shows.
    const int wanted = year != 0 ? year : w->YearView()->YearField()->value();
    const bool done = QTest::qWaitFor(
        [&] {
          // Not running is not enough, as the rows could still be missing or belong to another
          // year. The test for empty rows must come before front() is read. qWaitFor keeps events
          // going, so results can arrive meanwhile.
          return !w->YearView()->Running() && !w->YearView()->Rows().empty() &&
                 w->YearView()->Rows().front().year == wanted;
        },
        60000);
    if (!done) qWarning("the year's table did not finish");
    return w;
  }

 private slots:
  void init() { m_folder = std::make_unique<CWorkingFolder>(); }
  void cleanup() { m_folder.reset(); }

  void yearFormsHoldTheSameValues_data();
  void yearFormsHoldTheSameValues();
  void dayFormsHoldTheSameValues_data();
  void dayFormsHoldTheSameValues();
};

void TableFormsTest::yearFormsHoldTheSameValues_data() {
  QTest::addColumn<bool>("skyline");
  // An empty zone means that none is chosen and the clock comes from the input fields.
  QTest::addColumn<QString>("zone");
  QTest::addColumn<int>("year");
  QTest::newRow("the program's clock with summer time") << false << QString() << 2026;
  QTest::newRow("over a skyline") << true << QString() << 2026;
  QTest::newRow("a zone that skips a date") << false << QStringLiteral("Pacific/Apia") << 2011;
}

void TableFormsTest::yearFormsHoldTheSameValues() {
  QFETCH(bool, skyline);
  QFETCH(QString, zone);
  QFETCH(int, year);
  const InputFields fields = Place(47, 3, 21);
  const auto window = Window(fields, skyline, zone, year);
  const std::vector<YearRow>& rows = window->YearView()->Rows();
  QCOMPARE(rows.front().year, year);
  QCOMPARE(rows.front().visible != nullptr, skyline);
  // This must be the name the window puts in its headers, as it goes to both writers and is then
  // searched for there.
  const std::string zoneName = zone.isEmpty() ? ProgramClockOf(fields).Name() : zone.toStdString();

  const auto csv = ParseCsv(YearTableCsv(rows, zoneName));
  std::vector<Json> json;
  {
    std::istringstream lines(YearJsonLines(rows, zoneName));
    for (std::string line; std::getline(lines, line);) json.push_back(Json::parse(line));
  }
  const QTableWidget* table = window->YearView()->Table();
  // The CSV has one row more, its header. These counts are checked first because the loops below
  // index all three forms by the same row and column.
  QCOMPARE(csv.size(), rows.size() + 1);
  QCOMPARE(json.size(), rows.size());
  QCOMPARE(table->rowCount(), static_cast<int>(rows.size()));
  const std::vector<std::string>& header = csv[0];
  QCOMPARE(table->columnCount(), static_cast<int>(header.size()));
  QCOMPARE(header.size() > 19, skyline);

  // The keys: the CSV's header less the zone, the JSON's members in the same
  // order (the zone after the date), the window's headers naming the zone
  // where the CSV does.
  const std::string inZone = " (" + zoneName + ")";
  std::vector<std::string> keys;
  for (int c = 0; c < static_cast<int>(header.size()); ++c) {
    std::string key = header[c];
    // With the zone Pacific/Apia, a header "X (Pacific/Apia)" gives the key "X" and counts as a
    // moment; the window's header for that column must then name the zone too, and no other may.
    const bool moment = key.size() > inZone.size() && key.ends_with(inZone);
    if (moment) key.resize(key.size() - inZone.size());
    keys.push_back(key);
    const QString shown = table->horizontalHeaderItem(c)->text();
    QVERIFY2(shown.endsWith(QString::fromStdString("(" + zoneName + ")")) == moment, qPrintable(shown));
  }
  for (const Json& j : json) {
    // Comparing lists checks the order as well as the names. That works because ordered_json keeps
    // members as written, where the plain json type would sort them.
    std::vector<std::string> members;
    for (const auto& [key, value] : j.items()) {
      if (key != "zone") members.push_back(key);
    }
    QCOMPARE(members, keys);
    QCOMPARE(j["zone"].get<std::string>(), zoneName);
  }

  int skipped = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string>& line = csv[r + 1];
    QCOMPARE(line.size(), header.size());
    skipped += rows[r].skipped ? 1 : 0;
    for (std::size_t c = 0; c < keys.size(); ++c) {
      const std::string where = line[0] + " " + keys[c] + ": ";
      QCOMPARE(table->item(static_cast<int>(r), static_cast<int>(c))->text().toStdString(), line[c]);
      const std::string differs = Disagreement(line[c], json[r][keys[c]]);
      QVERIFY2(differs.empty(), (where + differs).c_str());
      QVERIFY2(!SignedZero(line[c]), (where + line[c]).c_str());
      // A skipped date keeps its row, but only the first three columns may be filled. Disagreement
      // has already held the JSON to null or an empty string wherever the cell is empty.
      if (rows[r].skipped && c >= 3) QVERIFY2(line[c].empty(), (where + line[c]).c_str());
    }
  }
  // Apia left out 30 December 2011.
  QCOMPARE(skipped, zone.isEmpty() ? 0 : 1);
}

void TableFormsTest::dayFormsHoldTheSameValues_data() {
  QTest::addColumn<int>("latitude");
  QTest::addColumn<int>("month");
  QTest::addColumn<bool>("skyline");
  QTest::addColumn<QString>("zone");
  QTest::newRow("an ordinary day") << 47 << 3 << false << QString();
  QTest::newRow("over a skyline") << 47 << 3 << true << QString();
  QTest::newRow("the midnight sun") << 80 << 6 << false << QString();
  // At 8 degrees east the mean sun runs 8 / 15 = 0.53 hours ahead of UTC and Tokyo's clock 9, so
  // the two are about 8.5 hours apart.
  QTest::newRow("a clock far from the sun's time") << 47 << 3 << false << QStringLiteral("Asia/Tokyo");
}

void TableFormsTest::dayFormsHoldTheSameValues() {
  QFETCH(int, latitude);
  QFETCH(int, month);
  QFETCH(bool, skyline);
  QFETCH(QString, zone);
  const InputFields fields = Place(latitude, month, 21);
  const auto window = Window(fields, skyline, zone, 0);
  // A reference into the window's data, so the window has to outlive it.
  const DayTable& t = *window->Day();
  const std::string zoneName = zone.isEmpty() ? ProgramClockOf(fields).Name() : zone.toStdString();
  const std::vector<DayRow> rows = DayRows(t);
  QCOMPARE(t.visible != nullptr, skyline);
  // The cases show what they are named for.
  const auto has = [&rows](const std::string& label) {
    return std::any_of(rows.begin(), rows.end(), [&](const DayRow& r) { return r.label == label; });
  };
  // Each label must be present exactly when its case calls for it, so a skyline or zone that did
  // not take effect fails here.
  QCOMPARE(has("Visible day length"), skyline);
  QCOMPARE(has("Solar time"), !zone.isEmpty());

  // The window: one table row for each, label, without air, with refraction.
  const QTableWidget* table = window->DayTableView();
  QCOMPARE(table->rowCount(), static_cast<int>(rows.size()));
  const std::string text = DayText(t, zoneName);
  std::istringstream lines(text);
  std::string line;
  const Json json = Json::parse(DayJsonText(t, zoneName));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const DayRow& r = rows[i];
    const int at = static_cast<int>(i);
    QCOMPARE(table->item(at, 0)->text().toStdString(), r.label);
    QCOMPARE(table->item(at, 1)->text().toStdString(), r.airless);
    // A whole row has one text across both value columns, and the cell it covers stays empty.
    QCOMPARE(table->item(at, 2)->text().toStdString(), r.whole ? std::string() : r.refracted);
    QCOMPARE(table->columnSpan(at, 1), r.whole ? 2 : 1);

    // The text: the rows' lines in order, the label, then without air, then
    // with refraction, apart by blanks.
    bool found = false;
    while (!found && std::getline(lines, line)) found = line.rfind(r.label + "  ", 0) == 0;
    QVERIFY2(found, (r.label + " is not in\n" + text).c_str());
    std::string rest = line.substr(r.label.size());
    rest.erase(0, rest.find_first_not_of(' '));
    QVERIFY2(rest.rfind(r.airless, 0) == 0, line.c_str());
    rest.erase(0, r.airless.size());
    // After a whole row nothing may be left; the search then finds no character, and the full
    // length is erased instead.
    rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
    QCOMPARE(rest, r.whole ? std::string() : r.refracted);
    QVERIFY2(!SignedZero(r.airless) && !SignedZero(r.refracted), line.c_str());

    // The JSON: the row's members, with the values the texts show.
    const std::string shown = r.airless + " " + r.refracted;
    for (const auto& [key, value] : r.json) {
      // The key is a path: "a/b" becomes "/a/b" and reaches member b inside object a.
      const Json::json_pointer pointer("/" + key);
      QVERIFY2(json.contains(pointer), key.c_str());
      const Json& member = json[pointer];
      if (std::holds_alternative<std::monostate>(value)) {
        QVERIFY2(member.is_null(), key.c_str());
      } else if (const auto* number = std::get_if<double>(&value)) {
        // QCOMPARE compares doubles approximately, so a last-digit difference from writing and
        // parsing does not fail.
        QCOMPARE(member.get<double>(), *number);
        // Angles to two decimals, changes of the error bars to one.
        if (key.ends_with("_deg") && !key.ends_with("depression_deg")) {
          // Only the size is looked for, so -0.83 needs "0.83°" in either text; the sign is not
          // compared here.
          QVERIFY2(shown.find(Fixed(std::fabs(*number), 2) + "\u00B0") != std::string::npos,
                   (key + ": " + shown).c_str());
        } else if (key.find("_spread_min/") != std::string::npos) {
          QVERIFY2(shown.find(Fixed(std::fabs(*number), 1) + " min") != std::string::npos,
                   (key + ": " + shown).c_str());
        }
      } else if (const auto* words = std::get_if<std::string>(&value)) {
        QCOMPARE(member.get<std::string>(), *words);
        // A moment "2026-03-21T06:12:05+01:00": its minute is in the texts.
        if (words->size() == 25 && (*words)[10] == 'T') {
          // Five characters from position 11 give "06:12"; the seconds and the offset are not
          // looked for in the texts.
          QVERIFY2(shown.find(words->substr(11, 5)) != std::string::npos, (key + ": " + shown).c_str());
        }
      }
    }
  }
  // The check starts at the first line break, leaving the first line out. The text must contain
  // one, since substr throws when find has no result.
  QVERIFY2(!SignedZero(text.substr(text.find('\n'))), text.c_str());
}

// The moc include has to follow the class, because Q_OBJECT is used in a source file and not in a
// header.
QTEST_MAIN(TableFormsTest)
#include "TableFormsTest.moc"
