// Dialog units: the coordinates of Tarvek's dialog templates.
//
// A horizontal dialog unit is a quarter of the dialog font's average character
// width, a vertical one an eighth of its character height, so a dialog laid out
// in these units keeps its proportions at any font size. The average width is
// that of the 52 letters A-Z and a-z, rounded to the nearest pixel.
#pragma once

#include <QFont>
#include <QRect>

namespace tarvek {

struct DialogBaseUnits {
  int cx = 6;   // average character width, pixels
  int cy = 13;  // character height, pixels
};

DialogBaseUnits BaseUnitsOf(const QFont& font);

// A rectangle given in dialog units (left, top, width, height) in pixels.
QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy);
int MapDialogX(const DialogBaseUnits& units, int x);
int MapDialogY(const DialogBaseUnits& units, int y);

// The font of Tarvek's dialogs: the application's sans-serif font at the size
// that fits the templates' texts.
QFont DialogFont();

}  // namespace tarvek
