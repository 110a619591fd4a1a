// The list of the user's own events, edited one event a line in the form
// tarvek-cli's --event takes ("Misheyakir:-11.5:morning"); every line is
// checked as it is typed, and the list is taken only where each line reads.
#pragma once

#include <QDialog>

#include <optional>
#include <vector>

#include "sky/CustomEvents.h"

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;

namespace tarvek {

class CEventsDialog : public QDialog {
 public:
  explicit CEventsDialog(const std::vector<CustomEvent>& events, QWidget* parent = nullptr);

  // The events as the text stands; empty where a line does not read.
  std::optional<std::vector<CustomEvent>> Events() const;
  QPlainTextEdit* Editor() const { return m_pText; }
  // What is wrong with the text, one line each; empty where all reads.
  QString Problems() const;

 private:
  void Check();

  QPlainTextEdit* m_pText = nullptr;
  QLabel* m_pProblems = nullptr;
  QDialogButtonBox* m_pButtons = nullptr;
};

// The list kept in the user's configuration: the events that read, and the
// lines that did not (named with their number), which are left out.
CustomEventListRead KeptEvents();
// Keeps the list; false (with the reason) where the configuration cannot be
// written.
bool KeepEvents(const std::vector<CustomEvent>& events, QString* why = nullptr);

}  // namespace tarvek
