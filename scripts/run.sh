#!/usr/bin/env bash
# Installs what is missing, builds, seeds a working folder with the shipped
# data files (existing files are kept) and starts the logger there.
#
# The operator runs it as themselves: only installing needs root, and
# scripts/install-deps.sh asks sudo for that when a package is missing.
# Started through sudo, it installs as root and then builds and runs as the
# user who called sudo, in that user's home and desktop session, so the
# build and working folders, the log and the lock stay that user's.  Run as
# root with no sudo caller (a root shell, CI), everything runs as root, in
# a clone and folders of root's own: in those of another user it refuses
# and says to run it as that user.
# The folder settings ZQ_BUILD_DIR and ZQ_WORK_DIR reach it through sudo
# (scripts/settings-through-sudo.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/settings-through-sudo.sh"
settings_through_sudo ZQ_BUILD_DIR ZQ_WORK_DIR
build=${ZQ_BUILD_DIR:-$top/build}
work=${ZQ_WORK_DIR:-$top/work}

sudo_caller=
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] \
   && caller_uid=$(id -u "$SUDO_USER" 2>/dev/null) && [ "$caller_uid" -ne 0 ]; then
  sudo_caller=$SUDO_USER
fi

# A root shell in an operator's clone (or with the operator's build or
# working folder): a run as root would leave root's files among the
# operator's, and the operator's next run could write no contact.  Nothing
# is installed, built or offered to root: the operator runs it.  The lock
# file is the program's own to judge.
if [ "$(id -u)" -eq 0 ] && [ -z "$sudo_caller" ]; then
  theirs=$(find "$top" -maxdepth 0 ! -uid 0 -print 2>/dev/null)
  for d in "$build" "$work"; do
    [ -z "$theirs" ] && [ -e "$d" ] || continue
    theirs=$(find "$d" ! -type l ! -uid 0 ! -path "$work/zqlog.lock" -print -quit 2>/dev/null)
  done
  if [ -n "$theirs" ]; then
    operator=$(stat -c %U "$theirs" 2>/dev/null) && [ "$operator" != UNKNOWN ] \
      || operator="uid $(stat -c %u "$theirs" 2>/dev/null)"
    echo "$theirs belongs to $operator, and this is a root shell." >&2
    echo "Run it as $operator instead, in $operator's desktop session, from $top:" >&2
    echo "  bash scripts/run.sh" >&2
    echo "(or \`sudo bash scripts/run.sh\` there: it installs as root and runs as $operator)." >&2
    echo "Run as root it would leave files of root's among $operator's, which $operator's next run could not write." >&2
    exit 1
  fi
fi

"$top/scripts/install-deps.sh"

if [ -n "$sudo_caller" ]; then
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
  owner_of() {
    local o
    o=$(stat -c %U "$1" 2>/dev/null) && [ "$o" != UNKNOWN ] || o="uid $(stat -c %u "$1" 2>/dev/null)"
    echo "$o"
  }
  quoted() { local f; for f in "$@"; do printf " '%s'" "${f//\'/\'\\\'\'}"; done; }
  # A folder whose every entry is another user's (a build folder that a
  # run as root made, say) is named once and given back whole: a recursive
  # chown of it takes exactly those.  Not where anything in it is the
  # user's own, a link, a folder the user may write in or may not look
  # into, or the lock file.
  whole=()
  for f in "${others[@]}"; do
    [ -d "$f" ] || continue
    inside=no
    for w in "${whole[@]}"; do [[ $f == "$w"/* ]] && inside=yes; done
    [ $inside = yes ] && continue
    [ -n "$(find "$f" -mindepth 1 -print -quit 2>/dev/null)" ] || continue
    [ -z "$(find "$f" \( -type l -o -uid "$uid" -o -path "$work/zqlog.lock" \
              -o \( -type d \( -writable -o ! -readable -o ! -executable \) \) \) \
              -print -quit 2>/dev/null)" ] || continue
    whole+=("$f")
  done
  single=()
  for f in "${others[@]}"; do
    inside=no
    for w in "${whole[@]}"; do [ "$f" = "$w" ] || [[ $f == "$w"/* ]] && inside=yes; done
    [ $inside = yes ] || single+=("$f")
  done
  hint() { [ "$1" = root ] && echo " (left by a run as root?)"; }
  for f in "${whole[@]}"; do
    owner=$(owner_of "$f")
    if [ -z "$(find "$f" ! -uid "$(stat -c %u "$f")" -print -quit 2>/dev/null)" ]; then
      echo "$f and everything in it belong to $owner, not to $user$(hint "$owner")." >&2
    else
      echo "$f and everything in it belong to other users than $user$(hint "$owner")." >&2
    fi
  done
  for f in "${single[@]}"; do
    owner=$(owner_of "$f")
    echo "$f belongs to $owner, not to $user$(hint "$owner")." >&2
  done
  # As root: through sudo, or with su where sudo is not set up (as for
  # installing), the command quoted once more for su's shell.
  as_root() {
    if command -v sudo >/dev/null; then
      echo "  sudo $1"
    else
      local c=${1//\\/\\\\}
      c=${c//\"/\\\"}
      c=${c//\$/\\\$}
      c=${c//\`/\\\`}
      echo "  su -c \"$c\""
    fi
  }
  echo "Give them to $user with" >&2
  [ ${#whole[@]} -eq 0 ] || as_root "chown -R $user:$(quoted "${whole[@]}")" >&2
  [ ${#single[@]} -eq 0 ] || as_root "chown $user:$(quoted "${single[@]}")" >&2
  exit 1
fi
"$top/scripts/build.sh" --program # the tests are built by scripts/test.sh
mkdir -p "$work"
for f in "$top"/data/*; do
  [ -e "$work/$(basename "$f")" ] || cp "$f" "$work/"
done
cd "$work"
exec "$build/zqlog" "$@"
