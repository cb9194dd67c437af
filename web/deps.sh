#!/usr/bin/env bash
# Builds the libraries the web build links and Debian ships only for the machine (SDL2,
# Bullet) for WebAssembly, from Debian's own source packages, once, into build/web-deps.
# The header-only libraries (GLM, nlohmann-json, fmt, cxxopts, stb) come from their Debian -dev
# packages. OpenAL and GLES are the browser's, through emscripten's own libraries.
#
#   web/deps.sh [folder]    (default: build/web-deps)
#
# The source packages come through apt. When the machine's apt sources have no deb-src
# entries, a private copy of them is made with deb-src in place of deb, so the system's
# apt configuration is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/web-deps}")"
prefix="$out/prefix"
stamp="$prefix/.complete"
# Each source package at the version of the -dev package the desktop build uses; another
# version, or another emscripten, rebuilds.
declare -A DEV=([libsdl2]=libsdl2-dev [bullet]=libbullet-dev)
want="$(dpkg-query -W -f='${Version} ' "${DEV[@]}") $(emcc --version | head -n1)"
# Header-only libraries, copied so that no other host header can leak into the wasm build.
# Copied again only when one of their packages changed (new file times then rebuild what
# includes them); otherwise left alone, so a rebuild of the page compiles only what changed.
HEADER_DEV=(libglm-dev nlohmann-json3-dev libfmt-dev libcxxopts-dev libstb-dev)
headers_stamp="$prefix/.headers"
copy_headers() {
  local have
  have="$(dpkg-query -W -f='${Package}=${Version} ' "${HEADER_DEV[@]}")"
  if [ -f "$headers_stamp" ] && [ "$(cat "$headers_stamp")" = "$have" ]; then return 0; fi
  rm -rf "$prefix/include/glm" "$prefix/include/nlohmann" "$prefix/include/fmt" \
    "$prefix/include/cxxopts.hpp" "$prefix/include/stb"
  mkdir -p "$prefix/include/stb"
  cp -r /usr/include/glm /usr/include/nlohmann /usr/include/fmt \
    /usr/include/cxxopts.hpp "$prefix/include/"
  cp /usr/include/stb/*.h "$prefix/include/stb/"
  echo "$have" >"$headers_stamp"
}
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then copy_headers; exit 0; fi

jobs="${DUSTDASH_JOBS:-$(nproc 2>/dev/null || echo 2)}"
rm -rf "$prefix" "$out/src"
mkdir -p "$out/src" "$out/build" "$prefix/include" "$out/apt"

# --- source packages -----------------------------------------------------------------
apt_opts=()
if ! apt-get source --print-uris libsdl2 >/dev/null 2>&1; then
  # Derive deb-src entries from the enabled deb entries of this machine.
  parts="$out/apt/sources.list.d"
  rm -rf "$parts" && mkdir -p "$parts" "$out/apt/lists/partial" "$out/apt/cache/archives/partial"
  : >"$out/apt/sources.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$f" >>"$out/apt/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*$/Types: deb-src/' "$f" >"$parts/$(basename "$f")"
  done
  apt_opts=(-o "Dir::Etc::SourceList=$out/apt/sources.list" -o "Dir::Etc::SourceParts=$parts"
            -o "Dir::State::Lists=$out/apt/lists" -o "Dir::Cache=$out/apt/cache"
            -o "Debug::NoLocking=1")
  echo "web deps: reading the source package lists"
  apt-get "${apt_opts[@]}" update -q >"$out/apt/update.log" 2>&1 || {
    tail -n 20 "$out/apt/update.log"; echo "web deps: apt-get update failed (log: $out/apt/update.log)"; exit 1; }
fi
for s in "${!DEV[@]}"; do
  echo "web deps: fetching the $s source package"
  version="$(dpkg-query -W -f='${Version}' "${DEV[$s]}")"
  (cd "$out/src" && apt-get "${apt_opts[@]}" source -q "$s=$version" >"$out/src/$s.log" 2>&1) || {
    tail -n 20 "$out/src/$s.log"; echo "web deps: apt-get source $s failed (log: $out/src/$s.log)"; exit 1; }
done
sdl_src="$(find "$out/src" -maxdepth 1 -type d -name 'libsdl2-*' | head -n1)"
bullet_src="$(find "$out/src" -maxdepth 1 -type d -name 'bullet-*' | head -n1)"

# --- SDL2: video, events, touch and the WAV reader; sound goes through OpenAL ---------
echo "web deps: building SDL2 for WebAssembly"
emcmake cmake -S "$sdl_src" -B "$out/build/sdl2" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_RENDER=OFF \
  -DSDL_FILESYSTEM=OFF -DSDL_FILE=OFF -DSDL_CPUINFO=ON -DSDL_ATOMIC=ON -DSDL_AUDIO=ON \
  -DSDL_EMSCRIPTEN_AUDIO=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=ON \
  >"$out/build/sdl2.log" 2>&1 || { tail -n 30 "$out/build/sdl2.log"; exit 1; }
cmake --build "$out/build/sdl2" -j "$jobs" >>"$out/build/sdl2.log" 2>&1 || { tail -n 30 "$out/build/sdl2.log"; exit 1; }
cmake --install "$out/build/sdl2" >>"$out/build/sdl2.log" 2>&1

# --- Bullet: collision, dynamics and its maths library, single precision ---------------
echo "web deps: building Bullet for WebAssembly"
emcmake cmake -S "$bullet_src" -B "$out/build/bullet" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF \
  -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_DOUBLE_PRECISION=OFF \
  -DBULLET2_MULTITHREADING=OFF -DUSE_GLUT=OFF -DINSTALL_CMAKE_FILES=OFF \
  >"$out/build/bullet.log" 2>&1 || { tail -n 30 "$out/build/bullet.log"; exit 1; }
cmake --build "$out/build/bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath \
  >>"$out/build/bullet.log" 2>&1 || { tail -n 30 "$out/build/bullet.log"; exit 1; }
mkdir -p "$prefix/lib" "$prefix/include/bullet"
find "$out/build/bullet/src" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
(cd "$bullet_src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)

copy_headers
echo "$want" >"$stamp"
echo "web deps: ready in $prefix"
