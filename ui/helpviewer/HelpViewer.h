// A window that shows a compiled HTML help file (.chm): its pages, links and
// table of contents. The window belongs to no dialog and stays open on its own.
#pragma once

#include <QString>

class QWidget;

namespace tarvek {

// Opens the help file at chmPath in a help window of its own and shows its
// default topic. The window is independent of any other window (no owner) and
// deletes itself when closed. Shows nothing when the file cannot be read as a
// compiled help file. Keeps no file handle open once the call returns.
void ShowHelpWindow(const QString& chmPath);

// The same, returning the window shown (it deletes itself when closed), or
// nullptr when the file cannot be read as a compiled help file. Its children
// are named kHelpPageName (the QTextBrowser showing the page),
// kHelpContentsName (the QTreeWidget of the table of contents) and by the
// names below.
QWidget* OpenHelpWindow(const QString& chmPath);

inline constexpr char kHelpWindowName[] = "tarvekHelpWindow";
inline constexpr char kHelpPageName[] = "tarvekHelpPage";
inline constexpr char kHelpContentsName[] = "tarvekHelpContents";
// The field of Find in page (Ctrl+F), the search field and its list of pages.
inline constexpr char kHelpFindFieldName[] = "tarvekHelpFind";
inline constexpr char kHelpSearchFieldName[] = "tarvekHelpSearch";
inline constexpr char kHelpSearchResultsName[] = "tarvekHelpSearchResults";

// The scheme of the addresses of pages inside a help file: "chm:///guide.htm".
inline constexpr char kHelpScheme[] = "chm";

}  // namespace tarvek
