#include "ui/dialog/DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace tarvek {

namespace {

// x * numerator / denominator rounded to the nearest integer, halves away from zero.
int MulDivRound(int x, int numerator, int denominator) {
  const long long product = static_cast<long long>(x) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

int PixelGrid(qreal devicePixelRatio) {
  if (!(devicePixelRatio > 0.0)) return 1;
  for (int n = 1; n <= 8; ++n) {
    const qreal device = n * devicePixelRatio;
    if (std::fabs(device - std::round(device)) < 1e-6) return n;
  }
  return 1;
}

int SnapToGrid(const DialogBaseUnits& units, int pixels) {
  const int grid = std::max(1, units.grid);
  return grid == 1 ? pixels : MulDivRound(pixels, 1, grid) * grid;
}

int SnapUpToGrid(const DialogBaseUnits& units, int pixels) {
  const int grid = std::max(1, units.grid);
  const int down = pixels >= 0 ? pixels / grid * grid : -((-pixels + grid - 1) / grid * grid);
  return down == pixels ? pixels : down + grid;
}

DialogBaseUnits BaseUnitsOf(const QFont& font, qreal devicePixelRatio) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  DialogBaseUnits units;
  units.cx = (letters + 26) / 52;
  units.cy = metrics.height();
  if (units.cx < 1) units.cx = 1;
  if (units.cy < 1) units.cy = 1;
  units.grid = PixelGrid(devicePixelRatio);
  return units;
}

int MapDialogX(const DialogBaseUnits& units, int x) { return SnapToGrid(units, MulDivRound(x, units.cx, 4)); }
int MapDialogY(const DialogBaseUnits& units, int y) { return SnapToGrid(units, MulDivRound(y, units.cy, 8)); }

QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
  const int left = MapDialogX(units, x);
  const int top = MapDialogY(units, y);
  // The right and bottom edges are mapped, not the sizes, so that neighbouring
  // controls meet exactly as they do in the template.
  const int right = MapDialogX(units, x + cx);
  const int bottom = MapDialogY(units, y + cy);
  return QRect(left, top, right - left, bottom - top);
}

QFont DialogFont() {
  QFont font = QApplication::font();
  font.setStyleHint(QFont::SansSerif);
  // 8.25 points, 11 pixels on a 96 dpi screen: the size at which the dialog's
  // labels fit the template with the usual sans-serif fonts.
  font.setPointSizeF(8.25);
  return font;
}

}  // namespace tarvek
