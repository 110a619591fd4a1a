// tarvek: the dialog program.
//
//   tarvek                    shows the dialog
//   tarvek --help, --version  print and end
//   tarvek --screenshot FILE [--screenshot-size WxH]
//                             loads the settings of the working folder, runs
//                             Calculate, saves a picture of the dialog as FILE
//                             (PNG) and ends; messages go to standard error
// Qt's own options (-style fusion, -platform xcb, ...) are taken by Qt.
#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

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

int Screenshot(const QString& fileName, QSize size) {
  CStderrSink messages;
  tarvek::CMainDlg dialog;
  dialog.SetMessageSink(&messages);
  dialog.OnInitDialog();
  if (size.isValid()) dialog.resize(size.expandedTo(dialog.minimumSize()));
  dialog.show();
  Settle(300);
  dialog.OnCalculate();
  Settle(300);
  if (!dialog.grab().save(fileName, "PNG")) {
    std::fprintf(stderr, "tarvek: could not write %s\n", qPrintable(fileName));
    return 1;
  }
  return 0;
}

struct CommandLine {
  QCommandLineOption screenshot{QStringLiteral("screenshot"),
                                QStringLiteral("Load the settings of the working folder, press Calculate (which "
                                               "saves Tarvek.ini, as every Calculate does), save a picture of the "
                                               "dialog as <file> (PNG) and end."),
                                QStringLiteral("file")};
  QCommandLineOption screenshotSize{QStringLiteral("screenshot-size"),
                                    QStringLiteral("With --screenshot: make the window <width>x<height> pixels "
                                                   "large first (never smaller than its first size)."),
                                    QStringLiteral("size")};
  QCommandLineParser parser;

  CommandLine() {
    parser.setApplicationDescription(
        QStringLiteral("Tarvek tells where the sun stands and when it rises and sets, without air and with "
                       "refraction.\nQt's standard options (-style fusion, -platform xcb, ...) are accepted too; "
                       "--help-all lists them."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(screenshot);
    parser.addOption(screenshotSize);
  }
};

void SetNames() {
  QCoreApplication::setApplicationName(QStringLiteral("Tarvek"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TARVEK_VERSION));
}

// --help and --version; true when one of them was asked for and printed.
bool PrintedHelpOrVersion(QCommandLineParser& parser) {
  // The list with Qt's own options is printed by the parser itself, which
  // then ends the program with status 0.
  if (parser.isSet(QStringLiteral("help-all"))) parser.process(QCoreApplication::arguments());
  if (parser.isSet(QStringLiteral("help"))) {
    std::fputs(qPrintable(parser.helpText()), stdout);
    return true;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    std::printf("tarvek %s\n", TARVEK_VERSION);
    return true;
  }
  return false;
}

int Usage(const QString& problem) {
  std::fprintf(stderr, "tarvek: %s (tarvek --help lists the options)\n", qPrintable(problem));
  return 2;
}

// A variable that is set and not empty.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool HasDisplay(int argc, char* argv[]) {
  if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM")) return true;
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform") ||
        argument.startsWith(QLatin1String("-platform=")) || argument.startsWith(QLatin1String("--platform="))) {
      return true;
    }
  }
  return false;
}

// Whether the command line asks only for a text (--help, --help-all,
// --version), read the way the full parser reads it, so that a file named
// "--help" after --screenshot stays a file name.
bool AsksForTextOnly(int argc, char* argv[]) {
  int count = argc;
  QCoreApplication core(count, argv);
  CommandLine commandLine;
  // Qt's window options are unknown here; they only leave unknown options.
  (void)commandLine.parser.parse(QCoreApplication::arguments());
  const QCommandLineParser& parser = commandLine.parser;
  return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")) ||
         parser.isSet(QStringLiteral("version"));
}

// Qt's -platform option (-platform NAME, --platform NAME, -platform=NAME)
// taken out of the arguments.
std::vector<char*> WithoutPlatform(int argc, char* argv[]) {
  std::vector<char*> kept;
  for (int i = 0; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (i > 0 && (argument == QLatin1String("-platform") || argument == QLatin1String("--platform"))) {
      ++i;  // and its value
      continue;
    }
    if (i > 0 &&
        (argument.startsWith(QLatin1String("-platform=")) || argument.startsWith(QLatin1String("--platform=")))) {
      continue;
    }
    kept.push_back(argv[i]);
  }
  kept.push_back(nullptr);
  return kept;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The texts need no window: they are written from a window system that
  // needs no display, so that they work also where DISPLAY names a display
  // that is not there, or nothing, and where -platform names one that cannot
  // start. Everything else about the command line stays as the full parser
  // reads it.
  std::vector<char*> textArguments;
  if (AsksForTextOnly(argc, argv)) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    textArguments = WithoutPlatform(argc, argv);
    argc = static_cast<int>(textArguments.size()) - 1;
    argv = textArguments.data();
  }
  if (!HasDisplay(argc, argv)) {
    // Without any display the window system cannot start; say so plainly
    // instead of letting it abort.
    std::fprintf(stderr,
                 "tarvek: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Start it in a graphical session, or under a virtual one: xvfb-run -a tarvek\n"
                 "For the report without a window: tarvek-cli [Tarvek.ini]\n");
    return 1;
  }
  // Qt takes its own options out of the arguments first.
  QApplication application(argc, argv);
  SetNames();
  CommandLine commandLine;
  QCommandLineParser& parser = commandLine.parser;
  if (!parser.parse(QCoreApplication::arguments())) return Usage(parser.errorText());
  if (PrintedHelpOrVersion(parser)) return 0;
  if (!parser.positionalArguments().isEmpty()) {
    return Usage(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().constFirst()));
  }
  QSize size;
  if (parser.isSet(commandLine.screenshotSize)) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(parser.value(commandLine.screenshotSize));
    if (!match.hasMatch() || !parser.isSet(commandLine.screenshot)) {
      return Usage(QStringLiteral("--screenshot-size takes <width>x<height> and goes with --screenshot"));
    }
    size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
  }
  if (parser.isSet(commandLine.screenshot)) return Screenshot(parser.value(commandLine.screenshot), size);
  tarvek::CCalcApp app;
  app.InitInstance();
  return 0;
}
