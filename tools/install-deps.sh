#!/bin/sh
# Installs what building, testing and running need on a fresh Debian machine (run as root).
set -e
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  ca-certificates g++ lld cmake ninja-build pkg-config \
  libgtest-dev libgmock-dev libbenchmark-dev \
  zlib1g-dev libjson-c-dev libzip-dev libcurl4-openssl-dev libpng-dev libjpeg-dev libgif-dev \
  libsdl2-dev libmpg123-dev libogg-dev libvorbisidec-dev libvorbis-dev libfreetype-dev fonts-dejavu-core vorbis-tools lame libgl1-mesa-dev libgl1-mesa-dri libegl1 libegl-mesa0 \
  libicu-dev \
  libbox2d-dev \
  libpcre2-dev \
  xvfb xfonts-base \
  >/dev/null
