/*
 * Binds a pair of arrow buttons to a line edit as a wrapping number field, and adds helpers for
 * reading edits, copying list lines and running modal dialogs. The edit's text and the stored
 * position work as a pair: PeekPos reads a valid text, GetPos stores what it gives, and SetPos
 * clamps a value and writes it back. Button clicks and the Up and Down keys, caught by an event
 * filter on the edit, meet in Step. CMessageBoxSink shows its warnings through RunModal.
 */
#include "ui/dialog/Controls.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "report/Inputs.h"
#include "ui/dialog/DialogUnits.h"

namespace tarvek {

CUpDownCtrl::CUpDownCtrl(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_pUp = new QToolButton(this);
  m_pDown = new QToolButton(this);
  for (QToolButton* button : {m_pUp, m_pDown}) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    button->setIconSize(QSize(6, 4));
    layout->addWidget(button);
  }
  m_pUp->setArrowType(Qt::UpArrow);
  m_pDown->setArrowType(Qt::DownArrow);
  connect(m_pUp, &QToolButton::clicked, this, [this] { Step(1); });
  connect(m_pDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

// The old edit loses the filter first, so that its keys no longer step this control. The new edit
// needs its parent and its full geometry by now, because Place measures and narrows it here.
void CUpDownCtrl::SetBuddy(QLineEdit* edit) {
  if (m_pBuddy != nullptr) m_pBuddy->removeEventFilter(this);
  m_pBuddy = edit;
  if (m_pBuddy == nullptr) return;
  m_pBuddy->installEventFilter(this);
  Place();
}

void CUpDownCtrl::Place() {
  // Inside the edit's rectangle at its right end; the edit gives up the width.
  const QRect rect = m_pBuddy->geometry();
  // Three fifths of the height, but at least 10: an edit 20 high gives 12, one 12 high gives 7 and
  // so 10. The next line holds the arrows to half of a narrow edit.
  int width = std::max(10, rect.height() * 3 / 5);
  if (width > rect.width() / 2) width = rect.width() / 2;
  // Whole screen pixels at a fractional scale factor, like every other edge.
  const int grid = PixelGrid(devicePixelRatioF());
  // Rounds up to a multiple of grid: 12 with a grid of 5 becomes 15.
  width = (width + grid - 1) / grid * grid;
  // Both geometries below are in the coordinates of the edit's parent, so the control has to share
  // it. Changing the parent hides a widget, hence show at the end.
  setParent(m_pBuddy->parentWidget());
  m_pBuddy->setGeometry(rect.x(), rect.y(), rect.width() - width, rect.height());
  setGeometry(rect.x() + rect.width() - width, rect.y(), width, rect.height());
  raise();
  show();
}

void CUpDownCtrl::SetFieldName(const QString& name) {
  setAccessibleName(name + QStringLiteral(" up-down"));
  m_pUp->setAccessibleName(name + QStringLiteral(" up"));
  m_pDown->setAccessibleName(name + QStringLiteral(" down"));
  m_pUp->setAccessibleDescription(QStringLiteral("One more; the Up key in the field does the same"));
  m_pDown->setAccessibleDescription(QStringLiteral("One less; the Down key in the field does the same"));
}

// Takes the bounds in either order. The position is clamped without being written, so the edit
// keeps its text until SetPos or Step.
void CUpDownCtrl::SetRange(int lower, int upper) {
  m_nLower = std::min(lower, upper);
  m_nUpper = std::max(lower, upper);
  m_nPos = std::clamp(m_nPos, m_nLower, m_nUpper);
}

void CUpDownCtrl::SetPos(long pos) {
  m_nPos = static_cast<int>(std::clamp<long>(pos, m_nLower, m_nUpper));
  WritePos();
}

void CUpDownCtrl::WritePos() {
  if (m_pBuddy != nullptr) m_pBuddy->setText(QString::number(m_nPos));
}

std::int16_t CUpDownCtrl::GetPos() {
  m_nPos = PeekPos();
  return static_cast<std::int16_t>(m_nPos);
}

std::int16_t CUpDownCtrl::PeekPos() const {
  if (m_pBuddy != nullptr) {
    // Nine digits at most, so the value fits an int. With a range of 1 to 12, " 7 " gives 7, while
    // "13" or an empty text gives the stored position.
    static const QRegularExpression integer(QStringLiteral("^\\s*-?\\d{1,9}\\s*$"));
    const QString text = m_pBuddy->text();
    if (integer.match(text).hasMatch()) {
      bool ok = false;
      const int value = text.trimmed().toInt(&ok);
      if (ok && value >= m_nLower && value <= m_nUpper) return static_cast<std::int16_t>(value);
    }
  }
  return static_cast<std::int16_t>(m_nPos);
}

void CUpDownCtrl::Step(int delta) {
  // Takes over a valid typed text first, so that the step counts from it. In a range of 1 to 12,
  // 12 plus 1 gives 1 and 1 minus 1 gives 12; a larger delta also lands on the opposite end,
  // without carrying the excess.
  GetPos();
  long next = static_cast<long>(m_nPos) + delta;
  if (next > m_nUpper) next = m_nLower;
  if (next < m_nLower) next = m_nUpper;
  SetPos(next);
  if (m_pBuddy != nullptr && m_pBuddy->hasFocus()) m_pBuddy->selectAll();
}

bool CUpDownCtrl::eventFilter(QObject* watched, QEvent* event) {
  // A valid text that the user leaves is the position from then on, also
  // when it is already in plain form and nothing writes it again: a text
  // refused later falls back to it, not to an older position.
  if (watched == m_pBuddy && event->type() == QEvent::FocusOut) GetPos();
  if (watched == m_pBuddy && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      Step(key->key() == Qt::Key_Up ? 1 : -1);
      // The key stops here, so the edit does not act on it too; a focus-out goes on to the edit.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

double ReadRealField(const QLineEdit* edit) { return ReadRealText(edit->text().toStdString()); }

long ReadIntegerField(const QLineEdit* edit) { return ReadIntegerText(edit->text().toStdString()); }

void CListBoxResults::ResetContent() { m_pList->clear(); }

void CListBoxResults::AddString(const std::string& line) { m_pList->addItem(QString::fromStdString(line)); }

QString ListLinesText(const QListWidget* list) {
  bool anySelected = false;
  for (int row = 0; row < list->count() && !anySelected; ++row) anySelected = list->item(row)->isSelected();
  QString text;
  for (int row = 0; row < list->count(); ++row) {
    const QListWidgetItem* item = list->item(row);
    if (anySelected && !item->isSelected()) continue;
    text += item->text();
    text += QLatin1Char('\n');
  }
  return text;
}

void AddCopyCommands(QListWidget* list) {
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* copy = new QAction(QObject::tr("&Copy"), list);
  copy->setShortcut(QKeySequence::Copy);
  // Limits the keys to the list that has the focus, so Ctrl+C in a field of the same window still
  // copies from that field.
  copy->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(copy, &QAction::triggered, list,
                   [list] { QGuiApplication::clipboard()->setText(ListLinesText(list)); });
  auto* selectAll = new QAction(QObject::tr("Select &all"), list);
  selectAll->setShortcut(QKeySequence::SelectAll);
  selectAll->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(selectAll, &QAction::triggered, list, &QListWidget::selectAll);
  list->addAction(copy);
  list->addAction(selectAll);
  list->setContextMenuPolicy(Qt::ActionsContextMenu);
}

int RunModal(QDialog& dialog) {
  if (dialog.parentWidget() != nullptr) {
    // Must be set before exec, which makes a dialog without a modality block the whole
    // application.
    dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec();
  }
  // QDialog::exec would block every window of the program.
  dialog.setWindowModality(Qt::NonModal);
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  dialog.show();
  loop.exec(QEventLoop::DialogExec);
  return dialog.result();
}

// The box lives on the stack, which works because RunModal returns only once it has ended. The
// message's number is not used.
void CMessageBoxSink::Show(int, const std::string& text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarvek"), QString::fromStdString(text), QMessageBox::Ok,
                  m_pParent);
  RunModal(box);
}

}  // namespace tarvek
