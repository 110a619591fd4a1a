/*
 * Lets the user edit a list of events as plain text and keeps that list as one text value in the
 * user's settings. The dialog holds no parsed list: the editor's text is the single state, and
 * Problems and Events read it afresh with ReadCustomEventList when asked. A change of the text
 * runs Check, which shows the reader's errors and locks Ok while there are some. KeptEvents and
 * KeepEvents use the same text form as the editor.
 */
#include "ui/dayyear/EventsDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <string>

#include "ui/UserSettings.h"

namespace tarvek {

namespace {

const QString kEventsKey = QStringLiteral("events/list");

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

CEventsDialog::CEventsDialog(const std::vector<CustomEvent>& events, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Events of your own"));
  auto* help = new QLabel(QStringLiteral(
      "One event a line: <b>name:elevation</b>, then any of <b>morning</b>, <b>evening</b> or <b>both</b>; "
      "<b>rim</b> for the top of the sun's rim (else its centre); <b>airless</b> (else with refraction); "
      "<b>+MIN</b> or <b>-MIN</b> to move it by minutes. The elevation is degrees from -85 to 85, or "
      "<b>horizon</b>. For example:<br><tt>Misheyakir:-11.5:morning<br>Candle lighting:horizon:evening:rim:-18"
      "<br>Photographers' light:10:both</tt><br>They are added to the day's table, the year's table and its "
      "CSV, the day's chart, the calendar and the printed table."));
  help->setWordWrap(true);
  help->setTextFormat(Qt::RichText);
  m_pText = new QPlainTextEdit;
  m_pText->setAccessibleName(QStringLiteral("Events, one a line"));
  m_pText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_pText->setPlainText(Q(CustomEventListText(events)));
  auto* label = new QLabel(QStringLiteral("&Events:"));
  label->setBuddy(m_pText);
  m_pProblems = new QLabel;
  m_pProblems->setWordWrap(true);
  m_pProblems->setStyleSheet(QStringLiteral("color: #B00020"));
  m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(m_pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_pText, &QPlainTextEdit::textChanged, this, [this] { Check(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(help);
  layout->addWidget(label);
  layout->addWidget(m_pText, 1);
  layout->addWidget(m_pProblems);
  layout->addWidget(m_pButtons);
  resize(640, 420);
  // The starting text was set before textChanged was connected, so nothing has checked it yet;
  // this call gives Ok and the error label their first state.
  Check();
}

QString CEventsDialog::Problems() const {
  const CustomEventListRead read = ReadCustomEventList(m_pText->toPlainText().toStdString());
  QStringList lines;
  for (const std::string& e : read.errors) lines << Q(e);
  return lines.join(QLatin1Char('\n'));
}

std::optional<std::vector<CustomEvent>> CEventsDialog::Events() const {
  CustomEventListRead read = ReadCustomEventList(m_pText->toPlainText().toStdString());
  // One line that does not read withholds the whole list, so a caller cannot take the good lines
  // and lose the others unnoticed.
  if (!read.errors.empty()) return std::nullopt;
  return std::move(read.events);
}

void CEventsDialog::Check() {
  const QString problems = Problems();
  m_pProblems->setText(problems);
  m_pProblems->setVisible(!problems.isEmpty());
  m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(problems.isEmpty());
}

CustomEventListRead KeptEvents() {
  const auto settings = OpenUserSettings();
  // Without settings the result has neither events nor errors, so a caller cannot tell this from
  // an empty list.
  if (!settings) return {};
  return ReadCustomEventList(settings->value(kEventsKey).toString().toStdString());
}

bool KeepEvents(const std::vector<CustomEvent>& events, QString* why) {
  const auto settings = OpenUserSettings();
  if (!settings) {
    if (why != nullptr) *why = Q(UserSettingsRefusal());
    return false;
  }
  settings->setValue(kEventsKey, Q(CustomEventListText(events)));
  // setValue may leave the value in memory; sync writes it out, and the status is read after that
  // so that a failed write is seen.
  settings->sync();
  if (settings->status() != QSettings::NoError) {
    if (why != nullptr) *why = QStringLiteral("the configuration %1 cannot be written").arg(UserSettingsFile());
    return false;
  }
  return true;
}

}  // namespace tarvek
