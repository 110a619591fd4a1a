// The Day and year window's clock: the main dialog's, or a zone of the
// system's database typed or picked in its box, which changes only the
// window's clock. The list completes on any part of a name, and any part that
// names one zone ("oslo", "kolk") is that zone.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "zones/ClockChoice.h"

class QComboBox;

namespace tarvek {

class CZoneChooser : public QWidget {
  Q_OBJECT

 public:
  explicit CZoneChooser(QWidget* parent = nullptr);

  // An empty name or the first entry is the main dialog's clock, anything
  // else a name of the system's zone database. False, with the reason said,
  // for an unknown name or one that is part of several.
  bool Choose(const QString& name);
  // The zone chosen here, or none: the main dialog's clock.
  const std::optional<CClockChoice>& Chosen() const { return m_named; }
  // The first entry names the main dialog's clock.
  void ShowDialogClock(const QString& name);
  QComboBox* Box() const { return m_pBox; }

 signals:
  // Another clock was chosen.
  void chosen();
  void status(const QString& text, bool error);

 private:
  QComboBox* m_pBox = nullptr;
  std::optional<CClockChoice> m_named;
};

}  // namespace tarvek
