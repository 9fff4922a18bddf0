# Shared set-up for scripts/play and scripts/test (sourced).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Installs the Debian packages that are missing, and only those.
ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y --no-install-recommends "${missing[@]}" ||
    { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends "${missing[@]}"; }
}

BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libsqlite3-dev nlohmann-json3-dev libbullet-dev
                libsdl2-dev libstb-dev libgles-dev libegl-dev libgl1-mesa-dri fonts-dejavu-core ccache
                libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libcurl4-openssl-dev)
# Only tools/promo/make_clips.sh needs the ffmpeg command; the build does not.
TOOL_PACKAGES=(ffmpeg)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev locales)
# clang's libFuzzer and its sanitizer runtimes, for the fuzz preset (scripts/fuzz, scripts/test).
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

# Clones in other folders share the cache: paths are hashed relative to the clone, and the
# build folder's own path is left out of the hash.
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=true

jobs() { nproc 2>/dev/null || echo 2; }
