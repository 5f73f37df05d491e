#!/usr/bin/env bash
# Installs the Debian packages one kind of work needs:
#   install-deps.sh run    what building and running the program needs (`make run`)
#   install-deps.sh test   that, plus what the tests, their fixtures, the fuzzers
#                          and the benchmarks use (`make test`, `make fuzz`, `make bench`)
# Further names on the command line (clang for the fuzzers) join the list.
# Idempotent: apt-get runs only when something is missing, and it waits for
# another package manager's lock (automatic upgrades at boot) instead of failing.
set -euo pipefail

run_packages=(
  build-essential cmake ninja-build pkg-config ccache python3 tzdata
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
  libqt5svg5-dev qtmultimedia5-dev
  # the X11 extras, which hand out Qt's own X connection
  libqt5x11extras5-dev
  libeasyloggingpp-dev libjpeg-dev libsqlite3-dev libx11-dev libxcb1-dev
  # cjpeg writes the example pictures the build generates
  libjpeg-turbo-progs
  # Qt's audio back ends, which play voice remarks; the -dev package does not bring them
  libqt5multimedia5-plugins
  # fonts that draw every language the program offers
  fonts-dejavu-core fonts-wqy-microhei
)
test_packages=(
  libgtest-dev libbenchmark-dev
  ffmpeg faad libfaad-dev espeak-ng libimage-exiftool-perl poppler-utils xvfb
  clang-format
  # a faster linker for the many test programs
  lld
  # tools/check-doc-report.sh opens exported ".doc" reports with it
  libreoffice-writer-nogui
  # the start benchmark clicks in the shipped program's window with it,
  # on an X server managed as a desktop's is
  xdotool openbox
)

kind=${1:-run}
case "$kind" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|test [package...]" >&2; exit 2 ;;
esac
shift || true
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
# Up to ten minutes for a package manager that already runs.
apt_options=(-o DPkg::Lock::Timeout=600 -o Acquire::Retries=3)
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y --no-install-recommends \
  "${missing[@]}"
