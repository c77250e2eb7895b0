#!/usr/bin/env bash
# Cross-compiles the engine and game libraries (and their tests) for 64-bit ARM
# Linux with Debian's cross toolchain, then runs the headless tests under
# qemu-user. Not part of CI: it adds the arm64 architecture to dpkg and installs
# the :arm64 development packages itself, which takes a while the first time.
#
#   sudo tools/cross_arm64.sh            # install what is missing, build, test
#   tools/cross_arm64.sh --no-install    # build and test with what is there
#   tools/cross_arm64.sh --no-tests      # build only
#
# The build goes to build/arm64 (JOBS, default 6, bounds its parallelism).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
jobs="${JOBS:-6}"
install=1
tests=1
for arg in "$@"; do
  case "$arg" in
    --no-install) install=0 ;;
    --no-tests) tests=0 ;;
    *) echo "cross_arm64.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

# The :arm64 twins of the libraries the engine and game libraries link, plus
# the cross toolchain and the user-mode emulator. The program itself (windowed
# start, video) is left out: its tests need a display and GL, which qemu-user
# cannot bring.
native_pkgs=(crossbuild-essential-arm64 qemu-user qemu-user-static cmake ninja-build pkg-config)
arm_pkgs=(libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libepoxy-dev libglm-dev
  libbullet-dev librecast-dev nlohmann-json3-dev libcurl4-openssl-dev zlib1g-dev libavformat-dev
  libavcodec-dev libswscale-dev libswresample-dev libavutil-dev libsqlite3-dev libtomlplusplus-dev
  libcli11-dev libtinyobjloader-dev libgtest-dev libgmock-dev libbenchmark-dev)

if [ "$install" = 1 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "cross_arm64.sh: installing needs root (or pass --no-install)" >&2
    exit 2
  fi
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
  fi
  apt-get update -q
  want=("${native_pkgs[@]}")
  for p in "${arm_pkgs[@]}"; do want+=("$p:arm64"); done
  # Never let the cross packages push out the machine's own: refuse any plan
  # that removes a package.
  plan="$(apt-get install -s -y --no-install-recommends "${want[@]}")"
  if grep -q '^Remv ' <<<"$plan"; then
    echo "cross_arm64.sh: installing would remove packages; stopping:" >&2
    grep '^Remv ' <<<"$plan" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${want[@]}"
fi

toolchain=build/arm64-toolchain.cmake
mkdir -p build
cat >"$toolchain" <<'TC'
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Debian keeps the :arm64 libraries beside the machine's own, under the multiarch
# folders; the machine's own are kept out of every search.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)
# libc6:arm64 sits in the multiarch folders too, so the emulator needs no sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
TC
export PKG_CONFIG_LIBDIR=/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/$toolchain" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTEELSHIFT_WERROR=ON -DSTEELSHIFT_BENCH=OFF "${launcher[@]}"
cmake --build build/arm64 -j "$jobs"
file build/arm64/game/libss_game.a 2>/dev/null || true

if [ "$tests" = 1 ]; then
  # The build lists each test program's tests by running it under the emulator; here
  # the engine's and the game's tests run the same way, headless. The program-level
  # tests (tests/flow: windows, GL, the installed game) and the style check are left
  # out: qemu-user brings no display or GPU.
  status=0
  for dir in build/arm64/tests/platform/*/ build/arm64/tests/game/*/; do
    [ -f "$dir/CTestTestfile.cmake" ] || continue
    echo "== ${dir#build/arm64/}"
    ctest --test-dir "$dir" -j "$jobs" --timeout 600 --output-on-failure || status=1
  done
  if [ "$status" != 0 ]; then
    echo "cross_arm64.sh: some tests failed under qemu (see above)" >&2
    exit 1
  fi
  echo "cross_arm64.sh: the engine's and the game's tests pass on arm64 under qemu"
fi
