#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the fuzzers and the benchmarks need.
# Idempotent: apt-get skips what is already there. Run as root (or through sudo).
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # display, input and audio
  libsdl2-dev
  # text
  libfreetype-dev libfontconfig-dev fonts-liberation
  # WAV narration and AVI video
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  espeak-ng  # the sample CD's narration, spoken at build time (tones without it)
  # http
  libcurl4-openssl-dev
  # screenshots
  libpng-dev zlib1g-dev
  # command lines
  libcli11-dev
  # INI files
  libsimpleini-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # Test-only: StormLib carries an independent implementation of the implode codec; the
  # interoperability tests and the codec benchmark compare ours against it. Nothing ships with it.
  libstorm-dev
  # Test-only: Free Pascal's classes unit is an independent converter between object text and the
  # binary component stream; the interoperability test and benchmark drive it as a black box.
  fpc
  # Test-only: a real X server for the SDL backend's window test.
  xvfb xauth
)

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${packages[@]}"
