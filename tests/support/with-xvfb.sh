#!/usr/bin/env bash
# Runs a command on a virtual X display of its own and returns the command's status.
# Xvfb chooses a free display number itself (-displayfd), so test programs started side by side
# never pick the same one, as xvfb-run -a's look-then-start can when they start together.
# Usage: with-xvfb.sh [-s "Xvfb arguments"] command [arguments...]
set -uo pipefail
server_arguments="-screen 0 1280x1024x24"  # as xvfb-run's default
if [ "${1:-}" = -s ]; then
  server_arguments=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: with-xvfb.sh [-s \"Xvfb arguments\"] command [arguments...]" >&2; exit 2; }

number_file=$(mktemp "${TMPDIR:-/tmp}/with-xvfb.XXXXXX")
server_log=$(mktemp "${TMPDIR:-/tmp}/with-xvfb-log.XXXXXX")
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -f "$number_file" "$server_log"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# shellcheck disable=SC2086 # the server's arguments are words
Xvfb -displayfd 3 -nolisten tcp $server_arguments 3>"$number_file" 2>"$server_log" &
server=$!
# The server writes the number once it accepts connections; a loaded machine may take a while.
for _ in $(seq 1 600); do
  [ -s "$number_file" ] && grep -q $'\n' "$number_file" && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "with-xvfb: Xvfb did not start:" >&2
    cat "$server_log" >&2
    exit 1
  fi
  sleep 0.1
done
display=$(tr -dc 0-9 <"$number_file")
if [ -z "$display" ]; then
  echo "with-xvfb: Xvfb gave no display number within 60 s" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
