// The fast form's second threads, and why they change no bit.
//
// CSharedTraces: copies of one refraction that search on threads of their own
// (the rim's bottom and top) share their traces: a copy that asks for an
// elevation another is tracing waits for that trace instead of tracing it
// again. Each entry is the central angle that TraceFrom gives for exactly that
// raised elevation in the same air and height (the copies forget the shared
// object with any change), so a waited-for value is the one the copy would
// have traced itself.
//
// CTraceBeside: a search hands the elevation it will probably ask for next to
// a second thread. The thread traces with the object's own TraceFrom, which
// reads only the air and the height, and hands the central angle back; only
// the calling thread touches what is remembered, and a search takes a value
// from the thread only for the very elevation it asks for. The search sees
// exactly the values it would have traced itself, only sooner, and its steps
// and their outcomes stay its own. Where no thread can be started, the search
// traces every elevation itself.
//
// Internal to atmosphere/.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "atmosphere/Refraction.h"

namespace tarvek {

class CRefraction::CSharedTraces {
 public:
  // The central angle at the raised elevation x: traced by the first copy to
  // ask, waited for by the others.
  double Trace(const CRefraction& refraction, double x) {
    std::unique_lock lock(m_mutex);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
      if (m_entries[i].x == x) {
        m_done.wait(lock, [&] { return m_entries[i].ready; });
        return m_entries[i].centralAngle;
      }
    }
    const std::size_t mine = m_entries.size();
    m_entries.push_back({x, 0.0, false});
    lock.unlock();
    const double centralAngle = refraction.TraceFrom(x);
    lock.lock();
    m_entries[mine].centralAngle = centralAngle;
    m_entries[mine].ready = true;
    m_done.notify_all();
    return centralAngle;
  }

 private:
  struct Entry {
    double x;
    double centralAngle;
    bool ready;
  };
  std::mutex m_mutex;
  std::condition_variable m_done;
  std::vector<Entry> m_entries;
};

class CRefraction::CTraceBeside {
 public:
  explicit CTraceBeside(const CRefraction& refraction) : m_refraction(refraction) {
    try {
      m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // no second thread: Ahead does nothing
    }
  }
  ~CTraceBeside() {
    if (!m_thread.joinable()) return;
    {
      const std::lock_guard lock(m_mutex);
      m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }
  CTraceBeside(const CTraceBeside&) = delete;
  CTraceBeside& operator=(const CTraceBeside&) = delete;

  // Starts tracing x beside the caller, when the thread is free and x is not
  // remembered already.
  void Ahead(double x) {
    if (!m_thread.joinable()) return;
    const double raised = m_refraction.Raised(x);
    double known;
    if (m_refraction.m_traces.Find(raised, known)) return;
    std::unique_lock lock(m_mutex);
    if (m_ready) Keep(lock);  // a finished trace frees the thread
    if (m_busy) return;
    m_x = raised;
    m_busy = true;
    m_wake.notify_all();
  }

  // Whether x is traced beside the caller (or was, and is not yet kept).
  bool Tracing(double x) {
    if (!m_thread.joinable()) return false;
    const std::lock_guard lock(m_mutex);
    return (m_busy || m_ready) && m_x == m_refraction.Raised(x);
  }

  // The true elevation at x, as TrueElevation gives it; waits for the trace
  // of x where it is under way beside the caller.
  double TrueElevation(double x) {
    if (m_thread.joinable()) {
      std::unique_lock lock(m_mutex);
      if ((m_busy || m_ready) && m_x == m_refraction.Raised(x)) {
        m_wake.wait(lock, [this] { return m_ready; });
        Keep(lock);
      }
    }
    return m_refraction.TrueElevation(x);
  }

 private:
  void Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [this] { return m_quit || (m_busy && !m_ready); });
      if (m_quit) return;
      const double x = m_x;
      lock.unlock();
      const double centralAngle = m_refraction.TraceFrom(x);
      lock.lock();
      m_centralAngle = centralAngle;
      m_ready = true;
      m_wake.notify_all();
    }
  }
  // Remembers the finished trace; the thread is free again.
  void Keep(std::unique_lock<std::mutex>&) {
    m_refraction.m_traces.Add(m_x, m_centralAngle);
    m_ready = false;
    m_busy = false;
  }

  const CRefraction& m_refraction;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  double m_x = 0.0;             // the raised elevation traced beside
  double m_centralAngle = 0.0;  // its central angle, once m_ready
  bool m_busy = false;          // a trace is given to the thread and not yet kept
  bool m_ready = false;         // the trace is finished
  bool m_quit = false;
  std::thread m_thread;
};

}  // namespace tarvek
