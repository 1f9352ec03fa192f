#!/bin/sh
# Stands in for the course setup program of the CD on this platform. The presentation starts it in
# the root of the user's C: drive with the installation language id as its only argument. It copies
# the course data of the CD into C:\Stellix\ and records the installation in WIN.INI, section
# "Stellix 4.0", where the presentation looks for it; "language.txt" there gets a line with the
# language of each run.
set -eu
language=${1:-}
product=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p Stellix
cp -R "$product/Stellix/." Stellix/
chmod +x Stellix/sx_dic/dispecer.exe
printf '%s\n' "$language" >> Stellix/language.txt

# The drive's names are found without regard to case, as the presentation finds them.
windows=$(find . -maxdepth 1 -type d -iname windows | head -n 1)
if [ -z "$windows" ]; then
  windows=WINDOWS
  mkdir -p "$windows"
fi
ini=$(find "$windows" -maxdepth 1 -type f -iname win.ini | head -n 1)
[ -n "$ini" ] || ini="$windows/WIN.INI"
# An earlier record of the product goes; the new one ends the file.
new="$ini.setup"
if [ -f "$ini" ]; then
  awk '/^[ \t]*\[/ { skip = (tolower($0) ~ /^[ \t]*\[stellix 4\.0\]/) } !skip' "$ini" > "$new"
else
  : > "$new"
fi
printf '[Stellix 4.0]\r\nDemoRootDir=C:\\Stellix\\\r\nSX_Demo=4004\r\n' >> "$new"
mv "$new" "$ini"
