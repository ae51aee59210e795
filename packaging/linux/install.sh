#!/usr/bin/env bash
# Installs Quorvel Graywick @VERSION@ for the current user, no root needed:
#   vst/  -> ~/.vst    (VST2)      lv2/  -> ~/.lv2    (LV2)
#   clap/ -> ~/.clap   (CLAP)      vst3/ -> ~/.vst3   (VST3)
# Usage: ./install.sh             install (or update) every format in this folder
#        ./install.sh --uninstall remove what was installed
# Each file is written beside its destination and renamed over it, so a host scanning meanwhile
# sees the old file or the new one, never half of one. What was installed is listed in
# ~/.local/share/quorvel-graywick/installed.txt: an update removes the files that the new version
# no longer ships, and --uninstall removes every file listed. Presets, banks and stored values
# (~/.config/Quorvel-audio) are never touched.
# Started as "sh install.sh": run by bash all the same.
if [ -z "${BASH_VERSION:-}" ]; then exec bash "$0" "$@"; fi
set -euo pipefail
package=$(cd "$(dirname "$0")" && pwd)
formats=(vst lv2 clap vst3)

usage() { sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; }

[ -n "${HOME:-}" ] && [ -d "$HOME" ] || { echo "install.sh: HOME is not a folder" >&2; exit 1; }
manifest_folder=${XDG_DATA_HOME:-$HOME/.local/share}/quorvel-graywick
manifest=$manifest_folder/installed.txt

# The package's files as paths relative to its format folders, e.g. "lv2/QuorvelGraywick.lv2/manifest.ttl".
package_files() {
  local format
  for format in "${formats[@]}"; do
    [ -d "$package/$format" ] || continue
    (cd "$package" && find "$format" -type f | LC_ALL=C sort)
  done
}

destination() { echo "$HOME/.$1"; }
target_of() { echo "$(destination "${1%%/*}")/${1#*/}"; }

# The format folder that holds PATH, or nothing: only files in them are ever removed, whatever
# the list says.
format_folder_of() {
  local path=$1 format folder
  [[ $path == *"/../"* ]] && return 0
  for format in "${formats[@]}"; do
    folder=$(destination "$format")
    case $path in "$folder"/?*) echo "$folder"; return 0 ;; esac
  done
  return 0
}

# The files the list names (absolute paths, one a line); nothing when there is no list.
listed_files() {
  [ -f "$manifest" ] || return 0
  grep -v '^#' "$manifest" | grep -v '^$' || true
}

# Writes the list (absolute paths on standard input) by a rename, so it is never half written.
write_manifest() {
  mkdir -p "$manifest_folder"
  local partial
  partial=$(mktemp "$manifest_folder/.installed.txt.XXXXXX")
  { echo "# Quorvel Graywick: the files install.sh installed for $(id -un); --uninstall removes them."
    LC_ALL=C sort -u; } >"$partial"
  mv -f -T "$partial" "$manifest"
}

install_file() {
  local relative=$1
  local target
  target=$(target_of "$relative")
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

remove_file() {
  local target=$1 top
  top=$(format_folder_of "$target")
  if [ -z "$top" ]; then
    echo "install.sh: not removing $target: outside the plug-in folders" >&2
    return 0
  fi
  if [ -f "$target" ] || [ -L "$target" ]; then
    rm -f "$target"
    echo "removed   $target"
  fi
  # A bundle's folders go once empty; the format folders themselves stay.
  local folder
  folder=$(dirname "$target")
  while [ "$folder" != "$top" ] && rmdir "$folder" 2>/dev/null; do
    folder=$(dirname "$folder")
  done
}

case "${1:-}" in
  "")
    if [ "$(id -u)" -eq 0 ]; then
      echo "install.sh: warning: run as root, this installs into root's home ($HOME) only, where no" \
           "other user's host looks. For every user, install the Debian package instead:" \
           "sudo apt install ./quorvel-graywick_@VERSION@_amd64.deb" >&2
    fi
    mapfile -t files < <(package_files)
    [ ${#files[@]} -gt 0 ] || { echo "install.sh: no plug-in files beside this script" >&2; exit 1; }
    mapfile -t previous < <(listed_files)
    targets=()
    declare -A shipped=()
    for file in "${files[@]}"; do
      targets+=("$(target_of "$file")")
      shipped[$(target_of "$file")]=1
    done
    # Listed before copying, with what an earlier version installed: an interrupted install still
    # leaves every file it may have placed on the list.
    printf '%s\n' ${previous[@]+"${previous[@]}"} "${targets[@]}" | write_manifest
    for file in "${files[@]}"; do
      install_file "$file"
    done
    # What the earlier version installed and this one does not ship.
    for old in ${previous[@]+"${previous[@]}"}; do
      [ -n "${shipped[$old]+yes}" ] || remove_file "$old"
    done
    printf '%s\n' "${targets[@]}" | write_manifest
    echo "Quorvel Graywick is installed for $(id -un). Rescan plug-ins in your host."
    ;;
  --uninstall)
    mapfile -t listed < <(listed_files)
    if [ ${#listed[@]} -eq 0 ]; then
      # Installed by a version that kept no list: this package's files.
      mapfile -t files < <(package_files)
      for file in "${files[@]}"; do listed+=("$(target_of "$file")"); done
    fi
    for target in ${listed[@]+"${listed[@]}"}; do
      remove_file "$target"
    done
    rm -f "$manifest"
    rmdir "$manifest_folder" 2>/dev/null || true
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
