#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with. Idempotent: when every package is
# already present it returns at once without touching apt.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev rapidjson-dev
  nlohmann-json3-dev
  libfreetype-dev libharfbuzz-dev libpng-dev fonts-noto-cjk
  libtinygltf-dev libssl-dev
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "[oxu] installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
