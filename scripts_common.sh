# Shared by run.sh, test.sh, bench.sh and fuzz.sh: installs the Debian packages the project needs
# when any is missing, and knows the build folders.
PACKAGES=(qt6-base-dev qt6-image-formats-plugins libmagick++-dev libpng-dev libjpeg62-turbo-dev
  zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev ninja-build cmake pkg-config g++ ccache mold
  xvfb xauth openbox libx11-dev libxtst-dev fonts-dejavu-core fonts-liberation2 fonts-wqy-microhei icoutils gifsicle libgif-dev libxcb1-dev
  qt6-webengine-dev)

# Sets MISSING to the packages of PACKAGES and of the arguments that are not installed, one a
# line: one query for them all, its answer kept for the same arguments, so that a start with
# everything installed asks once. That answer is also kept on disk while the package database
# stays as it was, so that a later start does not ask at all.
MISSING=""
MISSING_ASKED_FOR=""
find_missing() {
  [ "$MISSING_ASKED_FOR" = "asked:$*" ] && return 0
  local stamp="$ROOT/.cache/brelnova/packages-installed" wanted="${PACKAGES[*]}${*:+ $*}" kept=""
  if [ -f "$stamp" ] && [ -f /var/lib/dpkg/status ] && [ "$stamp" -nt /var/lib/dpkg/status ]; then
    read -r kept <"$stamp" || true
    if [ "$kept" = "$wanted" ]; then
      MISSING=""
      MISSING_ASKED_FOR="asked:$*"
      return 0
    fi
  fi
  local -A installed=()
  local name state p
  while read -r name state; do
    [ "$state" = "install ok installed" ] && installed[$name]=1
  done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" "$@" 2>/dev/null || true)
  MISSING=""
  for p in "${PACKAGES[@]}" "$@"; do
    [ -n "${installed[$p]:-}" ] || MISSING+="$p"$'\n'
  done
  MISSING_ASKED_FOR="asked:$*"
  if [ -z "$MISSING" ] && mkdir -p "$(dirname "$stamp")" 2>/dev/null; then
    printf '%s\n' "$wanted" >"$stamp" 2>/dev/null || true
  fi
}

# Says at once, before anything is downloaded or built, when packages are missing and this user
# cannot install them.
check_can_install() {
  find_missing "$@"
  [ -z "$MISSING" ] && return 0
  if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
    echo "Brelnova Studio needs these Debian packages, and this system has no apt-get to install them:" $MISSING >&2
    return 1
  fi
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    echo "Brelnova Studio needs these Debian packages; install them as root (apt-get install ...):" $MISSING >&2
    return 1
  fi
}

install_missing() {
  find_missing "$@"
  [ -z "$MISSING" ] && return 0
  local missing=()
  mapfile -t missing < <(printf '%s' "$MISSING")
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    MISSING_ASKED_FOR=""
  fi
}

# The folder of this file, found without starting another process: a start with nothing to build
# runs the program after a handful of the shell's own steps.
ROOT="${BASH_SOURCE[0]%/*}"
[ "$ROOT" = "${BASH_SOURCE[0]}" ] && ROOT=.
ROOT_FROM="$PWD"
cd "$ROOT" >/dev/null && ROOT="$PWD" && cd "$ROOT_FROM" >/dev/null
unset ROOT_FROM
JOBS="${JOBS:-$(nproc)}"
# Relative paths in the compiler cache let a fresh clone in another folder reuse earlier work.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
# Under CI a compiler warning fails the build, so that the next one is seen when it is written.
WERROR=OFF
[ -n "${CI:-}" ] && WERROR=ON

configure() { # folder, then extra cmake arguments
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja -DBRELNOVA_WERROR="$WERROR" "$@" >/dev/null
}

# Whether the folder is configured already with these -DNAME=VALUE arguments (and this WERROR):
# then the build runs cmake again by itself whenever a CMakeLists.txt or a folder's files change,
# and a start need not ask it.
configured() { # folder, then extra cmake arguments
  local cache="$ROOT/$1/CMakeCache.txt" argument name value; shift
  [ -f "$cache" ] && [ -f "$(dirname "$cache")/build.ninja" ] || return 1
  for argument in "-DBRELNOVA_WERROR=$WERROR" "$@"; do
    [[ "$argument" == -D*=* ]] || return 1
    name="${argument#-D}"; value="${name#*=}"; name="${name%%=*}"
    grep -qx -- "$name:[A-Z]*=$value" "$cache" || return 1
  done
}

configure_and_build() { # folder, then extra cmake arguments
  configure "$@"
  cmake --build "$ROOT/$1" -j "$JOBS"
}

# Whether the program in the folder was built, with these -DNAME=VALUE arguments, after the last
# change of any file of the sources (a file changed, added or removed changes its folder too) and
# of the folder's configuration: then a start runs it at once. The build's own check for that
# takes a second or more on a busy machine (ninja reads its rules, and cmake looks through every
# source folder again), where this looks at the files' times only.
program_up_to_date() { # folder, then extra cmake arguments
  local dir="$ROOT/$1" stamp="$ROOT/$1/.program-built" kept=""
  shift
  [ -f "$stamp" ] && [ -x "$dir/bin/brelnova-studio" ] || return 1
  read -r kept <"$stamp" || true
  [ "$kept" = "-DBRELNOVA_WERROR=$WERROR $*" ] || return 1
  [ -z "$(find "$ROOT/CMakeLists.txt" "$ROOT/cmake" "$ROOT/src" "$ROOT/assets" "$ROOT/tools" "$dir/CMakeCache.txt" \
    -newer "$stamp" -print -quit 2>/dev/null)" ]
}

# Builds the program in the folder, configured with these arguments, and marks it built from the
# sources as they were when the build started (a file changed while it ran is built at the next
# start).
build_program() { # folder, then extra cmake arguments
  local folder="$1" stamp="$ROOT/$1/.program-built"
  shift
  printf '%s\n' "-DBRELNOVA_WERROR=$WERROR $*" >"$stamp.next"
  cmake --build "$ROOT/$folder" -j "$JOBS" --target brelnova-studio
  mv -f "$stamp.next" "$stamp"
}
