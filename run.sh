#!/usr/bin/env bash
# Starts the editor with the given files, building the program first when needed.
set -euo pipefail
case "$0" in */*) source "${0%/*}/scripts_common.sh" ;; *) source ./scripts_common.sh ;; esac

# The display is looked at before anything is installed or built: without one the program
# cannot show a window.
no_display() {
  echo "Brelnova Studio needs a display${1:-}. Without one, run it under Xvfb: xvfb-run ./run.sh [file]" >&2
  exit 1
}
if [ -n "${WAYLAND_DISPLAY:-}" ]; then
  case "$WAYLAND_DISPLAY" in
    /*) socket="$WAYLAND_DISPLAY" ;;
    *) socket="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$WAYLAND_DISPLAY" ;;
  esac
  [ -S "$socket" ] || [ -n "${DISPLAY:-}" ] || no_display
elif [ -n "${DISPLAY:-}" ]; then
  # A local X display (":0", ":99.0") has its socket here; a remote one is left to the program.
  if [[ "$DISPLAY" =~ ^:([0-9]+)(\.[0-9]+)?$ ]] && [ ! -S "/tmp/.X11-unix/X${BASH_REMATCH[1]}" ]; then
    no_display ", and no X server answers at DISPLAY=$DISPLAY"
  fi
elif [ -z "${QT_QPA_PLATFORM:-}" ]; then
  no_display
fi
check_can_install

install_missing
if [ ! -x "$ROOT/build/bin/brelnova-studio" ]; then
  echo "Building Brelnova Studio (only the program; a first build takes 2 to 4 minutes on 2 cores)..."
fi
# Only the program and what it loads at run time; the test programs are test.sh's. With nothing
# changed since the last build, the program starts at once.
if ! program_up_to_date build -DCMAKE_BUILD_TYPE=Debug; then
  configured build -DCMAKE_BUILD_TYPE=Debug || configure build -DCMAKE_BUILD_TYPE=Debug
  build_program build -DCMAKE_BUILD_TYPE=Debug
fi
exec "$ROOT/build/bin/brelnova-studio" "$@"
