// The place search: folding of names, ranking, the places and zones of the
// data file, pasted coordinates, and the zones' offsets for the fields.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "cli/Overrides.h"
#include "places/Coordinates.h"
#include "places/Fold.h"
#include "places/PlaceFill.h"
#include "places/PlaceIndex.h"
#include "report/Calculate.h"
#include "report/Inputs.h"
#include "zones/Offsets.h"
#include "zones/ZoneFacts.h"

namespace tarvek::places {
namespace {

// Returns the index that the tests on the real data share. A missing or shortened data file is
// reported here with the loader's reason, at each call, which explains the failures that follow
// from it. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
// value.
const PlaceIndex& Places() {
  const PlaceIndex& index = PlaceIndex::Default();
  EXPECT_GT(index.Size(), 100000u) << PlaceIndex::LoadError();
  return index;
}

TEST(PlacesFold, AccentsCaseAndLettersThatDoNotDecompose) {
  // Letters such as ø, Æ, Þ, ß and Ł have no decomposition into a base letter and a mark, so
  // removing marks is not enough and they need their own replacements. Apostrophes and full stops
  // vanish, a hyphen becomes a space, runs of spaces shrink to one and those at the ends go.
  // Full-width letters become plain ones, and a stray byte that is not UTF-8 is dropped.
  const struct {
    const char* text;
    const char* folded;
  } cases[] = {
      {"São Paulo", "sao paulo"},       {"Tromsø", "tromso"},          {"ÆRØSKØBING", "aeroskobing"},
      {"Þórshöfn", "thorshofn"},        {"Straße", "strasse"},         {"Łódź", "lodz"},
      {"Đà Nẵng", "da nang"},           {"Reykjavík", "reykjavik"},    {"St. John's", "st johns"},
      {"St. John\u2019s", "st johns"},  {"  New   York ", "new york"}, {"Saint-Denis", "saint denis"},
      {"Nuku\u2018alofa", "nukualofa"}, {"Ｔｏｋｙｏ", "tokyo"},       {"Köln\xff", "koln"},
  };
  for (const auto& c : cases) EXPECT_EQ(FoldName(c.text), c.folded) << c.text;
  // Kept accents, for ranking the names whose accents a query has.
  EXPECT_EQ(FoldNameKeepingAccents("San José"), "san jose\u0301");
  // The ø stays a letter of its own here, while the é above is kept as e followed by its combining
  // accent. Queries and names must both go through this function to compare equal.
  EXPECT_EQ(FoldNameKeepingAccents("TROMSØ"), "tromsø");
  EXPECT_EQ(FoldNameKeepingAccents("St. John's"), "st johns");
  // FoldName gives sao for both spellings; this second folding is what can still tell them apart.
  EXPECT_NE(FoldNameKeepingAccents("São"), FoldNameKeepingAccents("Sao"));
}

// The first match of a query.
struct FirstMatch {
  const char* query;
  const char* name;
  const char* country;
  MatchKind kind;
};

// Runs against the real data and looks at the first match alone, so each row fixes both the
// ranking and the kind of match reported. A qualifier need not be complete: "united k" is enough
// for the United Kingdom.
TEST(PlacesSearch, FindsAndRanks) {
  const FirstMatch cases[] = {
      {"sao", "São Paulo", "Brazil", MatchKind::Prefix},
      {"tromso", "Tromsø", "Norway", MatchKind::Exact},
      {"hels", "Helsinki", "Finland", MatchKind::Prefix},
      {"são", "São Paulo", "Brazil", MatchKind::Prefix},
      {"new y", "New York City", "United States", MatchKind::Prefix},
      {"st johns", "St. John's", "Canada", MatchKind::Exact},
      {"reykjavik", "Reykjavík", "Iceland", MatchKind::Exact},
      {"york", "York", "United Kingdom", MatchKind::Exact},
      // A qualifier after a comma picks country or region.
      {"perth, au", "Perth", "Australia", MatchKind::Exact},
      {"perth, united k", "Perth", "United Kingdom", MatchKind::Exact},
      {"springfield, missouri", "Springfield", "United States", MatchKind::Exact},
  };
  for (const FirstMatch& c : cases) {
    const std::vector<Match> found = Places().Search(c.query, 10);
    // Stops before the first element is read, which an empty result does not have.
    ASSERT_FALSE(found.empty()) << c.query;
    EXPECT_EQ(found[0].place.name, c.name) << c.query;
    EXPECT_EQ(found[0].place.country, c.country) << c.query;
    EXPECT_EQ(found[0].kind, c.kind) << c.query;
  }
}

// Writes a small data file and loads it.
PlaceIndex Fixture(const char* rows) {
  const std::string path = ::testing::TempDir() + "places-fixture.tsv";
  FILE* out = std::fopen(path.c_str(), "w");
  EXPECT_NE(out, nullptr);
  // The definitions come before the places that refer to them. A place's last column in these
  // short rows is the position of its zone in the list: 0 is Europe/London and 1 is
  // America/New_York. The columns before it are name, country code, region code, latitude,
  // longitude and population.
  std::fputs(
      "@country\tGB\tUnited Kingdom\n@country\tUS\tUnited States\n@region\tUS\tNY\tNew York\n"
      "@zone\tEurope/London\n@zone\tAmerica/New_York\n",
      out);
  std::fputs(rows, out);
  std::fclose(out);
  PlaceIndex index;
  std::string error;
  EXPECT_TRUE(index.Load(path, &error)) << error;
  // The tests search the returned index after the file is gone, so Load has to have taken in all
  // it needs.
  std::remove(path.c_str());
  return index;
}

TEST(PlacesSearch, KindAndPopulationAreWeighedTogether) {
  // The rows stand in neither rank nor population order, so the expected order can come only from
  // the search. Leeds has a large population but no "york" in its name, and must not appear.
  const PlaceIndex index = Fixture(
      "Newyorkville\tUS\t\t40\t-74\t5000000\t1\n"
      "New York\tUS\tNY\t40.7\t-74\t1000000\t1\n"
      "Yorkton\tGB\t\t54\t-1\t1000\t0\n"
      "North York Moors York\tGB\t\t54\t-1\t2000\t0\n"
      "York\tGB\t\t53.96\t-1.08\t20000\t0\n"
      "York\tUS\t\t40\t-76.7\t20\t1\n"
      "Leeds\tGB\t\t53.8\t-1.5\t800000\t0\n");
  // The query is in capitals to show that it is folded like the names.
  const std::vector<Match> found = index.Search("YORK", 10);
  std::vector<std::string> order;
  for (const Match& m : found) order.push_back(m.place.name + "/" + m.place.country);
  // Rank: log10(population) less 0 (exact), 2 (prefix), 2.5 (word) or 3 (inside).
  const std::vector<std::string> expected = {
      "York/United Kingdom",                   // 4.30
      "Newyorkville/United States",            // 6.70 - 3 = 3.70
      "New York/United States",                // 6 - 2.5 = 3.5
      "York/United States",                    // 1.30
      "Yorkton/United Kingdom",                // 3 - 2 = 1
      "North York Moors York/United Kingdom",  // 3.30 - 2.5 = 0.80
  };
  EXPECT_EQ(order, expected);
  EXPECT_EQ(found[0].kind, MatchKind::Exact);
  // The rank itself must fall along the list, not just the names agree with the expected order.
  for (std::size_t i = 1; i < found.size(); ++i) EXPECT_GE(found[i - 1].rank, found[i].rank) << i;
  // An exact match loses nothing, so the rank of York with 20,000 people is log10(20000), about
  // 4.301.
  EXPECT_NEAR(found[0].rank, std::log10(20000.0), 1e-6);
  EXPECT_EQ(index.Search("york", 2).size(), 2u);
  // Three British places contain "york": York, Yorkton and North York Moors York. The three
  // American ones are dropped by the qualifier.
  EXPECT_EQ(index.Search("york, gb", 10).size(), 3u);
  // Here the qualifier is a region's name. New York is the one row with the region code NY, which
  // the fixture defines as New York; Newyorkville has no region and falls out.
  EXPECT_EQ(index.Search("york, new york", 10).size(), 1u);
  const Match newYork = index.Search("new york", 1)[0];
  // The title shows no region where it has the same name as the place. Springfield, whose region
  // differs, is shown with Missouri in a later test.
  EXPECT_EQ(newYork.place.Title(), "New York, United States");
  EXPECT_EQ(newYork.place.zone, "America/New_York");
  // A match's index can be handed back to At to get the same place.
  EXPECT_EQ(index.At(newYork.index).name, "New York");
  // A qualifier that fits nothing: the whole text is the name.
  EXPECT_TRUE(index.Search("york, zz", 10).empty());
}

TEST(PlacesSearch, RankOrdersTheListAndTheLimitKeepsTheBest) {
  const std::vector<Match> found = Places().Search("san", 200);
  ASSERT_EQ(found.size(), 200u);
  for (std::size_t i = 1; i < found.size(); ++i) {
    const Match& a = found[i - 1];
    const Match& b = found[i];
    // Equal ranks are ordered by the smaller index. That makes the order strict, so no place can
    // be listed twice and a repeated search gives the same list. An ASSERT ends the test at the
    // first break instead of reporting up to 199 pairs.
    ASSERT_TRUE(a.rank > b.rank || (a.rank == b.rank && a.index < b.index))
        << a.place.name << " before " << b.place.name;
  }
  // The limit keeps the best: nothing left out ranks above the last kept.
  const std::vector<Match> all = Places().Search("san", 1000000);
  // More than 200 matches are needed, or the limit would have left nothing out and the comparison
  // would prove nothing; it also keeps the loop below within the list.
  ASSERT_GT(all.size(), 200u);
  // Compared by index, because many places share a name.
  for (std::size_t i = 0; i < 200; ++i) EXPECT_EQ(all[i].index, found[i].index) << i;
  // The search stops once no later (smaller) place can enter the list: the
  // same first matches as a search that looks at every place.
  for (const char* query : {"a", "sa", "são", "san josé", "washington, us", "york", "rio"}) {
    const std::vector<Match> first = Places().Search(query, 50);
    const std::vector<Match> every = Places().Search(query, 1000000);
    // A rare query may have fewer than 50 matches, so the shorter list sets the length of the
    // loop. It also must not hold more than the full search found.
    ASSERT_LE(first.size(), every.size()) << query;
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].index, every[i].index) << query << " " << i;
  }
  EXPECT_TRUE(Places().Search("zzzqqq", 10).empty());
  // A query of spaces folds to nothing. It has to give no match, although an empty text is
  // contained in every name.
  EXPECT_TRUE(Places().Search("  ", 10).empty());
  EXPECT_EQ(Places().Search("springfield, missouri", 10)[0].place.Title(), "Springfield, Missouri, United States");
}

// The place that must come first for what people type, and why.
TEST(PlacesSearch, ThePlaceMostPeopleMeanComesFirst) {
  // The reason is printed with a failure and plays no part in the check. The expected places rest
  // on the populations and alternate names in the data file, so new data can change a winner
  // without any change in the search. "San José" and "san jose" fold to the same text and still
  // have different winners: only the accents kept by FoldNameKeepingAccents can separate them.
  const struct {
    const char* query;
    const char* name;
    const char* country;
    const char* why;
  } cases[] = {
      {"Washington", "Washington, D.C.", "United States", "alternate name of the capital"},
      {"Mexico", "Mexico City", "Mexico", "alternate name; 280 times Mexico, Philippines"},
      {"Ciudad de México", "Mexico City", "Mexico", "the capital's Spanish name"},
      {"Santa Cruz", "Santa Cruz de la Sierra", "Bolivia", "alternate name; 1.4 million"},
      {"León", "León de los Aldama", "Mexico", "alternate name; 1.2 million"},
      {"Newcastle", "Newcastle upon Tyne", "United Kingdom", "alternate name"},
      {"San José", "San José", "Costa Rica", "the accent typed, and a capital"},
      {"san jose", "San Jose", "United States", "no accent typed: the larger place"},
      {"Nicosia", "Nicosia", "Cyprus", "capital, 20 times Nicosia, Sicily"},
      {"Rio", "Rio de Janeiro", "Brazil", "a prefix of a place 5,000 times Rio, Wisconsin"},
      {"Paris", "Paris", "France", "capital; Paris, Texas is smaller"},
      {"London", "London", "United Kingdom", "population; London, Ontario"},
      {"Sydney", "Sydney", "Australia", "population; Sydney, Nova Scotia"},
      {"Perth", "Perth", "Australia", "population; Perth, Scotland"},
      {"Birmingham", "Birmingham", "United Kingdom", "population; Birmingham, Alabama"},
      {"Portland", "Portland", "United States", "population: Oregon before Maine"},
      {"Alexandria", "Alexandria", "Egypt", "population; Alexandria, Virginia"},
      {"Córdoba", "Córdoba", "Argentina", "population; Córdoba, Spain"},
      {"Kingston", "Kingston", "Jamaica", "capital and population; Kingston, Ontario"},
      {"Georgetown", "Georgetown", "Guyana", "capital; Georgetown, Texas"},
      {"Bombay", "Mumbai", "India", "former name"},
      {"Calcutta", "Kolkata", "India", "former name; Calcutta, Ohio is exact"},
      {"Kiritimati", "Tabwakea Village", "Kiribati", "the atoll's name for its largest village (+14)"},
      {"Madras", "Chennai", "India", "former name; Madras, Oregon is exact"},
      {"Saigon", "Ho Chi Minh City", "Vietnam", "former name"},
      {"Kiev", "Kyiv", "Ukraine", "older English spelling"},
      {"St. Petersburg", "Saint Petersburg", "Russian Federation", "alternate name; Florida's is exact"},
      {"Cologne", "Köln", "Germany", "English name; Cologne, Italy is exact"},
      {"Roma", "Rome", "Italy", "own name; Roma, Texas is exact"},
      {"München", "Munich", "Germany", "own name, with its accent"},
      {"Gothenburg", "Göteborg", "Sweden", "English name; Gothenburg, Nebraska is exact"},
      {"Frankfurt", "Frankfurt am Main", "Germany", "prefix; the larger of two"},
      {"new york", "New York City", "United States", "prefix"},
      {"Washington, D.C.", "Washington, D.C.", "United States", "the whole name with its comma"},
  };
  for (const auto& c : cases) {
    const std::vector<Match> found = Places().Search(c.query, 5);
    ASSERT_FALSE(found.empty()) << c.query;
    EXPECT_EQ(found[0].place.name, c.name) << c.query << " (" << c.why << ")";
    EXPECT_EQ(found[0].place.country, c.country) << c.query << " (" << c.why << ")";
  }
  // The flag tells that the match came through an alternate name, here for the place stored as
  // Washington, D.C. The second check shows that the capital mark of the data reaches the place.
  EXPECT_TRUE(Places().Search("Washington", 1)[0].alternate);
  EXPECT_TRUE(Places().Search("Nicosia", 1)[0].place.capital);
}

// Names of no place: the best match is not a whole name (the window and the
// command line then say so), or nothing matches at all.
TEST(PlacesSearch, NamesOfNoPlace) {
  // "Uelen", "Adak" and "elsink" occur inside longer names, so the search does answer them. A lone
  // hyphen folds to a space and is then as empty as a blank query.
  const struct {
    const char* query;
    bool anything;
  } cases[] = {
      {"Uelen", true}, {"Adak", true}, {"elsink", true}, {"zzzqqq", false}, {"qxzj", false}, {"-", false},
  };
  for (const auto& c : cases) {
    const std::vector<Match> found = Places().Search(c.query, 10);
    EXPECT_EQ(!found.empty(), c.anything) << c.query;
    if (!found.empty()) {
      // The kind is the only sign that the name was not found as such; a caller that looked just
      // for a non-empty list would take another place for the one asked for.
      EXPECT_NE(found[0].kind, MatchKind::Exact) << c.query << ": " << found[0].place.name;
    }
  }
  EXPECT_EQ(NoPlaceNamedText("Uelen"), "No place is named 'Uelen'; places whose names contain it:");
}

// A name typed with a slip that no name contains is answered with the
// places a slip or two away: a letter changed, dropped, added, two swapped;
// the nearest first, then the larger. A short query or one far from every
// name gets nothing.
TEST(PlacesSearch, ASlipOfTypingSuggestsTheNearestNames) {
  // The slips, in order: a letter changed, two swapped, one dropped, one doubled, then two swaps
  // in one name (Hleisnki). Of the last two rows, one is far from every name and the other is too
  // short to judge.
  const struct {
    const char* typed;
    const char* meant;  // nullptr: nothing suggested
  } cases[] = {
      {"Helsinky", "Helsinki"},    {"Trondhiem", "Trondheim"}, {"Reykjavk", "Reykjavík"},
      {"Amsterdamm", "Amsterdam"}, {"Hleisnki", "Helsinki"},   {"Zürihc", "Zürich"},
      {"Lndon", "London"},         {"zzqqxxwwkk", nullptr},    {"Qx", nullptr},
  };
  for (const auto& c : cases) {
    // Suggestions are for queries that the search cannot answer, so a typed text that lies inside
    // some name would make a wrong example. The check guards the table when the data changes.
    ASSERT_TRUE(Places().Search(c.typed, 10).empty()) << c.typed << " is inside a name";
    const std::vector<Match> near = Places().Suggest(c.typed, 3);
    if (c.meant == nullptr) {
      EXPECT_TRUE(near.empty()) << c.typed << ": " << (near.empty() ? "" : near[0].place.name);
      // Leaves before the first suggestion is read, since there is none.
      continue;
    }
    ASSERT_FALSE(near.empty()) << c.typed;
    EXPECT_EQ(near[0].place.name, c.meant) << c.typed;
    EXPECT_LE(near.size(), 3u);
  }
  // The typed text is quoted as it was written, while the suggestion carries the stored name. With
  // no suggestion the question is left out, as the next check shows.
  EXPECT_EQ(DidYouMeanText("Helsinky", Places().Suggest("Helsinky", 1)),
            "No place is named 'Helsinky'; did you mean Helsinki?");
  EXPECT_EQ(DidYouMeanText("Qx", {}), "No place is named 'Qx'.");
}

// The command line's --place: a name that no place has is said so on
// standard error, with what the search found; a place's own name is not.
TEST(PlacesSearch, TheCommandLineSaysWhenNoPlaceHasTheName) {
  // ApplyOverrides needs a message sink, but the texts checked here go to the error stream, so
  // this one discards what it gets.
  class CSink : public IMessageSink {
   public:
    void Show(int /*id*/, const std::string& /*text*/) override {}
  } sink;
  // The flag named covers alternate names too: Washington counts as named although the place is
  // stored as Washington, D.C.
  const struct {
    const char* place;
    bool named;
    const char* first;
  } cases[] = {
      {"Uelen", false, "Guelendeng, Chad"},
      {"Adak", false, "Kadakkavoor, India"},  // inside a word; Adaklı, Türkiye has no population recorded
      {"Helsinki", true, "Helsinki, Finland"},
      {"Washington", true, "Washington, D.C."},
  };
  for (const auto& c : cases) {
    CliOverrides o;
    o.place = c.place;
    SettingsValues v = StartValues();
    std::ostringstream out, err;
    // The result is -1 for named and unnamed places alike. A name that no place has is not
    // refused: the best match is still used, and the error stream says so.
    EXPECT_EQ(ApplyOverrides(o, v, out, err, sink), -1) << err.str();
    const std::string said = err.str();
    // For Uelen this is the sentence that no place has the name, a line break, two spaces and
    // "Guelendeng, Chad".
    const std::string unnamed = NoPlaceNamedText(c.place) + "\n  " + c.first;
    // This asks for the notice at the very start of the output when the name is unknown. The next
    // check asks that it appear nowhere when the name is known; neither covers the other.
    EXPECT_EQ(said.find(unnamed) == 0, !c.named) << said;
    EXPECT_EQ(said.find("No place is named") == std::string::npos, c.named) << said;
    // Whichever way the name was found, the place really taken is announced.
    EXPECT_NE(said.find(std::string("Place: ") + c.first), std::string::npos) << said;
  }
}

// The generated file carries every name folded; the search folds the query
// with FoldName, so the two must agree for every place.
TEST(PlacesData, EveryStoredFoldedNameIsTheSearchsFolding) {
  std::ifstream in(PlaceIndex::DefaultPath(), std::ios::binary);
  ASSERT_TRUE(in.good()) << PlaceIndex::DefaultPath();
  std::string line;
  std::size_t places = 0, differ = 0;
  while (std::getline(in, line)) {
    // Skips blank lines, comments and the @ definitions, so that the rows counted are those of
    // places alone.
    if (line.empty() || line[0] == '#' || line[0] == '@') continue;
    std::vector<std::string> f;
    std::size_t start = 0;
    // Collects the fields that end in a tab; the rest of the line is added after the loop. A line
    // that ends in a tab so yields a last empty field, which is how a place without a ground
    // height is written.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      f.push_back(line.substr(start, tab - start));
    }
    f.push_back(line.substr(start));
    // The generated file must have all 11 columns, though the loader also accepts the shorter rows
    // used in the fixtures.
    ASSERT_EQ(f.size(), 11u) << line;
    // The stored text is the folded name followed by each folded alternate name, joined by bars. A
    // place Köln with the alternates Cologne and Coeln would be expected as koln|cologne|coeln.
    std::string expected = FoldName(f[0]);
    std::size_t from = 0;
    // The condition only skips places without alternates; the loop ends at the break. After the
    // last bar, find gives npos, and substr then takes the rest of the field.
    while (!f[8].empty()) {
      const std::size_t bar = f[8].find('|', from);
      expected += '|';
      expected += FoldName(f[8].substr(from, bar - from));
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    // The count goes up for a differing name alone, because the comparison comes first. Ten are
    // printed, but all are counted for the check at the end.
    if (f[9] != expected && ++differ <= 10) ADD_FAILURE() << f[0] << ": stored " << f[9] << ", folded " << expected;
    // The loader's own reading of the coordinates is that of from_chars.
    ASSERT_LT(places, Places().Size());
    // Pairs the nth row with the nth place. That holds only because the file is already in the
    // order of population that the index keeps; a file out of order would fail here on the names.
    const Place p = Places().At(places);
    double latitude = 0.0, longitude = 0.0;
    std::from_chars(f[3].data(), f[3].data() + f[3].size(), latitude);
    std::from_chars(f[4].data(), f[4].data() + f[4].size(), longitude);
    EXPECT_EQ(p.name, f[0]);
    // Compared without a tolerance on purpose: the loader must give the very double that
    // from_chars gives for the same digits.
    if (p.latitude != latitude || p.longitude != longitude) ADD_FAILURE() << f[0] << ": " << f[3] << " " << f[4];
    // The ground's height as written, or none where the field is empty.
    if (f[10].empty() ? p.groundHeightM.has_value() : p.groundHeightM != std::stod(f[10])) {
      ADD_FAILURE() << f[0] << ": ground " << f[10];
    }
    ++places;
  }
  // Equal counts show that the loader took in every row and added none.
  EXPECT_EQ(places, Places().Size());
  EXPECT_EQ(differ, 0u);
}

// Well-known cities against their published coordinates (city-centre values
// of common references; Chicago's from the US Geological Survey's names
// database) and their IANA zones.
TEST(PlacesData, WellKnownCitiesWithinTwoKilometresAndExactZones) {
  const struct {
    const char* query;
    const char* country;
    double latitude, longitude;
    const char* zone;
  } cities[] = {
      {"Los Angeles", "United States", 34.0522, -118.2437, "America/Los_Angeles"},
      {"Chicago", "United States", 41.8500, -87.6500, "America/Chicago"},
      {"Phoenix", "United States", 33.4484, -112.0740, "America/Phoenix"},
      {"Denver", "United States", 39.7392, -104.9903, "America/Denver"},
      {"New York City", "United States", 40.7128, -74.0060, "America/New_York"},
      {"Anchorage", "United States", 61.2181, -149.9003, "America/Anchorage"},
      {"Honolulu", "United States", 21.3069, -157.8583, "Pacific/Honolulu"},
      {"St. John's", "Canada", 47.5615, -52.7126, "America/St_Johns"},
      {"Helsinki", "Finland", 60.1699, 24.9384, "Europe/Helsinki"},
      {"Tromsø", "Norway", 69.6492, 18.9553, "Europe/Oslo"},
      {"London", "United Kingdom", 51.5074, -0.1278, "Europe/London"},
      {"Paris", "France", 48.8566, 2.3522, "Europe/Paris"},
      {"Moscow", "Russian Federation", 55.7558, 37.6173, "Europe/Moscow"},
      {"Quito", "Ecuador", -0.2202, -78.5123, "America/Guayaquil"},
      {"São Paulo", "Brazil", -23.5505, -46.6333, "America/Sao_Paulo"},
      {"Buenos Aires", "Argentina", -34.6037, -58.3816, "America/Argentina/Buenos_Aires"},
      {"Cape Town", "South Africa", -33.9249, 18.4241, "Africa/Johannesburg"},
      {"Kolkata", "India", 22.5726, 88.3639, "Asia/Kolkata"},
      {"Mumbai", "India", 19.0760, 72.8777, "Asia/Kolkata"},
      {"Tokyo", "Japan", 35.6897, 139.6922, "Asia/Tokyo"},
      {"Sydney", "Australia", -33.8688, 151.2093, "Australia/Sydney"},
      {"Adelaide", "Australia", -34.9285, 138.6007, "Australia/Adelaide"},
      // zone1970.tab's own point; the boundaries alone would give Asia/Famagusta.
      {"Nicosia", "Cyprus", 35.1667, 33.3667, "Asia/Nicosia"},
      {"Waitangi", "New Zealand", -43.95, -176.567, "Pacific/Chatham"},
  };
  // The distance is computed here by the haversine formula, which stays accurate for the short
  // distances in question.
  for (const auto& c : cities) {
    const std::vector<Match> found = Places().Search(c.query, 1);
    ASSERT_EQ(found.size(), 1u) << c.query;
    const Place& p = found[0].place;
    EXPECT_EQ(p.country, c.country) << c.query;
    constexpr double kRadians = 3.141592653589793 / 180.0;
    const double dLat = (p.latitude - c.latitude) * kRadians;
    const double dLon = (p.longitude - c.longitude) * kRadians;
    // The cosines shrink a difference in longitude towards the poles: at 60 degrees north a degree
    // of longitude is half as long as on the equator.
    const double a = std::pow(std::sin(dLat / 2), 2) + std::cos(p.latitude * kRadians) *
                                                           std::cos(c.latitude * kRadians) *
                                                           std::pow(std::sin(dLon / 2), 2);
    // 12742 is the Earth's mean diameter in kilometres, twice 6371. A difference of 0.01 degrees
    // in latitude comes out as about 1.11 km.
    const double km = 12742.0 * std::asin(std::sqrt(a));
    // Two kilometres are about 0.018 degrees of latitude, enough for different ideas of a city's
    // centre.
    EXPECT_LT(km, 2.0) << c.query;
    EXPECT_EQ(p.zone, c.zone) << c.query;
  }
}

// Each place keeps its own ground height (or none) when a file out of the
// population's order is put in it; an older file without the column loads
// with no heights.
TEST(PlacesData, GroundHeightsStayWithTheirPlaces) {
  // The rows have 1,000, 8,000,000, 50,000 and 20,000 people, so loading has to move them. Between
  // them they show a height, an empty height and a row that ends before that column.
  const PlaceIndex index = Fixture(
      "Smalltown\tGB\t\t51.5\t-0.1\t1000\t0\t\t\tsmalltown\t-12\n"
      "Big City\tUS\tNY\t40.7\t-74.0\t8000000\t1\t\t\tbig city\t\n"
      "Midtown\tGB\t\t53.0\t-1.0\t50000\t0\t\t\tmidtown\t1296\n"
      "Oldform\tGB\t\t52.0\t-2.0\t20000\t0\t\t\toldform\n");
  // The loop below reads the expected list by the same position, so the sizes must agree first.
  ASSERT_EQ(index.Size(), 4u);
  // In the index's order, the largest population first. An empty column and a missing one both
  // mean no height, which is not the same as a height of 0.
  const struct {
    const char* name;
    std::optional<double> ground;
  } expected[] = {{"Big City", std::nullopt}, {"Midtown", 1296.0}, {"Oldform", std::nullopt}, {"Smalltown", -12.0}};
  for (std::size_t i = 0; i < index.Size(); ++i) {
    const Place p = index.At(i);
    EXPECT_EQ(p.name, expected[i].name);
    EXPECT_EQ(p.groundHeightM, expected[i].ground) << p.name;
  }
}

// Mountain towns against their published heights: GeoNames' figure is the
// mean height of the model's cell around the place's point (some 90 m
// across), which in a steep town lies a little off the town centre's.
TEST(PlacesData, MountainTownsCarryTheirGround) {
  // The tolerance differs by town, from 15 metres for flat Amsterdam to 150 for Kathmandu.
  const struct {
    const char* query;
    double metres, within;
  } towns[] = {{"Lauterbrunnen", 800.0, 30.0}, {"Kathmandu", 1400.0, 150.0}, {"Innsbruck", 574.0, 30.0},
               {"Quito", 2850.0, 100.0},       {"Lhasa", 3650.0, 100.0},     {"Amsterdam", 0.0, 15.0}};
  for (const auto& t : towns) {
    const std::vector<Match> found = Places().Search(t.query, 1);
    ASSERT_FALSE(found.empty()) << t.query;
    // Checked before the value is read, as an empty optional has none.
    ASSERT_TRUE(found[0].place.groundHeightM.has_value()) << t.query;
    EXPECT_NEAR(*found[0].place.groundHeightM, t.metres, t.within) << t.query;
  }
}

TEST(PlacesData, LoadRefusesBrokenFiles) {
  PlaceIndex index;
  std::string error;
  // A file that does not exist is refused with a message, not an exception.
  EXPECT_FALSE(index.Load("/nonexistent/places.tsv", &error));
  EXPECT_NE(error.find("cannot be opened"), std::string::npos);
  const std::string path = ::testing::TempDir() + "places-broken.tsv";
  const struct {
    const char* text;
    const char* error;
  } files[] = {
      {"@country\tFI\tFinland\n@zone\tEurope/Helsinki\nHelsinki\tFI\t\t60.1\t24.9\t5\t1\n", "line 3"},
      {"@country\tFI\tFinland\n@zone\tEurope/Helsinki\nHelsinki\tXX\t\t60.1\t24.9\t5\t0\n", "line 3"},
      {"@country\tFI\tFinland\n@zone\tEurope/Helsinki\nHelsinki\tFI\t\t96.1\t24.9\t5\t0\n", "line 3"},
      {"@country\tFI\tFinland\n@zone\tEurope/Helsinki\nHelsinki\tFI\t\t60.1\t24.9\t-5\t0\n", "line 3"},
      {"@country\tFI\tFinland\n@zone\tEurope/Helsinki\nHelsinki\tFI\t\t60.1\t24.9\t5000000000\t0\n", "line 3"},
      {"@country\tFI\tFinland\n@zone\tEurope/Helsinki\nHelsinki\tFI\t\t60.1\t24.9\t5\t0\tX\t\thelsinki\n", "line 3"},
      {"@country\tFI\tFinland\n@zone\tEurope/Helsinki\nHelsinki\tFI\t\t60.1\t24.9\t5\t0\tC\t\t\n", "line 3"},
      {"@country\tFI\tFinland\n@zone\tEurope/Helsinki\nHelsinki\tFI\t\t60.1\t24.9\t5\t0\tC\n", "line 3"},
      {"@country\tFI\tFinland\n@zone\tEurope/Helsinki\nHelsinki\tFI\t\t60.1\t24.9\t5\t0\t\t\thelsinki\tx\n", "line 3"},
      // A ground height that is not whole metres between -500 and 9000.
      {"@country\tFI\tFinland\n@zone\tEurope/Helsinki\nHelsinki\tFI\t\t60.1\t24.9\t5\t0\t\t\thelsinki\t12.5\n",
       "line 3"},
      {"@country\tFI\tFinland\n@zone\tEurope/Helsinki\nHelsinki\tFI\t\t60.1\t24.9\t5\t0\t\t\thelsinki\t9001\n",
       "line 3"},
      {"@country\tFI\tFinland\n@zone\tEurope/Helsinki\nHelsinki\tFI\t\t60.1\t24.9\t5\t0\t\t\thelsinki\t-501\n",
       "line 3"},
      {"@country\tFI\tFinland\n@zone\tEurope/Helsinki\nHelsinki\tFI\t\t60.1\t24.9\t5\t0\t\t\thelsinki\t 26\n",
       "line 3"},
      {"@country\tFI\tFinland\n@zone\tEurope/Helsinki\nHelsinki\tFI\t\t60.1\t24.9\t5\t0\t\t\thelsinki\t26\tx\n",
       "line 3"},
      {"# nothing\n", "holds no place"},
  };
  for (const auto& f : files) {
    FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs(f.text, out);
    std::fclose(out);
    // Emptied before each file, so that the message of the previous one cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(index.Load(path, &error)) << f.text;
    EXPECT_NE(error.find(f.error), std::string::npos) << error;
  }
  std::remove(path.c_str());
}

// The data file is opened the way the settings file is: only a regular file,
// at once, and of a bounded size.
TEST(PlacesData, LoadRefusesSpecialAndOversizedFilesAtOnce) {
  // The process number keeps runs at the same time out of each other's folder; the folder must not
  // exist yet, or mkdir fails.
  const std::string folder = ::testing::TempDir() + "places-special-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string fifo = folder + "/fifo.tsv";
  // An ordinary open of a named pipe for reading waits for a writer. There is none here, so a
  // loader that opened it that way would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = folder + "/zero.tsv";
  // Reading /dev/zero has no end. Through a link, it also shows that what the path leads to is
  // judged and not the link itself.
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  const std::string large = folder + "/large.tsv";
  FILE* out = std::fopen(large.c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fclose(out);
  // One byte more than 64 MiB, or 67,108,865 bytes: the smallest size that has to be refused.
  ASSERT_EQ(truncate(large.c_str(), (std::int64_t{64} << 20) + 1), 0);  // sparse: no disk taken
  const std::string longLine = folder + "/long.tsv";
  out = std::fopen(longLine.c_str(), "w");
  ASSERT_NE(out, nullptr);
  // This file is far below the limit of size, so it is refused by the separate limit on a line's
  // length.
  std::fputs(("@country\tFI\t" + std::string(300000, 'x') + "\n").c_str(), out);
  std::fclose(out);
  const struct {
    std::string path;
    const char* error;
  } cases[] = {
      {fifo, "not a regular file"},
      {zero, "not a regular file"},
      {folder, "not a regular file"},
      {"/dev/null", "not a regular file"},
      {large, "larger than 64 MiB"},
      {longLine, "line 1: longer than any place's line"},
      {folder + "/missing.tsv", "cannot be opened: No such file or directory"},
  };
  for (const auto& c : cases) {
    // A new index for each case, so that the size checked below is the result of this load alone.
    PlaceIndex index;
    std::string error;
    EXPECT_FALSE(index.Load(c.path, &error)) << c.path;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
    // The message must name the path, so that the user can tell which file was meant.
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_EQ(index.Size(), 0u);
  }
  // The folder has to be empty before rmdir can take it away. Removing the link leaves the device
  // it points to alone.
  for (const std::string& path : {fifo, zero, large, longLine}) std::remove(path.c_str());
  rmdir(folder.c_str());
}

// Field values of a latitude or longitude.
using F = DmsFields;

TEST(PlacesCoordinates, FieldsRoundToTheSecondWithTheSignOnEveryPart) {
  // 60.1699 has 0.1699 x 60 = 10.194 minutes, and 0.194 x 60 = 11.64 seconds, which round to 12.
  // Rounding is carried upwards: 10.99999 becomes 11 degrees and never 60 seconds. With -0.12 the
  // degrees are 0 and cannot show the sign, so -7 and -12 must. A value that rounds to nothing,
  // such as -0.0001, has no sign left.
  const struct {
    double degrees;
    DmsFields fields;
  } cases[] = {
      {60.1699, {60, 10, 12}}, {-33.8688, {-33, -52, -8}}, {-0.12, {0, -7, -12}},
      {10.99999, {11, 0, 0}},  {-10.99999, {-11, 0, 0}},   {0.0001, {0, 0, 0}},
      {-0.0001, {0, 0, 0}},    {-180.0, {-180, 0, 0}},     {45.5125, {45, 30, 45}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToFields(c.degrees), c.fields) << c.degrees;
}

TEST(PlacesCoordinates, PastedTextsGiveFieldValuesOrAClearRefusal) {
  // The fields are compared only when the refusal is null; in a refused row they are fillers.
  // Accepted rows cover letters before or after the numbers, either order of the coordinates when
  // letters tell them apart, decimal commas, and the compact ISO 6709 form. In that form -3352.13
  // means 33 degrees 52.13 minutes south, and 0.13 x 60 = 7.8 seconds rounds to 8.
  const struct {
    const char* text;
    DmsFields latitude, longitude;
    const char* refusal;  // a part of the message, or nullptr when accepted
  } cases[] = {
      {"60.1699, 24.9384", F{60, 10, 12}, F{24, 56, 18}, nullptr},
      {"60.1699 N 24.9384 E", F{60, 10, 12}, F{24, 56, 18}, nullptr},
      {"60°10'12\"N 24°56'18\"E", F{60, 10, 12}, F{24, 56, 18}, nullptr},
      {"60°10′12″N, 24°56′18″E", F{60, 10, 12}, F{24, 56, 18}, nullptr},
      {"60º10’12”N 24º56’18”E", F{60, 10, 12}, F{24, 56, 18}, nullptr},
      {"60°10'12''N 24°56'18''E", F{60, 10, 12}, F{24, 56, 18}, nullptr},
      {"-33.8688, 151.2093", F{-33, -52, -8}, F{151, 12, 33}, nullptr},
      {"33°52′08″S 151°12′33″E", F{-33, -52, -8}, F{151, 12, 33}, nullptr},
      {"-22.9068 -43.1729", F{-22, -54, -24}, F{-43, -10, -22}, nullptr},
      {"34 36 15 S, 58 22 54 W", F{-34, -36, -15}, F{-58, -22, -54}, nullptr},
      {"0.12W, 51.5N", F{51, 30, 0}, F{0, -7, -12}, nullptr},
      {"N 48° 51.400' E 002° 21.133'", F{48, 51, 24}, F{2, 21, 8}, nullptr},
      {"S 0° 13.2' W 78° 30.7'", F{0, -13, -12}, F{-78, -30, -42}, nullptr},
      {"+48.8566+002.3522/", F{48, 51, 24}, F{2, 21, 8}, nullptr},
      {"+485124+0022108/", F{48, 51, 24}, F{2, 21, 8}, nullptr},
      {"-3352.13+15112.55/", F{-33, -52, -8}, F{151, 12, 33}, nullptr},
      {"60,1699; 24,9384", F{60, 10, 12}, F{24, 56, 18}, nullptr},
      {"-90, 180", F{-90, 0, 0}, F{180, 0, 0}, nullptr},
      {"91, 0", F{}, F{}, "latitude of 91 degrees does not exist"},
      {"0, -181", F{}, F{}, "longitude of -181 degrees does not exist"},
      {"abc", F{}, F{}, "\"abc\" is not a latitude and longitude"},
      {"60.1699", F{}, F{}, "Only one number"},
      {"", F{}, F{}, "is not a latitude and longitude"},
      {"60 10 12 24 56 18", F{}, F{}, "more than one way"},
      {"60 N 24 N", F{}, F{}, "Both coordinates are latitudes"},
      {"60 E, 24 W", F{}, F{}, "Both coordinates are longitudes"},
      {"-33.8 S, 151.2 E", F{}, F{}, "both a minus sign and the letter S or W"},
      {"60°70' N, 24° E", F{}, F{}, "Minutes must be less than 60"},
      {"60,1699, 24,9384", F{}, F{}, "More than two coordinates"},
      {"60.5° 10', 24", F{}, F{}, "Only the last part"},
      {"60 N 24", F{}, F{}, "needs its letter"},
      {"60.1 # 24.9", F{}, F{}, "\"#\" has no place in coordinates"},
      // Texts that could be taken in more than one way are refused, not guessed.
      {"60.1699,24.9384", F{60, 10, 12}, F{24, 56, 18}, nullptr},
      {"34 36 15,58 22 54", F{34, 36, 15}, F{58, 22, 54}, nullptr},  // no decimal-comma reading
      {"45,5; 10", F{45, 30, 0}, F{10, 0, 0}, nullptr},
      {"45,5 10", F{}, F{}, "is the comma a decimal comma"},
      {"45 30,5 10 20", F{45, 30, 0}, F{5, 10, 20}, nullptr},  // "45 30.5 10 20" is no reading
      {"N -45 E 10", F{}, F{}, "both a minus sign and the letter N"},
      {"-45 N 10 E", F{}, F{}, "both a minus sign and the letter N"},
      {"45 N -10 E", F{}, F{}, "both a minus sign and the letter E"},
      {"+45 S, 10 E", F{}, F{}, "both a plus sign and the letter S"},
      {"\xc0\xb2, 10", F{}, F{}, "not UTF-8"},
      {"4\xe0\x80\xb5"
       "5, 10",
       F{}, F{}, "not UTF-8"},
      {"45\xed\xa0\x80, 10", F{}, F{}, "not UTF-8"},
      {"+45.5\xc0\xae+010/", F{}, F{}, "not UTF-8"},
  };
  // Numbers too long for a double are refused, not read as 0 or infinity.
  const std::string ones310(310, '1');
  // A number of 300 digits still fits a double, so it is parsed and then refused by the range of
  // minutes or degrees instead of by its length.
  const std::string ones300(300, '1');
  // The second text of a pair is a part of the message expected. The digits after a decimal point
  // count as well: "0." and 310 ones make 311.
  const std::string longCases[][2] = {
      {ones310 + ", 10", "310 digits"},
      {"10, 0." + ones310, "311 digits"},
      {"45\u00B0" + ones300 + "', 10\u00B0", "Minutes must be less than 60"},
      {"+45." + ones310 + "+010/", "not ISO 6709"},
      {ones300 + ", 10", "does not exist"},
  };
  for (const auto& c : longCases) {
    const CoordinateParse p = ParseCoordinates(c[0]);
    EXPECT_FALSE(p.ok) << c[0].substr(0, 20);
    // The texts are cut in the failure's output, as they run to hundreds of digits.
    EXPECT_NE(p.message.find(c[1]), std::string::npos) << c[0].substr(0, 20) << ": " << p.message.substr(0, 200);
  }
  for (const auto& c : cases) {
    const CoordinateParse p = ParseCoordinates(c.text);
    if (c.refusal == nullptr) {
      // Stops this test at the first text wrongly refused, with the parser's own message, since
      // the coordinates of a failed parse mean nothing.
      ASSERT_TRUE(p.ok) << c.text << ": " << p.message;
      // Compared after rounding to whole seconds, so that two spellings of one position agree
      // although their doubles differ slightly.
      EXPECT_EQ(ToFields(p.latitude), c.latitude) << c.text;
      EXPECT_EQ(ToFields(p.longitude), c.longitude) << c.text;
    } else {
      EXPECT_FALSE(p.ok) << c.text;
      EXPECT_NE(p.message.find(c.refusal), std::string::npos) << c.text << ": " << p.message;
      EXPECT_FALSE(p.message.empty()) << c.text;
    }
  }
}

// The longest text the search field takes, in shapes that made a backtracking
// parser recurse or rescan: each is answered, with a message, at once. The
// bound is ten times what the window promises (50 ms), for the sanitizer
// build; bench/PlacesBench.cpp measures the figure itself.
TEST(PlacesCoordinates, LongPastesAreAnsweredAtOnce) {
  // Also the default longest text of a QLineEdit.
  constexpr std::size_t kFieldLength = 32767;
  // Repeats a piece as often as it fits whole. The length is in bytes: "1 " fits 16,383 times and
  // gives 32,766.
  const auto repeat = [&](const std::string& piece) {
    std::string text;
    while (text.size() + piece.size() <= kFieldLength) text += piece;
    return text;
  };
  // The fixed signs around the digits are taken off the count, so the first three texts have
  // exactly the full length: 1 + 32,763 + 3 in the first.
  const std::string texts[] = {
      "+" + std::string(kFieldLength - 4, '7') + "+1/",
      "+1." + std::string(kFieldLength - 6, '7') + "+1/",
      std::string(kFieldLength, '7'),
      repeat("1 "),
      repeat("1\u00B0"),
      repeat("N 1 "),
      repeat("1,2 "),
      repeat("+-"),
      repeat("\xc0\xb2"),
      repeat("1'"),
  };
  for (const std::string& text : texts) {
    // A steady clock is not moved by changes to the system's time. Both calls are timed together,
    // as the field may need both for one text.
    const auto start = std::chrono::steady_clock::now();
    const bool looks = LooksLikeCoordinates(text);
    const CoordinateParse p = ParseCoordinates(text);
    const auto took = std::chrono::steady_clock::now() - start;
    // For these texts the answer is simply whether there is a digit. The repeated "+-" and the
    // broken bytes have none, yet the parser must still refuse them with a message.
    EXPECT_EQ(looks, text.find_first_of("0123456789") != std::string::npos) << text.substr(0, 12);
    EXPECT_FALSE(p.ok) << text.substr(0, 12);
    EXPECT_FALSE(p.message.empty()) << text.substr(0, 12);
    EXPECT_LT(std::chrono::duration<double>(took).count(), 0.5) << text.substr(0, 12);
  }
}

TEST(PlacesCoordinates, NamesAndCoordinatesAreToldApart) {
  // A text counts as coordinates by its look and not by its validity. "91, 0" and a single number
  // are therefore taken as coordinates, and ParseCoordinates can explain what is wrong with them
  // instead of the search looking for a place of that name.
  for (const char* text : {"60.1699, 24.9384", "60°10'12\"N 24°56'18\"E", "N 48° 51.400' E 002° 21.133'",
                           "+48.8566+002.3522/", "91, 0", "60.1699"}) {
    EXPECT_TRUE(LooksLikeCoordinates(text)) << text;
  }
  // Digits alone do not decide it: "Route 66" is still a name.
  for (const char* text : {"sao", "abc", "Route 66", "new y", "St. John's", ""}) {
    EXPECT_FALSE(LooksLikeCoordinates(text)) << text;
  }
  // Letters replace the signs, so the numbers are shown without a minus. Zero counts as north.
  EXPECT_EQ(CoordinatesText(-33.8688, 151.2093), "33°52′8″ S, 151°12′33″ E");
  EXPECT_EQ(CoordinatesText(0.0, -0.12), "0°0′0″ N, 0°7′12″ W");
}

TEST(PlacesZones, StandardOffsetAndSummerTimeForTheYear) {
  // The year matters as well as the zone: São Paulo has summer time in 2018 but not in 2020, and
  // Moscow in 2010 but not in 2026. Casablanca is the case with a short time set back from its
  // usual GMT+1, which must not be reported as summer time. Dublin is expected like London, with
  // GMT in winter and summer time after it.
  const struct {
    const char* zone;
    int year;
    int standardMinutes;
    bool summerTime;
    bool shortSetBack;
  } cases[] = {
      {"Europe/Helsinki", 2026, 120, true, false},     {"Europe/Dublin", 2026, 0, true, false},
      {"America/St_Johns", 2026, -210, true, false},   {"Asia/Kolkata", 2026, 330, false, false},
      {"Asia/Kathmandu", 2026, 345, false, false},     {"Australia/Adelaide", 2026, 570, true, false},
      {"America/Phoenix", 2026, -420, false, false},   {"Pacific/Tongatapu", 2026, 780, false, false},
      {"Africa/Casablanca", 2026, 60, false, true},    {"America/Sao_Paulo", 2018, -180, true, false},
      {"America/Sao_Paulo", 2020, -180, false, false}, {"Europe/Moscow", 2010, 180, true, false},
      {"Europe/Moscow", 2026, 180, false, false},
  };
  for (const auto& c : cases) {
    const std::optional<ZoneFacts> facts = FactsOfZone(c.zone, c.year);
    // Stops before the facts are read, since an unknown zone gives none.
    ASSERT_TRUE(facts.has_value()) << c.zone;
    EXPECT_EQ(facts->standardMinutes, c.standardMinutes) << c.zone << " " << c.year;
    EXPECT_EQ(facts->summerTime, c.summerTime) << c.zone << " " << c.year;
    EXPECT_EQ(facts->shortSetBack, c.shortSetBack) << c.zone << " " << c.year;
  }
  EXPECT_FALSE(FactsOfZone("Mars/Olympus_Mons", 2026).has_value());
}

TEST(PlacesZones, WholeHourBelowForTheFieldAndAPlainNote) {
  // The field holds whole hours from -12 to 12, rounded down, with the rest to be added. So -210
  // minutes give -4 and 30, because -4:00 + 0:30 = -3:30. Offsets of 13 hours and more are taken
  // 24 hours back: 780 minutes are 13 hours, giving -11 on the day before. At 765 the hour is 12
  // and still fits, with 45 to add.
  const struct {
    int minutes;
    int hours, add;
    bool dayBehind;
  } cases[] = {
      {330, 5, 30, false}, {345, 5, 45, false}, {-210, -4, 30, false}, {570, 9, 30, false},  {-600, -10, 0, false},
      {0, 0, 0, false},    {780, -11, 0, true}, {840, -10, 0, true},   {765, 12, 45, false}, {-720, -12, 0, false},
  };
  for (const auto& c : cases) {
    const GmtField f = GmtFieldFor(c.minutes);
    EXPECT_EQ(f.hours, c.hours) << c.minutes;
    EXPECT_EQ(f.addMinutes, c.add) << c.minutes;
    EXPECT_EQ(f.dayBehind, c.dayBehind) << c.minutes;
  }
  // No note where the field holds the offset exactly, so an empty text means that there is nothing
  // to explain.
  EXPECT_EQ(GmtFieldNote("Helsinki", 120), "");
  // The notes are checked by their parts, the true offset, the value in the field and what to do
  // about it, so that the wording around them may change.
  const std::string kolkata = GmtFieldNote("Kolkata", 330);
  EXPECT_NE(kolkata.find("GMT+5:30"), std::string::npos) << kolkata;
  EXPECT_NE(kolkata.find("holds 5"), std::string::npos) << kolkata;
  EXPECT_NE(kolkata.find("Add 30 minutes"), std::string::npos) << kolkata;
  const std::string stJohns = GmtFieldNote("St. John's", -210);
  EXPECT_NE(stJohns.find("GMT-3:30"), std::string::npos) << stJohns;
  EXPECT_NE(stJohns.find("holds -4"), std::string::npos) << stJohns;
  const std::string tonga = GmtFieldNote("Nuku'alofa", 780);
  EXPECT_NE(tonga.find("holds -11"), std::string::npos) << tonga;
  EXPECT_NE(tonga.find("day before"), std::string::npos) << tonga;
  // OffsetText takes seconds, unlike the functions above, which take minutes; hence the factor of
  // 60.
  EXPECT_EQ(OffsetText(-210 * 60), "-3:30");
  EXPECT_EQ(OffsetText(345 * 60), "+5:45");
  EXPECT_EQ(OffsetText(0), "+0");
  // 1172 seconds are 19 minutes and 32 seconds. Seconds are shown only when there are some, as the
  // rows above have none.
  EXPECT_EQ(OffsetText(1172), "+0:19:32");
}

// What a pick puts into the fields: coordinates alone fill no zone; a place
// fills its zone for the year, with a note where GMT+ cannot hold it.
TEST(PlacesFill, PlaceOrCoordinatesForTheYear) {
  // An empty zone is not an error: the zone fields are just left as they are, without a note.
  const PlaceFill bare = FillFor(-33.8688, 151.2093, "", "", 2026);
  EXPECT_EQ(bare.latitude, (F{-33, -52, -8}));
  EXPECT_EQ(bare.longitude, (F{151, 12, 33}));
  EXPECT_FALSE(bare.fillsZone);
  EXPECT_TRUE(bare.note.empty());

  const PlaceFill adelaide = FillFor(-34.92866, 138.59863, "Australia/Adelaide", "Adelaide", 2026);
  EXPECT_TRUE(adelaide.fillsZone);
  EXPECT_EQ(adelaide.gmtHours, 9);
  // The zone is half an hour off and has summer time. The two are reported apart, the half hour in
  // the note and the summer time in its own field.
  EXPECT_TRUE(adelaide.summerTime);
  EXPECT_NE(adelaide.note.find("Add 30 minutes"), std::string::npos) << adelaide.note;

  const PlaceFill tonga = FillFor(-21.13938, -175.2018, "Pacific/Tongatapu", "Nuku'alofa", 2026);
  EXPECT_EQ(tonga.gmtHours, -11);
  EXPECT_NE(tonga.note.find("day before"), std::string::npos) << tonga.note;

  // Casablanca keeps GMT+1 for the year's field, without summer time. The weeks at GMT+0 cannot be
  // put in the same fields, so the note has to give the other value to enter.
  const PlaceFill casablanca = FillFor(33.58831, -7.61138, "Africa/Casablanca", "Casablanca", 2026);
  EXPECT_EQ(casablanca.gmtHours, 1);
  EXPECT_FALSE(casablanca.summerTime);
  EXPECT_NE(casablanca.note.find("Ramadan"), std::string::npos) << casablanca.note;
  EXPECT_NE(casablanca.note.find("GMT+ 0"), std::string::npos) << casablanca.note;

  // A zone that is not known costs only the zone: the coordinates are still filled, and the error
  // names the zone.
  const PlaceFill unknown = FillFor(1.0, 2.0, "Nowhere/Atlantis", "Atlantis", 2026);
  EXPECT_FALSE(unknown.fillsZone);
  EXPECT_NE(unknown.zoneError.find("Nowhere/Atlantis"), std::string::npos);
  EXPECT_EQ(unknown.latitude, (F{1, 0, 0}));
}

// Takes the messages that the zone check would show and keeps their numbers, dropping the texts,
// so that the check runs without a window.
class CMessages : public IMessageSink {
 public:
  void Show(int id, const std::string& /*text*/) override { ids.push_back(id); }
  std::vector<int> ids;
};

// East of the date line with a zone west of it (Chatham Islands, Wallis,
// Chukotka) or the other way round: GMT+ takes the same clock a day earlier
// where the longitude needs it, as it does for Tonga.
TEST(PlacesFill, TheDateLineRuleGoesByTheLongitude) {
  // The same offset gives different hours on the two sides of the date line: 720 minutes are 12 at
  // 174.78 but -12 at -176.17. If 12 stayed at -176.17, it would be 23 hours from that longitude's
  // own -11, while -12 is one hour away. An offset that already suits its longitude, such as -600
  // at -176.6, is left alone.
  const struct {
    int standardMinutes;
    double longitude;
    int hours;
  } cases[] = {
      {765, -176.56, -12}, {720, -176.17, -12}, {720, -169.8, -12},  {780, -175.2, -11}, {840, -157.4, -10},
      {720, 174.78, 12},   {765, 176.0, 12},    {-600, -176.6, -10}, {330, 88.36, 5},    {-210, -52.7, -4},
      {0, -0.12, 0},       {720, 179.99, 12},   {720, -179.99, -12},
  };
  for (const auto& c : cases) EXPECT_EQ(FieldHoursFor(c.standardMinutes, c.longitude), c.hours) << c.longitude;
  const PlaceFill waitangi = FillFor(-43.95353, -176.55973, "Pacific/Chatham", "Waitangi", 2026);
  // 12:45 has the hour 12, and 24 less is -12. The 45 minutes still have to be added, so the note
  // must give both the day and the minutes as well as the true offset.
  EXPECT_EQ(waitangi.gmtHours, -12);
  EXPECT_NE(waitangi.note.find("GMT+12:45"), std::string::npos) << waitangi.note;
  EXPECT_NE(waitangi.note.find("day before"), std::string::npos) << waitangi.note;
  EXPECT_NE(waitangi.note.find("add 45 minutes"), std::string::npos) << waitangi.note;
  const PlaceFill wellington = FillFor(-41.28664, 174.77557, "Pacific/Auckland", "Wellington", 2026);
  EXPECT_EQ(wellington.gmtHours, 12);
  // Twelve whole hours at an eastern longitude fit the field as they are, so nothing is left to
  // explain.
  EXPECT_TRUE(wellington.note.empty()) << wellington.note;
}

// Every place of the data fills fields that the calculation's zone check
// accepts, in winter and in summer.
TEST(PlacesFill, EveryPlaceFillsAZoneThatCalculateAccepts) {
  // Walks the whole data file, because a single place near the date line or in an unusual zone is
  // enough to break the rule.
  const PlaceIndex& index = Places();
  std::size_t refused = 0;
  for (std::size_t i = 0; i < index.Size(); ++i) {
    const Place p = index.At(i);
    const PlaceFill fill = FillFor(p.latitude, p.longitude, p.zone, p.name, 2026);
    // A zone that cannot be filled ends the test, as the fields below would then have no zone to
    // check.
    ASSERT_TRUE(fill.fillsZone) << p.Title() << ": " << fill.zoneError;
    // January and July put each hemisphere once in its summer and once in its winter.
    for (const int month : {1, 7}) {
      InputFields f;
      f.year = 2026;
      f.month = month;
      f.day = 1;
      f.hour = 12;
      // The signed parts go in as FillFor gives them, which for a place just south of the equator
      // means 0 degrees with negative minutes.
      f.latitudeDegrees = fill.latitude.degrees;
      f.latitudeMinutes = fill.latitude.minutes;
      f.latitudeSeconds = fill.latitude.seconds;
      f.longitudeDegrees = fill.longitude.degrees;
      f.longitudeMinutes = fill.longitude.minutes;
      f.longitudeSeconds = fill.longitude.seconds;
      f.zoneHoursEast = fill.gmtHours;
      f.daylightSaving = fill.summerTime;
      CSunCalculation calc;
      // The inputs have to be read into the calculation first; the zone check works on what it
      // finds there.
      ReadInputs(calc, f);
      CMessages messages;
      if (!CheckTimeZone(calc, messages)) {
        ++refused;
        ADD_FAILURE() << p.Title() << " (" << p.zone << ", " << p.longitude << "): GMT+ " << fill.gmtHours
                      << " refused in month " << month;
      }
    }
    // Gives up after more than 20 refusals, so that a rule broken for many places does not print a
    // line for each of them.
    if (refused > 20) break;
  }
  EXPECT_EQ(refused, 0u);
}

}  // namespace
}  // namespace tarvek::places
