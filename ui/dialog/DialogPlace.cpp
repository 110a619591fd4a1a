#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "astro/Constants.h"
#include "files/UserFile.h"
#include "places/PlaceFill.h"
#include "report/Calculation.h"
#include "ui/UserSettings.h"
#include "ui/dialog/DialogTemplate.h"
#include "ui/dialog/MainDlg.h"
#include "zones/ZoneFacts.h"
#include "zones/Zones.h"

namespace tarvek {

CClockChoice CMainDlg::ClockInUse() { return ClockFor(CurrentFields()); }

CClockChoice CMainDlg::ClockFor(const InputFields& fields) const {
  if (!m_strPlaceZone.empty()) {
    try {
      // A zone that keeps no summer time that year is its own clock either way.
      const std::optional<ZoneFacts> facts = FactsOfZone(m_strPlaceZone, fields.year);
      const bool standardAllYear = !fields.daylightSaving && facts && facts->summerTime;
      return standardAllYear ? CClockChoice::StandardTimeOf(m_strPlaceZone, fields.year)
                             : CClockChoice::Named(m_strPlaceZone);
    } catch (const std::runtime_error&) {
      // The zone's file went away since the pick: the program's own clock.
    }
  }
  return ProgramClockOf(fields);
}

CalculationInputs CMainDlg::CurrentInputs() {
  const InputFields fields = CurrentFields();
  return InputsOf(fields, ClockFor(fields));
}

namespace {

// How far (degrees of latitude or of longitude) coordinates may move from a
// picked place while its clock stays the one in use: some 50 km.
constexpr double kPlaceReach = 0.5;

// Whether coordinates (degrees) lie within that reach of a place, across the
// date line too.
bool NearPlace(double latitude, double longitude, double placeLatitude, double placeLongitude) {
  return std::fabs(latitude - placeLatitude) <= kPlaceReach &&
         std::fabs(std::remainder(longitude - placeLongitude, 360.0)) <= kPlaceReach;
}

}  // namespace

void CMainDlg::ApplyPlace(const PlacePick& pick) {
  const places::PlaceFill fill = places::FillFor(pick.latitude, pick.longitude, pick.isPlace ? pick.zone : "",
                                                 pick.name, UpDown(IDC_YEAR_SPIN)->GetPos());
  m_bFillingPlace = true;
  UpDown(IDC_LATITUDE_DEGREES_SPIN)->SetPos(fill.latitude.degrees);
  UpDown(IDC_LATITUDE_MINUTES_SPIN)->SetPos(fill.latitude.minutes);
  UpDown(IDC_LATITUDE_SECONDS_SPIN)->SetPos(fill.latitude.seconds);
  UpDown(IDC_LONGITUDE_DEGREES_SPIN)->SetPos(fill.longitude.degrees);
  UpDown(IDC_LONGITUDE_MINUTES_SPIN)->SetPos(fill.longitude.minutes);
  UpDown(IDC_LONGITUDE_SECONDS_SPIN)->SetPos(fill.longitude.seconds);
  // The observer stands on the place's ground (at sea level where the ground
  // lies below it, the lowest the field takes); the air's values stay as
  // given at their own height. Without a height in the data the field stays.
  if (pick.isPlace && pick.groundHeightM) {
    Edit(IDC_HEIGHT)->setText(QString::number(std::fmax(*pick.groundHeightM, 0.0), 'f', 2));
  }
  m_bFillingPlace = false;
  if (pick.isPlace) {
    m_strPlaceName = QString::fromStdString(pick.title);
    m_strLeftZone.clear();
    m_strPlaceZone.clear();
    if (fill.fillsZone && FindZone(pick.zone).rules) {
      m_bFillingPlace = true;
      UpDown(IDC_ZONE_SPIN)->SetPos(fill.gmtHours);
      m_pDaylight->setChecked(fill.summerTime);
      m_bFillingPlace = false;
      m_strPlaceZone = pick.zone;
      m_dPlaceLatitude = pick.latitude;
      m_dPlaceLongitude = pick.longitude;
      FollowZoneDate();
    }
  } else {
    // Bare coordinates: a place's clock stays only where they lie near it.
    m_strPlaceName.clear();
    if (!NearPlace(pick.latitude, pick.longitude, m_dPlaceLatitude, m_dPlaceLongitude)) {
      DropPlaceZone(
          QStringLiteral("the coordinates lie away from the place of %1").arg(QString::fromStdString(m_strPlaceZone)));
    }
  }
  ShowPlaceTitle();
  ShowClockLine();
  RememberPlace();
  // The old place's results do not belong to the new one.
  m_pList->clear();
  m_lastInputs.reset();
  m_lastCalculation.reset();
  // A place's zone is now used as its clock: the note on minutes beyond the
  // hour is needed only for bare coordinates, where it does not arise.
  const std::string& note =
      fill.zoneError.empty() ? (m_strPlaceZone.empty() ? fill.note : std::string()) : fill.zoneError;
  if (!note.empty()) {
    CBusy busy(*this);
    m_pMessages->Show(kPlaceNoteMessage, note);
  }
  // The Day and year window follows the pick where Calculate would take it;
  // a refusal is said here, where the pick was made.
  if (m_pDayYear != nullptr) {
    const CalculationInputs inputs = CurrentInputs();
    if (const std::optional<Refusal> refusal = CheckInputs(inputs)) {
      CBusy busy(*this);
      m_pMessages->Show(refusal->message, refusal->text);
    } else {
      m_pDayYear->Follow(inputs);
    }
  }
}

std::optional<int> CMainDlg::ZoneFieldHours() {
  if (m_strPlaceZone.empty()) return std::nullopt;
  const int year = UpDown(IDC_YEAR_SPIN)->PeekPos();
  if (year < 1900 || year > 2100) return std::nullopt;
  const std::optional<ZoneFacts> facts = FactsOfZone(m_strPlaceZone, year);
  if (!facts) return std::nullopt;
  // Across the date line as the longitude asks, as a pick fills them.
  const double longitude =
      DmsToRadians(UpDown(IDC_LONGITUDE_DEGREES_SPIN)->PeekPos(), UpDown(IDC_LONGITUDE_MINUTES_SPIN)->PeekPos(),
                   UpDown(IDC_LONGITUDE_SECONDS_SPIN)->PeekPos()) *
      kRadToDeg;
  return FieldHoursFor(facts->standardMinutes, longitude);
}

void CMainDlg::FollowZoneDate() {
  // The whole hours of the zone's standard time in the entered year, so that
  // the settings file keeps a GMT+ and a box that give the zone's clock back.
  const std::optional<int> hours = ZoneFieldHours();
  if (!hours) return;
  const bool filling = m_bFillingPlace;
  m_bFillingPlace = true;
  UpDown(IDC_ZONE_SPIN)->SetPos(*hours);
  m_bFillingPlace = filling;
}

void CMainDlg::DropPlaceZone(const QString& why) {
  if (m_bFillingPlace || m_strPlaceZone.empty()) return;
  m_strLeftZone = why;
  m_strPlaceZone.clear();
  ShowPlaceTitle();
}

void CMainDlg::ShowPlaceTitle() {
  // "Tarvek - Helsinki, Finland (Europe/Helsinki)"; a place's clock left by
  // hand says so; without a place, the template's caption.
  QString title = m_strPlaceName;
  if (!m_strPlaceZone.empty()) {
    const QString zone = QString::fromStdString(m_strPlaceZone);
    title = title.isEmpty() ? zone : title + QStringLiteral(" (") + zone + QLatin1Char(')');
  } else if (!m_strLeftZone.isEmpty() && !title.isEmpty()) {
    title += QStringLiteral(" (not its clock)");
  }
  setWindowTitle(title.isEmpty() ? QString::fromUtf8(MainDialogTemplate().caption)
                                 : QStringLiteral("Tarvek - ") + title);
}

void CMainDlg::ShowClockLine() {
  if (m_pClockLine == nullptr) return;
  // The fields as they stand, each field's own check and fallback left to
  // when it is left.
  const InputFields fields = Fields(false);
  const CalculationInputs inputs = InputsOf(fields, ClockFor(fields));
  QString text = QStringLiteral("Clock: ") + QString::fromStdString(inputs.clock.Describe(inputs.moment.universal));
  if (!m_strLeftZone.isEmpty()) text += QStringLiteral(" (") + m_strLeftZone + QLatin1Char(')');
  const std::string gap = ClockReadingNote(inputs);
  if (!gap.empty()) text += QStringLiteral(". ") + QString::fromStdString(gap);
  if (inputs.moment.reading == ClockReading::kDateSkipped) {
    text += QStringLiteral(". The clock skips this date.");
  }
  m_pClockLine->setText(text);
  m_pClockLine->setAccessibleDescription(text);
}

void CMainDlg::WatchPlaceFields() {
  // The place's name stays in the title until its latitude or longitude is
  // changed by hand (typed, or stepped with the arrows); its clock stays while
  // they lie near the place.
  for (int id : {IDC_LATITUDE_DEGREES, IDC_LATITUDE_MINUTES, IDC_LATITUDE_SECONDS, IDC_LONGITUDE_DEGREES,
                 IDC_LONGITUDE_MINUTES, IDC_LONGITUDE_SECONDS}) {
    connect(Edit(id), &QLineEdit::textChanged, this, [this] {
      if (m_bFillingPlace) return;
      if (!m_strPlaceName.isEmpty()) {
        m_strPlaceName.clear();
        ShowPlaceTitle();
      }
      if (!m_strPlaceZone.empty()) {
        const double latitude =
            DmsToRadians(UpDown(IDC_LATITUDE_DEGREES_SPIN)->PeekPos(), UpDown(IDC_LATITUDE_MINUTES_SPIN)->PeekPos(),
                         UpDown(IDC_LATITUDE_SECONDS_SPIN)->PeekPos()) *
            kRadToDeg;
        const double longitude =
            DmsToRadians(UpDown(IDC_LONGITUDE_DEGREES_SPIN)->PeekPos(), UpDown(IDC_LONGITUDE_MINUTES_SPIN)->PeekPos(),
                         UpDown(IDC_LONGITUDE_SECONDS_SPIN)->PeekPos()) *
            kRadToDeg;
        if (!NearPlace(latitude, longitude, m_dPlaceLatitude, m_dPlaceLongitude)) {
          DropPlaceZone(QStringLiteral("the coordinates lie away from the place of %1")
                            .arg(QString::fromStdString(m_strPlaceZone)));
        }
      }
      ShowClockLine();
    });
  }
  // A GMT+ typed by hand that is not the zone's standard time leaves the
  // zone; the box only says whether the zone's summer time is followed.
  connect(Edit(IDC_ZONE), &QLineEdit::textChanged, this, [this] {
    if (!m_bFillingPlace && !m_strPlaceZone.empty()) {
      const std::optional<int> hours = ZoneFieldHours();
      if (hours && UpDown(IDC_ZONE_SPIN)->PeekPos() != *hours) {
        DropPlaceZone(
            QStringLiteral("GMT+ typed by hand: not the clock of %1").arg(QString::fromStdString(m_strPlaceZone)));
      }
    }
    ShowClockLine();
  });
  connect(m_pDaylight, &QCheckBox::toggled, this, [this] { ShowClockLine(); });
  for (int id : {IDC_YEAR, IDC_MONTH, IDC_DAY, IDC_HOUR, IDC_MINUTE, IDC_SECOND}) {
    connect(Edit(id), &QLineEdit::textChanged, this, [this, id] {
      if (!m_bFillingPlace && id == IDC_YEAR) FollowZoneDate();
      ShowClockLine();
    });
  }
}

namespace {

// The remembered place: the group "place" of the user's configuration.
const QString kPlaceGroup = QStringLiteral("place");

// Latitude and longitude as the fields hold them: "60 10 10 24 56 7".
QString PlaceFieldsText(CMainDlg& dialog) {
  QStringList parts;
  for (int id : {IDC_LATITUDE_DEGREES_SPIN, IDC_LATITUDE_MINUTES_SPIN, IDC_LATITUDE_SECONDS_SPIN,
                 IDC_LONGITUDE_DEGREES_SPIN, IDC_LONGITUDE_MINUTES_SPIN, IDC_LONGITUDE_SECONDS_SPIN}) {
    parts << QString::number(dialog.UpDown(id)->GetPos());
  }
  return parts.join(QLatin1Char(' '));
}

}  // namespace

QString CMainDlg::RememberedPlaceFile() { return UserSettingsFile(); }

void CMainDlg::ForgetRememberedPlace() {
  if (const auto settings = OpenUserSettings()) settings->remove(kPlaceGroup);
}

void CMainDlg::RememberPlace() {
  // Nothing is written over a configuration that cannot be read: it is not
  // a file of ours (a pipe, a device, a folder) or not one we made.
  const auto settings = OpenUserSettings();
  if (!settings) return;
  if (m_strPlaceName.isEmpty()) {
    settings->remove(kPlaceGroup);
    return;
  }
  settings->beginGroup(kPlaceGroup);
  settings->setValue(QStringLiteral("name"), m_strPlaceName);
  settings->setValue(QStringLiteral("zone"), QString::fromStdString(m_strPlaceZone));
  settings->setValue(QStringLiteral("coordinates"), PlaceFieldsText(*this));
  settings->endGroup();
}

void CMainDlg::RestorePlace() {
  // The configuration file is the user's: read only where it is a regular
  // file of a plausible size, never waited on.
  const std::string refusal = UserSettingsRefusal();
  if (!refusal.empty()) {
    CBusy busy(*this);
    m_pMessages->Show(kPlaceNoteMessage, "The remembered place is not read from " +
                                             QFile::encodeName(UserSettingsFile()).toStdString() + ": " + refusal +
                                             ".");
    return;
  }
  const auto settings = OpenUserSettings();
  if (!settings) return;
  settings->beginGroup(kPlaceGroup);
  const QString name = settings->value(QStringLiteral("name")).toString();
  const std::string zone = settings->value(QStringLiteral("zone")).toString().toStdString();
  const QString coordinates = settings->value(QStringLiteral("coordinates")).toString();
  // Only for the place the fields still hold.
  if (name.isEmpty() || coordinates != PlaceFieldsText(*this)) return;
  m_strPlaceName = name;
  m_strLeftZone.clear();
  const double latitude =
      DmsToRadians(UpDown(IDC_LATITUDE_DEGREES_SPIN)->GetPos(), UpDown(IDC_LATITUDE_MINUTES_SPIN)->GetPos(),
                   UpDown(IDC_LATITUDE_SECONDS_SPIN)->GetPos()) *
      kRadToDeg;
  const double longitude =
      DmsToRadians(UpDown(IDC_LONGITUDE_DEGREES_SPIN)->GetPos(), UpDown(IDC_LONGITUDE_MINUTES_SPIN)->GetPos(),
                   UpDown(IDC_LONGITUDE_SECONDS_SPIN)->GetPos()) *
      kRadToDeg;
  if (!zone.empty() && FindZone(zone).rules) {
    // The zone is used only where it fits the coordinates: its standard time
    // within the hours Calculate accepts for the longitude. Else the
    // settings file's clock stays, and that is said.
    m_strPlaceZone = zone;
    const std::optional<int> hours = ZoneFieldHours();
    m_strPlaceZone.clear();
    const int suggested = static_cast<int>(std::trunc(longitude / 15.0));
    if (hours && std::abs(*hours - suggested) <= 4) {
      m_strPlaceZone = zone;
      m_dPlaceLatitude = latitude;
      m_dPlaceLongitude = longitude;
      FollowZoneDate();
    } else {
      CBusy busy(*this);
      m_pMessages->Show(kPlaceNoteMessage, "The remembered zone " + zone + " of " + name.toStdString() +
                                               " does not fit its coordinates: the settings file's GMT+ and "
                                               "summer-time box stay the clock.");
    }
  }
  ShowPlaceTitle();
}

}  // namespace tarvek
