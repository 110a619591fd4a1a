// A window that shows a compiled HTML help file (.chm): its pages, links and
// table of contents. The window belongs to no dialog and stays open on its own.
#pragma once

#include <QString>

namespace tarvek {

// Opens the help file at chmPath in a help window of its own and shows its
// default topic. The window is independent of any other window (no owner) and
// deletes itself when closed. Shows nothing when the file cannot be read as a
// compiled help file. Keeps no file handle open once the call returns.
void ShowHelpWindow(const QString& chmPath);

}  // namespace tarvek
