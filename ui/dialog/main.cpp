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
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarvek"));
  if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) return Screenshot(argv[2]);
  if (argc != 1) {
    std::fprintf(stderr, "usage: tarvek\n");
    return 2;
  }
  tarvek::CCalcApp app;
  app.InitInstance();
  return 0;
}
