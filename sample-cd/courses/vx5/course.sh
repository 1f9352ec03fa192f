#!/bin/sh
# Stands in for the course program on this platform: the demo runner installs it from the CD and
# starts it with the data name of the chosen course.
echo "QVA course demo started for $1"
exit 0
