#!/usr/bin/env bash
# Installs Quorvel Graywick for the current user, no root needed:
#   vst/  -> ~/.vst    (VST2)      lv2/  -> ~/.lv2    (LV2)
#   clap/ -> ~/.clap   (CLAP)      vst3/ -> ~/.vst3   (VST3)
# Usage: ./install.sh             install (or update) every format in this folder
#        ./install.sh --uninstall remove what this package installs
# Each file is written beside its destination and renamed over it, so a host scanning meanwhile
# sees the old file or the new one, never half of one. Presets, banks and stored values
# (~/.config/Quorvel-audio) are never touched.
# Started as "sh install.sh": run by bash all the same.
if [ -z "${BASH_VERSION:-}" ]; then exec bash "$0" "$@"; fi
set -euo pipefail
package=$(cd "$(dirname "$0")" && pwd)
formats=(vst lv2 clap vst3)

usage() { sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; }

[ -n "${HOME:-}" ] && [ -d "$HOME" ] || { echo "install.sh: HOME is not a folder" >&2; exit 1; }

# The package's files as paths relative to its format folders, e.g. "lv2/QuorvelGraywick.lv2/manifest.ttl".
package_files() {
  local format
  for format in "${formats[@]}"; do
    [ -d "$package/$format" ] || continue
    (cd "$package" && find "$format" -type f | LC_ALL=C sort)
  done
}

destination() { echo "$HOME/.$1"; }

install_file() {
  local relative=$1
  local target
  target="$(destination "${relative%%/*}")/${relative#*/}"
  mkdir -p "$(dirname "$target")"
  local partial
  partial=$(mktemp "$(dirname "$target")/.$(basename "$target").XXXXXX")
  if ! cp "$package/$relative" "$partial" || ! chmod "$(stat -c %a "$package/$relative")" "$partial" ||
     ! mv -f -T "$partial" "$target"; then
    rm -f "$partial"
    echo "install.sh: could not install $target" >&2
    return 1
  fi
  echo "installed $target"
}

uninstall_file() {
  local relative=$1
  local target
  target="$(destination "${relative%%/*}")/${relative#*/}"
  if [ -f "$target" ] || [ -L "$target" ]; then
    rm -f "$target"
    echo "removed   $target"
  fi
  # A bundle's folders go once empty; the format folders themselves stay.
  local folder
  folder=$(dirname "$target")
  while [ "$folder" != "$(destination "${relative%%/*}")" ] && rmdir "$folder" 2>/dev/null; do
    folder=$(dirname "$folder")
  done
}

case "${1:-}" in
  "")
    mapfile -t files < <(package_files)
    [ ${#files[@]} -gt 0 ] || { echo "install.sh: no plug-in files beside this script" >&2; exit 1; }
    for file in "${files[@]}"; do
      install_file "$file"
    done
    echo "Quorvel Graywick is installed for $(id -un). Rescan plug-ins in your host."
    ;;
  --uninstall)
    mapfile -t files < <(package_files)
    for file in "${files[@]}"; do
      uninstall_file "$file"
    done
    echo "Quorvel Graywick is removed for $(id -un)."
    ;;
  -h | --help)
    usage
    ;;
  *)
    usage >&2
    exit 2
    ;;
esac
