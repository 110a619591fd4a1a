#include "sky/DayCurve.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "astro/Constants.h"
#include "astro/ObservedSun.h"
#include "sky/SunDay.h"
#include "zones/Offsets.h"

namespace tarvek {

namespace {

// The minutes of the curve at `minutes` follow the direct search, several
// threads at once: each minute's search is a function of the air and its
// target alone (a copy of the refraction remembers its own traces, which
// change no bit), so the threads give the curve one thread would. Where no
// thread can be started the calling thread does the rest.
void FollowSearch(const CApparentElevationTable& table, const CRefraction& refraction,
                  const std::vector<std::size_t>& minutes, std::vector<CurvePoint>& curve) {
  if (minutes.empty()) return;
  std::atomic<std::size_t> next{0};
  // The first failure of any thread (no memory left for a copy), raised on
  // the calling thread once every thread has ended.
  std::mutex failed;
  std::exception_ptr failure;
  const auto work = [&] {
    try {
      CRefraction r = refraction;
      r.ShareTraces(nullptr);
      for (std::size_t k; (k = next++) < minutes.size();) {
        CurvePoint& p = curve[minutes[k]];
        // Where the search cannot reach the target (a refraction above
        // 5 degrees) the table's figure stays.
        if (const std::optional<double> searched = table.Searched(r, p.airless)) p.refracted = searched;
      }
    } catch (...) {
      next = minutes.size();
      const std::lock_guard lock(failed);
      if (!failure) failure = std::current_exception();
    }
  };
  // A minute costs some 2 to 5 ms: a thread for every eight of them, up to
  // the cores the machine has (and no more than eight).
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t wanted = std::min<std::size_t>({cores, 8, (minutes.size() + 7) / 8});
  std::vector<std::thread> threads;
  threads.reserve(wanted);
  for (std::size_t k = 1; k < wanted; ++k) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

std::vector<CurvePoint> ComputeDayCurve(const Observation& observation, const CClockChoice& clock, int year, int month,
                                        int day, CurveThroughAir air) {
  CObservedSun sun(observation);
  const CivilDay date{year, month, day};
  const CivilDay next = date.Shifted(1);
  const DateClock c = clock.For(year, month, day);
  const DayFrame frame{date.DayNumber(), c.zoneCorrection};
  const CApparentElevationTable table(sun.Refraction());
  const std::int64_t start = clock.DateStart(year, month, day);
  const std::int64_t end = clock.DateStart(next.year, next.month, next.day);
  const std::int64_t midnight = DaySeconds(year, month, day);
  const std::int64_t frameMidnight = InstantOfReading(midnight, OffsetOfCorrection(c.zoneCorrection));
  // The frame's moment of the date's first reading: where the clock keeps its
  // noon offset all day, the rest of the offset beyond the whole hours.
  const double startShift = static_cast<double>(frameMidnight - start) / 86400.0;
  const int minutes = end > start ? static_cast<int>((end - start) / 60) : 0;
  std::vector<CurvePoint> curve(static_cast<std::size_t>(minutes));
  std::vector<std::size_t> below;
  for (int i = 0; i < minutes; ++i) {
    const SunPosition sunAt = sun.PositionAt(frame, static_cast<double>(i) * kOneOver1440 - startShift);
    CurvePoint& p = curve[static_cast<std::size_t>(i)];
    const std::int64_t instant = start + static_cast<std::int64_t>(i) * 60;
    const ZoneOffset offset = clock.At(instant);
    p.minute = i;
    p.readingMinute = static_cast<int>((ReadingOf(instant, offset.secondsEast) - midnight) / 60);
    p.offsetSeconds = offset.secondsEast;
    p.repeated = ReadingComesTwice(clock.Rules(), instant);
    p.airless = sunAt.elevation;
    p.refracted = table.Apparent(sunAt.elevation);
    // Near and below the horizontal of a raised observer, and just above a
    // lowest visible direction set by trapped rays, the search's stairs,
    // folds and falls lie farther from the table than its own error: those
    // minutes follow the search.
    if (air == CurveThroughAir::kAsSearched && p.refracted && *p.refracted < table.FollowsSearchBelow()) {
      below.push_back(static_cast<std::size_t>(i));
    }
    p.azimuth = sunAt.azimuth;
  }
  FollowSearch(table, sun.Refraction(), below, curve);
  return curve;
}

}  // namespace tarvek
