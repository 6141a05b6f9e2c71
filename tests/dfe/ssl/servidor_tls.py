#!/usr/bin/env python3
"""HTTPS peer for the transport tests: demands a client certificate from the test CA.

Usage: servidor_tls.py CERT KEY CA [opcional FOLDER]. With "opcional" the client certificate is not
demanded and /arquivo/NAME serves the file NAME of FOLDER. Prints the port, then serves:
  /status  200 with an XML echo (method, SOAPAction, Content-Type, body size, client CN)
  /500     500 with an XML fault
  /texto   200 with a body that is not XML
  /lento   answers after 3 s
  /gotejando  answers over 2 s, a piece every 0.4 s (headers first)
  /emudece    sends its headers, then nothing for 3 s before the body
  /redir   302 to "status" (relative)
  /loop    302 to itself, forever
  /para?codigo=N&destino=URL  N (a redirection status) to URL
"""
import http.server
import os
import ssl
import sys
import time
import urllib.parse


PASTA = None


class Pedido(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def _responder(self, status, corpo, extra=None):
        self.send_response(status)
        self.send_header("Content-Type", "application/soap+xml; charset=utf-8")
        for nome, valor in (extra or {}).items():
            self.send_header(nome, valor)
        self.send_header("Content-Length", str(len(corpo)))
        self.end_headers()
        self.wfile.write(corpo)

    def _tratar(self):
        tamanho = int(self.headers.get("Content-Length") or 0)
        corpo = self.rfile.read(tamanho) if tamanho else b""
        caminho = self.path.split("?")[0]
        if caminho == "/status":
            cert = self.connection.getpeercert() or {}
            cn = dict(x[0] for x in cert.get("subject", ())).get("commonName", "")
            xml = ('<retorno metodo="%s" acao=\'%s\' tipo="%s" tamanho="%d" cliente="%s"/>'
                   % (self.command, self.headers.get("SOAPAction", ""), self.headers.get("Content-Type", ""),
                      len(corpo), cn))
            self._responder(200, xml.encode())
        elif caminho == "/500":
            self._responder(500, b"<Fault>falha</Fault>")
        elif caminho == "/texto":
            self._responder(200, b"isto nao e XML")
        elif caminho == "/lento":
            time.sleep(3)
            self._responder(200, b"<tarde/>")
        elif caminho == "/gotejando":
            corpo = b"<gotejado>" + b"x" * 40 + b"</gotejado>"
            time.sleep(0.4)
            self.send_response(200)
            self.send_header("Content-Type", "application/soap+xml; charset=utf-8")
            self.send_header("Content-Length", str(len(corpo)))
            self.end_headers()
            self.wfile.flush()
            for i in range(0, len(corpo), 16):
                time.sleep(0.4)
                self.wfile.write(corpo[i:i + 16])
                self.wfile.flush()
        elif caminho == "/emudece":
            self.send_response(200)
            self.send_header("Content-Length", "8")
            self.end_headers()
            self.wfile.flush()
            time.sleep(3)
            self.wfile.write(b"<tarde/>")
        elif caminho == "/para":
            consulta = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
            self._responder(int(consulta["codigo"][0]), b"<redirecionado/>", {"Location": consulta["destino"][0]})
        elif caminho == "/redir":
            self._responder(302, b"", {"Location": "status"})
        elif caminho.startswith("/arquivo/") and PASTA:
            nome = os.path.basename(caminho[len("/arquivo/"):])
            caminhoArquivo = os.path.join(PASTA, nome)
            if os.path.isfile(caminhoArquivo):
                with open(caminhoArquivo, "rb") as f:
                    self._responder(200, f.read())
            else:
                self._responder(404, b"")
        elif caminho == "/loop":
            self._responder(302, b"", {"Location": "loop"})
        else:
            self._responder(404, b"<nada/>")

    do_GET = _tratar
    do_POST = _tratar


def main():
    global PASTA
    cert, chave, ca = sys.argv[1:4]
    opcional = len(sys.argv) > 5 and sys.argv[4] == "opcional"
    if opcional:
        PASTA = sys.argv[5]
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.minimum_version = ssl.TLSVersion.TLSv1_2
    contexto.load_cert_chain(cert, chave)
    contexto.load_verify_locations(ca)
    contexto.verify_mode = ssl.CERT_OPTIONAL if opcional else ssl.CERT_REQUIRED
    servidor = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Pedido)
    servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
    print(servidor.server_address[1], flush=True)
    servidor.serve_forever()


if __name__ == "__main__":
    main()
