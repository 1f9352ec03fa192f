#!/bin/sh
# Stands in for the test-preparation program on this platform: the demo runner installs it from the
# CD and starts it with the data name of the chosen test.
echo "QVA test preparation demo started for $1"
exit 0
