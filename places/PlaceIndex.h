// The places of the place search, read from data/places.tsv on first use, and
// the search by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvek::places {

struct Place {
  std::string name;        // as written, accents kept
  std::string country;     // its name ("Finland")
  std::string region;      // "Missouri", or empty where the data names none
  std::string zone;        // IANA name ("Europe/Helsinki")
  double latitude = 0.0;   // degrees, north positive
  double longitude = 0.0;  // degrees, east positive
  std::int64_t population = 0;
  bool capital = false;  // the capital of its country
  // The height of its ground above sea level, metres (GeoNames' figure from
  // SRTM's 3-arc-second model); none where the data holds none.
  std::optional<double> groundHeightM;

  // "Helsinki, Finland"; "Springfield, Missouri, United States".
  std::string Title() const;
};

// How a name matched the query, best first.
enum class MatchKind { Exact, Prefix, WordPrefix, Substring };

struct Match {
  Place place;
  std::size_t index = 0;  // of the place, for PlaceIndex::At
  MatchKind kind = MatchKind::Substring;
  bool alternate = false;  // matched by a name the place is also known by
  double rank = 0.0;       // larger first
};

// "No place is named 'Uelen'; places whose names contain it:", for a search
// whose best match is not a whole name.
std::string NoPlaceNamedText(std::string_view query);
// "No place is named 'Helsinky'; did you mean Helsinki?", for a search that
// matches nothing, with the names suggested (empty: the first words alone,
// "No place is named 'Xq'."); two suggestions of one name are told apart by
// their titles.
std::string DidYouMeanText(std::string_view query, const std::vector<Match>& suggested);

class PlaceIndex {
 public:
  // Reads a data file; false with a message in *error when it cannot be read
  // or a line is not understood (nothing is half loaded). Only a regular file
  // of at most 64 MiB is read; anything else (a FIFO, a device, a link to
  // one) is refused at once.
  bool Load(const std::string& path, std::string* error);

  // The places that the folded query matches, best first by their rank: the
  // tenth logarithm of the population, less 2 for a name that begins with the
  // query, 2.5 for a word of it that does and 3 for the query inside a word
  // (so that a place a hundred times larger passes an exact match); plus
  // log10(2) for a capital, 1 for a name the place is also known by typed in
  // full, and 1 when the accents typed are those of the name. The kind is the
  // place's best match. "Name, qualifier" keeps the places whose country,
  // country code or region begins with the qualifier ("perth, au",
  // "springfield, missouri"); a query that qualifies nothing is taken whole
  // ("Washington, D.C.").
  std::vector<Match> Search(std::string_view query, std::size_t limit) const;

  // For a query that no name contains: the places with a name (or a name it
  // is also known by) a slip of typing away from it, letters counted: one
  // letter added, dropped or changed, or two beside each other swapped, for
  // each slip; one slip for a query of three to five letters, two for a
  // longer one, none for a shorter. Fewest slips first, then by the search's
  // rank; a place once, at most limit of them, of kind Substring.
  std::vector<Match> Suggest(std::string_view query, std::size_t limit) const;

  std::size_t Size() const { return m_places.size(); }
  Place At(std::size_t i) const;

  // The places of the data file found beside the programs, or where an
  // installed program keeps it, loaded on the first call. Empty when the file
  // cannot be read; then LoadError says why.
  static const PlaceIndex& Default();
  static const std::string& LoadError();
  // Where Default looks for the file; the installed place when it is nowhere.
  static std::string DefaultPath();

 private:
  struct Record {  // 40 bytes
    double latitude, longitude;
    std::uint32_t population;
    std::uint32_t written;           // where the name as written begins in m_written
    float weight;                    // log10 of the population (of 1 at least)
    std::uint16_t nameLength;        // its bytes
    std::uint16_t alternatesLength;  // the alternate names after it, '|' between
    std::uint16_t country, region, zone;
    bool capital;
  };
  struct Named {
    std::string name;
    std::string folded;  // for the qualifier
  };

  bool Qualifies(const Record& r, std::string_view qualifier) const;
  bool AccentsMatch(const Record& r, const std::string& accented) const;
  std::vector<Match> SearchFolded(const std::string& name, const std::string& qualifier, const std::string& accented,
                                  std::size_t limit) const;

  std::vector<Record> m_places;
  std::vector<std::int16_t> m_grounds;      // each place's ground height, metres; kNoGround where unknown
  std::string m_written;                    // the names as written, one after another
  std::vector<Named> m_countries;           // by number
  std::vector<std::string> m_countryCodes;  // folded, by number
  std::vector<Named> m_regions;             // by number; 0: none
  std::vector<std::string> m_zones;
  // Every place's folded names ('|' between its name and its alternate names),
  // each place's followed by '\n', in one text searched at once.
  std::string m_folded;
  std::vector<std::uint32_t> m_starts;  // where each place's folded names begin, and the end
  std::uint32_t m_lastWithAlternates = 0;
};

}  // namespace tarvek::places
