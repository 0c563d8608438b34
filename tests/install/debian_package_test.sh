#!/usr/bin/env bash
# The Debian package on a clean Debian 12 system: a minimal bookworm bootstrapped with
# debootstrap, the package installed into it with `apt-get install ./file.deb`, and the installed
# programs run there. The bootstrapped system is kept as a tarball in a cache folder, so only the
# first run pays for debootstrap; every run unpacks a fresh copy.
#   debian_package_test.sh WRITE-TEST-BANK-PROGRAM
# Environment: SONVIRELLE_DEB, the package (scripts/package.sh prints it, scripts/test.sh sets
# it); SONVIRELLE_TEST_CACHE, the cache folder (/var/cache/sonvirelle-test); SONVIRELLE_DEBIAN_MIRROR
# to override the Debian mirror taken from this machine's apt sources.
set -euo pipefail
write_bank=$1

if [[ -z "${SONVIRELLE_DEB:-}" ]]; then
    echo "SKIPPED: SONVIRELLE_DEB is not set. Build the package with scripts/package.sh and set" \
        "SONVIRELLE_DEB to the file it prints; scripts/test.sh does both."
    exit 77
fi
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[[ -f "$SONVIRELLE_DEB" ]] || fail "SONVIRELLE_DEB names no file: $SONVIRELLE_DEB"

# Debian's own checks first, warnings included (the hardening of the programs among them).
command -v lintian >/dev/null || fail "lintian is missing (scripts/deps.sh installs it)"
lintian --fail-on warning --tag-display-limit 0 "$SONVIRELLE_DEB" ||
    fail "lintian finds faults in $SONVIRELLE_DEB"
[[ $(id -u) -eq 0 ]] || fail "debootstrap and chroot need root"
command -v debootstrap >/dev/null || fail "debootstrap is missing (scripts/deps.sh installs it)"

cache=${SONVIRELLE_TEST_CACHE:-/var/cache/sonvirelle-test}
mkdir -p "$cache/archives"
# One run at a time uses the cache.
exec 9>"$cache/lock"
flock 9

work=$(mktemp -d /tmp/sonvirelle-deb.XXXXXX)
root=$work/root
editor=
cleanup() {
    if [[ -n $editor ]]; then
        kill -TERM "$editor" 2>/dev/null || true
        wait "$editor" 2>/dev/null || true
    fi
    # Nothing of the host may stay mounted inside before the folder goes.
    if grep -qF " $work/" /proc/mounts; then
        echo "still mounted under $work; left in place" >&2
        return
    fi
    rm -rf "$work"
}
trap cleanup EXIT

elapsed() { echo "$(($(date +%s%N) / 1000000 - $1))"; }
now() { echo "$(($(date +%s%N) / 1000000))"; }
report() { awk -v what="$1" -v ms="$2" 'BEGIN { printf "%-12s %6.1f s\n", what, ms / 1000 }'; }

# The mirrors this machine already uses for Debian 12, as apt knows them.
suite_uri() {
    apt-cache policy 2>/dev/null | awk -v suite="$1/main" '$3 == suite { print $2; exit }'
}
mirror=${SONVIRELLE_DEBIAN_MIRROR:-$(suite_uri bookworm)}
mirror=${mirror:-http://deb.debian.org/debian}
security=$(suite_uri bookworm-security)
security=${security:-http://deb.debian.org/debian-security}

base=$cache/bookworm-minbase.tar
if [[ ! -f "$base" ]]; then
    start=$(now)
    # Named, so that debootstrap refuses unsigned packages instead of warning and going on.
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    [[ -f "$keyring" ]] || fail "no $keyring to check the downloaded packages with"
    debootstrap --variant=minbase --keyring="$keyring" bookworm "$work/base" "$mirror" \
        >"$work/debootstrap.log" 2>&1 ||
        fail "debootstrap from $mirror: $(tail -n 20 "$work/debootstrap.log")"
    cat >"$work/base/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
SOURCES
    # Packages installed into the system start no services.
    printf '#!/bin/sh\nexit 101\n' >"$work/base/usr/sbin/policy-rc.d"
    chmod +x "$work/base/usr/sbin/policy-rc.d"
    chroot "$work/base" apt-get clean
    tar -C "$work/base" -cf "$base.partial" . && mv "$base.partial" "$base"
    rm -rf "$work/base"
    report debootstrap "$(elapsed "$start")"
fi

start=$(now)
mkdir "$root"
tar -C "$root" -xf "$base"
report unpack "$(elapsed "$start")"

cp /etc/resolv.conf "$root/etc/resolv.conf"
deb_name=$(basename "$SONVIRELLE_DEB")
cp "$SONVIRELLE_DEB" "$root/tmp/$deb_name"
# Packages fetched by earlier runs; apt checks each against the index and fetches what changed.
find "$cache/archives" -name '*.deb' -exec cp -t "$root/var/cache/apt/archives" {} +

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }

# A throwaway system needs no fsync after every unpacked file.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"

start=$(now)
in_root apt-get update -qq >"$work/apt.log" 2>&1 || fail "apt-get update: $(cat "$work/apt.log")"
report "apt update" "$(elapsed "$start")"
start=$(now)
in_root DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "./tmp/$deb_name" >>"$work/apt.log" 2>&1 ||
    fail "apt-get install ./$deb_name: $(tail -n 30 "$work/apt.log")"
report "apt install" "$(elapsed "$start")"
echo "$(grep -c '^Get:' "$work/apt.log" || true) packages downloaded"
cp -u "$root"/var/cache/apt/archives/*.deb "$cache/archives/" 2>/dev/null || true

# The package's programs, and no test or helper program with them.
programs=$(in_root dpkg -L sonvirelle | grep '^/usr/bin/' | sort | tr '\n' ' ')
[[ "$programs" == "/usr/bin/sonvirelle /usr/bin/sonvirelle-cli /usr/bin/zq4n-emulator " ]] ||
    fail "the package's programs: $programs"
for program in sonvirelle sonvirelle-cli zq4n-emulator; do
    missing=$(in_root ldd "/usr/bin/$program" | grep 'not found' || true)
    [[ -z "$missing" ]] || fail "$program lacks libraries on a clean system: $missing"
done

"$write_bank" "$root/tmp/bank.SPB" || fail "writing the test bank"
listing=$(in_root sonvirelle-cli info /tmp/bank.SPB) || fail "sonvirelle-cli info: $listing"
[[ "$(sed -n 1p <<<"$listing")" == "001 Pf Grand   " &&
    "$(sed -n 2p <<<"$listing")" == "002 Ba Deep Sub" &&
    "$(sed -n 128p <<<"$listing")" == "128 -- --" &&
    $(wc -l <<<"$listing") -eq 128 ]] ||
    fail "sonvirelle-cli info listed: $(head -n 3 <<<"$listing")"

# What the desktop menu starts: the entry's command on the path, its icon in the theme, and the
# editor itself, which on this clean system finds its installed catalogue and manual.
entry=$(grep -l '^Exec=sonvirelle %F$' "$root"/usr/share/applications/*.desktop) ||
    fail "no desktop entry starts sonvirelle"
icon=$(sed -n 's/^Icon=//p' "$entry")
[[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" &&
    -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ]] || fail "no icon $icon installed"
! grep -qF SONVIRELLE_AUTOMATION_SOCKET "$root/usr/bin/sonvirelle" ||
    fail "the packaged editor carries the automation hook of the test builds"
log=$root/tmp/editor.log
in_root QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=sonvirelle.data.info=true \
    QT_MESSAGE_PATTERN="%{category}: %{message}" \
    XDG_CONFIG_HOME=/tmp/config timeout -s TERM 20 /usr/bin/sonvirelle 2>"$log" &
editor=$!
deadline=$((SECONDS + 20))
until grep -qxF "sonvirelle.data: Readme.html found at /usr/share/doc/sonvirelle/Readme.html" "$log"; do
    ((SECONDS < deadline)) || fail "the installed editor did not start: $(cat "$log")"
    sleep 0.2
done
grep -qxF "sonvirelle.data: Patches.dat found at /usr/share/sonvirelle/Patches.dat" "$log" ||
    fail "the installed editor did not find its catalogue: $(cat "$log")"
sleep 1
kill -0 "$editor" 2>/dev/null || fail "the installed editor ended at once: $(cat "$log")"
# timeout passes the signal on to the editor.
kill -TERM "$editor" 2>/dev/null || true
wait "$editor" 2>/dev/null || true
echo "$deb_name installs on a clean Debian 12; sonvirelle-cli and the editor run from it"
