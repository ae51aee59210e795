#!/usr/bin/env bash
# Installs every Debian package the builds and tests need; does nothing when all are there. Prints one
# line naming what it installs; apt's and dpkg's own output goes to a log that is shown only on failure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

packages=(
  cmake ninja-build ccache g++ clang libclang-rt-14-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64 mingw-w64-tools
  googletest libgtest-dev libbenchmark-dev
  wine wine64 xvfb xauth
  libsndfile1-dev libcairo2-dev fonts-liberation2 fonts-liberation
  libx11-dev libxtst-dev
  libdbus-1-dev dbus-daemon
  zam-plugins lsp-plugins-vst
  lv2-dev liblilv-dev lilv-utils sordi
  libtsan2
  libmpfr-dev
  nsis zip unzip dpkg-dev lintian xz-utils python3 p7zip-full
  python3-markdown
  libasound2 libfreetype6 libfontconfig1 libpng16-16 libbrotli1
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
# Other sessions may hold the dpkg lock for a while.
apt_get=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
log=$(mktemp "${TMPDIR:-/tmp}/install-deps.XXXXXX.log")
trap 'rm -f "$log"' EXIT

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# Runs one step with its output in the log; on failure shows the log and stops.
quietly() {
  if ! "$@" >>"$log" 2>&1; then
    echo "install-deps: '$*' failed:" >&2
    cat "$log" >&2
    exit 1
  fi
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done

# 32-bit Wine for the 32-bit DLL's tests, where the machine runs 32-bit programs at all (elsewhere its
# loader cannot start, and the wine command would pick it over wine64); the assembler for the check
# comes with the packages above.
need32=false
if [ ${#missing[@]} -eq 0 ] || command -v as >/dev/null; then
  bash "$here/runs-32bit-code.sh" >/dev/null && ! installed wine32:i386 && need32=true
fi

if [ ${#missing[@]} -eq 0 ] && ! $need32; then
  exit 0
fi
if $need32; then
  echo "installing: ${missing[*]} wine32:i386"
else
  echo "installing: ${missing[*]}"
fi
add_i386() {
  dpkg --print-foreign-architectures | grep -qx i386 || quietly "${sudo_cmd[@]}" dpkg --add-architecture i386
}
$need32 && add_i386
quietly "${apt_get[@]}" update
[ ${#missing[@]} -eq 0 ] || quietly "${apt_get[@]}" install -y "${missing[@]}"
if ! $need32 && bash "$here/runs-32bit-code.sh" >/dev/null && ! installed wine32:i386; then
  # A fresh machine had no assembler for the check before the packages above.
  echo "installing: wine32:i386"
  add_i386
  quietly "${apt_get[@]}" update
  need32=true
fi
if $need32; then
  quietly "${apt_get[@]}" install -y wine32:i386
fi
