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
  m_pLabel->setAccessibleName(QStringLiteral("Shown date"));
  m_pLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  row->addWidget(label);
  row->addWidget(m_pLabel);
  // Previous week, previous day, today, next day, next week: Alt+Left and
  // Alt+Right step a day, with Shift a week, Alt+Home comes back to today.
  struct Step {
    const char16_t* text;
    const char16_t* name;
    int days;  // 0: today
    QKeySequence keys;
  };
  const Step steps[5] = {
      {u"\u00AB Week", u"Previous week", -7, QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Left)},
      {u"\u2039 Day", u"Previous day", -1, QKeySequence(Qt::ALT | Qt::Key_Left)},
      {u"Today", u"Today", 0, QKeySequence(Qt::ALT | Qt::Key_Home)},
      {u"Day \u203A", u"Next day", 1, QKeySequence(Qt::ALT | Qt::Key_Right)},
      {u"Week \u00BB", u"Next week", 7, QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Right)},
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
    m_pButtons[i] = button;
    row->addWidget(button);
  }
  row->addStretch(1);
}

void CDateStepper::ShowDate(const QDate& date) {
  m_pLabel->setText(QLocale::c().toString(date, QStringLiteral("dddd d MMMM yyyy")));
}

}  // namespace tarvek
