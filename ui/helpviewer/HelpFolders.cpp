/*
 * Names the folders that may hold help files and picks the first one in which a given file can
 * really be opened.
 */
#include "ui/helpviewer/HelpFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvek {

QString InstalledDataFolder(const QString& programFolder) {
  return QDir::cleanPath(programFolder + QStringLiteral("/../share/tarvek"));
}

QStringList HelpFolders() {
  return {QDir::cleanPath(QDir::currentPath()), InstalledDataFolder(QCoreApplication::applicationDirPath())};
}

QString FindHelpFile(const QString& fileName, const QStringList& folders) {
  for (const QString& folder : folders) {
    QString path = QDir(folder).filePath(fileName);
    if (!QFileInfo(path).isFile()) continue;
    // A file that exists but refuses reading is passed over, so a later folder can still supply
    // it.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) return path;
  }
  return {};
}

}  // namespace tarvek
