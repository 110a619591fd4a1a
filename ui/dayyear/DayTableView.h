// The day's table of the Day and year window: every moment of the day,
// without air and with refraction, as the command line's text and JSON have
// them (sky/Columns.h).
#pragma once

#include <QTableWidget>

#include "sky/DayTable.h"

namespace tarvek {

// The rows' names stand in the row header, which stays in sight when the
// table scrolls sideways; the first column holds them too, hidden, so that a
// row's cells keep the command line's columns. Where the table is narrower
// than its cells on one line, a long cell goes on two or three: a new line
// after each ", " and before each " (" (the cells' texts stay as they are).
class CDayTableView : public QTableWidget {
 public:
  explicit CDayTableView(QWidget* parent = nullptr);
  void Show(const DayTable& table);
  // Every row and column whole on one line, with room for a scroll bar.
  QSize sizeHint() const override;
  // Whether long cells are on more lines now.
  bool Broken() const { return m_bBroken; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The columns' width with the cells on one line or broken.
  int ColumnsWidth(bool broken);
  // Each cell on one line where they fit the width the table has, else
  // broken; the columns and rows to their contents.
  void FitColumns();

  bool m_bBroken = false;
  int m_nWholeWidth = 0;  // the columns' width on one line
};

}  // namespace tarvek
