#!/usr/bin/env bash
# Rebuilds every model: runs each script in tools/models/ (all but the shared kit and the viewers) in a
# headless Blender and writes content/models/<script>.glb. Installs Blender and numpy (which its glTF
# exporter needs) when missing; the game and its tests never need them.
set -euo pipefail
cd "$(dirname "$0")/../.."

need=()
command -v blender >/dev/null || need+=(blender)
dpkg-query -W -f='${Status}' python3-numpy 2>/dev/null | grep -q 'install ok installed' || need+=(python3-numpy)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing: ${need[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

mkdir -p content/models
scripts=("$@")
if [ ${#scripts[@]} -eq 0 ]; then
  for s in tools/models/*.py; do
    case "$(basename "$s")" in kit.py|preview.py|inspect_glb.py) continue ;; esac
    scripts+=("$(basename "$s" .py)")
  done
fi
for name in "${scripts[@]}"; do
  out="content/models/$name.glb"
  log=$(mktemp)
  if ! blender -b --factory-startup -noaudio -P "tools/models/$name.py" -- "$out" >"$log" 2>&1 \
      || ! grep -q "^wrote " "$log"; then
    cat "$log"
    rm -f "$log"
    echo "model $name failed" >&2
    exit 1
  fi
  rm -f "$log"
  echo "  $out ($(( $(stat -c %s "$out") / 1024 )) KB)"
done
