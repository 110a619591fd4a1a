// Pictures of the windows for docs/screenshots (scripts/screenshot.sh runs it
// on a virtual X display): the main dialog after Calculate, the Place window
// after a search, and the Day and year window at the size and place it
// opens at (its Day, Year and Sky tabs), each as FOLDER/NAME.png.
//   tarvek_ui_screenshots FOLDER SUFFIX [dark]
// SUFFIX ends every name ("", "-scale2", "-dark"); "dark" gives the program a
// dark palette, as a desktop with a dark theme does. The working folder's
// Tarvek.ini is the case shown.
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPalette>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

#include "ui/dayyear/DateStepper.h"
#include "ui/dayyear/DayChart.h"
#include "ui/dayyear/DayTableView.h"
#include "ui/dayyear/DayYearWindow.h"
#include "ui/dayyear/YearView.h"
#include "ui/dayyear/ZoneChooser.h"
#include "ui/dialog/MainDlg.h"
#include "ui/places/PlaceWindow.h"

namespace {

// Drives a single main dialog through calculating, searching for a place and opening the day and
// year tables, and grabs a window after each step. The steps build on one another: the later
// windows are opened from the dialog that was set up first, so their order matters. Between a step
// and its picture the event loop runs for a while, as timers and repaints are served there. The
// exit code is 0 when each picture was written, 1 when one was not, and 2 for missing arguments.
class CStderrSink : public tarvek::IMessageSink {
 public:
  void Show(int id, const std::string& text) override { std::fprintf(stderr, "message %d: %s\n", id, text.c_str()); }
};

void Settle(int milliseconds) {
  // A local loop ended by a single-shot timer, instead of a sleep: a sleeping thread would handle
  // no events, and the picture would show the window as it was before.
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

QPalette DarkPalette() {
  QPalette p;
  const QColor window(0x2D, 0x2D, 0x30), base(0x1E, 0x1E, 0x1E), text(0xE6, 0xE6, 0xE6);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x55));
  p.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x44));
  p.setColor(QPalette::Mid, QColor(0x60, 0x60, 0x66));
  p.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x1A));
  p.setColor(QPalette::Shadow, Qt::black);
  p.setColor(QPalette::Highlight, QColor(0x3D, 0x7E, 0xC6));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, QColor(0x6A, 0xB0, 0xFF));
  // setColor without a group sets the active, inactive and disabled colours alike, so the grey for
  // disabled text has to come after the general colours or they would overwrite it.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
  }
  return p;
}

bool Save(QWidget* window, const QString& path) {
  if (window->grab().save(path, "PNG")) return true;
  std::fprintf(stderr, "could not write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: tarvek_ui_screenshots FOLDER SUFFIX [dark]\n");
    return 2;
  }
  const QString folder = args[1], suffix = args[2];
  if (args.value(3) == QLatin1String("dark")) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(DarkPalette());
  }
  CStderrSink messages;
  tarvek::CMainDlg dialog;
  dialog.SetMessageSink(&messages);
  dialog.OnInitDialog();
  dialog.show();
  Settle(300);
  dialog.OnCalculate();
  Settle(300);
  bool ok = Save(&dialog, folder + QStringLiteral("/main-dialog%1.png").arg(suffix));

  {
    tarvek::CPlaceWindow place(2026, &dialog);
    place.show();
    place.SearchField()->setText(QStringLiteral("hels"));
    Settle(800);
    ok = Save(&place, folder + QStringLiteral("/place-window%1.png").arg(suffix)) && ok;
  }

  dialog.DayYearAction()->trigger();
  tarvek::CDayYearWindow* window = dialog.DayYearWindow();
  QSignalSpy done(window, &tarvek::CDayYearWindow::yearDone);
  if (done.isEmpty()) done.wait(60000);
  Settle(300);
  ok = Save(window, folder + QStringLiteral("/day-year%1.png").arg(suffix)) && ok;
  window->Tabs()->setCurrentIndex(1);
  Settle(300);
  ok = Save(window, folder + QStringLiteral("/day-year-year%1.png").arg(suffix)) && ok;
  window->Tabs()->setCurrentIndex(2);
  Settle(300);
  ok = Save(window, folder + QStringLiteral("/day-year-sky%1.png").arg(suffix)) && ok;
  return ok ? 0 : 1;
}
