// Where the dialog looks for its help files: the working folder first, then the
// data folder that an installation puts beside the program's folder
// (<prefix>/bin/tarvek finds them in <prefix>/share/tarvek).
#pragma once

#include <QString>
#include <QStringList>

namespace tarvek {

// The working folder, then the installed data folder, as absolute clean paths.
QStringList HelpFolders();

// The installed data folder of a program that lies in programFolder.
QString InstalledDataFolder(const QString& programFolder);

// The path of the first file called fileName in folders, in their order, that
// is a regular file and can be opened for reading; an empty text when there is
// none. The test keeps no file open.
QString FindHelpFile(const QString& fileName, const QStringList& folders);

}  // namespace tarvek
