#!/usr/bin/env python3
"""A local SMTP server for tests: it takes messages and writes them to a folder, nothing more.

Usage: smtp_sink.py --out FOLDER --cert PEM --key PEM [--mode starttls|ssl|plain] [--port N]

It listens on 127.0.0.1 (port 0: any free port) and prints "PORT <n>" on its first line of
output once it listens. Modes: "ssl" speaks TLS from the first byte (smtps), "starttls" offers
STARTTLS and refuses MAIL and AUTH before it, "plain" offers no TLS. Logins are accepted with any
password, but only once TLS is up. Each message is written as FOLDER/<n>.eml with its envelope in
FOLDER/<n>.json ({"from", "to", "tls", "user"}). It stops on SIGTERM or when its input closes.
"""
import argparse
import base64
import json
import os
import socket
import ssl
import sys
import threading


class Sessao:
    def __init__(self, conexao, args, contexto, contador):
        self.conexao = conexao
        self.args = args
        self.contexto = contexto
        self.contador = contador
        self.tls = args.mode == "ssl"
        self.arquivo = conexao.makefile("rb")
        self.remetente = None
        self.destinos = []
        self.usuario = None

    def envia(self, linha):
        self.conexao.sendall((linha + "\r\n").encode())

    def linha(self):
        texto = self.arquivo.readline()
        if not texto:
            raise EOFError
        return texto.decode("utf-8", "replace").rstrip("\r\n")

    def recursos(self):
        itens = ["250-localhost"]
        if self.args.mode == "starttls" and not self.tls:
            itens.append("250-STARTTLS")
        if self.tls:
            itens.append("250-AUTH PLAIN LOGIN")
        itens.append("250 8BITMIME")
        for i in itens:
            self.envia(i)

    def dados(self):
        self.envia("354 fim com <CRLF>.<CRLF>")
        corpo = []
        while True:
            texto = self.arquivo.readline()
            if not texto:
                raise EOFError
            if texto in (b".\r\n", b".\n"):
                break
            if texto.startswith(b".."):
                texto = texto[1:]
            corpo.append(texto)
        n = self.contador()
        with open(os.path.join(self.args.out, "%d.eml" % n), "wb") as f:
            f.write(b"".join(corpo))
        with open(os.path.join(self.args.out, "%d.json" % n), "w") as f:
            json.dump({"from": self.remetente, "to": self.destinos, "tls": self.tls, "user": self.usuario}, f)
        self.remetente = None
        self.destinos = []
        self.envia("250 ok")

    def roda(self):
        self.envia("220 localhost smtp sink")
        while True:
            comando = self.linha()
            verbo = comando.split(" ")[0].upper()
            if verbo in ("EHLO", "HELO"):
                self.recursos()
            elif verbo == "STARTTLS" and self.args.mode == "starttls" and not self.tls:
                self.envia("220 pronto")
                self.conexao = self.contexto.wrap_socket(self.conexao, server_side=True)
                self.arquivo = self.conexao.makefile("rb")
                self.tls = True
            elif verbo == "AUTH":
                if not self.tls:
                    self.envia("538 autenticação só com TLS")
                    continue
                partes = comando.split(" ")
                if partes[1].upper() == "PLAIN":
                    dado = partes[2] if len(partes) > 2 else None
                    if dado is None:
                        self.envia("334 ")
                        dado = self.linha()
                    self.usuario = base64.b64decode(dado).split(b"\0")[1].decode()
                else:
                    self.envia("334 VXNlcm5hbWU6")
                    self.usuario = base64.b64decode(self.linha()).decode()
                    self.envia("334 UGFzc3dvcmQ6")
                    self.linha()
                self.envia("235 ok")
            elif verbo == "MAIL":
                if self.args.mode == "starttls" and not self.tls:
                    self.envia("530 use STARTTLS primeiro")
                    continue
                self.remetente = comando.split(":", 1)[1].strip().split(" ")[0].strip("<>")
                self.envia("250 ok")
            elif verbo == "RCPT":
                self.destinos.append(comando.split(":", 1)[1].strip().strip("<>"))
                self.envia("250 ok")
            elif verbo == "DATA":
                self.dados()
            elif verbo in ("RSET", "NOOP"):
                self.envia("250 ok")
            elif verbo == "QUIT":
                self.envia("221 tchau")
                return
            else:
                self.envia("502 não implementado")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--out", required=True)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--mode", default="starttls", choices=("starttls", "ssl", "plain"))
    p.add_argument("--port", type=int, default=0)
    args = p.parse_args()
    os.makedirs(args.out, exist_ok=True)
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.minimum_version = ssl.TLSVersion.TLSv1_2
    contexto.load_cert_chain(args.cert, args.key)
    servidor = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    servidor.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    servidor.bind(("127.0.0.1", args.port))
    servidor.listen(8)
    print("PORT %d" % servidor.getsockname()[1], flush=True)
    trava = threading.Lock()
    numero = [0]

    def contador():
        with trava:
            numero[0] += 1
            return numero[0]

    def atende(conexao):
        try:
            if args.mode == "ssl":
                conexao = contexto.wrap_socket(conexao, server_side=True)
            Sessao(conexao, args, contexto, contador).roda()
        except (EOFError, OSError, ssl.SSLError):
            pass
        finally:
            try:
                conexao.close()
            except OSError:
                pass

    def aceita():
        while True:
            conexao, _ = servidor.accept()
            threading.Thread(target=atende, args=(conexao,), daemon=True).start()

    threading.Thread(target=aceita, daemon=True).start()
    # Ends with its input: the test that started it closes the pipe or terminates it.
    sys.stdin.read()


if __name__ == "__main__":
    main()
