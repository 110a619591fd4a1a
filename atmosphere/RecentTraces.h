// The central angles of the traces used most recently, by the (raised)
// elevation traced: the fast form's remembered traces.
//
// Why remembering equals tracing anew: a trace is a function of the elevation
// traced, the air and the observer's height alone, and it reads nothing else
// (no state survives from one trace to the next). An entry is found only for
// an elevation with exactly the same bits, and every setter that changes the
// air or the height, by any bit, forgets every entry. So a remembered central
// angle is the very value the trace would give again.
#pragma once

#include <cstdint>

namespace tarvek {

// Once every slot is full, a new trace takes the slot of the one used longest
// ago, so that the elevations asked for again and again (the horizon, the
// horizontal, the lowest visible one) stay while the searches of day after day
// pass through.
class CRecentTraces {
 public:
  static constexpr int kSize = 32;
  // Forgets every entry; the slots fill from the first again.
  void Clear() { m_count = 0; }
  bool Find(double x, double& centralAngle) {
    for (int i = 0; i < m_count; ++i) {
      if (m_elevation[i] == x) {
        centralAngle = m_centralAngle[i];
        m_lastUse[i] = ++m_uses;
        return true;
      }
    }
    return false;
  }
  void Add(double x, double centralAngle) {
    int slot = m_count;
    if (m_count < kSize) {
      ++m_count;
    } else {
      slot = 0;
      for (int i = 1; i < kSize; ++i) {
        if (m_lastUse[i] < m_lastUse[slot]) slot = i;
      }
    }
    m_elevation[slot] = x;
    m_centralAngle[slot] = centralAngle;
    m_lastUse[slot] = ++m_uses;
  }

 private:
  double m_elevation[kSize] = {};
  double m_centralAngle[kSize] = {};
  std::uint64_t m_lastUse[kSize] = {};
  std::uint64_t m_uses = 0;
  int m_count = 0;
};

}  // namespace tarvek
