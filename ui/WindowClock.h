// The computer's clock as the windows read it: the one place the program asks
// what the date and time are. The main dialog holds one and hands it to every
// window it opens ("Computer time", "Today", the year chart's mark of today);
// tests give their own, so that nothing shown depends on the day they run.
#pragma once

#include <QDateTime>

#include <functional>

namespace tarvek {

// The computer's local date and time.
using LocalClock = std::function<QDateTime()>;

// The computer's own clock.
inline LocalClock ComputerClock() {
  return [] { return QDateTime::currentDateTime(); };
}

}  // namespace tarvek
