# Shared by scripts/run and scripts/test: the Debian packages the build needs,
# installed when running as root, otherwise named in one apt-get line.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null ||
      { apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null; }
  else
    echo "kelpset needs these Debian packages; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# What building and running kelpset needs (the JSON library for the scripting
# commands' --json); the tests add GoogleTest, Google Benchmark, libvterm,
# tmux and GNU screen to run kelpset inside, and bash-completion to try the
# completion in. The Debian package is built with debhelper and checked with
# lintian (debian/control names what its build needs; dpkg-buildpackage
# refuses to start when something is missing).
build_packages=(g++ cmake make pkg-config libncurses-dev libdtl-dev nlohmann-json3-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev tmux screen bash-completion)
package_packages=(dpkg-dev debhelper lintian)

configure_and_build() {  # build-dir [cmake options...] [-- build targets...]
  local dir=$1
  shift
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  for target in "$@"; do targets+=(--target "$target"); done
  echo "Configuring $dir"
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=Release "${options[@]}" >/dev/null
  echo "Building in $dir (a minute or two the first time)"
  cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
}
