// The atlas's pieces: CSV records as RFC 4180 writes them, the places file and
// its refusals, the rows of a span of days against the year's, and where an
// output file cut short is mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "atlas/AtlasPlaces.h"
#include "atlas/AtlasResume.h"
#include "atlas/AtlasRows.h"
#include "atlas/AtlasRun.h"
#include "atlas/CsvRecord.h"
#include "places/Coordinates.h"
#include "report/Fields.h"
#include "sky/Columns.h"
#include "sky/Csv.h"
#include "sky/DayTable.h"
#include "zones/ClockChoice.h"

namespace tarvek {
namespace {

// The flag after the text says whether it reaches the end of the file. With it set, a record
// without a line end still counts as whole, which is how "last,row" is taken.
TEST(CsvRecord, FieldsAndLineEndsAsRfc4180WritesThem) {
  struct Case {
    const char* text;
    std::vector<std::string> fields;
    // Bytes the record takes up, its line end and quotes included but nothing after them: "a,b,c"
    // and CRLF make 7, and "next" is left for the following call. A doubled quote counts as two
    // bytes here though it gives one character in the field.
    std::size_t length;
    bool crlf;
  };
  const Case cases[] = {
      {"a,b,c\r\nnext", {"a", "b", "c"}, 7, true},
      {"a,,c\n", {"a", "", "c"}, 5, false},
      {"\"x, y\",\"say \"\"hi\"\"\",z\r\n", {"x, y", "say \"hi\"", "z"}, 23, true},
      {"\"two\r\nlines\",2\r\n", {"two\r\nlines", "2"}, 16, true},
      {"last,row", {"last", "row"}, 8, false},  // the end of the file ends it
      {"\"\"\r\n", {""}, 4, true},
  };
  for (const Case& c : cases) {
    const CsvParse p = ParseCsvRecord(c.text, true);
    ASSERT_EQ(p.step, CsvStep::kRecord) << c.text;
    EXPECT_EQ(p.fields, c.fields) << c.text;
    EXPECT_EQ(p.length, c.length) << c.text;
    EXPECT_EQ(p.crlf, c.crlf) << c.text;
  }
  // Both CRLFs count, the one inside the quotes and the one that ends the record. A caller that
  // numbers lines needs this, since one record can span several lines of the file.
  EXPECT_EQ(ParseCsvRecord("\"two\r\nlines\",2\r\n", true).breaks, 2u);
}

TEST(CsvRecord, ARecordCutShortWaitsForMoreAndBadQuotesAreRefused) {
  // Read in pieces, a record that the piece cuts is not taken yet.
  for (const char* cut : {"a,b", "\"open", "\"quote\"", "a,b\r", "\"say \"\""}) {
    // Each cut could still go on in a way that changes the record: "a,b" may gain more letters, a
    // closing quote may be the first half of a doubled one, and a CR may have its LF in the next
    // piece. Only the flag for the end of the file settles these.
    EXPECT_EQ(ParseCsvRecord(cut, false).step, CsvStep::kMore) << cut;
  }
  // In turn: a quote inside an unquoted field, text after a closing quote, and a CR with no LF
  // behind it.
  for (const char* bad : {"a\"b,c\r\n", "\"a\"b,c\r\n", "a\rb\r\n"}) {
    EXPECT_EQ(ParseCsvRecord(bad, true).step, CsvStep::kBad) << bad;
  }
  // An open quote gives kMore while more text may come, but kBad once the file has ended.
  EXPECT_EQ(ParseCsvRecord("\"never closed\r\n", true).step, CsvStep::kBad);
}

// Both helpers return null when the record holds the other alternative. The pointer leads into the
// record itself, so the AtlasPlaces it came from must outlive it.
const AtlasPlace* PlaceOf(const AtlasRecord& r) { return std::get_if<AtlasPlace>(&r); }
const AtlasRefusal* RefusalOf(const AtlasRecord& r) { return std::get_if<AtlasRefusal>(&r); }

// The header here starts with a byte order mark, pads a name with blanks and mixes upper and lower
// case, and its columns are still found.
TEST(AtlasPlaces, TheHeaderNamesTheColumnsInAnyOrderAndPathsAreTheFilesFolders) {
  const AtlasPlaces places = ParseAtlasPlaces(
      "\xEF\xBB\xBFZone, Name ,population,LATITUDE,longitude,height,tiles\r\n"
      "Europe/Oslo,Tromsø,77000,69.6492,18.9553,10.5,N69E018.hgt; /data/N69E019.hgt ;\r\n"
      "\r\n"
      "Asia/Kolkata,\"Kolkata, WB\",1,+22.5726,88.3639,9,\n",
      "/atlas");
  ASSERT_TRUE(places.read) << places.why;
  EXPECT_EQ(places.ignored, std::vector<std::string>{"population"});
  // The tiles column alone turns this on; the header has no skyline column.
  EXPECT_TRUE(places.skylineColumns);
  ASSERT_EQ(places.records.size(), 2u);
  const AtlasPlace* tromso = PlaceOf(places.records[0]);
  ASSERT_NE(tromso, nullptr);
  EXPECT_EQ(tromso->line, 2u);
  EXPECT_EQ(tromso->name, "Tromsø");
  EXPECT_EQ(tromso->latitude, 69.6492);
  EXPECT_EQ(tromso->heightMetres, 10.5);
  EXPECT_EQ(tromso->zone, "Europe/Oslo");
  // The list is split at semicolons and trimmed, and the empty entry after the last semicolon is
  // dropped. The relative path is joined to the folder given to the parser, and the absolute one
  // stays as written.
  EXPECT_EQ(tromso->tiles, (std::vector<std::string>{"/atlas/N69E018.hgt", "/data/N69E019.hgt"}));
  const AtlasPlace* kolkata = PlaceOf(places.records[1]);
  ASSERT_NE(kolkata, nullptr);
  EXPECT_EQ(kolkata->line, 4u);  // the empty line is skipped, and counted
  EXPECT_EQ(kolkata->name, "Kolkata, WB");
  EXPECT_TRUE(kolkata->tiles.empty());
}

// Every data row yields one record, a place or a refusal, in the file's order, so the expected
// list can be compared index by index.
TEST(AtlasPlaces, ABadRowIsRefusedWithItsLineAndTheOthersAreRead) {
  const AtlasPlaces places = ParseAtlasPlaces(
      "name,latitude,longitude,height,zone,skyline,tiles\n"
      "Good,60,25,0,Europe/Helsinki,,\n"
      "North of the pole,91,0,0,UTC,,\n"
      "Beyond the date line,0,180.5,0,UTC,,\n"
      "Below the sea,0,0,-1,UTC,,\n"
      "Too high,0,0,35000.1,UTC,,\n"
      "Comma,60,25\n"
      "Exponent,6e1,25,0,UTC,,\n"
      "Decimal comma,\"60,5\",25,0,UTC,,\n"
      ",60,25,0,UTC,,\n"
      "Good,61,25,0,Europe/Helsinki,,\n"
      "No zone,60,25,0,,,\n"
      "Both,60,25,0,UTC,ridge.txt,N60E025.hgt\n"
      "Tab\tname,60,25,0,UTC,,\n"
      "\xC3(,60,25,0,UTC,,\n"
      "Last,-90,-180,35000,UTC,,\n",
      "");
  ASSERT_TRUE(places.read) << places.why;
  struct Expected {
    std::size_t line;
    const char* why;  // a part of the reason; null: a place
  };
  const Expected expected[] = {
      {2, nullptr},         {3, "latitude \"91\" lies beyond -90 to 90"},
      {4, "longitude"},     {5, "height \"-1\" lies beyond 0 to 35000"},
      {6, "height"},        {7, "3 fields, the header 7"},
      {8, "not a decimal"}, {9, "not a decimal"},
      {10, "no name"},      {11, "on line 2 already"},
      {12, "no zone"},      {13, "a skyline profile and tiles"},
      {14, "control"},      {15, "UTF-8"},
      {16, nullptr},
  };
  // The loop indexes both lists by the same i, so a difference in size has to stop the test here.
  ASSERT_EQ(places.records.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    if (e.why == nullptr) {
      ASSERT_NE(PlaceOf(places.records[i]), nullptr) << "line " << e.line;
      EXPECT_EQ(PlaceOf(places.records[i])->line, e.line);
      continue;
    }
    const AtlasRefusal* refusal = RefusalOf(places.records[i]);
    ASSERT_NE(refusal, nullptr) << "line " << e.line;
    EXPECT_EQ(refusal->line, e.line);
    EXPECT_NE(refusal->why.find(e.why), std::string::npos) << refusal->why;
  }
  // A refusal keeps the name as far as the row gave one, so that a message can say which place it
  // means.
  EXPECT_EQ(RefusalOf(places.records[1])->name, "North of the pole");
}

// A bad value costs one row, but a broken quote costs the whole file: after it there is no telling
// where the next record starts. A repeated column is refused even when no rows follow.
TEST(AtlasPlaces, AFileWithoutItsColumnsOrThatIsNoCsvIsRefusedWhole) {
  const std::pair<const char*, const char*> files[] = {
      {"", "empty"},
      {"name,latitude,longitude,zone\nA,1,2,UTC\n", "no column height"},
      {"name,latitude,longitude,height,zone,name\n", "twice"},
      {"name,latitude,longitude,height,zone\nA,1,2,3,\"UTC\n", "line 2 is not CSV"},
  };
  for (const auto& [text, why] : files) {
    const AtlasPlaces places = ParseAtlasPlaces(text, "");
    EXPECT_FALSE(places.read) << text;
    EXPECT_NE(places.why.find(why), std::string::npos) << places.why;
  }
  EXPECT_NE(ReadAtlasPlaces("/no/such/places.csv").why.find("No such file"), std::string::npos);
}

// The year's rows of a span of days are the year table's rows of those
// dates, across the end of a year and a change of the clock too.
TEST(DayRows, ASpanOfDaysIsTheYearsRowsToTheBit) {
  const CClockChoice clock = CClockChoice::Named("Europe/Oslo");
  SettingsValues v;
  v.latitude[0] = 69;
  v.longitude[0] = 19;
  v.twilightDegrees = -10;
  v.pressureKPa = 101.29;
  v.year = 2025;
  v.month = 12;
  v.day = 20;
  const Observation observation = ObservationOf(FieldsFromSettings(v));
  const auto y2025 = ComputeYearTable(observation, clock, 2025);
  const auto y2026 = ComputeYearTable(observation, clock, 2026);
  const auto span = ComputeDayRows(observation, clock, CivilDay{2025, 12, 20}, 20);
  // Oslo's clock goes forward on 29 March 2026, the middle one of these three days.
  const auto march = ComputeDayRows(observation, clock, CivilDay{2026, 3, 28}, 3);
  // Twenty days from 20 December are the last 12 rows of 2025 and the first 8 of 2026, which ends
  // the span on 8 January.
  std::vector<YearRow> expected(y2025.end() - 12, y2025.end());
  expected.insert(expected.end(), y2026.begin(), y2026.begin() + 8);
  ASSERT_EQ(span.size(), expected.size());
  // January and February 2026 have 59 days, so 28 March is day 87 and has index 86; the end index
  // 89 is exclusive.
  const std::vector<YearRow> expectedMarch(y2026.begin() + 86, y2026.begin() + 89);
  using Pair = std::pair<const std::vector<YearRow>*, const std::vector<YearRow>*>;
  for (const auto& [got, want] : {Pair{&span, &expected}, Pair{&march, &expectedMarch}}) {
    EXPECT_EQ(YearTableCsv(*got, clock.Name()), YearTableCsv(*want, clock.Name()));
    for (std::size_t i = 0; i < got->size(); ++i) {
      // The CSV rounds; the lengths' changes are compared to the bit.
      EXPECT_EQ(std::memcmp(&(*got)[i].dayLengthChange, &(*want)[i].dayLengthChange, sizeof(double[2])), 0)
          << (*got)[i].month << "-" << (*got)[i].day;
    }
  }
}

// 20 and 21 June 2026. The header, the rows and the resume search must all get the same AtlasDays,
// or the resume search refuses the file.
AtlasDays TwoDays(bool json) {
  AtlasDays days;
  days.first = CivilDay{2026, 6, 20};
  days.days = 2;
  days.json = json;
  days.base.twilightDegrees = -10;
  days.base.pressureKPa = 101.29;
  return days;
}

// A reader of a text, a few bytes at a time.
std::function<long(char*, std::size_t)> Reader(const std::string& text, std::size_t piece) {
  // The position lives behind a shared pointer because the lambda cannot change its own captures,
  // and because copies of a std::function must go on from the same place. The text is captured by
  // value, so a temporary may be passed in.
  auto at = std::make_shared<std::size_t>(0);
  return [text, piece, at](char* into, std::size_t n) {
    // The count falls to 0 once the text is used up, which signals its end. A text of 12 bytes in
    // pieces of 5 is read as 5, 5, 2 and then 0.
    const std::size_t k = std::min({n, piece, text.size() - *at});
    std::memcpy(into, text.data() + *at, k);
    *at += k;
    return static_cast<long>(k);
  };
}

TEST(AtlasResume, WholeTablesAreKeptAndATableCutShortIsCutOff) {
  for (const bool json : {false, true}) {
    const AtlasDays days = TwoDays(json);
    std::string whole = AtlasHeader(days);
    // ends[0] is the length of the header and ends[k] the length of the file after k whole tables.
    std::vector<std::size_t> ends = {whole.size()};
    AtlasPlace place;
    place.zone = "Europe/Helsinki";
    place.latitude = 60.0;
    place.longitude = 25.0;
    for (const char* name : {"A", "B, \"the\" second", "C"}) {
      place.name = name;
      const PlaceRows rows = ComputePlaceRows(place, days);
      ASSERT_TRUE(rows.refused.empty()) << rows.refused;
      whole += rows.text;
      ends.push_back(whole.size());
    }
    // Cut anywhere: the tables whole before the cut are kept.
    for (std::size_t cut = 0; cut <= whole.size(); cut += 7) {
      const AtlasResumePoint point = FindResumePoint(Reader(whole.substr(0, cut), 5), days);
      ASSERT_TRUE(point.usable) << json << " " << cut << ": " << point.why;
      // Counts the tables that end at or before the cut. If ends were 100, 300, 500 and 700, a cut
      // at 350 would give one table and keep 300 bytes, dropping the 50 of the table begun.
      std::size_t done = 0;
      while (done + 1 < ends.size() && ends[done + 1] <= cut) ++done;
      EXPECT_EQ(point.done.size(), done) << cut;
      EXPECT_EQ(point.keep, cut < ends[0] ? 0 : ends[done]) << cut;  // a header cut short is written anew
      // The size is all that was read, including the tail to be cut off, so keep and size differ
      // just when there is something to remove.
      EXPECT_EQ(point.size, cut);
      if (done >= 2) {
        // The name comes back without the quoting of either form, so it can be compared with the
        // name in the places file.
        EXPECT_EQ(point.done[1], "B, \"the\" second");
      }
    }
    // The steps of 7 need not land on the full length, so the whole file is checked here, read in
    // large pieces.
    const AtlasResumePoint full = FindResumePoint(Reader(whole, 1 << 20), days);
    EXPECT_EQ(full.done.size(), 3u);
    EXPECT_EQ(full.keep, whole.size());
  }
}

TEST(AtlasResume, AFileThatIsNoOutputOfThisAtlasIsNotUsable) {
  for (const bool json : {false, true}) {
    const AtlasDays days = TwoDays(json);
    AtlasPlace place;
    place.name = "A";
    place.zone = "UTC";
    const std::string rows = ComputePlaceRows(place, days).text;
    AtlasDays otherDays = days;
    otherDays.first = CivilDay{2027, 6, 20};
    AtlasDays otherForm = days;
    otherForm.json = !json;
    // The second text has the right header, so it is the dates in its rows that must give it away.
    // The third is consistent in itself but in the other form.
    const std::string texts[] = {
        "notes of mine\nsecond line\n",                               // no atlas at all
        AtlasHeader(days) + ComputePlaceRows(place, otherDays).text,  // another span of days
        AtlasHeader(otherForm) + ComputePlaceRows(place, otherForm).text,
    };
    for (const std::string& text : texts) {
      const AtlasResumePoint point = FindResumePoint(Reader(text, 3), days);
      EXPECT_FALSE(point.usable) << json << ": " << text.substr(0, 60);
      EXPECT_FALSE(point.why.empty());
    }
  }
}

// The pool writes what one thread writes: every place in the file's order,
// whatever the threads' number, the refusals among them in their places.
TEST(AtlasRun, AnyNumberOfThreadsWritesWhatOneWrites) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "tarvek-atlas-pool-test.csv";
  {
    // The inner block closes the stream, so the file is completely written before RunAtlas opens
    // it.
    std::ofstream places(path);
    places << "name,latitude,longitude,height,zone\n";
    for (int i = 0; i < 40; ++i) {
      // The remainders keep latitudes within -70 to 79 and longitudes within -10 to 29, so the
      // unknown zone is the sole cause of refusal. It falls on i = 5, 18 and 31.
      places << "P" << i << "," << (i * 17 % 150 - 70) << "," << (i * 7 % 40 - 10) << ",0,"
             << (i % 13 == 5 ? "Nowhere/Else" : "Europe/Berlin") << "\n";
    }
  }
  AtlasRequest request;
  request.placesPath = path.string();
  request.days = TwoDays(false);
  std::string one;
  for (const unsigned threads : {1u, 3u, 16u}) {
    request.threads = threads;
    std::ostringstream out, err;
    // Three refused places set the status even though the other 37 are written.
    EXPECT_EQ(RunAtlas(request, out, err), AtlasStatus::kRefusals) << threads;
    EXPECT_NE(err.str().find("line 7 (P5) refused"), std::string::npos) << err.str();
    if (threads == 1) {
      one = out.str();
      // One header line and two days for each of the 37 places make 75 lines; refusals go to err
      // and add none here.
      EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 1 + 2 * (40 - 3));
    } else {
      // The run with one thread comes first in the list, so its text is there to compare with.
      EXPECT_EQ(out.str(), one) << threads << " threads";
    }
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace tarvek
