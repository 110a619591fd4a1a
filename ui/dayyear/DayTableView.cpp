#include "ui/dayyear/DayTableView.h"

#include <QHeaderView>
#include <QString>
#include <QStringList>

#include "sky/Columns.h"
#include "ui/dayyear/ChartParts.h"

namespace tarvek {

CDayTableView::CDayTableView(QWidget* parent) : QTableWidget(0, 3, parent) {
  setHorizontalHeaderLabels({QString(), QStringLiteral("Without air"), QStringLiteral("With refraction")});
  verticalHeader()->hide();
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  setMinimumWidth(240);
  setAccessibleName(QStringLiteral("Table of the day"));
  setAccessibleDescription(QStringLiteral("Every moment of the shown date, without air and with refraction"));
  // Room for the header and six rows, however the page is pressed.
  setMinimumHeight(horizontalHeader()->sizeHint().height() + 6 * verticalHeader()->defaultSectionSize() +
                   2 * frameWidth());
}

void CDayTableView::Show(const DayTable& t) {
  QTableWidget* table = this;
  table->clearContents();
  table->clearSpans();
  table->setRowCount(0);
  auto row = [table](const QString& name, const QString& airless, const QString& refracted, bool whole) {
    const int r = table->rowCount();
    table->insertRow(r);
    table->setItem(r, 0, new QTableWidgetItem(name));
    table->setItem(r, 1, new QTableWidgetItem(airless));
    table->setItem(r, 2, new QTableWidgetItem(refracted));
    if (whole) table->setSpan(r, 1, 1, 2);
  };
  if (t.skipped) {
    row(QStringLiteral("This date"), QStringLiteral("The clock skips this date: it does not happen here."), QString(),
        true);
  }
  // The day's rows, as the command line's text and JSON have them.
  for (const DayRow& r : DayRows(t)) row(Q(r.label), Q(r.airless), Q(r.refracted), r.whole);
  // A screen reader names each row by its label, not by its number.
  QStringList names;
  for (int r = 0; r < table->rowCount(); ++r) names << table->item(r, 0)->text();
  table->setVerticalHeaderLabels(names);
  table->resizeRowsToContents();
}

}  // namespace tarvek
