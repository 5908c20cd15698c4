#!/usr/bin/env bash
# Installs what is missing, builds, seeds a working folder with the shipped
# data files (existing files are kept) and starts the logger there.
#
# The operator runs it as themselves: only installing needs root, and
# scripts/install-deps.sh asks sudo for that when a package is missing.
# Started through sudo, it installs as root and then builds and runs as the
# user who called sudo, in that user's home and desktop session, so the
# build and working folders, the log and the lock stay that user's.  Run as
# root with no sudo caller (a root shell, CI), everything runs as root.
# The folder settings ZQ_BUILD_DIR and ZQ_WORK_DIR reach it through sudo
# (scripts/settings-through-sudo.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/settings-through-sudo.sh"
settings_through_sudo ZQ_BUILD_DIR ZQ_WORK_DIR
"$top/scripts/install-deps.sh"

if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] \
   && caller_uid=$(id -u "$SUDO_USER" 2>/dev/null) && [ "$caller_uid" -ne 0 ]; then
  # sudo keeps DISPLAY and XAUTHORITY but drops the session's runtime
  # folder (where the sound server and the session bus answer) and the bus
  # address: take them from the caller's session when it has them.
  session=()
  runtime=${XDG_RUNTIME_DIR:-/run/user/$caller_uid}
  if [ -z "${XDG_RUNTIME_DIR:-}" ] && [ -d "$runtime" ]; then
    session+=(XDG_RUNTIME_DIR="$runtime")
  fi
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -S "$runtime/bus" ]; then
    session+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus")
  fi
  cd "$top"
  exec runuser -u "$SUDO_USER" -- env "${session[@]}" bash "$top/scripts/run.sh" "$@"
fi

build=${ZQ_BUILD_DIR:-$top/build}
work=${ZQ_WORK_DIR:-$top/work}
# A file of another user's in the same folders (one that a run as root
# left, say) is one the program may not write or would write for that user:
# the build would fail on it, and the program would refuse every contact.
# So is a folder of another user's that the user may not write in.  Each
# is named, before anything is built, with the command that gives exactly
# those to the user who runs the program.  A file of the user's own,
# read-only or not, is the user's to keep as it is, and a shared folder
# that the user may write in stays its owner's.  The lock file is the
# program's own to judge: one left by a copy that no longer runs is taken
# over.
user=$(id -un)
uid=$(id -u)
others=()
while IFS= read -r -d '' f; do
  others+=("$f")
done < <(for d in "$build" "$work"; do
           [ -e "$d" ] || continue
           find "$d" ! -type l ! -uid "$uid" ! -path "$work/zqlog.lock" \
             \( ! -type d -o ! -writable \) -print0 2>/dev/null
         done | sort -z)
if [ ${#others[@]} -gt 0 ]; then
  for f in "${others[@]}"; do
    owner=$(stat -c %U "$f" 2>/dev/null) && [ "$owner" != UNKNOWN ] \
      || owner="uid $(stat -c %u "$f" 2>/dev/null)"
    hint=
    [ "$owner" = root ] && hint=" (left by a run as root?)"
    echo "$f belongs to $owner, not to $user$hint." >&2
  done
  echo "Give them to $user with" >&2
  printf '  sudo chown %s:' "$user" >&2
  for f in "${others[@]}"; do
    printf " '%s'" "${f//\'/\'\\\'\'}" >&2
  done
  echo >&2
  exit 1
fi
"$top/scripts/build.sh" --program # the tests are built by scripts/test.sh
mkdir -p "$work"
for f in "$top"/data/*; do
  [ -e "$work/$(basename "$f")" ] || cp "$f" "$work/"
done
cd "$work"
exec "$build/zqlog" "$@"
