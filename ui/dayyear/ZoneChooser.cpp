/*
 * Turns text typed or picked in an editable combo box into an optional clock choice, where no
 * value stands for the main dialog's clock. The constructor fills the box with that clock at index
 * 0 and the zone names after it, and routes both picking an entry and pressing Enter to Choose.
 * Choose resolves the text to one zone, stores it and then emits chosen, or emits status and
 * leaves the stored choice as it was. ShowDialogClock relabels entry 0 and selects it while no
 * zone is stored.
 */
#include "ui/dayyear/ZoneChooser.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

#include <stdexcept>

#include "ui/dayyear/ChartParts.h"
#include "zones/Zones.h"

namespace tarvek {

CZoneChooser::CZoneChooser(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(QStringLiteral("&Time zone:"));
  m_pBox = new QComboBox;
  m_pBox->setEditable(true);
  // Enter must not add the typed text as an entry: Choose relies on index 0 being the dialog's
  // clock and the rest being zone names.
  m_pBox->setInsertPolicy(QComboBox::NoInsert);
  m_pBox->setMinimumContentsLength(20);
  m_pBox->addItem(QStringLiteral("The main dialog's clock"));
  for (const std::string& name : ZoneNames()) m_pBox->addItem(Q(name));
  // The completer exists only once the box is editable, so these calls come after setEditable.
  m_pBox->completer()->setFilterMode(Qt::MatchContains);
  m_pBox->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  m_pBox->completer()->setCompletionMode(QCompleter::PopupCompletion);
  label->setBuddy(m_pBox);
  m_pBox->setAccessibleName(QStringLiteral("Time zone"));
  m_pBox->setAccessibleDescription(
      QStringLiteral("The clock of this window: the main dialog's, or a zone of the system's database typed or "
                     "picked, which changes only this window's clock"));
  m_pBox->view()->setAccessibleName(QStringLiteral("Zones of the system's database"));
  m_pBox->lineEdit()->setAccessibleName(QStringLiteral("Time zone"));
  m_pBox->lineEdit()->setAccessibleDescription(QStringLiteral("Type any part of a zone's name, such as oslo"));
  connect(m_pBox, &QComboBox::textActivated, this, [this](const QString& text) { Choose(text); });
  // Enter on a name that is not in the list still gets its answer.
  connect(m_pBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { Choose(m_pBox->currentText()); });
  row->addWidget(label);
  row->addWidget(m_pBox);
}

void CZoneChooser::ShowDialogClock(const QString& name) {
  m_pBox->setItemText(0, QStringLiteral("The main dialog's clock (%1)").arg(name));
  if (!m_named) m_pBox->setCurrentIndex(0);
}

bool CZoneChooser::Choose(const QString& name) {
  const QString trimmed = name.trimmed();
  const bool own = trimmed.isEmpty() || trimmed == m_pBox->itemText(0);
  // The same choice again (Enter activates an entry and ends the edit) is no new work.
  if (own ? !m_named : (m_named && Q(m_named->Name()) == trimmed)) return true;
  if (own) {
    m_named.reset();
    m_pBox->setCurrentIndex(0);
  } else {
    // A name of the database, or any part of one that names only one zone
    // ("oslo", "kolk").
    QString name = trimmed;
    // A whole name matches whatever its case, and "europe/oslo" takes the list's spelling below.
    // Both -1 (not found) and 0 (the dialog's clock) lead to the search by part, which starts at 1
    // to leave that entry out.
    if (m_pBox->findText(trimmed, Qt::MatchFixedString) < 1) {
      QStringList matches;
      for (int i = 1; i < m_pBox->count(); ++i) {
        if (m_pBox->itemText(i).contains(trimmed, Qt::CaseInsensitive)) matches << m_pBox->itemText(i);
      }
      if (matches.size() == 1) name = matches.front();
      if (matches.size() > 1) {
        emit status(QStringLiteral("\"%1\" is part of %2 zone names (%3): type more of the one you mean.")
                        .arg(trimmed)
                        .arg(matches.size())
                        .arg(QStringList(matches.mid(0, 4)).join(QStringLiteral(", ")) +
                             (matches.size() > 4 ? QStringLiteral(", ...") : QString())),
                    true);
        return false;
      }
    } else {
      name = m_pBox->itemText(m_pBox->findText(trimmed, Qt::MatchFixedString));
    }
    // A part such as "oslo" can resolve to the zone already stored, which the check above misses
    // because it compares the text as typed.
    if (m_named && Q(m_named->Name()) == name) return true;
    try {
      m_named = CClockChoice::Named(name.toStdString());
    } catch (const std::runtime_error& e) {
      emit status(Q(e.what()), true);
      return false;
    }
    m_pBox->setCurrentText(name);
  }
  emit chosen();
  return true;
}

}  // namespace tarvek
