// The Day and year window's events of the user's own, and the shown year
// saved as a calendar or a printed table.
#include <QCoreApplication>
#include <QInputDialog>

#include <string>
#include <string_view>
#include <vector>

#include "sky/ICalendar.h"
#include "sky/PrintedTable.h"
#include "ui/dayyear/ChartParts.h"
#include "ui/dayyear/DayYearWindow.h"
#include "ui/dayyear/EventsDialog.h"
#include "ui/dayyear/Exports.h"
#include "ui/dayyear/YearView.h"

namespace tarvek {

// The new list gets its own shared, constant vector instead of changing the old one in place: a
// day still being computed on a worker holds the old pointer and goes on reading an unchanged
// list. A list that cannot be kept is used all the same.
void CDayYearWindow::SetEvents(std::vector<CustomEvent> events) {
  m_events = std::make_shared<const std::vector<CustomEvent>>(std::move(events));
  QString why;
  if (!KeepEvents(*m_events, &why)) {
    SetStatus(QStringLiteral("The events are used but could not be kept for the next start: %1").arg(why), true);
  }
  // Both return at once while no inputs have come from the main dialog; the events then wait in
  // m_events for the first day and year.
  ShowDay();
  StartYear();
}

void CDayYearWindow::EditEvents() {
  CEventsDialog dialog(*m_events, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // No list from the dialog leaves the events as they are, whereas an empty list is a value and
  // clears them.
  if (std::optional<std::vector<CustomEvent>> events = dialog.Events()) SetEvents(std::move(*events));
}

void CDayYearWindow::AskTimetable(bool pdf) {
  // Clock() reads m_inputs where no zone is chosen in this window, so this test has to come before
  // it.
  if (!m_inputs || !m_fields) return;
  const int year = m_pYearView->ShownYear();
  const QString name = QStringLiteral("timetable-%1_%2.%3")
                           .arg(year)
                           .arg(WhereName(*m_fields, Q(Clock().Name())))
                           .arg(pdf ? QStringLiteral("pdf") : QStringLiteral("ics"));
  bool letter = false;
  if (pdf) {
    // The flag tells a cancelled question, since the returned text alone does not. The list is not
    // editable, so the text is one of the two names and a single comparison settles the paper.
    bool chosen = false;
    const QString paper = QInputDialog::getItem(this, QStringLiteral("Paper"), QStringLiteral("&Paper:"),
                                                {QStringLiteral("A4"), QStringLiteral("Letter")}, 0, false, &chosen);
    if (!chosen) return;
    letter = paper == QLatin1String("Letter");
  }
  const QString path = AskSavePath(
      this, pdf ? QStringLiteral("Save the year as a printed table") : QStringLiteral("Save the year as a calendar"),
      name, pdf ? QStringLiteral("PDF document (*.pdf)") : QStringLiteral("iCalendar file (*.ics)"));
  if (!path.isEmpty()) SaveTimetable(path, pdf, letter);
}

// True only once the file is written. Without inputs it returns false silently; later failures go
// through Warn.
bool CDayYearWindow::SaveTimetable(const QString& path, bool pdf, bool letter) {
  if (!m_inputs || !m_fields) return false;
  // A 0 from the year view falls back to the year of the day tab's date.
  const int year = m_pYearView->ShownYear() != 0 ? m_pYearView->ShownYear() : m_shownDate.year();
  const CClockChoice clock = Clock();
  const CivilDay from{year, 1, 1};
  const CivilDay to{year, 12, 31};
  const std::string place = WhereText(*m_fields, Q(clock.Name())).toStdString();
  const std::string product = "Tarvek " + QCoreApplication::applicationVersion().toStdString();
  QByteArray bytes;
  QString failure;
  if (pdf) {
    PrintedSource source;
    source.product = product;
    source.placeName = place;
    source.skyline = m_skyline ? &*m_skyline : nullptr;
    source.paper = letter ? Paper::kLetter : Paper::kA4;
    const PdfResult made = PrintedPdf(m_inputs->observation, clock, from, to, {}, *m_events, source);
    if (made.made) {
      // Copied with an explicit length: a PDF may hold zero bytes, and made ends with this block.
      bytes = QByteArray(made.pdf.data(), static_cast<qsizetype>(made.pdf.size()));
    } else {
      failure = Q(made.why);
    }
  } else {
    CalendarSource source;
    source.product = product;
    source.placeName = place;
    source.skyline = m_skyline.has_value();
    const std::string text =
        CalendarOf(m_inputs->observation, clock, from, to, {}, *m_events, m_skyline ? &*m_skyline : nullptr, source);
    bytes = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
  }
  // Nothing is written when the table could not be made, so an existing file at the path stays
  // untouched.
  if (failure.isEmpty()) failure = SaveExport(path, std::string_view(bytes.constData(), bytes.size()));
  const QString what = pdf ? QStringLiteral("printed table") : QStringLiteral("calendar");
  if (!failure.isEmpty()) {
    // Path and reason are filled in by one call, so that a path such as "a%4.pdf" keeps its "%4"
    // instead of taking the reason there.
    Warn(QStringLiteral("The %1 of %2 could not be saved as %3: %4").arg(what).arg(year).arg(path, failure));
    return false;
  }
  SetStatus(QStringLiteral("The %1 of %2 was saved as %3.").arg(what).arg(year).arg(path), false);
  return true;
}

}  // namespace tarvek
