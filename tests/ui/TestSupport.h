// Helpers of the dialog tests: a message recorder in place of the message
// box, a temporary working folder, files written and read whole.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "report/Messages.h"
#include "ui/dayyear/DayYearWindow.h"
#include "ui/dayyear/SkyChart.h"
#include "ui/dialog/MainDlg.h"

namespace tarvek::test {

// No test reads or writes the user's own configuration folder: QSettings (the
// remembered place) looks in a folder of the test program's own, named before
// anything asks for it.
inline QTemporaryDir& ConfigFolder() {
  static QTemporaryDir dir;
  return dir;
}
inline const bool kOwnConfigFolder = [] {
  qputenv("XDG_CONFIG_HOME", ConfigFolder().path().toLocal8Bit());
  return true;
}();

// Records every message instead of showing it.
class CRecorder : public IMessageSink {
 public:
  struct Entry {
    int id;
    std::string text;
  };
  void Show(int id, const std::string& text) override { m_shown.push_back({id, text}); }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const Entry& e : m_shown) ids.push_back(e.id);
    return ids;
  }
  const std::vector<Entry>& Shown() const { return m_shown; }
  void Clear() { m_shown.clear(); }

 private:
  std::vector<Entry> m_shown;
};

// Records every message and also shows it in a real modal box, closed again by
// a timer: the box takes the focus away from the dialog as a user's box does.
class CModalRecorder : public CRecorder {
 public:
  explicit CModalRecorder(QWidget* parent) : m_pParent(parent) {}
  void Show(int id, const std::string& text) override {
    CRecorder::Show(id, text);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarvek"), QString::fromStdString(text), QMessageBox::Ok,
                    m_pParent);
    QTimer::singleShot(150, &box, [this, &box] {
      m_focusWhileShown.push_back(QApplication::focusWidget());
      box.accept();
    });
    box.exec();
  }
  // The widget that had the keyboard focus while each box was up.
  std::vector<QWidget*> m_focusWhileShown;

 private:
  QWidget* m_pParent;
};

// A working folder of the test's own for the lifetime of the object.
class CWorkingFolder {
 public:
  CWorkingFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
  ~CWorkingFolder() { QDir::setCurrent(m_previous); }
  QString Path() const { return m_dir.path(); }
  QString File(const QString& name) const { return m_dir.filePath(name); }

 private:
  QString m_previous;
  QTemporaryDir m_dir;
};

inline bool WriteText(const QString& path, const QByteArray& content) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(content) == content.size();
}

inline QByteArray ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return file.readAll();
}

// A skyline file of a valley: hills of 4 to 12 degrees all around, a notch
// in the south-east.
inline QByteArray ValleyProfile() {
  QByteArray text = "# azimuth, elevation\n";
  for (int a = 0; a < 360; a += 5) {
    double e = 8.0 + 4.0 * std::cos(2.0 * a * 3.141592654 / 180.0);
    if (a == 130) e = 3.0;
    text += QByteArray::number(a) + "," + QByteArray::number(e, 'f', 2) + "\n";
  }
  return text;
}

// Loads a skyline file through the Sky tab and waits for the day over it:
// both are read and computed on workers.
inline bool LoadSkylineAndWait(CDayYearWindow& window, const QString& path) {
  if (!window.SkyPage()->LoadSkyline(path)) return false;
  if (!window.DayRunning()) return true;
  QSignalSpy shown(&window, &CDayYearWindow::dayShown);
  return shown.wait(60000) && !window.DayRunning();
}

// The table cell of the row with the given name.
inline QString Cell(QTableWidget* table, const QString& row, int column) {
  for (int r = 0; r < table->rowCount(); ++r) {
    if (table->item(r, 0)->text() == row) return table->item(r, column)->text();
  }
  return QStringLiteral("<no row %1>").arg(row);
}

}  // namespace tarvek::test
