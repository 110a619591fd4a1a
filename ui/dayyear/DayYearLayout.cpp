// The Day and year window's first size and place beside the main dialog,
// and its size and splitters kept from one opening to the next.
#include <QLayout>
#include <QSettings>
#include <QSplitter>

#include <algorithm>

#include "ui/UserSettings.h"
#include "ui/WindowRoom.h"
#include "ui/dayyear/DayChart.h"
#include "ui/dayyear/DayTableView.h"
#include "ui/dayyear/DayYearWindow.h"
#include "ui/dayyear/YearView.h"

namespace tarvek {

namespace {

// The window's size and the day's and year's splitters, kept in the user's
// configuration (the group "dayYearWindow") from one opening to the next.
const QString kLayoutGroup = QStringLiteral("dayYearWindow");

}  // namespace

QSize CDayYearWindow::WantedSize(bool beside) {
  m_pDaySplit->setOrientation(beside ? Qt::Horizontal : Qt::Vertical);
  // Every layout between the splitter and the window asks again.
  for (QWidget* w = m_pDaySplit; w != nullptr && w != this; w = w->parentWidget()) {
    w->updateGeometry();
    if (w->layout() != nullptr) w->layout()->invalidate();
  }
  if (layout() != nullptr) layout()->invalidate();
  return sizeHint();
}

void CDayYearWindow::OpenBeside(QWidget* other) {
  m_bSized = true;
  const QRect room = WindowRoom(this);
  const QRect otherFrame = other != nullptr ? other->frameGeometry() : QRect();
  // The frame the window manager will add, as it has added it to the other.
  const QSize frame = other != nullptr ? otherFrame.size() - other->size() : QSize();
  const auto settings = OpenUserSettings();
  if (settings) settings->beginGroup(kLayoutGroup);
  const QSize kept = settings ? settings->value(QStringLiteral("size")).toSize() : QSize();

  struct Layout {
    bool beside = true;
    QSize size;          // as the window asks for it, or as it was kept
    bool whole = false;  // within the room
    qint64 covered = 0;  // of the other window, placed beside it
    int shift = 0;       // the other window's move that uncovers it, if any
    bool uncovers = false;
  };
  const auto evaluate = [&](bool beside, QSize size) {
    Layout l{beside, size};
    const QSize shown = room.isEmpty() ? size : size.boundedTo(room.size());
    l.whole = shown == size;
    if (other == nullptr) return l;
    const QRect at(BesidePlace(room, otherFrame, shown + frame), shown + frame);
    const QRect over = at.intersected(otherFrame);
    l.covered = static_cast<qint64>(over.width()) * over.height();
    const int width = shown.width() + frame.width();
    if (l.covered > 0 && !room.isEmpty() && otherFrame.width() + width <= room.width()) {
      // Moved sideways as little as gives the window the room beside it.
      l.uncovers = true;
      l.shift = at.left() >= otherFrame.left() ? std::min(0, room.right() + 1 - width - 1 - otherFrame.right())
                                               : std::max(0, room.left() + width - otherFrame.left());
    }
    return l;
  };
  Layout chosen;
  if (kept.isValid()) {
    const bool beside = settings->value(QStringLiteral("tableBeside"), true).toBool();
    WantedSize(beside);
    chosen = evaluate(beside, kept);
  } else {
    const Layout layouts[2] = {evaluate(true, WantedSize(true)), evaluate(false, WantedSize(false))};
    // Whole and beside the other window as it stands; else whole beside it
    // moved aside; else beside it, smaller; else whole and covering less of
    // it; else as wide as the room allows.
    const Layout* pick = nullptr;
    for (const Layout& l : layouts) {
      if (pick == nullptr && l.whole && l.covered == 0) pick = &l;
    }
    for (const Layout& l : layouts) {
      if (pick == nullptr && l.whole && l.uncovers) pick = &l;
    }
    // Else beside it as it stands, as large as the room beside it allows
    // where that still holds the window's least size (its pages scroll), in
    // the arrangement that keeps more of itself: the dialog stays in sight.
    Layout squeezed;
    if (pick == nullptr && other != nullptr && !room.isEmpty()) {
      const int besideWidth =
          std::max(room.right() - otherFrame.right(), otherFrame.left() - room.left()) - frame.width();
      const QSize least = minimumSizeHint();
      double kept = 0.0;
      for (const Layout& l : layouts) {
        const QSize size = l.size.boundedTo(QSize(besideWidth, room.height() - frame.height()));
        if (size.width() < least.width() || size.height() < least.height()) continue;
        const Layout at = evaluate(l.beside, size);
        const double share =
            static_cast<double>(size.width()) * size.height() / (static_cast<double>(l.size.width()) * l.size.height());
        if (at.covered == 0 && share > kept) {
          squeezed = at;
          kept = share;
        }
      }
      if (kept > 0.0) pick = &squeezed;
    }
    for (const Layout& l : layouts) {
      if (l.whole && (pick == nullptr || l.covered < pick->covered)) pick = &l;
    }
    if (pick == nullptr) pick = room.isEmpty() || layouts[0].size.width() <= room.width() ? &layouts[0] : &layouts[1];
    chosen = *pick;
    WantedSize(chosen.beside);
  }
  const QSize chart = m_pDayChart->sizeHint();
  const QSize table = m_pDayTable->sizeHint();
  m_pDaySplit->setSizes(chosen.beside ? QList<int>{chart.width(), table.width()}
                                      : QList<int>{chart.height(), table.height()});
  if (settings) {
    const QByteArray split = settings->value(QStringLiteral("daySplit")).toByteArray();
    if (kept.isValid() && !split.isEmpty()) {
      m_pDaySplit->restoreState(split);
      m_pDaySplit->setOrientation(chosen.beside ? Qt::Horizontal : Qt::Vertical);
    }
    const QByteArray year = settings->value(QStringLiteral("yearSplit")).toByteArray();
    if (!year.isEmpty()) m_pYearView->Splitter()->restoreState(year);
  }
  ResizeWithinRoom(this, chosen.size);
  if (other == nullptr) return;
  QRect beside = otherFrame;
  if (chosen.uncovers && chosen.shift != 0) {
    other->move(other->pos() + QPoint(chosen.shift, 0));
    beside.translate(chosen.shift, 0);
  }
  move(BesidePlace(room, beside, size() + frame));
}

void CDayYearWindow::ForgetLayout() {
  if (const auto settings = OpenUserSettings()) settings->remove(kLayoutGroup);
}

void CDayYearWindow::KeepLayout() const {
  const auto settings = OpenUserSettings();
  if (!settings) return;
  settings->beginGroup(kLayoutGroup);
  settings->setValue(QStringLiteral("size"), size());
  settings->setValue(QStringLiteral("tableBeside"), m_pDaySplit->orientation() == Qt::Horizontal);
  settings->setValue(QStringLiteral("daySplit"), m_pDaySplit->saveState());
  settings->setValue(QStringLiteral("yearSplit"), m_pYearView->Splitter()->saveState());
}

}  // namespace tarvek
