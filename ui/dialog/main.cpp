// tarvek: the dialog program.
//
//   tarvek                    shows the dialog
//   tarvek --screenshot FILE  loads the settings of the working folder, runs
//                             Calculate, saves a picture of the dialog as FILE
//                             (PNG) and ends; messages go to standard error
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/dialog/CalcApp.h"
#include "ui/dialog/MainDlg.h"

namespace {

// Messages of an unattended run: written out, never waited for.
class CStderrSink : public tarvek::IMessageSink {
 public:
  void Show(int id, const std::string& text) override { std::fprintf(stderr, "message %d: %s\n", id, text.c_str()); }
};

void Settle(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

int Screenshot(const char* fileName) {
  CStderrSink messages;
  tarvek::CMainDlg dialog;
  dialog.SetMessageSink(&messages);
  dialog.OnInitDialog();
  dialog.show();
  Settle(300);
  dialog.OnCalculate();
  Settle(300);
  if (!dialog.grab().save(QString::fromLocal8Bit(fileName), "PNG")) {
    std::fprintf(stderr, "tarvek: could not write %s\n", fileName);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool screenshot = argc == 3 && std::strcmp(argv[1], "--screenshot") == 0;
  if (argc != 1 && !screenshot) {
    std::fprintf(stderr, "usage: tarvek\n");
    return 2;
  }
  // Without any display the window system cannot start; say so plainly
  // instead of letting it abort.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      std::getenv("QT_QPA_PLATFORM") == nullptr) {
    std::fprintf(stderr,
                 "tarvek: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Start it in a graphical session, or under a virtual one: xvfb-run -a tarvek\n"
                 "For the report without a window: tarvek-cli [Tarvek.ini]\n");
    return 1;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarvek"));
  if (screenshot) return Screenshot(argv[2]);
  tarvek::CCalcApp app;
  app.InitInstance();
  return 0;
}
