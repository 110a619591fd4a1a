// The refraction's entry points: each question goes to the plain search or to
// the fast one, which gives the same bits.
//
// The files: atmosphere/Trace.h, the one trace with its index policies (the
// plain form and the fast one) and its path policies; Trace.cpp, the
// refraction's questions put to it; PlainSearches.cpp, the searches as they
// read; and the fast searches, each beside the statement
// of why it equals the plain one: RecentTraces.h (remembered traces),
// SideThread.h (the trace beside a search, traces shared between threads),
// ElevationGrid.cpp (the year's grid), FastApparentElevation.cpp (the early
// stop of the sign search, the run ahead) and LowestHorizon.cpp (the lowest
// horizon's model). Premises.h names every premise they rest on.
#include "atmosphere/Refraction.h"

#include "atmosphere/SideThread.h"

namespace tarvek {

CRefraction::CRefraction(TraceForm form)
    : m_dSolarRadius(kSolarRadius),
      m_dTolerance(kMinimalElevationTolerance),
      m_dGroundHeight(0.0),
      m_atmosphere(),
      m_dSunDistance(kSunDistanceKm),
      m_dStep(kTraceStepKm),
      m_dObserverHeight(0.0),
      m_form(form) {}

std::shared_ptr<CRefraction::CSharedTraces> CRefraction::NewSharedTraces() { return std::make_shared<CSharedTraces>(); }

double CRefraction::ApparentElevation(double t, double a, double b, double eps) const {
  return m_form == TraceForm::kPlain ? PlainApparentElevation(t, a, b, eps)
                                     : FastApparentElevation(t, a, b, eps, false);
}

double CRefraction::ApparentElevationSign(double t, double a, double b, double eps) const {
  return m_form == TraceForm::kPlain ? PlainApparentElevation(t, a, b, eps) : FastApparentElevation(t, a, b, eps, true);
}

// The lowest visible elevation depends on the air and the height alone: the
// fast form searches it once until they change.
double CRefraction::MinimalApparentElevation() const {
  if (m_form == TraceForm::kPlain) {
    return m_measured ? MeasuredMinimalApparentElevation() : PlainMinimalApparentElevation();
  }
  if (!m_bMinimalKnown) {
    // The smooth model of the fast search is the layered model's.
    m_dMinimal = m_measured ? MeasuredMinimalApparentElevation() : FastMinimalApparentElevation();
    m_bMinimalKnown = true;
  }
  return m_dMinimal;
}

}  // namespace tarvek
