#include "places/PlaceIndex.h"

#include <sys/stat.h>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <queue>
#include <unordered_map>

#include "files/UserFile.h"
#include "places/Fold.h"

#ifndef TARVEK_PLACES_INSTALLED
#define TARVEK_PLACES_INSTALLED "/usr/share/tarvek/places.tsv"
#endif

namespace tarvek::places {

namespace {

constexpr const char* kFileName = "places.tsv";
// The data file is some 7 MiB; a file beyond this is no list of places (and a
// link to an endless device could not make the reading run away).
constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
// The file is read in pieces of this size; no line of it is longer.
constexpr std::size_t kChunk = std::size_t{256} << 10;

// What the kinds of match take from the rank, in tenth logarithms of the
// population: a place a hundred times larger whose name begins with the query
// passes one of that very name.
constexpr std::array<double, 4> kKindPenalty = {0.0, 2.0, 2.5, 3.0};
constexpr double kCapital = 0.30102999566398120;  // log10(2): a capital counts twice
constexpr double kAlternate = 1.0;                // a name it is known by, typed in full: ten times
constexpr double kAccents = 1.0;                  // the accents typed are the name's: ten times

template <typename T>
bool ReadNumber(std::string_view text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A ground height no place has, for a place whose height is unknown; and the
// heights a place's ground may have, metres (the Dead Sea's shore lies at
// -430 m, La Rinconada at 5,100 m).
constexpr std::int16_t kNoGround = INT16_MIN;
constexpr long kLeastGroundM = -500;
constexpr long kMostGroundM = 9000;

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// Calls take(fields, count) for each line of [begin, end), whose last byte is
// '\n', with the line split at its tabs: the first N fields, and how many
// there are (more than N when the line has more). One pass over the bytes,
// sixteen at a time where the processor has SSE2 (every x86-64 has).
template <std::size_t N, typename Take>
bool ForEachLine(const char* begin, const char* end, Take&& take) {
  std::array<std::string_view, N> fields;
  std::size_t n = 0;
  const char* fieldStart = begin;
  const auto separator = [&](const char* at) {
    if (n < N) fields[n] = std::string_view(fieldStart, static_cast<std::size_t>(at - fieldStart));
    ++n;
    fieldStart = at + 1;
    if (*at != '\n') return true;
    const std::size_t count = n;
    n = 0;
    return take(fields, count);
  };
  const char* p = begin;
#ifdef __SSE2__
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i newline = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, tab), _mm_cmpeq_epi8(block, newline))));
    while (mask != 0) {
      if (!separator(p + __builtin_ctz(mask))) return false;
      mask &= mask - 1;
    }
  }
#endif
  for (; p < end; ++p) {
    if ((*p == '\t' || *p == '\n') && !separator(p)) return false;
  }
  return true;
}

// A coordinate as the data file writes it ("-33.86785", at most 15 digits):
// the digits as a whole number divided by the power of ten, both exact in a
// double, which gives the same correctly rounded double as from_chars; other
// forms are read by from_chars.
bool ReadCoordinate(std::string_view text, double& value) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  std::int64_t digits = 0;
  int count = 0, decimals = -1;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + (c - '0');
      ++count;
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0 && count > 0) {
      decimals = 0;
    } else {
      return ReadNumber(text, value);
    }
  }
  if (count == 0 || count > 15 || decimals == 0 || decimals > 8) return ReadNumber(text, value);
  value = static_cast<double>(digits) / kPowers[decimals < 0 ? 0 : decimals];
  if (negative) value = -value;
  return true;
}

// A country and a region code of at most 7 bytes together as one number
// (their bytes with a tab between); 0 when they are longer.
std::uint64_t PackedKey(std::string_view country, std::string_view region) {
  if (country.size() + region.size() + 1 > 8) return 0;
  std::uint64_t key = 0;
  for (char c : country) key = key << 8 | static_cast<unsigned char>(c);
  key = key << 8 | '\t';
  for (char c : region) key = key << 8 | static_cast<unsigned char>(c);
  return key;
}

// The number of a code of two capital letters, or -1.
int TwoLetters(std::string_view code) {
  if (code.size() != 2 || code[0] < 'A' || code[0] > 'Z' || code[1] < 'A' || code[1] > 'Z') return -1;
  return (code[0] - 'A') * 26 + (code[1] - 'A');
}

}  // namespace

std::string Place::Title() const {
  std::string title = name;
  if (!region.empty() && region != name) title += ", " + region;
  title += ", " + country;
  return title;
}

std::string NoPlaceNamedText(std::string_view query) {
  std::string text = "No place is named '";
  text.append(query);
  text += "'; places whose names contain it:";
  return text;
}

std::string DidYouMeanText(std::string_view query, const std::vector<Match>& suggested) {
  std::string text = "No place is named '";
  text.append(query);
  text += "'";
  if (suggested.empty()) return text + ".";
  // A name twice is told by its title: "Springfield, Missouri, ...".
  std::vector<std::string> names;
  for (const Match& m : suggested) {
    const bool twice = std::count_if(suggested.begin(), suggested.end(),
                                     [&](const Match& o) { return o.place.name == m.place.name; }) > 1;
    names.push_back(twice ? m.place.Title() : m.place.name);
  }
  text += "; did you mean ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text + "?";
}

namespace {

// The letters of a folded UTF-8 text, one code point each.
std::u32string Letters(std::string_view text) {
  std::u32string letters;
  letters.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < text.size(); ++k)
      c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    letters.push_back(c);
    i += static_cast<std::size_t>(length);
  }
  return letters;
}

// The number of slips between two texts (a letter added, dropped or
// changed, two beside each other swapped), or bound + 1 once it is more
// than bound.
int Slips(const std::u32string& a, const std::u32string& b, int bound) {
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  if (std::abs(n - m) > bound) return bound + 1;
  // Three rows of the table: two back, one back and this one.
  std::vector<int> before(static_cast<std::size_t>(m) + 1), last(static_cast<std::size_t>(m) + 1),
      row(static_cast<std::size_t>(m) + 1);
  for (int j = 0; j <= m; ++j) last[static_cast<std::size_t>(j)] = j;
  for (int i = 1; i <= n; ++i) {
    row[0] = i;
    int least = row[0];
    for (int j = 1; j <= m; ++j) {
      const auto J = static_cast<std::size_t>(j);
      const int change = a[static_cast<std::size_t>(i - 1)] == b[J - 1] ? 0 : 1;
      int v = std::min({last[J] + 1, row[J - 1] + 1, last[J - 1] + change});
      if (i > 1 && j > 1 && a[static_cast<std::size_t>(i - 1)] == b[J - 2] &&
          a[static_cast<std::size_t>(i - 2)] == b[J - 1]) {
        v = std::min(v, before[J - 2] + 1);
      }
      row[J] = v;
      least = std::min(least, v);
    }
    if (least > bound) return bound + 1;
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[static_cast<std::size_t>(m)];
}

}  // namespace

std::vector<Match> PlaceIndex::Suggest(std::string_view query, std::size_t limit) const {
  const std::u32string typed = Letters(FoldName(query));
  const int bound = typed.size() < 3 ? 0 : typed.size() <= 5 ? 1 : 2;
  if (bound == 0 || limit == 0 || m_places.empty()) return {};
  struct Candidate {
    int slips;
    double rank;
    std::uint32_t place;
  };
  std::vector<Candidate> found;
  const std::size_t shortest = typed.size() - static_cast<std::size_t>(bound);
  const std::size_t longest = typed.size() + static_cast<std::size_t>(bound);
  for (std::uint32_t place = 0; place < m_places.size(); ++place) {
    const std::string_view names(m_folded.data() + m_starts[place], m_starts[place + 1] - m_starts[place] - 1);
    int least = bound + 1;
    for (std::size_t from = 0; from <= names.size();) {
      std::size_t to = names.find('|', from);
      if (to == std::string_view::npos) to = names.size();
      const std::string_view name = names.substr(from, to - from);
      // A letter is one byte at least and four at most.
      if (name.size() >= shortest && name.size() <= longest * 4) {
        const std::u32string letters = Letters(name);
        if (letters.size() >= shortest && letters.size() <= longest)
          least = std::min(least, Slips(typed, letters, bound));
      }
      from = to + 1;
    }
    if (least <= bound) {
      const Record& r = m_places[place];
      found.push_back({least, static_cast<double>(r.weight) + (r.capital ? kCapital : 0.0), place});
    }
  }
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    return a.slips != b.slips ? a.slips < b.slips : a.rank != b.rank ? a.rank > b.rank : a.place < b.place;
  });
  if (found.size() > limit) found.resize(limit);
  std::vector<Match> matches;
  for (const Candidate& c : found) {
    Match m;
    m.place = At(c.place);
    m.index = c.place;
    m.kind = MatchKind::Substring;
    m.rank = c.rank;
    matches.push_back(m);
  }
  return matches;
}

bool PlaceIndex::Load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  const std::string named = "The list of places \"" + path + "\"";
  // Read the way every file a user names is (files/UserFile.h): only a
  // regular file, never waited on, and of a bounded size.
  CUserFile file(path, kMaxBytes);
  const auto refused = [&] {
    const FileReadResult& why = file.Failure();
    switch (why.fault) {
      case FileReadFault::kNotFound:
      case FileReadFault::kNotOpened:
        return fail(named + " cannot be opened: " + why.reason + ".");
      case FileReadFault::kFolder:
      case FileReadFault::kNotRegular:
        return fail(named + " cannot be read: it is not a regular file.");
      case FileReadFault::kTooLarge:
        return fail(named + " is larger than " + SizeText(kMaxBytes) + ": it is no list of places.");
      default:
        return fail(named + " cannot be read: " + why.reason + ".");
    }
  };
  if (!file.IsOpen()) return refused();

  std::map<std::string, std::uint16_t, std::less<>> countries;
  std::vector<std::uint16_t> countryByLetters(26 * 26, UINT16_MAX);  // "FI", the usual codes
  std::map<std::string, std::uint16_t, std::less<>> regions;         // "US\tMO"
  std::unordered_map<std::uint64_t, std::uint16_t> packedRegions;    // the same, as PackedKey
  std::vector<Named> countryNames;
  std::vector<std::string> countryCodes;
  std::vector<Named> regionNames(1);
  std::vector<std::string> zones;
  std::vector<Record> places;
  std::string written, folded;
  std::vector<std::uint32_t> starts;
  std::vector<std::int16_t> grounds;
  const std::size_t expected = file.Size();
  // Room for a generated file's content (about 55 bytes a place, a fifth of
  // them names as written, a fifth folded ones), so that nothing is copied
  // while it grows; room not filled takes no memory.
  places.reserve(expected / 40);
  grounds.reserve(expected / 40);
  starts.reserve(expected / 40);
  written.reserve(expected / 4);
  folded.reserve(expected / 3);
  bool ordered = true;
  long number = 0;

  // One line; false when it is not understood.
  const auto take = [&](std::array<std::string_view, 11>& f, std::size_t n) {
    ++number;
    std::string_view& last = f[std::min<std::size_t>(n, f.size()) - 1];
    if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
    if ((n == 1 && f[0].empty()) || (!f[0].empty() && f[0][0] == '#')) return true;
    if (f[0] == "@country") {
      if (n != 3 || countries.size() >= UINT16_MAX) return false;
      if (countries.emplace(std::string(f[1]), static_cast<std::uint16_t>(countryNames.size())).second) {
        if (TwoLetters(f[1]) >= 0) countryByLetters[TwoLetters(f[1])] = static_cast<std::uint16_t>(countryNames.size());
        countryNames.push_back({std::string(f[2]), FoldName(f[2])});
        countryCodes.push_back(FoldName(f[1]));
      }
      return true;
    }
    if (f[0] == "@region") {
      if (n != 4 || regionNames.size() >= UINT16_MAX) return false;
      std::string key(f[1]);
      key += '\t';
      key += f[2];
      if (regions.emplace(std::move(key), static_cast<std::uint16_t>(regionNames.size())).second) {
        if (const std::uint64_t packed = PackedKey(f[1], f[2])) {
          packedRegions.emplace(packed, static_cast<std::uint16_t>(regionNames.size()));
        }
        regionNames.push_back({std::string(f[3]), FoldName(f[3])});
      }
      return true;
    }
    if (f[0] == "@zone") {
      if (n != 2 || zones.size() >= UINT16_MAX) return false;
      zones.emplace_back(f[1]);
      return true;
    }
    // name, country, region, latitude, longitude, population, zone; then, in
    // the generated file, C for a capital, alternate names and folded names,
    // and the ground's height in whole metres (empty where unknown).
    if ((n != 7 && n != 10 && n != 11) || f[0].empty() || f[0].size() > UINT16_MAX ||
        f[0].find('|') != std::string_view::npos) {
      return false;
    }
    Record r{};
    std::size_t zone = 0;
    if (!ReadCoordinate(f[3], r.latitude) || !ReadCoordinate(f[4], r.longitude) || !ReadNumber(f[5], r.population) ||
        !ReadNumber(f[6], zone) || zone >= zones.size() || !(r.latitude >= -90.0 && r.latitude <= 90.0) ||
        !(r.longitude >= -180.0 && r.longitude <= 180.0)) {
      return false;
    }
    const std::uint16_t* byLetters = TwoLetters(f[1]) >= 0 ? &countryByLetters[TwoLetters(f[1])] : nullptr;
    if (byLetters != nullptr && *byLetters != UINT16_MAX) {
      r.country = *byLetters;
    } else {
      const auto country = countries.find(f[1]);
      if (country == countries.end()) return false;
      r.country = country->second;
    }
    if (const std::uint64_t packed = f[2].empty() ? 0 : PackedKey(f[1], f[2])) {
      const auto region = packedRegions.find(packed);
      if (region != packedRegions.end()) r.region = region->second;
    } else if (!f[2].empty()) {
      char key[64];
      if (f[1].size() + f[2].size() + 1 <= sizeof key) {
        std::memcpy(key, f[1].data(), f[1].size());
        key[f[1].size()] = '\t';
        std::memcpy(key + f[1].size() + 1, f[2].data(), f[2].size());
        const auto region = regions.find(std::string_view(key, f[1].size() + f[2].size() + 1));
        if (region != regions.end()) r.region = region->second;
      }
    }
    r.zone = static_cast<std::uint16_t>(zone);
    std::string_view alternates, names;
    std::string foldedName;
    std::int16_t ground = kNoGround;
    if (n == 11 && !f[10].empty()) {
      long metres = 0;
      const auto [end, error] = std::from_chars(f[10].data(), f[10].data() + f[10].size(), metres);
      if (error != std::errc() || end != f[10].data() + f[10].size() || metres < kLeastGroundM ||
          metres > kMostGroundM) {
        return false;
      }
      ground = static_cast<std::int16_t>(metres);
    }
    if (n >= 10) {
      if (f[7] != "" && f[7] != "C") return false;
      if (f[8].size() > UINT16_MAX || f[9].empty()) return false;
      r.capital = f[7] == "C";
      alternates = f[8];
      names = f[9];
    } else {
      foldedName = FoldName(f[0]);
      names = foldedName;
    }
    if (written.size() + f[0].size() + alternates.size() > UINT32_MAX ||
        folded.size() + names.size() + 1 > UINT32_MAX) {
      return false;
    }
    r.written = static_cast<std::uint32_t>(written.size());
    r.nameLength = static_cast<std::uint16_t>(f[0].size());
    r.alternatesLength = static_cast<std::uint16_t>(alternates.size());
    r.weight = static_cast<float>(std::log10(static_cast<double>(std::max<std::uint32_t>(r.population, 1))));
    written.append(f[0]);
    written.append(alternates);
    starts.push_back(static_cast<std::uint32_t>(folded.size()));
    folded.append(names);
    folded += '\n';
    if (!places.empty() && places.back().population < r.population) ordered = false;
    places.push_back(r);
    grounds.push_back(ground);
    return true;
  };

  std::string buffer(kChunk, '\0');
  std::size_t held = 0;  // bytes of a line not yet ended
  const auto bad = [&] { return fail(path + ", line " + std::to_string(number) + ": not a place."); };
  for (;;) {
    const long got = file.Read(buffer.data() + held, buffer.size() - held);
    if (got < 0) return refused();
    if (got == 0) {
      // A last line without its '\n'.
      if (held > 0) {
        buffer.resize(std::max(buffer.size(), held + 1));
        buffer[held] = '\n';
        if (!ForEachLine<11>(buffer.data(), buffer.data() + held + 1, take)) return bad();
      }
      break;
    }
    const std::size_t end = held + static_cast<std::size_t>(got);
    const void* lastNewline = memrchr(buffer.data(), '\n', end);
    if (lastNewline == nullptr) {
      if (end == buffer.size())
        return fail(path + ", line " + std::to_string(number + 1) + ": longer than any place's line.");
      held = end;
      continue;
    }
    const std::size_t lines = static_cast<std::size_t>(static_cast<const char*>(lastNewline) - buffer.data()) + 1;
    if (!ForEachLine<11>(buffer.data(), buffer.data() + lines, take)) return bad();
    std::memmove(buffer.data(), buffer.data() + lines, end - lines);
    held = end - lines;
  }
  if (places.empty()) return fail(named + " holds no place.");
  starts.push_back(static_cast<std::uint32_t>(folded.size()));

  if (!ordered) {
    // The most populous first: the order the search relies on. The generated
    // file is in this order already; a file that is not is put in it.
    std::vector<std::uint32_t> order(places.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return places[a].population > places[b].population; });
    std::vector<Record> sorted;
    sorted.reserve(places.size());
    std::string sortedFolded;
    sortedFolded.reserve(folded.size());
    std::vector<std::uint32_t> sortedStarts;
    sortedStarts.reserve(starts.size());
    std::vector<std::int16_t> sortedGrounds;
    sortedGrounds.reserve(grounds.size());
    for (std::uint32_t i : order) {
      sorted.push_back(places[i]);
      sortedGrounds.push_back(grounds[i]);
      sortedStarts.push_back(static_cast<std::uint32_t>(sortedFolded.size()));
      sortedFolded.append(folded, starts[i], starts[i + 1] - starts[i]);
    }
    sortedStarts.push_back(static_cast<std::uint32_t>(sortedFolded.size()));
    places = std::move(sorted);
    grounds = std::move(sortedGrounds);
    folded = std::move(sortedFolded);
    starts = std::move(sortedStarts);
  }
  m_lastWithAlternates = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (places[i].alternatesLength != 0) m_lastWithAlternates = static_cast<std::uint32_t>(i);
  }
  m_places = std::move(places);
  m_grounds = std::move(grounds);
  m_written = std::move(written);
  m_countries = std::move(countryNames);
  m_countryCodes = std::move(countryCodes);
  m_regions = std::move(regionNames);
  m_zones = std::move(zones);
  m_folded = std::move(folded);
  m_starts = std::move(starts);
  return true;
}

Place PlaceIndex::At(std::size_t i) const {
  const Record& r = m_places.at(i);
  Place p;
  p.name = m_written.substr(r.written, r.nameLength);
  p.country = m_countries[r.country].name;
  p.region = m_regions[r.region].name;
  p.zone = m_zones[r.zone];
  p.latitude = r.latitude;
  p.longitude = r.longitude;
  p.population = r.population;
  p.capital = r.capital;
  if (m_grounds[i] != kNoGround) p.groundHeightM = m_grounds[i];
  return p;
}

bool PlaceIndex::Qualifies(const Record& r, std::string_view qualifier) const {
  if (qualifier.empty()) return true;
  return m_countryCodes[r.country] == qualifier || StartsWith(m_countries[r.country].folded, qualifier) ||
         (r.region != 0 && StartsWith(m_regions[r.region].folded, qualifier));
}

bool PlaceIndex::AccentsMatch(const Record& r, const std::string& accented) const {
  const std::string_view name(m_written.data() + r.written, r.nameLength);
  if (FoldNameKeepingAccents(name).find(accented) != std::string::npos) return true;
  std::string_view alternates(m_written.data() + r.written + r.nameLength, r.alternatesLength);
  while (!alternates.empty()) {
    const std::size_t bar = alternates.find('|');
    if (FoldNameKeepingAccents(alternates.substr(0, bar)).find(accented) != std::string::npos) return true;
    if (bar == std::string_view::npos) break;
    alternates.remove_prefix(bar + 1);
  }
  return false;
}

std::vector<Match> PlaceIndex::Search(std::string_view query, std::size_t limit) const {
  if (limit == 0 || m_places.empty()) return {};
  // Accents count only where the query has some.
  const auto accentedOf = [](std::string_view text, const std::string& plain) {
    for (char ch : text) {
      if (static_cast<unsigned char>(ch) >= 0x80) {
        std::string accented = FoldNameKeepingAccents(text);
        return accented == plain ? std::string() : accented;
      }
    }
    return std::string();
  };
  if (const std::size_t comma = query.rfind(','); comma != std::string_view::npos) {
    const std::string name = FoldName(query.substr(0, comma));
    const std::string qualifier = FoldName(query.substr(comma + 1));
    if (!name.empty() && !qualifier.empty()) {
      std::vector<Match> found = SearchFolded(name, qualifier, accentedOf(query.substr(0, comma), name), limit);
      if (!found.empty()) return found;
    }
  }
  const std::string name = FoldName(query);
  if (name.empty()) return {};
  return SearchFolded(name, std::string(), accentedOf(query, name), limit);
}

std::vector<Match> PlaceIndex::SearchFolded(const std::string& name, const std::string& qualifier,
                                            const std::string& accented, std::size_t limit) const {
  struct Candidate {
    double rank;
    std::uint32_t place;
    MatchKind kind;
    bool alternate;
  };
  // Better: the higher rank, and of equal ranks the more populous (earlier).
  const auto better = [](const Candidate& a, const Candidate& b) {
    return a.rank > b.rank || (a.rank == b.rank && a.place < b.place);
  };
  // The worst of the best so far on top.
  std::priority_queue<Candidate, std::vector<Candidate>, decltype(better)> best(better);
  const auto full = [&] { return best.size() >= limit; };
  const double accents = accented.empty() ? 0.0 : kAccents;
  const auto consider = [&](std::uint32_t place, double added, MatchKind kind, bool alternate) {
    const Record& r = m_places[place];
    Candidate c{static_cast<double>(r.weight) + (r.capital ? kCapital : 0.0) + added, place, kind, alternate};
    // Of equal ranks the one kept, earlier, is the better.
    if (full() && c.rank + accents <= best.top().rank) return;
    if (!Qualifies(r, qualifier)) return;
    if (!accented.empty() && AccentsMatch(r, accented)) c.rank += kAccents;
    if (full() && !better(c, best.top())) return;
    best.push(c);
    if (best.size() > limit) best.pop();
  };

  // Every occurrence of the name in the one text of folded names; a place's
  // best occurrence decides its kind. The places come in the order of their
  // population, so once no later place can reach the worst rank kept, the
  // search ends.
  const char* const begin = m_folded.data();
  const char* const end = begin + m_folded.size();
  const char* at = begin;
  std::uint32_t place = 0;
  std::uint32_t current = UINT32_MAX;  // the place of the occurrences so far
  double bestAdded = 0.0;
  MatchKind bestKind = MatchKind::Substring;
  bool bestAlternate = false;
  bool hasAlternates = false;
  while (at < end) {
    const void* found = memmem(at, static_cast<std::size_t>(end - at), name.data(), name.size());
    if (found == nullptr) break;
    const char* hit = static_cast<const char*>(found);
    const auto offset = static_cast<std::uint32_t>(hit - begin);
    while (m_starts[place + 1] <= offset) ++place;
    const char* const first = begin + m_starts[place];
    const char* const next = begin + m_starts[place + 1];
    if (place != current) {
      if (current != UINT32_MAX) consider(current, bestAdded, bestKind, bestAlternate);
      current = UINT32_MAX;
      // Past the last place with alternate names, none can have their bonus.
      const double most = kCapital + accents + (place <= m_lastWithAlternates ? kAlternate : 0.0);
      if (full() && static_cast<double>(m_places[place].weight) + most <= best.top().rank) break;
      current = place;
      bestAdded = -1e9;
      hasAlternates = m_places[place].alternatesLength != 0;
    }
    const bool wordStart = hit == first || hit[-1] == '|';
    const char after = hit[name.size()];
    MatchKind kind = MatchKind::Substring;
    if (wordStart) {
      kind = after == '|' || after == '\n' ? MatchKind::Exact : MatchKind::Prefix;
    } else if (hit[-1] == ' ') {
      kind = MatchKind::WordPrefix;
    }
    const bool alternate = hasAlternates && std::memchr(first, '|', static_cast<std::size_t>(hit - first)) != nullptr;
    const double added =
        -kKindPenalty[static_cast<std::size_t>(kind)] + (alternate && kind == MatchKind::Exact ? kAlternate : 0.0);
    if (added > bestAdded) {
      bestAdded = added;
      bestKind = kind;
      bestAlternate = alternate;
    }
    // A name without alternates cannot better a match at a word's start
    // later on; otherwise the next occurrence may be better.
    at = !hasAlternates && bestKind != MatchKind::Substring ? next : hit + 1;
  }
  if (current != UINT32_MAX) consider(current, bestAdded, bestKind, bestAlternate);

  std::vector<Candidate> kept;
  kept.reserve(best.size());
  while (!best.empty()) {
    kept.push_back(best.top());
    best.pop();
  }
  std::sort(kept.begin(), kept.end(), better);
  std::vector<Match> matches;
  matches.reserve(kept.size());
  for (const Candidate& c : kept) matches.push_back({At(c.place), c.place, c.kind, c.alternate, c.rank});
  return matches;
}

std::string PlaceIndex::DefaultPath() {
  char exe[4096];
  const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length > 0) {
    // Beside the program in the build folder, else in the installed data
    // folder share/tarvek beside the program's bin folder.
    const std::string program(exe, static_cast<std::size_t>(length));
    const std::string folder = program.substr(0, program.rfind('/') + 1);
    for (const std::string& path : {folder + kFileName, folder + "../share/tarvek/" + kFileName}) {
      struct stat info {};
      if (stat(path.c_str(), &info) == 0) return path;
    }
  }
  // Where the installed program keeps it: the place a message names.
  return TARVEK_PLACES_INSTALLED;
}

namespace {

struct DefaultIndex {
  PlaceIndex index;
  std::string error;
};

DefaultIndex& LoadDefault() {
  static DefaultIndex loaded;
  static std::once_flag once;
  std::call_once(once, [] { loaded.index.Load(PlaceIndex::DefaultPath(), &loaded.error); });
  return loaded;
}

}  // namespace

const PlaceIndex& PlaceIndex::Default() { return LoadDefault().index; }

const std::string& PlaceIndex::LoadError() { return LoadDefault().error; }

}  // namespace tarvek::places
