// The application object: runs the main dialog modally; the program ends when
// the dialog closes.
#pragma once

namespace tarvek {

class CCalcApp {
 public:
  // Shows the main dialog until it is closed. Returns false: there is no
  // further message loop to run.
  bool InitInstance();
};

}  // namespace tarvek
