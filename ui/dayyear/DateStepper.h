// The Day and year window's date: the shown date in words, and the buttons
// and keys that step it a day or a week back and forth or show today.
#pragma once

#include <QDate>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tarvek {

class CDateStepper : public QWidget {
  Q_OBJECT

 public:
  // The keys work anywhere in the window the stepper is built for (parent).
  explicit CDateStepper(QWidget* parent = nullptr);

  void ShowDate(const QDate& date);
  // Previous week, previous day, today, next day, next week.
  QPushButton* Button(int index) const { return m_pButtons[index]; }
  QLabel* Label() const { return m_pLabel; }

 signals:
  void stepped(int days);
  void todayAsked();

 private:
  QLabel* m_pLabel = nullptr;
  QPushButton* m_pButtons[5] = {};
};

}  // namespace tarvek
