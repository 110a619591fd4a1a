/*
 * Paints a round sun with a radial gradient for a requested pixel size and gathers three such
 * pixmaps into one icon.
 */
#include "ui/dialog/SunIcon.h"

#include <QPainter>
#include <QRadialGradient>

namespace tarvek {

QPixmap SunPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF disc(0.5, 0.5, size - 1.0, size - 1.0);
  QRadialGradient glow(disc.center(), disc.width() / 2.0);
  glow.setColorAt(0.0, QColor(255, 255, 0));
  glow.setColorAt(0.55, QColor(255, 230, 0));
  glow.setColorAt(0.85, QColor(255, 128, 0));
  glow.setColorAt(1.0, QColor(220, 0, 0));
  painter.setBrush(glow);
  painter.setPen(QPen(QColor(200, 0, 0), size >= 32 ? 2.0 : 1.0));
  // At size 16 the ellipse spans 1 to 15, which leaves half the rim's pen width room outside it.
  painter.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
  return pixmap;
}

QIcon SunIcon() {
  QIcon icon;
  for (int size : {48, 32, 16}) icon.addPixmap(SunPixmap(size));
  return icon;
}

}  // namespace tarvek
