#!/usr/bin/env bash
# Builds every library the web build links, for WebAssembly with Debian's emscripten, from Debian's
# own source packages at the versions the native build uses (the installed -dev packages decide).
#
#   tools/web/build_libs.sh [DIR]     (default build/web-deps)
#
# DIR/apt holds a private apt configuration with deb-src entries, so the machine's own sources are
# left as they are; DIR/src the downloaded and unpacked sources; DIR/prefix what is installed, which
# the web build's CMake reads. A library is rebuilt only when its source version changes, so a second
# run costs seconds. Nothing here is committed.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
dir="$(mkdir -p "${1:-$root/build/web-deps}" && cd "${1:-$root/build/web-deps}" && pwd)"
prefix="$dir/prefix"
jobs="$(nproc)"
mkdir -p "$dir/apt/lists/partial" "$dir/apt/cache" "$dir/src" "$dir/build" "$prefix/lib/pkgconfig" "$prefix/include"

source "$root/tools/web/env.sh"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
export PKG_CONFIG_PATH=""

# The suites of the machine's own Debian, as source entries.
codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
cat > "$dir/apt/sources.list" <<EOF
deb-src http://deb.debian.org/debian $codename main
deb-src http://deb.debian.org/debian $codename-updates main
deb-src http://deb.debian.org/debian-security $codename-security main
EOF
apt_private=(-o "Dir::Etc::SourceList=$dir/apt/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
  -o "Dir::State::Lists=$dir/apt/lists" -o "Dir::Cache=$dir/apt/cache" -o "APT::Sandbox::User=root")
lists_fresh=no

# source_of DEV_PACKAGE: the source package and version that the installed package was built from.
source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }

# fetch DEV_PACKAGE: unpacks its source into DIR/src and prints the folder. Downloads are kept.
fetch() {
  local spec name version upstream folder
  spec="$(source_of "$1")"; name="${spec%%=*}"; version="${spec#*=}"
  upstream="${version#*:}"; upstream="${upstream%-*}"
  folder="$dir/src/$name-$upstream"
  if [ ! -f "$folder/.unpacked" ]; then
    if ! ls "$dir/src/${name}_"*"${upstream}"*.dsc >/dev/null 2>&1; then
      if [ "$lists_fresh" = no ]; then
        apt-get "${apt_private[@]}" -qq update >&2
        lists_fresh=yes
      fi
      (cd "$dir/src" && apt-get "${apt_private[@]}" -qq source --download-only "$spec" >&2)
    fi
    rm -rf "$folder"
    (cd "$dir/src" && dpkg-source --no-check -x "$(ls "${name}_"*.dsc | head -n1)" "$folder" >/dev/null)
    touch "$folder/.unpacked"
  fi
  echo "$folder"
}

# done_before NAME FOLDER: true when NAME was installed from exactly this source.
done_before() { [ -f "$dir/build/$1.stamp" ] && [ "$(cat "$dir/build/$1.stamp")" = "$2" ]; }
mark_done() { echo "$2" > "$dir/build/$1.stamp"; echo "web library built: $1 ($(basename "$2"))"; }

# With only_target set, builds that target alone (a library whose tests cannot be turned off).
cmake_lib() { # NAME SOURCE_FOLDER CMAKE_ARGS...
  local name="$1" src="$2"; shift 2
  rm -rf "$dir/build/$name"
  emcmake cmake -S "$src" -B "$dir/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" >"$dir/build/$name.log" 2>&1
  cmake --build "$dir/build/$name" -j "$jobs" ${only_target:+--target "$only_target"} >>"$dir/build/$name.log" 2>&1
  cmake --install "$dir/build/$name" >>"$dir/build/$name.log" 2>&1
}

build() { # NAME DEV_PACKAGE BUILDER ARGS...
  local name="$1" src; src="$(fetch "$2")"; shift 2
  if done_before "$name" "$src"; then return; fi
  "$@" "$name" "$src" || { echo "web library $name failed; its log: $dir/build/$name.log" >&2; tail -n 30 "$dir/build/$name.log" >&2; exit 1; }
  mark_done "$name" "$src"
}

# Each builder takes NAME SOURCE_FOLDER.
sdl2() {
  cmake_lib "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}
freetype() {
  cmake_lib "$1" "$2" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
# SDL2_ttf's and SDL2_mixer's CMake files write no pkg-config file for emscripten; the native
# build finds them through one, so the web build does too.
sdl_pc() { # NAME LIBRARY REQUIRES
  cat > "$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
Name: $1
Description: $1, built for the web
Version: 2
Requires: $3
Libs: -L\${prefix}/lib -l$2
Cflags: -I\${prefix}/include/SDL2
EOF
}
sdl2_ttf() {
  cmake_lib "$1" "$2" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  sdl_pc SDL2_ttf SDL2_ttf "sdl2 freetype2"
}
sdl2_mixer() {
  cmake_lib "$1" "$2" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=VORBISFILE \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF
  sdl_pc SDL2_mixer SDL2_mixer "sdl2 vorbisfile vorbis ogg"
}
bullet() {
  cmake_lib "$1" "$2" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
    -DBUILD_BULLET3=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
}
recast() {
  cmake_lib "$1" "$2" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
}
pugixml() { cmake_lib "$1" "$2" -DPUGIXML_BUILD_TESTS=OFF; }

# A library with a configure script, built in a copy of its source. libogg's and libvorbis's CMake
# files cannot size their integer types under emscripten; their configure scripts can.
autotools() { # NAME SOURCE_FOLDER CONFIGURE_ARGS...
  local b="$dir/build/$1" src="$2"; shift 2
  rm -rf "$b"; cp -a "$src" "$b"
  (cd "$b" && emconfigure ./configure --prefix="$prefix" \
     --disable-shared --enable-static "$@" && emmake make -j "$jobs" && emmake make install) >"$b.log" 2>&1
}
ogg() { autotools "$1" "$2"; }
vorbis() { autotools "$1" "$2" --disable-docs --disable-examples --disable-oggtest; }

# fribidi's tables come generated in its source, so its library needs no build-time programs.
fribidi() {
  local b="$dir/build/$1"; rm -rf "$b"; cp -a "$2" "$b"
  (cd "$b" && emconfigure ./configure --prefix="$prefix" \
     --disable-shared --enable-static --disable-docs \
   && emmake make -C lib -j "$jobs" install && emmake make install-pkgconfigDATA) >"$b.log" 2>&1
}

# SQLite's source makes its one-file form with native tools (tclsh, a C compiler); that file alone
# is compiled for the web, single-threaded as the page is, and without the write-ahead log, whose
# shared memory the page's file system does not have (the store then keeps a rollback journal).
sqlite() {
  local b="$dir/build/$1"; rm -rf "$b"; cp -a "$2" "$b"
  local version; version="$(cat "$b/VERSION")"
  (cd "$b" && ./configure >/dev/null && make sqlite3.c \
   && emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -c sqlite3.c -o sqlite3.o \
   && emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$prefix/include/") >"$b.log" 2>&1
  cat > "$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
Name: SQLite
Description: SQL database engine, built for the web
Version: $version
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
EOF
}

# stb is compiled into the game's own files that include it with their implementation switches, as
# its Debian package builds it into one library; for the web the headers and a pkg-config file do.
stb() {
  rm -rf "$prefix/include/stb"; mkdir -p "$prefix/include/stb"
  cp "$2"/*.h "$prefix/include/stb/"
  (cd "$dir/build" && mkdir -p stb && cd stb \
   && printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' > stb.c \
   && emcc -O2 -I"$prefix/include/stb" -c stb.c -o stb.o && emar rcs "$prefix/lib/libstb.a" stb.o) >"$dir/build/$1.log" 2>&1
  cat > "$prefix/lib/pkgconfig/stb.pc" <<EOF
prefix=$prefix
Name: stb
Description: single-file image libraries, built for the web
Version: 0.0
Libs: -L\${prefix}/lib -lstb
Cflags: -I\${prefix}/include/stb
EOF
}
nlohmann_json() {
  cmake_lib "$1" "$2" -DJSON_BuildTests=OFF -DJSON_Install=ON
}
tinygltf() {
  only_target=TinyGLTF cmake_lib "$1" "$2" -DTINYGLTF_BUILD_LOADER_EXAMPLE=OFF -DTINYGLTF_HEADER_ONLY=OFF -DTINYGLTF_INSTALL=ON \
    -Dstb_LIBRARY="$prefix/lib/libstb.a" -Dstb_INCLUDE_DIRS="$prefix/include/stb" -DCMAKE_CXX_FLAGS="-I$prefix/include"
}

build nlohmann_json nlohmann-json3-dev nlohmann_json
build stb libstb-dev stb
build tinygltf libtinygltf-dev tinygltf
build sdl2 libsdl2-dev sdl2
build freetype libfreetype-dev freetype
build sdl2_ttf libsdl2-ttf-dev sdl2_ttf
build ogg libogg-dev ogg
build vorbis libvorbis-dev vorbis
build sdl2_mixer libsdl2-mixer-dev sdl2_mixer
build bullet libbullet-dev bullet
build recast librecast-dev recast
build pugixml libpugixml-dev pugixml
build fribidi libfribidi-dev fribidi
build sqlite libsqlite3-dev sqlite
echo "web libraries ready in $prefix"
