#!/bin/sh
# Stands in for the test-preparation program on this platform: the demo runner installs it from the
# CD and starts it with the data name of the chosen test. It notes that name and whether the tests
# it was installed with are in place in "started.txt" beside it, and ends.
here=$(cd "$(dirname "$0")" && pwd)
tests=no
if [ -f "$here/data/tests.txt" ]; then tests=yes; fi
printf 'data=[%s] tests=%s\n' "$*" "$tests" >> "$here/started.txt"
echo "QVA test preparation demo started for $1"
exit 0
