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
  int cx = 6;    // average character width, pixels
  int cy = 13;   // character height, pixels
  int grid = 1;  // every mapped place and length is a multiple of this
};

// The smallest whole number of pixels that is also a whole number of the
// screen's own pixels at devicePixelRatio: 1 at 1 and 2, 2 at 1.5, 4 at 1.25
// and 1.75. A ratio that needs more than 8 gets 1.
int PixelGrid(qreal devicePixelRatio);

// The units of a font, on a screen with the given device pixel ratio (the
// scale factor). A control whose edges lie between two screen pixels loses
// its frame line there, so at a fractional ratio every place is rounded to
// the nearest multiple of the pixel grid.
DialogBaseUnits BaseUnitsOf(const QFont& font, qreal devicePixelRatio = 1.0);

// pixels rounded to the nearest multiple of the units' grid (up, for lengths
// that must not shrink).
int SnapToGrid(const DialogBaseUnits& units, int pixels);
int SnapUpToGrid(const DialogBaseUnits& units, int pixels);

// A rectangle given in dialog units (left, top, width, height) in pixels.
QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy);
int MapDialogX(const DialogBaseUnits& units, int x);
int MapDialogY(const DialogBaseUnits& units, int y);

// The font of Tarvek's dialogs: the application's sans-serif font at the size
// that fits the templates' texts.
QFont DialogFont();

}  // namespace tarvek
