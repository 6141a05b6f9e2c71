#!/usr/bin/env bash
# Start-up to the login window, whole process, beside a bare Qt program that opens one window.
# Usage: benchmarks/inicio_login.sh <build dir> [runs]
# The build dir's bin/ must hold kivo-pdv with Config.ini on the demo database (scripts/run
# prepares it) and a first start already made (the first user exists).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?build dir}"
runs="${2:-9}"
bin="$build/bin"
bare="$build/benchmarks/janela-vazia"
mkdir -p "$(dirname "$bare")"
if [ ! -x "$bare" ] || [ "$here/benchmarks/JanelaVazia.cpp" -nt "$bare" ]; then
  g++ -std=c++20 -O2 -fPIC "$here/benchmarks/JanelaVazia.cpp" -o "$bare" $(pkg-config --cflags --libs Qt6Widgets)
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export FIREBIRD_LOCK="${FIREBIRD_LOCK:-${TMPDIR:-/tmp}/kivo-firebird-$(id -u)}"
mediana() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
tempo() {  # milliseconds of one whole run of the command
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000000 ))
}
kivo=(); vazia=()
for _ in $(seq 1 "$runs"); do
  kivo+=("$(KIVO_MEDE_INICIO=1 tempo timeout -s KILL 60 "$bin/kivo-pdv")")
  vazia+=("$(tempo "$bare")")
done
echo "kivo-pdv up to the login window: median $(printf '%s\n' "${kivo[@]}" | mediana) ms (runs: ${kivo[*]})"
echo "bare Qt window:                  median $(printf '%s\n' "${vazia[@]}" | mediana) ms (runs: ${vazia[*]})"
