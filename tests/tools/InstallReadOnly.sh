#!/usr/bin/env bash
# Installs the build into a scratch prefix, makes the installed tree
# read-only and plays it as a new user would under a virtual display, with
# the build's program folder out of sight: the program starts from the
# prefix's bin/cubbit, ends with exit code 0, leaves the installed tree as
# it was, and makes the player's folders in $XDG_DATA_HOME/cubbit; where
# xdotool is installed, a baby sent through the menu moves its file to the
# player's Rizeziz'a Razur, a photo of the twin left behind is put into its
# baby book (the book and the snapshot land in the player data folder), and
# the run ends once they have.
# Also checks the layout (program folder, link, desktop entry, icons), the
# $ORIGIN-relative run paths, that no installed file names the build, that
# each web link's page is installed, and --help and --version.
#
#   InstallReadOnly.sh BUILD-FOLDER WORK-FOLDER
#
# Run as root, the program runs as the user "nobody", for whom the tree is
# read-only indeed (root may write anywhere).
set -euo pipefail
build="$1"
work="$2"

fail() { echo "install test: $*" >&2; exit 1; }

if [[ -e "$work" ]]; then
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
fi
mkdir -p "$work"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }

program="$prefix/lib/cubbit"
for f in "$program/Cubbit" "$program/libblurtcheck.so" "$program/Art/palette.bmp" "$program/baby.dat" \
         "$prefix/share/applications/cubbit.desktop" \
         "$prefix/share/icons/hicolor/48x48/apps/cubbit.png" "$prefix/share/icons/hicolor/128x128/apps/cubbit.png"; do
  [[ -f "$f" ]] || fail "not installed: ${f#$prefix/}"
done
[[ -L "$prefix/bin/cubbit" && "$(readlink -f "$prefix/bin/cubbit")" == "$(readlink -f "$program/Cubbit")" ]] ||
  fail "bin/cubbit is not a link to the program"
for d in "Keys" "Personalities"; do
  [[ ! -e "$program/Resource/$d" ]] || fail "the player's folder Resource/$d was installed"
done
grep -q '^Exec=cubbit$' "$prefix/share/applications/cubbit.desktop" || fail "the desktop entry does not start cubbit"
head -c 8 "$prefix/share/icons/hicolor/48x48/apps/cubbit.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' ||
  fail "the icon is not a PNG picture"

# Run paths relative to the files themselves, none into the build.
runpath() { readelf -d "$1" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p'; }
[[ "$(runpath "$program/Cubbit")" == '$ORIGIN' ]] || fail "the program's RUNPATH is '$(runpath "$program/Cubbit")'"
addons=0
while IFS= read -r -d '' module; do
  if readelf -h "$module" >/dev/null 2>&1; then
    rp="$(runpath "$module")"
    [[ "$rp" == '$ORIGIN/../..' ]] || fail "add-on ${module#$program/} has RUNPATH '$rp'"
    addons=$((addons + 1))
  fi
done < <(find "$program/Resource" -type f \( -name '*.toy' -o -name '*.clo' -o -name '*.env' -o -name '*.chest' \) -print0)
((addons > 0)) || fail "no add-on module was installed"
# No data file names the build's program folder.
buildbin="$(cd "$build/bin" && pwd -P)"
# (One search of the whole tree; only the files that name it are looked at
# further: a program or add-on may name it, a data file not.)
while IFS= read -r -d '' file; do
  readelf -h "$file" >/dev/null 2>&1 || fail "${file#$prefix/} names the build folder"
done < <(grep -rlFZ -- "$buildbin" "$prefix" || true)

# The build's program folder out of sight (an empty folder mounted over
# it, where this machine allows it), as if the build tree were deleted.
hide_build=()
if unshare --mount --propagation private true 2>/dev/null; then
  hide_build=(unshare --mount --propagation private sh -c 'mount -t tmpfs cubbit-gone "$0" && exec "$@"' "$buildbin")
fi
# Each web link's page is there: an address without a scheme names a file
# of the program folder.
links=0
while IFS= read -r -d '' link; do
  url="$(tr -d '\r' <"$link" | sed -n 's/^URL=//p' | head -n 1)"
  case "$url" in
    [A-Za-z]*:*) [[ "$url" != file:* ]] || fail "${link#$program/} holds the file address $url" ;;
    *) "${hide_build[@]}" test -f "$program/$url" || fail "${link#$program/} names $url, which is not installed"
       links=$((links + 1)) ;;
  esac
done < <(find "$program/Resource/Online" -type f -name '*.url' -print0)
((links > 0)) || fail "no web link names a page of the program folder"

# --help and --version answer without a display and exit 0.
"$prefix/bin/cubbit" --help >"$work/help.txt" || fail "--help did not exit 0"
grep -q '^Usage: cubbit' "$work/help.txt" || fail "--help printed no usage"
"$prefix/bin/cubbit" --version >"$work/version.txt" || fail "--version did not exit 0"
grep -Eq '^Cubbit [0-9]+\.[0-9]+' "$work/version.txt" || fail "--version printed '$(cat "$work/version.txt")'"

# Read-only, and a record of it to compare with after the run.
chmod -R a-w "$prefix"
snapshot() { (cd "$prefix" && find . -printf '%p %y %s %m %T@\n' | sort); }
snapshot >"$work/before.txt"

home="$work/home"
# The runtime folder is short and of its own, wherever the build lies: a
# socket path in it (a display server's, the sound server's) must fit the
# 108 bytes a socket address holds.
runtime="$(mktemp -d /tmp/cubbit-run.XXXXXX)"
trap 'rm -rf "$runtime"' EXIT
mkdir -p "$home"
chmod 0777 "$work" "$home"
chmod 0700 "$runtime"
as_player=()
player=self
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null &&
   setpriv --reuid=nobody --regid=nogroup --clear-groups -- test -x "$prefix/bin/cubbit" -a -w "$home"; then
  chown nobody "$runtime"
  as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  player=nobody
fi
# (Otherwise, or where "nobody" cannot reach the work folder, the comparison
# of the installed tree before and after the run still shows any write.)
status=0
data="$home/data/cubbit"
house="$data/Rizeziz'a Razur"
book="$data/Baby Book/Baby 2/Baby 2.babybook"
# The player sends the first of twins (CUBBIT_TWINS=1: the only baby is
# never sent) to Rizeziz'a Razur through the Cubbit menu's send submenu,
# driven by keys once the game's window shows (the menu bar at the window's
# top left, no window manager): its file must move within the player data
# folder, as the installed program folder is read-only (the send's question
# is answered with Return). The keys are tried again while no file has
# arrived (the babies may still be arriving). Once the file is there, or
# the tries are spent, the player photographs the twin left in the room
# (a click on the stage, the space bar) and presses "Put in Babybook": the
# picture is saved in the twin's book folder, the book written with its new
# page and opened there; the book's quit button closes it. Then the driver
# ends the game as the desktop's session end does (a termination request:
# the game closes its window, saves and exits with code 0), so the run takes
# as long as the player's steps, not a fixed span; the run limit is only a
# fail-safe, and a run it ended fails.
cat >"$work/send.sh" <<'DRIVER'
house="$1"
game="$2"
book="$3"
# A game that ended by itself leaves nothing to drive.
running() { kill -0 "$game" 2>/dev/null || exit 0; }
end_game() {
  if compgen -G "$house/*.baby" >/dev/null; then
    running
    xdotool mousemove 600 300 click 1; sleep 0.5
    xdotool keydown space; sleep 0.4; xdotool keyup space
    # The photo-shoot window, then its "Put in Babybook" (tried again while
    # no page has been written: a slow build may show the window late).
    for i in $(seq 1 30); do
      running
      [ -s "$book" ] && break
      if [ "$i" -eq 4 ] || [ "$i" -eq 14 ]; then xdotool mousemove 515 511 click 1; fi
      sleep 0.5
    done
    sleep 1
    # The open book, pictured when asked (the documentation's picture).
    if [ -n "${CUBBIT_INSTALLED_BOOK_SHOT:-}" ]; then
      xwd -root -silent | xwdtopnm | pnmtopng >"$CUBBIT_INSTALLED_BOOK_SHOT"
    fi
    xdotool mousemove 700 193 click 1; sleep 1
  fi
  kill -TERM "$game" 2>/dev/null
  exit 0
}
command -v xdotool >/dev/null || exit 0
# The window first (the start may be slow: sanitizers, a loaded machine).
for _ in $(seq 1 240); do
  running
  xdotool search --onlyvisible --name '^Cubbit$' >/dev/null 2>&1 && break
  sleep 0.5
done
sleep 1
for _ in 1 2 3; do
  xdotool mousemove 117 9 click 1; sleep 1
  xdotool key Down; xdotool key Down; xdotool key Right; sleep 1
  xdotool key Return
  # The send asks first: its question's OK is the default button, pressed
  # after 3 s and again after 8 s while no file has arrived (a slow build
  # may show the question late).
  for i in $(seq 1 40); do
    running
    compgen -G "$house/*.baby" >/dev/null && end_game
    if [ "$i" -eq 6 ] || [ "$i" -eq 16 ]; then xdotool key Return; fi
    sleep 0.5
  done
  xdotool key Escape Escape
done
end_game
DRIVER
# The fail-safe run limit: with xdotool the driver ends the run well before
# it; without, the run only shows the start.
run_limit=180000
command -v xdotool >/dev/null || run_limit=15000
# Why a game here once found no display (SDL then fell back from X11 to
# Wayland, whose socket path in a deep runtime folder was too long, and to
# its offscreen driver; the error named only that last refusal): the
# virtual X server reset whenever its last client left (the driver's
# xdotool calls, this probe), and a reset closes the connections still in
# their set-up, so the game's opening of the display, at that moment, was
# refused. Load (a sanitizer build on a busy machine) makes that moment
# longer and likelier. The server now runs with -noreset
# (support/display-test.sh), which ends it.
# Before the game starts, the player's user must still reach the display:
# a display it cannot reach shows here, with the client's own words, and
# not as a game that found no display. Such a run is the machine's, not
# the game's: it is tried again on a fresh display.
cat >"$work/play.sh" <<'PLAY'
driver="$1" house="$2" book="$3" player="$4"
shift 4
as_player=()
[ "$player" = nobody ] && as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
probe=
if command -v xset >/dev/null; then probe="xset q"; elif command -v xdotool >/dev/null; then probe="xdotool getdisplaygeometry"; fi
if [ -n "$probe" ]; then
  answered=0
  for _ in $(seq 1 20); do
    if "${as_player[@]}" $probe >/dev/null 2>"$driver.probe"; then answered=1; break; fi
    sleep 0.5
  done
  if [ "$answered" -eq 0 ]; then
    echo "the display $DISPLAY does not answer the player ($player): $(cat "$driver.probe")" >&2
    exit 75
  fi
fi
"$@" & game=$!
bash "$driver" "$house" "$game" "$book"
wait $game
PLAY
# -ac: the player's user cannot read the display's authority file. Leaks
# are not this test's business (and the leak checker cannot stop the
# world of a process that changed its user).
run_start=$(date +%s)
for attempt in 1 2 3; do
  status=0
  sh "$(dirname "${BASH_SOURCE[0]}")/../support/display-test.sh" Xvfb -ac -screen 0 1024x768x24 -- \
    "${hide_build[@]}" bash "$work/play.sh" "$work/send.sh" "$house" "$book" "$player" \
    env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$runtime" \
        SDL_AUDIODRIVER=dummy CUBBIT_RUN_MILLISECONDS=$run_limit CUBBIT_TWINS=1 BLURTCHECK_AUTO=abort \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "${as_player[@]}" "$prefix/bin/cubbit" >"$work/run.log" 2>&1 || status=$?
  [[ $status -eq 75 ]] || break
  echo "install test: attempt $attempt: $(cat "$work/run.log")" >&2
  run_start=$(date +%s)
done
run_seconds=$(($(date +%s) - run_start))
[[ $status -eq 0 ]] || { cat "$work/run.log" >&2; fail "the installed program exited with $status"; }
if command -v xdotool >/dev/null && ((run_seconds * 1000 >= run_limit)); then
  fail "the run lasted ${run_seconds} s: the driver never ended it, the run limit did"
fi

snapshot >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >&2 || fail "the run changed the installed program folder"

# Rizeziz'a Razur, where a baby sent away goes, beside the adopted babies:
# a send never writes into the read-only program folder.
for d in "Adopted Cubbit" "Rizeziz'a Razur" "Resource/Keys" "Resource/Personalities" "Baby Book" "BabyPix"; do
  [[ -d "$data/$d" ]] || fail "no $d in the player data folder"
done
sent="no xdotool: no baby sent"
if command -v xdotool >/dev/null; then
  [[ -f "$house/Baby 1.baby" ]] || fail "the baby sent through the menu is not in Rizeziz'a Razur ($(ls -A "$house" "$data/Adopted Cubbit" | tr '\n' ' '))"
  [[ ! -e "$data/Adopted Cubbit/Baby 1.baby" ]] || fail "the sent baby's file stayed in Adopted Cubbit"
  [[ -f "$data/Adopted Cubbit/Baby 2.baby" ]] || fail "the twin left behind has no file"
  # The photo put into the twin's book: a snapshot page, its picture beside
  # the book, both in the player data folder.
  [[ -f "$book" ]] || fail "no baby book in the player data folder ($(ls -AR "$data" | tr '\n' ' '))"
  [[ "$(head -n 1 "$book")" == "$(printf '\247Baby 2 - 1.bmp\r')" ]] ||
    fail "the book's first page is not the photo: $(od -c "$book" | head -3)"
  [[ "$(head -c 2 "$data/Baby Book/Baby 2/Baby 2 - 1.bmp" 2>/dev/null)" == BM ]] || fail "the photo put into the book is not a picture"
  [[ -d "$data/BabyPix" ]] || fail "no BabyPix in the player data folder"
  sent="Baby 1 sent to Rizeziz'a Razur; a photo of Baby 2 put into its book"
fi
# (The starter rooms hold nothing to remember, so a plain run saves no room
# contents yet; PathsTest shows those files taking the same way.)
if ((${#as_player[@]})); then
  [[ "$(stat -c %U "$data/Resource/Keys")" == nobody ]] || fail "the player data folder was not made by the player"
fi
[[ -f "$home/config/cubbit/registry.dat" ]] || fail "no settings file"
echo "install test: passed ($addons add-on modules; $sent)"
