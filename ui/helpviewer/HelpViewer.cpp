#include "ui/helpviewer/HelpViewer.h"

namespace tarvek {

// Placeholder until the chmlib viewer lands.
void ShowHelpWindow(const QString&) {}

}  // namespace tarvek
