#!/usr/bin/env bash
# The demo's company-registry and postal-code service as scripts/run starts it: two demos on the
# machine each get a port of their own and say which; a port asked for that another program holds
# is refused with a message that names it, and nothing is left running; Config.ini follows the
# port taken and keeps what was set by hand.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

falha() { echo "FAIL: $*" >&2; exit 1; }
servidor="$here/tools/registro-server/registro_server.py"
# shellcheck source=../../scripts/registro-demo
source "$here/scripts/registro-demo"

# Answers on its port over TLS with its own CA (the look-up the checkout makes for a CEP).
responde() {
  python3 - "$1" "$2" <<'PY'
import ssl, sys, urllib.request
ctx = ssl.create_default_context(cafile=sys.argv[2])
with urllib.request.urlopen("https://127.0.0.1:%s/web_cep.php?cep=01001000&formato=json" % sys.argv[1], context=ctx, timeout=10) as r:
    sys.exit(0 if r.status == 200 else 1)
PY
}

# Two demos, one after the other, without a port asked for.
inicia_registro "$servidor" "$work/a" "$work/a.log" >"$work/a.out" || falha "the first service did not start: $(cat "$work/a.log")"
pids+=("$registro_pid")
porta_a="$registro_port"
grep -q "service on https://127.0.0.1:$porta_a " "$work/a.out" || falha "the first start did not say its port: $(cat "$work/a.out")"
inicia_registro "$servidor" "$work/b" "$work/b.log" >"$work/b.out" || falha "the second service did not start: $(cat "$work/b.log")"
pids+=("$registro_pid")
porta_b="$registro_port"
grep -q "service on https://127.0.0.1:$porta_b " "$work/b.out" || falha "the second start did not say its port: $(cat "$work/b.out")"
[ "$porta_a" != "$porta_b" ] || falha "both services said port $porta_a"
responde "$porta_a" "$work/a/ca.pem" || falha "the first service does not answer on $porta_a"
responde "$porta_b" "$work/b/ca.pem" || falha "the second service does not answer on $porta_b"

# The port of the first one asked for by a third: refused, said, nothing left behind.
status=0
inicia_registro "$servidor" "$work/c" "$work/c.log" "$porta_a" >"$work/c.out" 2>"$work/c.err" || status=$?
[ "$status" -ne 0 ] || falha "a taken port was reported as started"
grep -q "could not listen on port $porta_a" "$work/c.err" || falha "the refusal does not name the port: $(cat "$work/c.err")"
grep -q "KIVO_REGISTRO_PORT" "$work/c.err" || falha "the refusal does not say what to do: $(cat "$work/c.err")"
[ -z "$registro_pid" ] || falha "a failed start left a process id"
if pgrep -f -- "--pasta $work/c " >/dev/null; then falha "a failed start left its server running"; fi
responde "$porta_a" "$work/a/ca.pem" || falha "the first service stopped answering after the refusal"

# Config.ini: a new one gets the section; an old one of a fixed port follows the new port.
printf '[BD]\r\nCONEXAO=x.fdb\r\n' >"$work/Config.ini"
aponta_registro "$work/Config.ini" "$porta_a" "$work/a/ca.pem"
grep -q "^URL_CEP=https://127.0.0.1:$porta_a/web_cep.php" "$work/Config.ini" || falha "no [CONSULTAS] written: $(cat "$work/Config.ini")"
printf '[BD]\r\nCONEXAO=x.fdb\r\n[CONSULTAS]\r\nURL_CNPJ=https://127.0.0.1:18443/\r\nURL_EMPRESAS=https://127.0.0.1:18443/\r\nURL_CEP=https://127.0.0.1:18443/web_cep.php\r\nCHAVE_API=minha\r\nCA=/x/ca.pem\r\n[PDV]\r\nPAINEL ESQUERDO=700\r\n' >"$work/Config.ini"
aponta_registro "$work/Config.ini" "$porta_b" "$work/b/ca.pem"
[ "$(grep -c "https://127.0.0.1:$porta_b/" "$work/Config.ini")" -eq 3 ] || falha "the old port stayed: $(cat "$work/Config.ini")"
if grep -q 18443 "$work/Config.ini"; then falha "the old port stayed: $(cat "$work/Config.ini")"; fi
grep -q $'^CHAVE_API=minha\r$' "$work/Config.ini" || falha "a key set by hand was lost"
grep -q $'^URL_CEP=https://127.0.0.1:'"$porta_b"$'/web_cep.php\r$' "$work/Config.ini" || falha "the line ends changed"
grep -q $'^PAINEL ESQUERDO=700\r$' "$work/Config.ini" || falha "another section changed"
echo "ok"
