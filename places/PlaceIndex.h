// The places of the place search, loaded from data/places.tsv on first use,
// and the search by name.
#pragma once

#include <cstdint>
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

  // "Helsinki, Finland"; "Springfield, Missouri, United States".
  std::string Title() const;
};

// How a name matched the query, best first.
enum class MatchKind { Exact, Prefix, WordPrefix, Substring };

struct Match {
  const Place* place;
  MatchKind kind;
};

class PlaceIndex {
 public:
  // Reads a data file; false with a message in *error when it cannot be read
  // or a line is not understood (nothing is half loaded).
  bool Load(const std::string& path, std::string* error);

  // The places that the folded query matches, ranked: exact name, then name
  // beginning with the query, then a word of it beginning with the query, then
  // the query anywhere in the name; within each, the larger population first.
  // "Name, qualifier" keeps the places whose country, country code or region
  // begins with the qualifier ("perth, au", "springfield, missouri").
  std::vector<Match> Search(std::string_view query, std::size_t limit) const;

  std::size_t Size() const { return m_places.size(); }
  const Place& At(std::size_t i) const { return m_places[i]; }

  // The places of the data file found beside the programs (or in the source
  // tree), loaded on the first call. Empty when the file cannot be read; then
  // LoadError says why.
  static const PlaceIndex& Default();
  static const std::string& LoadError();
  // Where Default looks for the file.
  static std::string DefaultPath();

 private:
  std::vector<Place> m_places;
  std::vector<std::string> m_countryCodes;  // folded, by place
  // Every folded name, each followed by '\n', in one text searched at once.
  std::string m_folded;
  std::vector<std::uint32_t> m_starts;  // where each place's folded name begins
};

}  // namespace tarvek::places
