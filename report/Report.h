// The results report: the lines that Tarvek writes after a calculation.
//
// The report opens with the sun's azimuth and has two halves of the same build:
// the first as if the Earth had no atmosphere ("would be"), the second with the
// ray-traced refraction ("is"). Each half gives the angles of the bottom and the
// top of the solar rim above the observation horizon, the state of the sky at
// the entered moment, and the day's events: polar night, polar day, twilight
// lasting the whole night, or the start of morning twilight with sunrise and
// sunset with the end of evening twilight. A report has 13 to 17 lines.
#pragma once

#include <string>
#include <vector>

#include "astro/SunCalculation.h"

namespace tarvek {

// Where the report goes: the dialog's list box, standard output, a test.
class IResultList {
 public:
  virtual ~IResultList() = default;
  virtual void ResetContent() = 0;                      // empty the list
  virtual void AddString(const std::string& line) = 0;  // append one line (UTF-8)
};

// A list that keeps its lines.
class CStringResultList : public IResultList {
 public:
  void ResetContent() override { m_lines.clear(); }
  void AddString(const std::string& line) override { m_lines.push_back(line); }
  const std::vector<std::string>& Lines() const { return m_lines; }

 private:
  std::vector<std::string> m_lines;
};

// Writes the report of a calculation into the list: the entered position from
// the calculation state (m_dElevation, m_dAzimuth, the horizon angle and the
// twilight limit), the rim angles and the day's events from the results that
// CSunCalculation::ComputeResults gave for that state. Only formats: it
// computes nothing.
// shownShiftDays is added to every moment written: the minutes beyond the
// whole hour of a zone that the calculation works west of (see ZoneClock.h).
void ShowResults(const CSunCalculation& calc, const CalculationResults& results, IResultList& list,
                 double shownShiftDays = 0.0);

}  // namespace tarvek
