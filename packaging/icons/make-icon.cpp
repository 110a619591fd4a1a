// Writes Tarvek's sun icon, as the dialog draws it for its window, as a PNG of
// the given size:   tarvek_make_icon SIZE OUTPUT.png
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

#include "ui/dialog/SunIcon.h"

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tarvek_make_icon SIZE OUTPUT.png\n");
    return 2;
  }
  char* end = nullptr;
  const long size = std::strtol(argv[1], &end, 10);
  if (end == argv[1] || *end != '\0' || size < 1 || size > 1024) {
    std::fprintf(stderr, "tarvek_make_icon: size must be 1 to 1024 pixels, not %s\n", argv[1]);
    return 2;
  }
  // No window is shown: the drawing needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (!tarvek::SunPixmap(static_cast<int>(size)).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "tarvek_make_icon: could not write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
