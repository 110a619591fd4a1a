#!/usr/bin/env bash
# Fails when a rule of the house's rooms is broken:
#  - the calculation state (CSunCalculation and its members) is named only in
#    astro/ and report/: the day and the year, the command line and the
#    windows take the calculation's inputs and results as values;
#  - the main dialog is a dialog and nothing else (it holds its last inputs
#    and results, it is no calculation state);
#  - the clocks' arithmetic (an offset added to an instant, whole hours of a
#    zone, the frame's whole-hour zone) is done in zones/ alone; the
#    calculation's own formulae in astro/ read the zone correction as they
#    must.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
status=0
members='nStdZoneCorrection|dTwilightLimit|dSunsetRefr|dSunriseRefr|dSunrise|dSunset|dHorizonTrue|dHorizonAngle|refraction|dMeanLongitude|dLongitude|dLatitude|dDayFraction|dDays|dMeanAnomaly|dEclipticLongitude|dObliquity|dRightAscension|dDeclination|dSiderealAngle|dHourAngle|dElevation|dAzimuth|nDayNumber|nZoneCorrection'
outside=(numeric files zones atmosphere terrain places sky atlas cli ui)
if found=$(grep -rnE "CSunCalculation|(\.|->)m_($members)\b" --include='*.h' --include='*.cpp' "${outside[@]}"); then
  echo "the calculation state is named outside astro/ and report/:" >&2
  echo "$found" >&2
  status=1
fi
if ! grep -q '^class CMainDlg : public QDialog {$' ui/dialog/MainDlg.h; then
  echo "CMainDlg must inherit QDialog alone (ui/dialog/MainDlg.h)" >&2
  status=1
fi
clock='(secondsEast|offsetSeconds|[zZ]oneCorrection|offsetHours)'
arithmetic="$clock\\s*[-+*/]\\s*[A-Za-z0-9(]|[-+*/]\\s*(static_cast<[a-z0-9_:]+>\\()?([A-Za-z_]+(\\.|->))*(secondsEast|offsetSeconds|m_nZoneCorrection|zoneCorrection|offsetHours)\\b|3599"
if found=$(grep -rnE "$arithmetic" --include='*.h' --include='*.cpp' numeric files atmosphere terrain places sky atlas cli ui report |
           grep -vE '^[^:]+:[0-9]+:\s*//|\+ 0\.0'); then
  echo "a clock's arithmetic outside zones/:" >&2
  echo "$found" >&2
  status=1
fi
if ((status == 0)); then
  echo "the calculation state stays in astro/ and report/, the dialog is a dialog, the clocks' arithmetic is in zones/"
fi
exit $status
