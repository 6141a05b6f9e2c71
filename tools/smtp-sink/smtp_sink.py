#!/usr/bin/env python3
"""A local SMTP sink for tests and demos, Python 3 standard library only.

Usage: smtp_sink.py --cert CERT.pem --key KEY.pem --pasta FOLDER [--starttls]

Listens on 127.0.0.1 on a free port and prints the port as the first line. By default the
connection is TLS from the first byte (smtps); with --starttls it starts in the clear and
accepts nothing but EHLO, STARTTLS and QUIT until TLS is on. Every message received is written
to FOLDER as N.eml (envelope in X-Envelope-From / X-Envelope-To lines, then the data).
AUTH is accepted for any account. Ends on SIGTERM or when stdin closes.
"""
import argparse
import os
import socket
import socketserver
import ssl
import sys
import threading


class Sessao(socketserver.StreamRequestHandler):
    def responde(self, linha):
        self.wfile.write((linha + "\r\n").encode("ascii"))
        self.wfile.flush()

    def linha(self):
        dado = self.rfile.readline(65536)
        if not dado:
            return None
        return dado.decode("utf-8", "replace").rstrip("\r\n")

    def handle(self):
        servidor = self.server
        seguro = not servidor.starttls
        self.responde("220 localhost test SMTP sink")
        remetente, destinos = None, []
        while True:
            linha = self.linha()
            if linha is None:
                return
            verbo = linha[:4].upper()
            comando = linha.split(" ", 1)[0].upper()
            if verbo in ("EHLO", "HELO"):
                extras = ["AUTH PLAIN LOGIN"] if seguro else ["STARTTLS"]
                for extra in extras:
                    self.responde("250-" + extra)
                self.responde("250 localhost")
            elif comando == "STARTTLS" and not seguro:
                self.responde("220 Ready to start TLS")
                conexao = servidor.contexto.wrap_socket(self.connection, server_side=True)
                self.connection = conexao
                self.rfile = conexao.makefile("rb")
                self.wfile = conexao.makefile("wb")
                seguro = True
            elif comando == "QUIT":
                self.responde("221 Bye")
                return
            elif not seguro:
                self.responde("530 Must issue a STARTTLS command first")
            elif comando == "AUTH":
                partes = linha.split()
                if len(partes) == 2 and partes[1].upper() == "LOGIN":
                    self.responde("334 VXNlcm5hbWU6")
                    self.linha()
                    self.responde("334 UGFzc3dvcmQ6")
                    self.linha()
                elif len(partes) == 2:
                    self.responde("334 ")
                    self.linha()
                self.responde("235 Authentication successful")
            elif verbo == "MAIL":
                remetente, destinos = linha.split(":", 1)[1].strip(), []
                self.responde("250 OK")
            elif verbo == "RCPT":
                destinos.append(linha.split(":", 1)[1].strip())
                self.responde("250 OK")
            elif verbo == "DATA":
                self.responde("354 End data with <CR><LF>.<CR><LF>")
                corpo = []
                while True:
                    l = self.linha()
                    if l is None or l == ".":
                        break
                    corpo.append(l[1:] if l.startswith("..") else l)
                servidor.grava(remetente, destinos, corpo)
                self.responde("250 OK queued")
            else:
                self.responde("250 OK")


class Servidor(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, contexto, pasta, starttls):
        super().__init__(("127.0.0.1", 0), Sessao)
        self.contexto = contexto
        self.pasta = pasta
        self.starttls = starttls
        self.trava = threading.Lock()
        self.contador = 0

    def get_request(self):
        conexao, endereco = super().get_request()
        if not self.starttls:
            conexao = self.contexto.wrap_socket(conexao, server_side=True)
        return conexao, endereco

    def grava(self, remetente, destinos, corpo):
        with self.trava:
            self.contador += 1
            nome = os.path.join(self.pasta, "%d.eml" % self.contador)
        texto = ["X-Envelope-From: %s" % remetente] + ["X-Envelope-To: %s" % d for d in destinos] + corpo
        temporario = nome + ".tmp"
        with open(temporario, "w", encoding="utf-8") as arquivo:
            arquivo.write("\r\n".join(texto) + "\r\n")
        os.replace(temporario, nome)


def main():
    argumentos = argparse.ArgumentParser()
    argumentos.add_argument("--cert", required=True)
    argumentos.add_argument("--key", required=True)
    argumentos.add_argument("--pasta", required=True)
    argumentos.add_argument("--starttls", action="store_true")
    opcoes = argumentos.parse_args()
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.minimum_version = ssl.TLSVersion.TLSv1_2
    contexto.load_cert_chain(opcoes.cert, opcoes.key)
    servidor = Servidor(contexto, opcoes.pasta, opcoes.starttls)
    print(servidor.server_address[1], flush=True)
    threading.Thread(target=servidor.serve_forever, daemon=True).start()
    # The test that started us holds stdin: when it goes away, so do we.
    sys.stdin.read()
    servidor.shutdown()


if __name__ == "__main__":
    main()
