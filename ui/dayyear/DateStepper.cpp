#include "ui/dayyear/DateStepper.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>

#include <cstdlib>

namespace tarvek {

CDateStepper::CDateStepper(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(QStringLiteral("Date:"));
  m_pLabel = new QLabel;
  m_pLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Room for the longest date ("Wednesday 30 September 2026"), so that the
  // buttons beside it keep their places as the weekday's name changes.
  m_pLabel->setMinimumWidth(m_pLabel->fontMetrics().horizontalAdvance(QStringLiteral("Wednesday 30 September 2026")) +
                            8);
  row->addWidget(label);
  row->addWidget(m_pLabel);
  // Previous week, previous day, today, next day, next week: Alt+Left and
  // Alt+Right step a day, Alt+Page Up and Alt+Page Down a week, Alt+Home
  // comes back to today. The common desktops keep none of these for
  // themselves (openbox takes Shift+Alt and Ctrl+Alt with the arrows for its
  // desktops, GNOME Super and Ctrl+Alt, KDE Meta and Ctrl+F keys, Xfce
  // Ctrl+Alt).
  struct Step {
    const char16_t* text;
    const char16_t* name;
    int days;  // 0: today
    QKeySequence keys;
  };
  const Step steps[5] = {
      {u"\u00AB Week", u"Previous week", -7, QKeySequence(Qt::ALT | Qt::Key_PageUp)},
      {u"\u2039 Day", u"Previous day", -1, QKeySequence(Qt::ALT | Qt::Key_Left)},
      {u"Today", u"Today", 0, QKeySequence(Qt::ALT | Qt::Key_Home)},
      {u"Day \u203A", u"Next day", 1, QKeySequence(Qt::ALT | Qt::Key_Right)},
      {u"Week \u00BB", u"Next week", 7, QKeySequence(Qt::ALT | Qt::Key_PageDown)},
  };
  for (int i = 0; i < 5; ++i) {
    const Step& step = steps[i];
    auto* button = new QPushButton(QString::fromUtf16(step.text));
    const QString keys = step.keys.toString(QKeySequence::NativeText);
    button->setAccessibleName(QString::fromUtf16(step.name));
    button->setAccessibleDescription(
        (step.days == 0 ? QStringLiteral("Shows the computer's date today")
                        : QStringLiteral("Shows the date %1 %2")
                              .arg(std::abs(step.days) == 7 ? QStringLiteral("a week") : QStringLiteral("a day"))
                              .arg(step.days < 0 ? QStringLiteral("earlier") : QStringLiteral("later"))) +
        QStringLiteral(" (%1)").arg(keys));
    button->setToolTip(QString::fromUtf16(step.name) + QStringLiteral(" (%1)").arg(keys));
    const int days = step.days;
    const auto act = [this, days] {
      if (days == 0)
        emit todayAsked();
      else
        emit stepped(days);
    };
    connect(button, &QPushButton::clicked, this, act);
    auto* shortcut = new QShortcut(step.keys, parent != nullptr ? parent : this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, act);
    // All five as wide as the widest, so that none moves.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("\u00AB Week")) + 32);
    m_pButtons[i] = button;
    row->addWidget(button);
  }
  row->addStretch(1);
}

void CDateStepper::ShowDate(const QDate& date) {
  const QString text = QLocale::c().toString(date, QStringLiteral("dddd d MMMM yyyy"));
  m_pLabel->setText(text);
  // A screen reader says the date itself.
  m_pLabel->setAccessibleName(QStringLiteral("Shown date: %1").arg(text));
}

}  // namespace tarvek
