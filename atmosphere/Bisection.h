// What the plain and the fast searches of the refraction share: the bound on
// their halvings, and the record of a run of bisection steps taken on a guess.
// Internal to atmosphere/.
#pragma once

namespace tarvek {

// Every bisection halves its interval at most this often. Any interval of
// finite doubles reaches neighbouring doubles in fewer halvings (the doubles
// span about 2100 binary orders of magnitude), so the bound never cuts short a
// search that would end by its tolerance; it only ends one that could not (an
// interval or a tolerance that is not a finite, positive number).
inline constexpr int kMaxHalvings = 2200;

// A run of bisection steps taken on a guess instead of a trace: the bracket
// it reaches, which ends moved, and how many steps it took. A run pays only
// where it took more steps than the traces that prove it (one an end moved).
struct GuessedRun {
  double lower;
  double upper;
  int halvings;
  int steps = 0;
  bool raised = false;   // the lower end moved
  bool lowered = false;  // the upper end moved
  // Takes the step at the bracket's midpoint m: the upper end comes down to m
  // where the guess puts m above the target, else the lower end goes up.
  void Take(double m, bool above) {
    if (above) {
      upper = m;
      lowered = true;
    } else {
      lower = m;
      raised = true;
    }
    ++steps;
  }
  bool Pays() const { return steps > static_cast<int>(raised) + static_cast<int>(lowered); }
};

}  // namespace tarvek
