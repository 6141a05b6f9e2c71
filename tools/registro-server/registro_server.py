#!/usr/bin/env python3
"""A local stand-in for the company-registry and postal-code services, over HTTPS, for tests
and demos. Python 3 standard library plus the openssl command.

Usage: registro_server.py --pasta FOLDER [--port N] [--sem-entrada]

On start it makes a test CA (FOLDER/ca.pem) and a server certificate for 127.0.0.1 and
localhost signed by it, fresh for the run (no key is kept anywhere else), then listens on
127.0.0.1 (port 0: any free port) and prints "PORT <n>" on its first line. Clients trust
FOLDER/ca.pem. It stops on SIGTERM or when its input closes (with --sem-entrada, on SIGTERM only).

Answers, by path (the query is not part of the key):
  /office/<cnpj>        the "office" service     /companies/<cnpj>   the "companies" service
  /web_cep.php          the postal-code service, by its "cep" parameter
Canned demo answers are built in (see RESPOSTAS); a test replaces or adds answers with
  POST /_respostas   body {"<path or cep:<digits>>": {"status": 200, "body": <JSON or text>}}
and reads every request received (request line and headers) with
  GET /_pedidos      -> [{"linha": "GET /office/... HTTP/1.1", "cabecalhos": {...}}, ...]
  POST /_reinicia    puts the demo answers back and forgets the requests (one server for many tests).
The control paths are not recorded.
"""
import argparse
import json
import os
import ssl
import subprocess
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

# The demo: a company of Sao Paulo with two state registrations, and two postal codes.
RESPOSTAS = {
    "/office/11222333000181": {"status": 200, "body": {
        "taxId": "11222333000181",
        "company": {"name": "Comércio Demonstração Ltda"},
        "alias": "Loja Demonstração",
        "registrations": [{"number": "999999999999", "state": "RJ"}, {"number": "110042490114", "state": "SP"}],
        "mainActivity": {"id": 4711302},
        "address": {"street": "Rua São Bento", "number": "100", "district": "Centro",
                    "municipality": 3550308, "city": "São Paulo", "state": "SP", "zip": "01011000"},
        "emails": [{"address": "contato@demo.example"}],
        "phones": [{"area": "11", "number": "33334444"}]}},
    "/companies/11222333000181": {"status": 200, "body": {
        "tax_id": "11222333000181", "name": "Comércio Demonstração Ltda", "alias": "Loja Demonstração",
        "primary_activity": {"code": "4711302", "description": "Comércio varejista"},
        "address": {"street": "Rua São Bento", "number": "100", "neighborhood": "Centro", "city_ibge": "3550308",
                    "city": "São Paulo", "state": "SP", "zip": "01011000"},
        "email": "contato@demo.example", "phone": "(11) 3333-4444",
        "sintegra": {"registrations": [{"enabled": True, "number": "110042490114", "state": "SP"}]}}},
    "cep:01001000": {"status": 200, "body": {
        "resultado": "1", "resultado_txt": "sucesso - cep completo", "uf": "SP", "cidade": "São Paulo",
        "bairro": "Sé", "tipo_logradouro": "Praça", "logradouro": "da Sé"}},
    "cep:13010000": {"status": 200, "body": {
        "resultado": "1", "uf": "SP", "cidade": "Campinas", "bairro": "Centro",
        "tipo_logradouro": "Rua", "logradouro": "José Paulino"}},
}


class Estado:
    def __init__(self):
        self.trava = threading.Lock()
        self.respostas = dict(RESPOSTAS)
        self.pedidos = []


def certificados(pasta):
    def openssl(*args):
        subprocess.run(["openssl", *args], cwd=pasta, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE)
    os.makedirs(pasta, exist_ok=True)
    curva = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    openssl("req", "-x509", *curva, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-subj", "/CN=AC REGISTRO TESTE")
    openssl("req", *curva, "-keyout", "servidor.key", "-out", "servidor.csr", "-subj", "/CN=localhost")
    with open(os.path.join(pasta, "servidor.ext"), "w") as f:
        f.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n"
                "subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    openssl("x509", "-req", "-in", "servidor.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "servidor.pem", "-days", "2", "-extfile", "servidor.ext")
    for nome in ("ca.key", "servidor.key"):
        os.chmod(os.path.join(pasta, nome), 0o600)


class Tratador(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    estado = None

    def log_message(self, *args):
        pass

    def responde(self, status, corpo):
        if isinstance(corpo, (dict, list)):
            dados = json.dumps(corpo, ensure_ascii=False).encode("utf-8")
            tipo = "application/json; charset=utf-8"
        else:
            dados = str(corpo).encode("utf-8")
            tipo = "text/plain; charset=utf-8"
        self.send_response(status)
        self.send_header("Content-Type", tipo)
        self.send_header("Content-Length", str(len(dados)))
        self.end_headers()
        self.wfile.write(dados)

    def do_POST(self):
        tamanho = int(self.headers.get("Content-Length", "0"))
        corpo = self.rfile.read(tamanho)
        if urlsplit(self.path).path == "/_reinicia":
            with self.estado.trava:
                self.estado.respostas = dict(RESPOSTAS)
                self.estado.pedidos = []
            self.responde(200, {"ok": True})
            return
        if urlsplit(self.path).path != "/_respostas":
            self.responde(404, {"error": "not found"})
            return
        with self.estado.trava:
            self.estado.respostas.update(json.loads(corpo.decode("utf-8")))
        self.responde(200, {"ok": True})

    def do_GET(self):
        partes = urlsplit(self.path)
        if partes.path == "/_pedidos":
            with self.estado.trava:
                self.responde(200, list(self.estado.pedidos))
            return
        with self.estado.trava:
            self.estado.pedidos.append({"linha": self.requestline,
                                        "cabecalhos": {k: v for k, v in self.headers.items()}})
            chave = partes.path
            if partes.path.endswith("/web_cep.php"):
                chave = "cep:" + parse_qs(partes.query).get("cep", [""])[0]
            resposta = self.estado.respostas.get(chave)
        if resposta is None:
            self.responde(404, {"message": "not found"})
        else:
            self.responde(resposta.get("status", 200), resposta.get("body", ""))


def main():
    args = argparse.ArgumentParser()
    args.add_argument("--pasta", required=True)
    args.add_argument("--port", type=int, default=0)
    args.add_argument("--sem-entrada", action="store_true")
    opcoes = args.parse_args()
    pasta = os.path.abspath(opcoes.pasta)
    certificados(pasta)
    Tratador.estado = Estado()
    servidor = ThreadingHTTPServer(("127.0.0.1", opcoes.port), Tratador)
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.load_cert_chain(os.path.join(pasta, "servidor.pem"), os.path.join(pasta, "servidor.key"))
    servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
    threading.Thread(target=servidor.serve_forever, daemon=True).start()
    print("PORT %d" % servidor.server_address[1], flush=True)
    try:
        if opcoes.sem_entrada:
            threading.Event().wait()
        else:
            sys.stdin.read()
    except KeyboardInterrupt:
        pass
    servidor.shutdown()


if __name__ == "__main__":
    main()
