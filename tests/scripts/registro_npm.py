#!/usr/bin/env python3
"""A small npm registry on loopback for testing scripts/install-schemas.

registro_npm.py <package> <version> <tarball>: serves the package's metadata and the given
tarball (with the integrity npm expects of it, so npm itself accepts it), prints the port on its
first line and serves until killed.
"""
import base64
import hashlib
import http.server
import json
import sys

pacote, versao, arquivo = sys.argv[1:4]
with open(arquivo, "rb") as f:
    dados = f.read()
integridade = "sha512-" + base64.b64encode(hashlib.sha512(dados).digest()).decode()
nome_tgz = f"{pacote}-{versao}.tgz"


class Registro(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        porta = self.server.server_address[1]
        if self.path.rstrip("/") == "/" + pacote:
            corpo = json.dumps({
                "name": pacote,
                "dist-tags": {"latest": versao},
                "versions": {versao: {
                    "name": pacote, "version": versao,
                    "dist": {"tarball": f"http://127.0.0.1:{porta}/{pacote}/-/{nome_tgz}",
                             "integrity": integridade,
                             "shasum": hashlib.sha1(dados).hexdigest()}}},
            }).encode()
            tipo = "application/json"
        elif self.path.endswith("/" + nome_tgz):
            corpo, tipo = dados, "application/octet-stream"
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", tipo)
        self.send_header("Content-Length", str(len(corpo)))
        self.end_headers()
        self.wfile.write(corpo)


servidor = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Registro)
print(servidor.server_address[1], flush=True)
servidor.serve_forever()
