#include "places/PlaceIndex.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "places/Fold.h"

#ifndef TARVEK_PLACES_SOURCE
#define TARVEK_PLACES_SOURCE ""
#endif

namespace tarvek::places {

namespace {

constexpr const char* kFileName = "places.tsv";

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

template <typename T>
bool ReadNumber(std::string_view text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

}  // namespace

std::string Place::Title() const {
  std::string title = name;
  if (!region.empty() && region != name) title += ", " + region;
  title += ", " + country;
  return title;
}

bool PlaceIndex::Load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("The list of places \"" + path + "\" cannot be opened.");
  std::map<std::string, std::string, std::less<>> countries;
  std::map<std::string, std::string, std::less<>> regions;
  std::vector<std::string> zones;
  std::vector<Place> places;
  std::vector<std::string> codes;
  std::string line;
  long number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string_view> f = SplitTabs(line);
    auto bad = [&] { return fail(path + ", line " + std::to_string(number) + ": not a place."); };
    if (f[0] == "@country") {
      if (f.size() != 3) return bad();
      countries.emplace(std::string(f[1]), std::string(f[2]));
    } else if (f[0] == "@region") {
      if (f.size() != 4) return bad();
      regions.emplace(std::string(f[1]) + '\t' + std::string(f[2]), std::string(f[3]));
    } else if (f[0] == "@zone") {
      if (f.size() != 2) return bad();
      zones.emplace_back(f[1]);
    } else {
      std::size_t zone = 0;
      Place p;
      if (f.size() != 7 || f[0].empty() || !ReadNumber(f[3], p.latitude) || !ReadNumber(f[4], p.longitude) ||
          !ReadNumber(f[5], p.population) || !ReadNumber(f[6], zone) || zone >= zones.size() ||
          !(p.latitude >= -90.0 && p.latitude <= 90.0) || !(p.longitude >= -180.0 && p.longitude <= 180.0)) {
        return bad();
      }
      const auto country = countries.find(f[1]);
      if (country == countries.end()) return bad();
      p.name = std::string(f[0]);
      p.country = country->second;
      if (!f[2].empty()) {
        const auto region = regions.find(std::string(f[1]) + '\t' + std::string(f[2]));
        if (region != regions.end()) p.region = region->second;
      }
      p.zone = zones[zone];
      codes.push_back(FoldName(f[1]));
      places.push_back(std::move(p));
    }
  }
  if (places.empty()) return fail("The list of places \"" + path + "\" holds no place.");

  // The most populous first: the order of equal matches. The file is in this
  // order already; a file that is not is put in it.
  std::vector<std::uint32_t> order(places.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return places[a].population > places[b].population; });
  m_places.clear();
  m_places.reserve(places.size());
  m_countryCodes.clear();
  m_countryCodes.reserve(places.size());
  for (std::uint32_t i : order) {
    m_places.push_back(std::move(places[i]));
    m_countryCodes.push_back(std::move(codes[i]));
  }
  m_folded.clear();
  m_starts.clear();
  m_starts.reserve(m_places.size() + 1);
  for (const Place& p : m_places) {
    m_starts.push_back(static_cast<std::uint32_t>(m_folded.size()));
    m_folded += FoldName(p.name);
    m_folded += '\n';
  }
  m_starts.push_back(static_cast<std::uint32_t>(m_folded.size()));
  return true;
}

std::vector<Match> PlaceIndex::Search(std::string_view query, std::size_t limit) const {
  std::string name = FoldName(query);
  std::string qualifier;
  if (const std::size_t comma = query.rfind(','); comma != std::string_view::npos) {
    name = FoldName(query.substr(0, comma));
    qualifier = FoldName(query.substr(comma + 1));
  }
  if (name.empty() || limit == 0 || m_places.empty()) return {};

  auto qualifies = [&](std::size_t i) {
    if (qualifier.empty()) return true;
    const Place& p = m_places[i];
    return m_countryCodes[i] == qualifier || StartsWith(FoldName(p.country), qualifier) ||
           (!p.region.empty() && StartsWith(FoldName(p.region), qualifier));
  };

  // Every occurrence of the name in the one text of folded names; a place's
  // best occurrence decides its kind. The places are in the order of their
  // population, so each kind's list, filled in that order, is already ranked
  // and needs no more than the limit.
  std::array<std::vector<std::uint32_t>, 4> byKind;
  for (auto& list : byKind) list.reserve(std::min<std::size_t>(limit, 256));
  const auto keep = [&](std::uint32_t place, MatchKind kind) {
    auto& list = byKind[static_cast<std::size_t>(kind)];
    if (list.size() < limit && qualifies(place)) list.push_back(place);
  };
  const char* const begin = m_folded.data();
  const char* const end = begin + m_folded.size();
  const char* at = begin;
  std::uint32_t place = 0;
  std::uint32_t current = UINT32_MAX;  // the place of the best kind so far
  MatchKind best = MatchKind::Substring;
  while (at < end && byKind[0].size() < limit) {
    const void* found = memmem(at, static_cast<std::size_t>(end - at), name.data(), name.size());
    if (found == nullptr) break;
    const char* hit = static_cast<const char*>(found);
    const auto offset = static_cast<std::uint32_t>(hit - begin);
    while (m_starts[place + 1] <= offset) ++place;
    const std::uint32_t next = m_starts[place + 1];
    MatchKind kind = MatchKind::Substring;
    if (offset == m_starts[place]) {
      kind = offset + name.size() + 1 == next ? MatchKind::Exact : MatchKind::Prefix;
    } else if (hit[-1] == ' ') {
      kind = MatchKind::WordPrefix;
    }
    if (place != current) {
      if (current != UINT32_MAX) keep(current, best);
      current = place;
      best = kind;
    } else {
      best = std::min(best, kind);
    }
    // Only a word start later in the name can improve on a match inside a word.
    at = best == MatchKind::Substring ? hit + 1 : begin + next;
  }
  if (current != UINT32_MAX) keep(current, best);

  std::vector<Match> matches;
  for (std::size_t k = 0; k < byKind.size() && matches.size() < limit; ++k) {
    for (std::uint32_t i : byKind[k]) {
      if (matches.size() == limit) break;
      matches.push_back({&m_places[i], static_cast<MatchKind>(k)});
    }
  }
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
      if (std::ifstream(path).good()) return path;
    }
  }
  return TARVEK_PLACES_SOURCE;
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
