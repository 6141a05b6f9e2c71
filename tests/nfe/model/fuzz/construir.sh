#!/bin/sh
# Builds the reader's fuzz target with clang (libFuzzer + AddressSanitizer), the reader and its text
# routines instrumented, the rest linked from a configured build directory's static libraries.
# Usage: construir.sh <build-dir> <output>; then: <output> -max_total_time=60 <corpus-dir>
set -eu
raiz=$(cd "$(dirname "$0")/../../../.." && pwd)
build=$1
saida=$2
qt=$(pkg-config --cflags --libs Qt6Core)
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address -I"$raiz/src" \
    "$raiz/tests/nfe/model/fuzz/TNFeRFuzz.cpp" \
    "$raiz/src/nfe/model/TNFeR.cpp" "$raiz/src/dfe/texto/TLeitor.cpp" "$raiz/src/dfe/texto/TextoXML.cpp" \
    "$raiz/src/dfe/texto/ValorCampo.cpp" \
    "$build/src/nfe/model/libkivo_nfe_model.a" "$build/src/dfe/libkivo_dfe.a" \
    "$build/src/platform/libkivo_platform_core.a" \
    $qt -o "$saida"
