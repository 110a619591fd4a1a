/*
 * Builds a fixed-size box from the About dialog template and runs it modally until it is accepted
 * or closed.
 */
#include "ui/dialog/AboutDlg.h"

#include <QPushButton>

#include "ui/dialog/Controls.h"
#include "ui/dialog/DialogTemplate.h"
#include "ui/dialog/SunIcon.h"

namespace tarvek {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  const DialogTemplate& about = AboutDialogTemplate();
  setWindowTitle(QString::fromUtf8(about.caption));
  setWindowIcon(SunIcon());
  setFont(DialogFont());
  // Measured from the font just set, so setFont must come first: the items and the box size both
  // scale by these units.
  const DialogBaseUnits units = BaseUnitsOf(font(), devicePixelRatioF());
  const QMap<int, QWidget*> items = CreateDialogItems(about, this, units);
  setFixedSize(MapDialogX(units, about.cx), MapDialogY(units, about.cy));
  auto* ok = static_cast<QPushButton*>(items.value(IDOK));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  ok->setFocus();
}

int CAboutDlg::DoModal() { return RunModal(*this); }

}  // namespace tarvek
