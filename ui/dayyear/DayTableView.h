// The day's table of the Day and year window: every moment of the day,
// without air and with refraction, as the command line's text and JSON have
// them (sky/Columns.h).
#pragma once

#include <QTableWidget>

#include "sky/DayTable.h"

namespace tarvek {

class CDayTableView : public QTableWidget {
 public:
  explicit CDayTableView(QWidget* parent = nullptr);
  void Show(const DayTable& table);
};

}  // namespace tarvek
