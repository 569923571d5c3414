#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian 12 machine; does nothing for
# packages already present. Runs apt-get as root (directly, or through sudo).
set -euo pipefail

packages=(
  build-essential cmake git
  libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev
  # fc14 render writes Ogg Vorbis through libvorbisenc and libogg (for its comment header) and
  # FLAC through libFLAC (for its seek table and padding); the tests decode both with libsndfile
  # and read the tags back with the reference tools (metaflac, flac -t, sox --i).
  libvorbis-dev libogg-dev libsndfile1-dev libflac-dev flac sox
  # The ReplayGain of the FLAC and Ogg Vorbis files fc14 render writes and the loudness fc14 info
  # tells, and of the tests that check them; ffmpeg's ebur128 filter is the other meter the
  # tests hold info's figures to.
  libebur128-dev ffmpeg
  # fc14 info --json, and the tests that read it.
  nlohmann-json3-dev
  # The SHA-256 of each file that fc14 info --json lists in a batch.
  libssl-dev
  # The test that holds the hi-fi sound's loudness to the exact sound's (EBU R128).
  libebur128-dev
  python3
  # The player's terminal suite runs fc14 play in a tmux pane.
  tmux
  # The install suite: consumers built through pkg-config, the .deb's dependencies computed
  # with dpkg-shlibdeps, its man page shown with man, stripped and static programs told by file.
  pkg-config dpkg-dev man-db file
  # The ABI suite: the shared library's ABI dumped from its debug information and held to the
  # last release's.
  abi-compliance-checker abi-dumper
  # The Debian packages of debian/: built with debhelper, checked by lintian, their AppStream
  # files by appstreamcli and their menu entry by desktop-file-validate (desktop-file-utils).
  debhelper lintian appstream
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  # The fuzz targets: clang with libFuzzer and its sanitizer runtimes.
  clang libclang-rt-14-dev
  # The end-to-end suite: 32-bit Wine with its fonts, a virtual X display, and the X library of
  # Debian's Python for the drag source and the screenshots.
  wine wine64 wine32:i386 fonts-wine xvfb python3-xlib
  # The GStreamer plugin (found with pkg-config) and its suite: GStreamer's programs
  # (gst-launch-1.0, gst-inspect-1.0, gst-discoverer-1.0, gst-play-1.0), decodebin and playbin,
  # GStreamer for Debian's Python, and the desktop's MIME and menu tools.
  pkg-config libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  # plugins-good: FLAC's parser and decoder, for the ReplayGain GStreamer reads back.
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-base-apps
  gstreamer1.0-plugins-good
  python3-gi gir1.2-gstreamer-1.0 gir1.2-gst-plugins-base-1.0
  shared-mime-info desktop-file-utils xdg-utils libfile-mimeinfo-perl libglib2.0-bin
  # The web player: the library compiled to WebAssembly, and its suite in headless Chromium
  # driven by Debian's selenium.
  emscripten chromium chromium-driver python3-selenium
  # The web page's brotli copies (written with the brotli program, read back by the web suite).
  brotli python3-brotli
)

# npm, for the web suite's npm packages below: Debian's, unless the machine's Node.js brings its
# own (which Debian's would conflict with).
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
  export DEBIAN_FRONTEND=noninteractive
  # wine32:i386 needs the i386 architecture before the package lists are read.
  dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386
  as_root apt-get update
  as_root apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The web suite's npm packages (axe-core, whose accessibility rules it holds the page to), at the
# versions of tests/web/package-lock.json, into tests/web/node_modules; again whenever those
# there are not the versions tests/web/package.json names.
web_suite="$(dirname "$0")/../tests/web"
npm ls --prefix "$web_suite" >/dev/null 2>&1 || npm ci --prefix "$web_suite" --no-audit --no-fund
