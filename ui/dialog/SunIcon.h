// Tarvek's icon: a round sun disc, yellow with a red rim, on a transparent
// ground, drawn at 48, 32 and 16 pixels.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace tarvek {

QPixmap SunPixmap(int size);
QIcon SunIcon();

}  // namespace tarvek
