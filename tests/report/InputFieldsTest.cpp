// The input fields: their table (bounds, messages, settings lines), the
// decimal-only reading of their texts, the conversion between the settings
// file and the fields, and the string table word for word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report/Fields.h"
#include "report/Messages.h"
#include "report/SettingsFile.h"

namespace tarvek {
namespace {

// Every field once: its bounds, its message and its line in the settings file,
// written out here independently of the table.
TEST(FieldTable, BoundsMessagesAndLinesOfEveryField) {
  // One expected table entry. The bounds are inclusive and in the unit of the field, metres for
  // the two heights.
  struct Row {
    FieldId id;
    FieldKind kind;
    double lower, upper;
    int message;
    SettingsGroup group;
  };
  // The two heights share message 124, and the daylight saving switch has 0 because it has no
  // range message. Fields with the same group stand on one line of the settings file.
  const Row rows[] = {
      {kFieldYear, FieldKind::kInteger, 1900, 2100, 109, kGroupDate},
      {kFieldMonth, FieldKind::kInteger, 1, 12, 110, kGroupDate},
      {kFieldDay, FieldKind::kInteger, 1, 31, 111, kGroupDate},
      {kFieldHour, FieldKind::kInteger, 0, 23, 112, kGroupTime},
      {kFieldMinute, FieldKind::kInteger, 0, 59, 113, kGroupTime},
      {kFieldSecond, FieldKind::kInteger, 0, 59, 121, kGroupTime},
      {kFieldZone, FieldKind::kInteger, -12, 12, 130, kGroupZone},
      {kFieldLatitudeDegrees, FieldKind::kInteger, -90, 90, 102, kGroupLatitude},
      {kFieldLatitudeMinutes, FieldKind::kInteger, -59, 59, 103, kGroupLatitude},
      {kFieldLatitudeSeconds, FieldKind::kInteger, -59, 59, 119, kGroupLatitude},
      {kFieldLongitudeDegrees, FieldKind::kInteger, -180, 180, 104, kGroupLongitude},
      {kFieldLongitudeMinutes, FieldKind::kInteger, -59, 59, 105, kGroupLongitude},
      {kFieldLongitudeSeconds, FieldKind::kInteger, -59, 59, 120, kGroupLongitude},
      {kFieldHorizonDegrees, FieldKind::kInteger, -60, 60, 114, kGroupHorizon},
      {kFieldHorizonMinutes, FieldKind::kInteger, -59, 59, 115, kGroupHorizon},
      {kFieldHorizonSeconds, FieldKind::kInteger, -59, 59, 122, kGroupHorizon},
      {kFieldHeight, FieldKind::kReal, 0, 35000, 124, kGroupHeight},
      {kFieldTwilight, FieldKind::kInteger, -18, 0, 116, kGroupTwilight},
      {kFieldReferenceHeight, FieldKind::kReal, 0, 35000, 124, kGroupReferenceHeight},
      {kFieldTemperature, FieldKind::kReal, -60, 60, 125, kGroupTemperature},
      {kFieldPressure, FieldKind::kReal, 10, 110, 126, kGroupPressure},
      {kFieldDaylightSaving, FieldKind::kSwitch, 0, 1, 0, kGroupDaylightSaving},
  };
  // Ties the rows to the number of fields, so a field added to the table without a row here fails
  // at once.
  ASSERT_EQ(std::size(rows), std::size_t{kFieldCount});
  for (const Row& row : rows) {
    const FieldSpec& f = Field(row.id);
    // Field must return the entry whose own id was asked for; an entry out of place in the table
    // shows here before its bounds are compared.
    EXPECT_EQ(f.id, row.id);
    EXPECT_EQ(f.kind, row.kind) << f.name;
    EXPECT_EQ(f.lower, row.lower) << f.name;
    EXPECT_EQ(f.upper, row.upper) << f.name;
    EXPECT_EQ(f.message, row.message) << f.name;
    EXPECT_EQ(f.group, row.group) << f.name;
  }
  // Exact comparison of doubles is right here, as the values are constants that no arithmetic has
  // touched.
  EXPECT_EQ(Field(kFieldPressure).first, 101.2928);
  EXPECT_EQ(Field(kFieldTwilight).first, -10);
  EXPECT_EQ(Field(kFieldTemperature).first, 0.0);
  // The year starts from the clock and the zone from the computer's own zone, so the table marks
  // their source.
  EXPECT_EQ(Field(kFieldYear).start, FieldStart::kClock);
  EXPECT_EQ(Field(kFieldZone).start, FieldStart::kComputerZone);
}

// The settings reader takes its bounds from the table: each field's bounds are
// accepted and one step beyond them refuses that line alone.
TEST(FieldTable, SettingsReaderAcceptsExactlyEachFieldsBounds) {
  // A file of ordinary values, field by field in the file's order.
  const std::vector<std::string> kValues = {"2004",  "4",  "18",    "9",     "41",     "23", "2", "47",
                                            "12",    "34", "19",    "5",     "48",     "3",  "7", "11",
                                            "120.5", "-6", "250.5", "12.25", "95.250", "1"};
  // The values are looked up by field id, so there must be one for each field, in the order of the
  // ids.
  ASSERT_EQ(kValues.size(), std::size_t{kFieldCount});
  for (const FieldSpec& field : FieldTable()) {
    // The smallest step that survives the printing below: a real field is written with two
    // decimals, an integer field with none.
    const double step = field.kind == FieldKind::kReal ? 0.01 : 1.0;
    // Four files for each field: both bounds, then one step outside each. For the pressure these
    // hold 10.00, 110.00, 9.99 and 110.01.
    for (const auto& [value, accepted] : {std::pair{field.lower, true}, std::pair{field.upper, true},
                                          std::pair{field.lower - step, false}, std::pair{field.upper + step, false}}) {
      char number[32];
      std::snprintf(number, sizeof number, field.kind == FieldKind::kReal ? "%.2f" : "%.0f", value);
      // Gives the text for one field of the file: the number under trial for the field being
      // tested, an ordinary value for the rest. Two bounds need help from their neighbours, or the
      // line would be refused for another reason than the bound.
      auto valueOf = [&](int id) -> std::string {
        if (id == field.id) return number;
        // The ordinary month is April with 30 days, in which the upper bound 31 would be refused.
        if (field.id == kFieldDay && id == kFieldMonth) return "5";  // May has 31 days
        // At a pole, no minutes or seconds beyond it.
        if (field.id == kFieldLatitudeDegrees && (id == kFieldLatitudeMinutes || id == kFieldLatitudeSeconds)) {
          return "0";
        }
        return kValues[id];
      };
      std::string file;
      for (const FieldSpec& f : FieldTable()) {
        file += valueOf(f.id);
        // A blank joins fields of the same group and a line end closes the group. The id is tested
        // first, so that the last field does not look past the end of the table. The lookup by id
        // + 1 relies on the table being in the order of the ids.
        file += f.id + 1 < kFieldCount && FieldTable()[f.id + 1].group == f.group ? ' ' : '\n';
      }
      const SettingsReadResult r = ParseSettings(file);
      for (int g = 0; g < kSettingsGroups; ++g) {
        // Lines of other groups must be accepted in every trial; the field's own line follows the
        // trial. With an hour of 24 the whole time line is refused, its good minute and second
        // included, while date and zone stay accepted.
        EXPECT_EQ(r.accepted[g], g != field.group || accepted) << field.name << " " << value << " line " << g + 1;
      }
    }
  }
}

TEST(FieldTable, LatitudeAddsUpToAtMostNinetyDegrees) {
  // The parts are kept apart because the rule is about their sum, signs included.
  struct Case {
    long d, m, s;
    bool within;
  };
  // Parts of opposite sign pull back from the pole: 90 -1 0 is 89 degrees 59 minutes and passes,
  // and so does -90 1 0. One second beyond either pole is refused. In 0 -59 -59 the minutes and
  // seconds alone make the latitude southern.
  const Case cases[] = {{90, 0, 0, true},    {-90, 0, 0, true},     {90, 0, 1, false},  {-90, 0, -1, false},
                        {90, 59, 15, false}, {90, -1, 0, true},     {89, 59, 59, true}, {0, -59, -59, true},
                        {-90, 1, 0, true},   {-90, -59, -59, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsLatitudeWithinPoles(c.d, c.m, c.s), c.within) << c.d << " " << c.m << " " << c.s;
    // Each part here is within its own field's bounds, so the fuller check can differ from the sum
    // rule in no row.
    EXPECT_EQ(IsValidLatitude(c.d, c.m, c.s), c.within) << c.d << " " << c.m << " " << c.s;
  }
  // In 90 59 15 each number is within its own bounds; only the sum passes the pole. The longitude
  // on the next line must not suffer for it.
  const SettingsReadResult r =
      ParseSettings("2003 6 28\n14 30 5\n2\n90 59 15\n10 15 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.290\n1\n");
  EXPECT_FALSE(r.accepted[kGroupLatitude]) << "a latitude beyond the pole is not read from the file";
  EXPECT_TRUE(r.accepted[kGroupLongitude]);
}

// Texts whose numbers every field held before the grammar was narrowed: read
// to the very double that strtod gives.
TEST(ParseRealText, OrdinaryTextsGiveTheBitsOfStrtod) {
  // Signs, exponents, a missing digit on one side of the point, and blanks or tabs around the
  // number are all allowed. Two texts are longer than nine characters and show the cut.
  const char* texts[] = {
      "101.29",    "101.2928", "0.00",      "-60",       "35000.00",  "0.1",
      "-0.0",      "1e3",      "2.5E-2",    ".5",        "5.",        "+7.25",
      " 12.5",     "12.5 ",    "\t-3.75\t", "123456.78", "99.999999", "1234567890" /* read as its first nine */,
      "35000.0009"};
  for (const char* text : texts) {
    // The reader takes the first nine characters and no more, so the expected value is made from
    // the same cut: 1234567890 gives 123456789, and 35000.0009 gives 35000.000.
    const std::string nine = std::string(text).substr(0, 9);
    const double expected = std::strtod(nine.c_str(), nullptr);
    const std::optional<double> read = ParseRealText(text);
    ASSERT_TRUE(read.has_value()) << text;
    // Compares the bytes, since == would take -0.0 and 0.0 as equal and miss a lost sign.
    EXPECT_EQ(std::memcmp(&*read, &expected, sizeof expected), 0) << text << ": " << *read;
  }
  // Empty or blank text is the number 0, not a missing value; a caller that needs to tell them
  // apart must look at the text itself.
  EXPECT_EQ(ParseRealText(""), 0.0) << "an empty field reads as 0";
  EXPECT_EQ(ParseRealText("   "), 0.0);
}

TEST(ParseRealText, WhatIsNotWhollyOneDecimalNumberIsNoNumber) {
  // strtod alone would take many of these: 0x7D0 as 2000, inf and nan as they are, and 12x or 1,5
  // up to the first character that does not fit. Here the whole text must be one decimal number.
  // 1e999 has the right form but is too large for a double. All are shorter than nine characters,
  // so the cut plays no part.
  for (const char* text : {"0x7D0", "inf", "-inf", "nan", "abc", "1,5", "12x", "1 2", "1e", "1e+", "--1", "+", ".",
                           "e5", "1e999", "12abc", "1.5.2"}) {
    EXPECT_FALSE(ParseRealText(text).has_value()) << text;
  }
}

TEST(ParseIntegerText, WholeDecimalNumbersOnly) {
  // An empty optional stands for a refused text, which keeps it apart from the 0 that an empty
  // field gives.
  struct Case {
    const char* text;
    std::optional<long> value;
  };
  // Leading zeros do not mean octal: 007 is 7. A point or an exponent is refused even when the
  // value is whole, as in 12.0. The ten digits are cut to nine, which also keeps the result within
  // a 32-bit long.
  const Case cases[] = {{"12", 12},
                        {" -7 ", -7},
                        {"+5", 5},
                        {"", 0},
                        {"  ", 0},
                        {"007", 7},
                        {"1234567890", 123456789},
                        {"abc", std::nullopt},
                        {"1e300", std::nullopt},
                        {"12x", std::nullopt},
                        {"12.0", std::nullopt},
                        {"12.9", std::nullopt},
                        {"-", std::nullopt},
                        {"0x10", std::nullopt},
                        {"1 2", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseIntegerText(c.text), c.value) << c.text;
}

// The file's values become the fields' values and back: every value distinct,
// so that two fields swapped anywhere in the conversion show.
TEST(FieldsFromSettings, AndItsInverseKeepEveryValueInItsPlace) {
  // Twelve lines, one for each group in the file's order. The numbers are written just as
  // FormatSettings writes them, so that the same text can be expected back at the end.
  const std::string file = "2004 4 18\n9 41 23\n2\n47 12 34\n19 5 48\n3 7 11\n120.5\n-6\n250.5\n12.25\n95.250\n1\n";
  const SettingsReadResult r = ParseSettings(file);
  // If a line were refused, its values would not be the ones written above, and the comparisons
  // below would say nothing about the conversion.
  ASSERT_TRUE(r.AllAccepted());
  const InputFields f = FieldsFromSettings(r.values);
  EXPECT_EQ(f.year, 2004);
  EXPECT_EQ(f.month, 4);
  EXPECT_EQ(f.day, 18);
  EXPECT_EQ(f.hour, 9);
  EXPECT_EQ(f.minute, 41);
  EXPECT_EQ(f.second, 23);
  EXPECT_EQ(f.zoneHoursEast, 2);
  EXPECT_EQ(f.latitudeDegrees, 47);
  EXPECT_EQ(f.latitudeMinutes, 12);
  EXPECT_EQ(f.latitudeSeconds, 34);
  EXPECT_EQ(f.longitudeDegrees, 19);
  EXPECT_EQ(f.longitudeMinutes, 5);
  EXPECT_EQ(f.longitudeSeconds, 48);
  EXPECT_EQ(f.horizonDegrees, 3);
  EXPECT_EQ(f.horizonMinutes, 7);
  EXPECT_EQ(f.horizonSeconds, 11);
  // The real values become field texts with two decimals, whatever the file had: 120.5 turns into
  // 120.50 and 95.250 into 95.25.
  EXPECT_EQ(f.heightText, "120.50");
  EXPECT_EQ(f.twilightDegrees, -6);
  EXPECT_EQ(f.referenceHeightText, "250.50");
  EXPECT_EQ(f.temperatureText, "12.25");
  EXPECT_EQ(f.pressureText, "95.25");
  EXPECT_TRUE(f.daylightSaving);
  // The way back restores the file's own number forms, 120.5 from 120.50 and 95.250 from 95.25, so
  // a settings file saved without changes stays the same text.
  EXPECT_EQ(FormatSettings(SettingsFromFields(f)), file);

  InputFields cleared = f;
  cleared.daylightSaving = false;
  cleared.heightText = "abc";  // no number: saved as 0
  // Starts from fields that differ in two places, the switch and the height text. The reference
  // height checked last shows that the unreadable height leaves its neighbour alone.
  const SettingsValues back = SettingsFromFields(cleared);
  EXPECT_EQ(back.daylightSaving, 0);
  EXPECT_EQ(back.heightMetres, 0.0);
  EXPECT_EQ(back.referenceHeightMetres, 250.5);
}

// Every text of the string table, word for word: the checks fill in numbers,
// and users know the messages by these words.
TEST(StringTable, EveryTextWordForWord) {
  // The texts stand here with their places unfilled, since the kind and order of the places must
  // suit the arguments the checks pass. The degree sign in 106 is written as its two UTF-8 bytes.
  // 117 is left out because the table has no text for it.
  const std::pair<int, const char*> texts[] = {
      {101, "&About Tarvek..."},
      {102, "Wrong value for degrees of latitude. Please insert an integer between %d and %d."},
      {103, "Wrong value for minutes of latitude. Please insert an integer between %d and %d."},
      {104, "Wrong value for degrees of longitude. Please insert an integer between %d and %d."},
      {105, "Wrong value for minutes of longitude. Please insert an integer between %d and %d."},
      {106,
       "According to the actual parmeters, the angle of horizon has to be greater then %.4lf  (%d\xC2\xB0%d'%d'')"},
      {107, "Twilight end altitude has to be smaller then horizon altitude."},
      {108, "Can't find \"LatLonGMT.chm\" in the working folder (%s) or in the installed data folder (%s)"},
      {109, "Wrong value for year. Please insert an integer between %d and %d."},
      {110, "Wrong value for month. Please insert an integer between %d and %d."},
      {111,
       "Wrong value for day. According to the given values of year and month, \n the days must be integers "
       "between %d and %d."},
      {112, "Wrong value for hour. Please insert an integer between %d and %d."},
      {113, "Wrong value for minute. Please insert an integer between %d and %d."},
      {114, "Observation horizon altitude degrees out of range. \n Please insert an integer between %d and %d. "},
      {115, "Wrong value for observation horizon altitude minutes. \n Please insert an integer between %d and %d. "},
      {116,
       "Twilight altitude lower limit value (degrees) out of range. \n Please insert an integer between %d "
       "and %d. "},
      {118, "Can't find \"TarvekHelp.chm\" in the working folder (%s) or in the installed data folder (%s)"},
      {119, "Seconds of latitude out of range. \n Please insert an integer between %d and %d."},
      {120, "Seconds of longitude out of range. \n Please insert an integer between %d and %d."},
      {121, "Wrong value for the seconds field of the time input. \n Please insert an integer between %d and %d."},
      {122, "Wrong value for observation horizon altitude seconds. \n Please insert an integer between %d and %d. "},
      {123, "\"Tarvek.ini\" could not be open, thus all initial values will be set to defaults."},
      {124,
       "The height value exceeds the limits of the program. \n Please insert a real number between %0.1f and "
       "%0.1f."},
      {125,
       "The temperature value exceeds the limits of the Earth's evironment. \n Please insert a real number "
       "between %0.1f and %0.1f."},
      {126,
       "The pressure value exceeds the limits of the Earth's environment. \n Please insert a real number "
       "between %0.1f and %0.1f."},
      {127,
       "Not all of the fields could be red from Tarvek.ini, or some of them were out of range. \n These "
       "fields and their relative fields have been substituted with defaults."},
      {128, "\"Tarvek.ini\" could not be open for writing. /n Initial data can't be saved!"},
      {129, "The value of GMT+ field is not consistent with the longitude value. Please change one of them."},
      {130, "Wrong value for GMT+ field. Please insert an integer between %d and %d."},
      {131,
       "Latitude out of range: its degrees, minutes and seconds add up to more than 90 degrees. \n Please "
       "insert a latitude between %d and %d degrees."},
      {140, "The %s must be a number between %g and %g: nothing was calculated."},
  };
  // Counts the ids from 100 to 140 that have a text. Comparing the count with the list catches a
  // text added to the table in that range but not pinned here, which the loop over the list alone
  // could not notice.
  int held = 0;
  for (int id = 100; id <= 140; ++id) held += !MessageText(id).empty();
  EXPECT_EQ(held, static_cast<int>(std::size(texts))) << "a text the table holds is not pinned here";
  for (const auto& [id, text] : texts) EXPECT_EQ(MessageText(id), text) << id;
  EXPECT_EQ(MessageText(117), "");
  // One text is also filled in, to show that the bounds take their places in order and that the
  // negative one keeps its sign.
  EXPECT_EQ(FormatMessageText(IDS_ZONE, -12, 12),
            "Wrong value for GMT+ field. Please insert an integer between -12 and 12.");
}

}  // namespace
}  // namespace tarvek
