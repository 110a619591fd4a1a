// The user's configuration: $XDG_CONFIG_HOME/tarvek/tarvek.conf, most often
// ~/.config/tarvek/tarvek.conf. It holds the remembered place and the
// windows' sizes; the fields' values live in the settings file Tarvek.ini.
#pragma once

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <sys/stat.h>
#include <cstddef>
#include <memory>
#include <string>

#include "files/UserFile.h"

namespace tarvek {

inline constexpr std::size_t kMaxConfigurationBytes = 1 << 20;

// Where the file is, as QSettings finds it, without opening it.
inline QString UserSettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/tarvek/tarvek.conf");
}

// Why the file cannot be read: not a regular file, too large, unreadable;
// empty where it reads, or where there is none yet.
inline std::string UserSettingsRefusal() {
  const std::string path = QFile::encodeName(UserSettingsFile()).toStdString();
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return {};
  const FileReadResult read = ReadUserFile(path, kMaxConfigurationBytes);
  return read.ok ? std::string() : read.reason;
}

// The settings, or none where the file cannot be read: QSettings reads the
// whole file as it opens and writes it back whole, so it would wait forever
// on a pipe and replace whatever stands there.
inline std::unique_ptr<QSettings> OpenUserSettings() {
  if (!UserSettingsRefusal().empty()) return nullptr;
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tarvek"),
                                     QStringLiteral("tarvek"));
}

}  // namespace tarvek
