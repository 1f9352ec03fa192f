#!/bin/sh
# Stands in for the course dispatcher program on this platform. The presentation starts it from the
# installed course data with the demo's parameter (none, or "DEMO_DVD") once the demo's course is
# the active one. It notes what it was started with, which course folder is active and whether that
# course's database is in place in "started.txt" beside it, and ends.
here=$(cd "$(dirname "$0")" && pwd)
active=
for folder in "$here"/../*/; do
  if [ -f "$folder/Course.tst" ]; then active=$(basename "$folder"); fi
done
database=no
if [ -n "$active" ] && [ -f "$here/../$active/DB.DAT" ]; then database=yes; fi
printf 'parameter=[%s] course=%s database=%s\n' "$*" "$active" "$database" >> "$here/started.txt"
