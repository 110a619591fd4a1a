// The calculation state of one Tarvek calculation and the operations that work
// on it: day number and day fraction, the solar position, the searches over the
// time of day, and sunrise and sunset with and without refraction.
//
// Conventions shared by every operation here:
//  - Angles are radians (pi taken as 3.141592654), except the five intermediate
//    solar quantities kept in degrees (mean longitude, mean anomaly, ecliptic
//    longitude, obliquity, sidereal angle).
//  - Elevations are measured from the observer's horizontal plane, positive
//    upward; azimuths run from north (0) through east (pi/2).
//  - A time of day is a day fraction of the observer's local clock (daylight
//    saving included), 0 at local midnight. Universal time is local time plus
//    m_nZoneCorrection hours. Searched moments may lie before 0 or after 1.
//  - A date is a day number: whole days from 2000-01-01 (day 0), Gregorian.
//
// Nothing here touches a window: a calculation can run with the inputs set
// directly. The members are public because the dialog, the report and the
// command line fill and read them directly: their names, types and order are
// the calculation's contract, and tarvek-cli --json prints them.
// Not re-entrant: the searches move m_dDayFraction and put it back.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "astro/Constants.h"
#include "astro/DayEvents.h"
#include "astro/Observation.h"
#include "atmosphere/Refraction.h"

namespace tarvek {

// Degrees, minutes and seconds to radians. Only the low 16 bits of each
// argument count, read as two's complement (the raw reply of an up-down
// control). Each part carries its own sign and the parts are added, so -10.5
// degrees is (-10, -30, 0) and -0.5 degree is (0, -30, 0).
double DmsToRadians(std::int64_t degrees, std::int64_t minutes, std::int64_t seconds);

// The rim of the sun above the observation horizon in one sky.
struct RimAngle {
  bool visible = false;  // above the horizon reference (strictly)
  double degrees = 0.0;  // angle above the observation horizon, where visible
};
struct SkyRim {
  RimAngle bottom;
  RimAngle top;
};
struct RimAngles {
  SkyRim airless;
  SkyRim refracted;
};

struct CalculationResults {
  RimAngles rim;
  DayEvents day;
};

// The windows in which the day's culminations are looked for, day fractions:
// local midnight and local noon, six hours either side, unless the clock
// lies so far from the sun's time that they must follow the sun.
struct CulminationWindows {
  double lowStart = kMidnightWindowStart, lowEnd = kMidnightWindowEnd;
  double highStart = kNoonWindowStart, highEnd = kNoonWindowEnd;
  // The same windows moved by a number of days.
  static CulminationWindows Moved(double days);
};

class CSunCalculation {
 public:
  CSunCalculation() = default;
  // A calculation whose refraction works in the given form (the plain form is
  // the reference the fast one is checked and measured against).
  explicit CSunCalculation(TraceForm form) : m_refraction(form), m_searchForm(form) {}
  virtual ~CSunCalculation() = default;

  // Reduces an angle in degrees in place: a non-negative angle to [0, 360), a
  // negative one to (0, 360] (a negative whole multiple of 360 gives 360, a
  // negative zero stays a negative zero).
  static void NormalizeDegrees(double& angle);

  // Sets m_nDayNumber to the days from 2000-01-01 for a Gregorian date of
  // 1900-01-01 to 2100-12-31.
  // An invalid day of a valid month (31 April, 30 February) is not refused
  // here: days past the end of the month carry into the next month, as the
  // calendar counts them (31 April is 1 May, 0 April is 31 March). The dialog
  // and the settings reader refuse such dates before they reach this point.
  void ComputeDayNumber(int year, int month, int day);

  // Sets m_dDayFraction from a local clock time.
  void ComputeDayFraction(int hour, int minute, int second);

  // Geometric (airless) position of the sun's centre for m_nDayNumber,
  // m_dDayFraction, m_nZoneCorrection, m_dLatitude and m_dLongitude. Writes
  // m_dDays to m_dAzimuth in their order. A sun exactly in the zenith has an
  // azimuth that is not a number; no ordinary input gives it.
  void ComputeSunPosition();

  // The moment in [a, b] (days) at which the geometric elevation of the sun's
  // centre turns (a culmination), to within the tolerance, as the later end of
  // the final interval; -1.0 when the window holds no reversal.
  // m_dDayFraction is restored; the other solar members describe the last
  // moment tried, except the azimuth, which a search leaves as it was.
  double FindElevationExtremum(double a, double b, double tolerance);

  // The moment between a and b at which the geometric elevation of the sun's
  // centre passes the target (radians), as the end of the final interval on
  // a's side. Its existence is not tested: a target never reached ends the
  // search within the tolerance of one end. m_dDayFraction is restored, the
  // azimuth left as it was.
  double FindElevationCrossing(double target, double a, double b, double tolerance);
  // The same search, to the bit, over a bracket that runs from a culmination
  // (as FindElevationExtremum finds it) toward the next one: to it, to a
  // moment between the two (a crossing found before), or to a day after the
  // culmination before the other end. The fast form then takes no elevation
  // for the steps that lie farther from the crossing than moments already
  // known to lie on either side of it (astro/SearchPremises.h says why their
  // steps are known).
  double FindCrossingBetweenCulminations(double target, double a, double b, double tolerance);

  // Puts an observation into the calculation state: latitude, longitude, the
  // refraction's reference and observer heights, the horizon angle, pressure,
  // temperature and twilight limit. The date, the time and the zone are set
  // apart.
  void Observe(const Observation& o);
  // The observation the calculation state holds.
  Observation Observed() const;

  using CulminationWindows = tarvek::CulminationWindows;

  // The day of the entered date as a value (see DayEvents), and sunrise and
  // sunset without and with refraction into m_dSunrise, m_dSunset,
  // m_dSunriseRefr and m_dSunsetRefr: moments, or -1 in the rise member for a
  // polar night and in the set member for a polar day. The other member of a
  // polar pair never holds -1: it is given the moment of the matching
  // culmination (the lower one on a polar day, the upper one in a polar
  // night), or 0 where that search found none (at the poles).
  // The refracted twilight threshold is the true elevation seen at apparent
  // elevation 0 plus the twilight limit; where no ray leaves at 0 (an observer
  // high in the air), the true elevation of the lowest apparent elevation that
  // has a ray takes its place.
  // Needs a horizon angle whose ray leaves the atmosphere.
  // m_dDayFraction, m_dElevation and m_dAzimuth are restored.
  DayEvents ComputeDayEvents();
  // The same with the culminations looked for in other windows.
  DayEvents ComputeDayEvents(const CulminationWindows& windows);

  // The angles of the bottom and the top of the rim above the observation
  // horizon at the entered moment (m_dElevation), without air and with
  // refraction; horizonTrue is the true elevation seen at the horizon.
  RimAngles ComputeRimAngles(double horizonTrue) const;

  // Everything a report shows beyond the entered position: the rim angles and
  // the day's events. Sets m_dHorizonTrue. Expects ComputeSunPosition for the
  // entered moment; m_dDayFraction, m_dElevation and m_dAzimuth are as they
  // were afterwards.
  CalculationResults ComputeResults();

  // The calculation members, in their order of declaration.
  std::int32_t m_nStdZoneCorrection = 0;  // hours, local standard time to UT; -("GMT+")
  double m_dTwilightLimit = 0.0;          // elevation of the centre ending twilight, rad
  double m_dSunsetRefr = 0.0;             // day fraction, or -1 (polar day with refraction)
  double m_dSunriseRefr = 0.0;            // day fraction, or -1 (polar night with refraction)
  double m_dSunrise = 0.0;                // day fraction, or -1 (polar night)
  double m_dSunset = 0.0;                 // day fraction, or -1 (polar day)
  double m_dHorizonTrue = 0.0;            // true elevation seen at the horizon angle, rad
  double m_dHorizonAngle = 0.0;           // apparent observation horizon, rad
  CRefraction m_refraction;               // the ray-traced refraction model
  double m_dMeanLongitude = 0.0;          // degrees
  double m_dLongitude = 0.0;              // rad, east positive
  double m_dLatitude = 0.0;               // rad, north positive
  double m_dDayFraction = 0.0;            // local clock time, days
  double m_dDays = 0.0;                   // days from 2000-01-01 12:00 UT
  double m_dMeanAnomaly = 0.0;            // degrees
  double m_dEclipticLongitude = 0.0;      // degrees, not reduced
  double m_dObliquity = 0.0;              // degrees
  double m_dRightAscension = 0.0;         // rad
  double m_dDeclination = 0.0;            // rad, north positive
  double m_dSiderealAngle = 0.0;          // degrees, local mean sidereal angle
  double m_dHourAngle = 0.0;              // rad, positive west, not reduced
  double m_dElevation = 0.0;              // rad, geometric, centre of the sun
  double m_dAzimuth = 0.0;                // rad, from north through east
  std::int32_t m_nDayNumber = 0;          // days from 2000-01-01
  std::int32_t m_nZoneCorrection = 0;     // hours, local clock to UT, summer time included

  // Elevation of the sun's centre at another moment of the same date: the
  // position without the azimuth, which no search needs. Sets m_dDayFraction
  // to the moment; m_dDays to m_dElevation then describe it, the azimuth is
  // left as it was.
  double ElevationAt(double dayFraction);

 private:
  // How the searches over the day work, the calculation's own switch beside
  // the refraction's: the fast form takes elevations its searches have
  // already computed and searches the rim's edges on threads of their own;
  // the plain form computes every elevation it asks for, one search after the
  // other. Both give the same bits.
  TraceForm m_searchForm = TraceForm::kFast;
  // ComputeSunPosition, with or without its last member, the azimuth.
  void ComputePosition(bool withAzimuth);
  // The sine and cosine of the latitude they were taken of: the searches of a
  // day take them thousands of times.
  double m_latitudeOfSines = std::numeric_limits<double>::quiet_NaN();
  double m_sinLatitude = 0.0;
  double m_cosLatitude = 0.0;
  // The last positions ElevationAt computed: for each its frame (what an
  // elevation depends on besides the moment), its moment, elevation,
  // declination and hour angle. A crossing search takes its bracket's ends
  // from here (a day's culminations are computed just before its searches)
  // and starts its estimate from one of them.
  struct KnownPosition {
    std::int32_t dayNumber = 0;
    std::int32_t zoneCorrection = 0;
    double latitude = 0.0;
    double longitude = 0.0;
    double moment = std::numeric_limits<double>::quiet_NaN();
    double elevation = 0.0;
    double declination = 0.0;
    double hourAngle = 0.0;
    bool computed = false;  // false: an empty place, which answers for no moment
  };
  class CKnownPositions {
   public:
    void Remember(const KnownPosition& p);
    // The position remembered for this frame and moment (to the bit), if any.
    const KnownPosition* Find(const KnownPosition& frame, double moment) const;

   private:
    static constexpr int kKept = 16;
    std::array<KnownPosition, kKept> m_kept{};
    int m_next = 0;
  };
  CKnownPositions m_known;
  // The last crossing searches: what each was asked (its frame, target,
  // bracket and tolerance), what it found and the moment of its last step.
  // The day and year tables ask again for the sunrise and sunset that the
  // day's events found; a search asked again is answered from here, its last
  // step's position computed once more for the solar members.
  struct KnownCrossing {
    KnownPosition frame;
    double target, a, b, tolerance;
    bool betweenCulminations;
    double result, lastStep;
    bool used = false;
  };
  std::array<KnownCrossing, 8> m_knownCrossings{};
  int m_nextKnownCrossing = 0;
  // The frame of the calculation state, for m_known.
  KnownPosition Frame() const;
  // The position at a moment of the frame: remembered, or computed by
  // ElevationAt, which then records the moment in lastComputed.
  KnownPosition PositionAt(double moment, std::optional<double>& lastComputed);
  // Moments on either side of a crossing search's crossing, from which every
  // step of the search farther out is known without its elevation (see
  // FindElevationCrossing), or nothing where the shortcut does not apply.
  struct CrossingSides {
    double nearA;
    double nearB;
  };
  double Crossing(double target, double a, double b, double tolerance, bool betweenCulminations);
  std::optional<CrossingSides> FindCrossingSides(double target, double a, double b, const KnownPosition& atA,
                                                 const KnownPosition& atB, double direction,
                                                 std::optional<double>& lastComputed);
  // Sunrise, sunset and twilight of one sky. The rim's top at the two
  // culminations (apparent with refraction) decides the polar kinds; the
  // crossings of the geometric centre with the targets give the moments.
  SkyEvents SkyDay(const DayEvents& day, double topAtLowest, double topAtHighest, double horizonTarget,
                   double twilightThreshold);
};

// The true elevation the refracted twilight thresholds start from: the one
// seen at the horizontal, or where no ray leaves horizontally (an observer
// high in the air) the one seen at the lowest apparent elevation that has a
// ray.
double HorizontalTrueElevation(const CRefraction& refraction);

// Keeps the entered moment while a search borrows the calculation state. On
// leaving its scope it puts back the day fraction and, for kPosition, also the
// elevation and the azimuth computed for it; the other solar members then
// describe the last moment a search tried.
class CBorrowedMoment {
 public:
  enum Keep { kDayFraction, kPosition };
  CBorrowedMoment(CSunCalculation& calc, Keep keep)
      : m_calc(calc),
        m_keep(keep),
        m_dayFraction(calc.m_dDayFraction),
        m_elevation(calc.m_dElevation),
        m_azimuth(calc.m_dAzimuth) {}
  ~CBorrowedMoment() {
    m_calc.m_dDayFraction = m_dayFraction;
    if (m_keep == kPosition) {
      m_calc.m_dElevation = m_elevation;
      m_calc.m_dAzimuth = m_azimuth;
    }
  }
  CBorrowedMoment(const CBorrowedMoment&) = delete;
  CBorrowedMoment& operator=(const CBorrowedMoment&) = delete;

 private:
  CSunCalculation& m_calc;
  Keep m_keep;
  double m_dayFraction;
  double m_elevation;
  double m_azimuth;
};

}  // namespace tarvek
