#!/usr/bin/env bash
# The command line of the dialog program: --help and --version print and end
# with status 0 (also without a display, or where DISPLAY names one that is
# not there or is empty, or where -platform names a window system that cannot
# start), Qt's own options are taken, and an
# unknown option or argument gets one line on standard error and status 2.
#   CommandLineTest.sh TARVEK VERSION
set -u
tarvek=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export XDG_RUNTIME_DIR=$work
failures=0

# check NAME STATUS STDOUT_PATTERN STDERR_LINES STDERR_PATTERN -- COMMAND...
# An empty pattern asks for nothing at all; STDERR_LINES "-" for any number.
check() {
  local name=$1 status=$2 outPattern=$3 errLines=$4 errPattern=$5
  shift 6
  "$@" >out.txt 2>err.txt
  local got=$?
  local problem=""
  [[ $got == "$status" ]] || problem+=" status $got, not $status;"
  if [[ -z $outPattern ]]; then
    [[ ! -s out.txt ]] || problem+=" standard output is not empty;"
  else
    grep -Eq -- "$outPattern" out.txt || problem+=" standard output does not match /$outPattern/;"
  fi
  if [[ $errLines != "-" ]]; then
    local lines
    lines=$(wc -l <err.txt)
    [[ $lines == "$errLines" ]] || problem+=" $lines lines on standard error, not $errLines;"
  fi
  if [[ -z $errPattern ]]; then
    [[ ! -s err.txt ]] || problem+=" standard error is not empty;"
  else
    grep -Eq -- "$errPattern" err.txt || problem+=" standard error does not match /$errPattern/;"
  fi
  if [[ -n $problem ]]; then
    echo "FAIL $name:$problem"
    sed 's/^/  out: /' out.txt
    sed 's/^/  err: /' err.txt
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

offscreen=(env QT_QPA_PLATFORM=offscreen)
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
# A display that is named but not there, and one named by an empty variable.
absent=(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97)
empty=(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=)

check "--help" 0 "^Usage: .*tarvek" 0 "" -- "${offscreen[@]}" "$tarvek" --help
check "--help lists --screenshot" 0 "--screenshot <file>" 0 "" -- "${offscreen[@]}" "$tarvek" --help
check "--version" 0 "^tarvek $version\$" 0 "" -- "${offscreen[@]}" "$tarvek" --version
check "-v" 0 "^tarvek $version\$" 0 "" -- "${offscreen[@]}" "$tarvek" -v
check "--help without a display" 0 "^Usage: " 0 "" -- "${nodisplay[@]}" "$tarvek" --help
check "--version without a display" 0 "^tarvek $version\$" 0 "" -- "${nodisplay[@]}" "$tarvek" --version
for where in absent empty; do
  declare -n run=$where
  check "--help, display $where" 0 "^Usage: " 0 "" -- "${run[@]}" "$tarvek" --help
  check "--help-all, display $where" 0 "-platform" 0 "" -- "${run[@]}" "$tarvek" --help-all
  check "--version, display $where" 0 "^tarvek $version\$" 0 "" -- "${run[@]}" "$tarvek" --version
  check "-style fusion -v, display $where" 0 "^tarvek $version\$" 0 "" -- "${run[@]}" "$tarvek" -style fusion -v
done
# Qt's -platform naming a window system that cannot start: the texts still
# need none.
check "-platform xcb --help without a display" 0 "^Usage: " 0 "" -- "${nodisplay[@]}" "$tarvek" -platform xcb --help
check "--platform=xcb --version without a display" 0 "^tarvek $version\$" 0 "" -- "${nodisplay[@]}" "$tarvek" --platform=xcb --version
check "empty DISPLAY is no display" 1 "" - "no display" -- "${empty[@]}" "$tarvek"
check "a file named --help" 0 "" - "message 123" -- "${offscreen[@]}" "$tarvek" --screenshot --help
[[ -s ./--help ]] || { echo "FAIL a file named --help: no picture written"; failures=$((failures + 1)); }
rm -f Tarvek.ini ./--help
check "unknown option" 2 "" 1 "^tarvek: Unknown option 'bogus'.* --help" -- "${offscreen[@]}" "$tarvek" --bogus
check "unknown short option" 2 "" 1 "^tarvek: Unknown option 'x'" -- "${offscreen[@]}" "$tarvek" -x
check "unexpected argument" 2 "" 1 "^tarvek: unexpected argument \"Tarvek.ini\"" -- "${offscreen[@]}" "$tarvek" Tarvek.ini
check "bad screenshot size" 2 "" 1 "^tarvek: --screenshot-size" -- "${offscreen[@]}" "$tarvek" --screenshot a.png --screenshot-size 10x
check "Qt's -style" 0 "" - "message 123" -- "${offscreen[@]}" "$tarvek" -style fusion --screenshot shot.png
[[ -s shot.png ]] || { echo "FAIL Qt's -style: no picture written"; failures=$((failures + 1)); }
rm -f Tarvek.ini
check "Qt's -platform without a display" 0 "" - "message 123" -- "${nodisplay[@]}" "$tarvek" -platform offscreen --screenshot shot2.png
[[ -s shot2.png ]] || { echo "FAIL -platform: no picture written"; failures=$((failures + 1)); }
check "no display" 1 "" - "no display" -- "${nodisplay[@]}" "$tarvek"

exit $((failures > 0))
