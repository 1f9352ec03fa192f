#!/usr/bin/env bash
# Installs a built tree into a scratch root and packs it as a .deb, then checks that what a user
# gets is whole: both programs answer their version, the installed qva takes the installed sample
# CD by default and shows it, and the package holds every file with its dependencies named.
# Usage: install_test.sh BUILD_DIR SCRATCH_DIR VERSION [--no-package]
# (a sanitizer build leaves the package out: packing its half-gigabyte programs takes minutes and
# shows nothing the optimised build's package does not.)
set -euo pipefail
build=$1 scratch=$2 version=$3 package=${4:-}
rm -rf "$scratch"
mkdir -p "$scratch/root" "$scratch/deb" "$scratch/home"
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
root=$scratch/root/usr
for f in bin/qva bin/qvatool share/qva/sample-cd/access.tx share/man/man1/qva.1 share/man/man1/qvatool.1 \
         share/applications/qva.desktop share/icons/hicolor/scalable/apps/qva.svg; do
  [ -e "$root/$f" ] || fail "$f was not installed"
done
[ "$("$root/bin/qva" --version)" = "qva $version" ] || fail "qva --version: $("$root/bin/qva" --version)"
[ "$("$root/bin/qvatool" --version)" = "qvatool $version" ] || fail "qvatool --version"
grep -q "qva $version" "$root/share/man/man1/qva.1" || fail "the manual page of qva does not carry the version"

# The installed program must not lean on the build folder: its default CD is the installed one.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/config XDG_DATA_HOME=$scratch/home/data \
       XDG_CACHE_HOME=$scratch/home/cache XDG_RUNTIME_DIR=$scratch/home/run
mkdir -p "$XDG_RUNTIME_DIR"
"$root/bin/qva" --help | grep -q -- "--cd.*=$root/share/qva/sample-cd" \
  || fail "the installed qva does not default to the installed sample CD"
"$root/bin/qva" --headless --screenshot "$scratch/start.png" --after 4000
[ "$(stat -c %s "$scratch/start.png")" -gt 10000 ] || fail "the installed qva showed nothing"

rm -rf "$scratch/root"
if [ "$package" = --no-package ]; then echo "installed (no package)"; exit 0; fi

cpack --config "$build/CPackConfig.cmake" -B "$scratch/deb" >/dev/null
deb=$(ls "$scratch"/deb/qva_"$version"_*.deb)
dpkg-deb -c "$deb" > "$scratch/contents"
for f in ./usr/bin/qva ./usr/bin/qvatool ./usr/share/qva/sample-cd/access.tx ./usr/share/man/man1/qva.1 \
         ./usr/share/applications/qva.desktop; do
  grep -q " $f\$" "$scratch/contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libfreetype libavcodec libswscale fonts-liberation; do
  grep -qi "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done
dpkg-deb -f "$deb" Recommends | grep -q libcurl || fail "the package does not recommend libcurl"
echo "installed and packed: $deb"
rm -rf "$scratch/deb/_CPack_Packages"
