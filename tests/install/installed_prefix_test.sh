#!/usr/bin/env bash
# Installs the build into a scratch prefix the way `cmake --install` does for a user, checks that
# every file lies where a Linux desktop looks for it and passes the desktop's validators, then
# starts the installed editor with a clean configuration and watches it find and read its
# catalogue and find its manual in the installed data folder.
#   installed_prefix_test.sh BUILD-DIR APP-ID VERSION BINDIR DATADIR MANDIR
set -euo pipefail
build=$1 app_id=$2 version=$3 bindir=$4 datadir=$5 mandir=$6

work=$(mktemp -d /tmp/sonvirelle-install.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits up to $3 seconds for file $1 to hold a line equal to $2.
wait_for_line() {
    local deadline=$((SECONDS + $3))
    until grep -qxF -- "$2" "$1" 2>/dev/null; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# A prefix that is neither /usr nor /usr/local, as for an installation under /opt.
prefix=$work/opt/sonvirelle
cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
    fail "cmake --install: $(cat "$work/install.log")"

data=$prefix/$datadir/sonvirelle
expected=(
    "$bindir/sonvirelle" "$bindir/sonvirelle-cli" "$bindir/zq4n-emulator"
    "$datadir/sonvirelle/Patches.dat" "$datadir/doc/sonvirelle/Readme.html"
    "$datadir/doc/sonvirelle/Readme.rtf"
    "$datadir/applications/$app_id.desktop" "$datadir/metainfo/$app_id.metainfo.xml"
    "$datadir/icons/hicolor/scalable/apps/$app_id.svg" "$datadir/doc/sonvirelle/changelog.gz"
    "$datadir/doc/sonvirelle/copyright"
    "$mandir/man1/sonvirelle.1.gz" "$mandir/man1/sonvirelle-cli.1.gz"
    "$mandir/man1/zq4n-emulator.1.gz"
)
for size in 16 22 24 32 48 64 128 256 512; do
    expected+=("$datadir/icons/hicolor/${size}x$size/apps/$app_id.png")
done
for file in "${expected[@]}"; do
    [[ -s "$prefix/$file" ]] || fail "not installed: $file"
done
for program in sonvirelle sonvirelle-cli zq4n-emulator; do
    [[ -x "$prefix/$bindir/$program" ]] || fail "not executable: $bindir/$program"
done
# The packaged programs only: no test, benchmark or helper program comes along.
unexpected=$(find "$prefix/$bindir" -type f ! -name sonvirelle ! -name sonvirelle-cli \
    ! -name zq4n-emulator)
[[ -z "$unexpected" ]] || fail "installed but not a product program: $unexpected"

desktop-file-validate "$prefix/$datadir/applications/$app_id.desktop" ||
    fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/$datadir/metainfo/$app_id.metainfo.xml" ||
    fail "appstreamcli validate"
newest=$(grep -o '<release version="[^"]*"' "$prefix/$datadir/metainfo/$app_id.metainfo.xml" |
    head -n 1 | cut -d'"' -f2)
[[ "$newest" == "$version" ]] ||
    fail "the metainfo's newest release is $newest, the project's version $version"
newest=$(zcat "$prefix/$datadir/doc/sonvirelle/changelog.gz" | sed -n '1s/^sonvirelle (\(.*\)).*/\1/p')
[[ "$newest" == "$version" ]] ||
    fail "the change log's newest entry is $newest, the project's version $version"

# The editor as a user starts it: offscreen here, with nothing configured yet. It says through
# its data-files log where it found the catalogue and the manual; the catalogue is read when the
# editor window is built, which the watch on the file shows.
# A data folder of its own: an editor already running on a shared one would take the start.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES=sonvirelle.data.info=true QT_MESSAGE_PATTERN="%{category}: %{message}"
start_editor() {
    "$prefix/$bindir/sonvirelle" >"$work/editor.out" 2>"$1" &
    pids+=($!)
    editor_pid=$!
}

inotifywait -m -e close_nowrite --format %e "$data/Patches.dat" >"$work/catalogue.events" \
    2>"$work/watch.log" &
pids+=($!)
wait_for_line "$work/watch.log" "Watches established." 10 || fail "inotifywait: $(cat "$work/watch.log")"
start_editor "$work/editor.log"
wait_for_line "$work/editor.log" \
    "sonvirelle.data: Readme.html found at $prefix/$datadir/doc/sonvirelle/Readme.html" 60 ||
    fail "the editor did not find its manual; it said: $(cat "$work/editor.log")"
grep -qxF "sonvirelle.data: Patches.dat found at $data/Patches.dat" "$work/editor.log" ||
    fail "the editor did not find its catalogue; it said: $(cat "$work/editor.log")"
wait_for_line "$work/catalogue.events" "CLOSE_NOWRITE,CLOSE" 60 ||
    fail "the editor did not read its catalogue; it said: $(cat "$work/editor.log")"
sleep 1
kill -0 "$editor_pid" 2>/dev/null ||
    fail "the editor ended after reading its catalogue; it said: $(cat "$work/editor.log")"
kill -TERM "$editor_pid"
wait "$editor_pid" 2>/dev/null || true

# Without the catalogue the same installation refuses to start (with its message box, which
# nobody answers here): the lookup above can fail.
rm "$data/Patches.dat"
start_editor "$work/refused.log"
wait_for_line "$work/refused.log" \
    "sonvirelle.data: Patches.dat not found in $prefix/$bindir/Patches.dat, $data/Patches.dat" 60 ||
    fail "no report of the missing catalogue; the editor said: $(cat "$work/refused.log")"
# An editor that went on would look up its manual next, within milliseconds.
sleep 3
! grep -q "Readme" "$work/refused.log" || fail "the editor started without its catalogue"
echo "installed under $prefix: files in place, validators pass, the editor found its data"
