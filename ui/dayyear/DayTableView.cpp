#include "ui/dayyear/DayTableView.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <algorithm>

#include "sky/Columns.h"
#include "ui/dayyear/ChartParts.h"

namespace tarvek {

namespace {

// Draws and measures a cell broken where its table has it so.
class CBreakingDelegate : public QStyledItemDelegate {
 public:
  CBreakingDelegate(const CDayTableView* table)
      : QStyledItemDelegate(const_cast<CDayTableView*>(table)), m_pTable(table) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // A line separator: the delegate has already made the cell's own line
    // breaks into them.
    if (m_pTable->Broken()) {
      option->text.replace(QStringLiteral(", "), QStringLiteral(",") + QChar::LineSeparator);
      option->text.replace(QStringLiteral(" ("), QString(QChar::LineSeparator) + QStringLiteral("("));
    }
  }

 private:
  const CDayTableView* m_pTable;
};

}  // namespace

CDayTableView::CDayTableView(QWidget* parent) : QTableWidget(0, 3, parent) {
  setItemDelegate(new CBreakingDelegate(this));
  setHorizontalHeaderLabels({QString(), QStringLiteral("Without air"), QStringLiteral("With refraction")});
  verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setColumnHidden(0, true);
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
  // The row header names each row, on screen and to a screen reader.
  QStringList names;
  for (int r = 0; r < table->rowCount(); ++r) names << table->item(r, 0)->text();
  table->setVerticalHeaderLabels(names);
  m_nWholeWidth = ColumnsWidth(false);
  FitColumns();
  updateGeometry();
}

int CDayTableView::ColumnsWidth(bool broken) {
  const bool was = m_bBroken;
  m_bBroken = broken;
  int width = 0;
  for (int c = 0; c < columnCount(); ++c) {
    if (!isColumnHidden(c)) width += std::max(sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c));
  }
  m_bBroken = was;
  return width;
}

void CDayTableView::FitColumns() {
  m_bBroken = m_nWholeWidth > viewport()->width();
  resizeColumnsToContents();
  resizeRowsToContents();
}

void CDayTableView::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  if (rowCount() > 0 && (m_nWholeWidth > viewport()->width()) != m_bBroken) FitColumns();
}

void CDayTableView::changeEvent(QEvent* event) {
  QTableWidget::changeEvent(event);
  if (rowCount() > 0 && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
    m_nWholeWidth = ColumnsWidth(false);
    FitColumns();
    updateGeometry();
  }
}

QSize CDayTableView::sizeHint() const {
  const int frame = 2 * frameWidth();
  return {verticalHeader()->sizeHint().width() + m_nWholeWidth + frame + verticalScrollBar()->sizeHint().width(),
          horizontalHeader()->sizeHint().height() + verticalHeader()->length() + frame};
}

}  // namespace tarvek
