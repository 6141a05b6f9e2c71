#!/usr/bin/env python3
"""Test certificates for the local tax-authority server, made with the openssl command.

Usage: certificados.py FOLDER [PASSWORD [NAME:CNPJ]]. Writes into FOLDER:
  ca.pem, ca.key            the test CA
  servidor.pem, servidor.key  the server (SAN IP:127.0.0.1, DNS:localhost)
  cliente.pfx / cliente.pem   the taxpayer: CN "LOJA TESTE:11222333000181", CNPJ also as ICP otherName
  outro.pfx                 another company: CN "OUTRA LOJA:99888777000161"
  vencido.pfx               the taxpayer's key with a certificate valid only in January 2020
  estranho.pfx              the taxpayer's key and name, issued by a CA the server does not know
  loja.pfx / loja.pem       with NAME:CNPJ, a taxpayer of that name and CNPJ (a demo's company)
Every PFX is protected by PASSWORD (default 1234). Nothing here is a real key: made fresh per run.
"""
import os
import subprocess
import sys

CONFIG_CA = """[ ca ]
default_ca = padrao
[ padrao ]
database = {pasta}/index.txt
new_certs_dir = {pasta}
serial = {pasta}/serial
default_md = sha256
policy = qualquer
unique_subject = no
copy_extensions = none
[ qualquer ]
commonName = supplied
[ cliente ]
basicConstraints = CA:FALSE
keyUsage = digitalSignature, nonRepudiation, keyEncipherment
extendedKeyUsage = clientAuth, emailProtection
subjectAltName = @san
[ san ]
otherName.1 = 2.16.76.1.3.3;FORMAT:ASCII,OCT:{cnpj}
[ pessoa ]
basicConstraints = CA:FALSE
keyUsage = digitalSignature, nonRepudiation, keyEncipherment
extendedKeyUsage = clientAuth, emailProtection
subjectAltName = @san_pessoa
[ san_pessoa ]
# A person's data: birth date, then the CPF (the number given), then other registrations.
otherName.1 = 2.16.76.1.3.1;FORMAT:ASCII,OCT:15071980{cnpj}00000000000000000000000
[ simples ]
basicConstraints = CA:FALSE
keyUsage = digitalSignature, nonRepudiation, keyEncipherment
extendedKeyUsage = clientAuth, emailProtection
[ servidor ]
basicConstraints = CA:FALSE
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
"""


def openssl(pasta, *args):
    subprocess.run(["openssl", *args], cwd=pasta, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def config(pasta, cnpj):
    caminho = os.path.join(pasta, "ca-%s.cnf" % cnpj)
    with open(caminho, "w") as f:
        f.write(CONFIG_CA.format(pasta=pasta, cnpj=cnpj))
    return caminho


def emitir(pasta, nome, assunto, cnpj, extensao, senha, inicio=None, fim=None, ca="ca", chave=None, legado=False):
    # RSA for what signs documents; the server and the CAs use EC keys, quicker to make. The legacy
    # PFX form (RC2-40) is the one older back offices export.
    if chave:
        openssl(pasta, "req", "-new", "-key", chave + ".key", "-out", nome + ".csr", "-subj", assunto)
        chave_usada = chave
    else:
        tipo = ["-newkey", "rsa:2048"] if extensao != "servidor" else ["-newkey", "ec", "-pkeyopt",
                                                                        "ec_paramgen_curve:prime256v1"]
        openssl(pasta, "req", *tipo, "-nodes", "-keyout", nome + ".key", "-out", nome + ".csr", "-subj", assunto)
        chave_usada = nome
    args = ["ca", "-batch", "-notext", "-config", config(pasta, cnpj), "-extensions", extensao,
            "-cert", ca + ".pem", "-keyfile", ca + ".key", "-in", nome + ".csr", "-out", nome + ".pem"]
    args += ["-startdate", inicio, "-enddate", fim] if inicio else ["-days", "3"]
    openssl(pasta, *args)
    if senha is not None:
        openssl(pasta, "pkcs12", "-export", *(["-legacy"] if legado else []), "-in", nome + ".pem", "-inkey",
                chave_usada + ".key", "-out", nome + ".pfx", "-passout", "pass:" + senha)


def preparar(pasta, autoridades):
    """An empty CA database in pasta and a self-signed CA per (file name, common name)."""
    pasta = os.path.abspath(pasta)
    os.makedirs(pasta, exist_ok=True)
    open(os.path.join(pasta, "index.txt"), "w").close()
    with open(os.path.join(pasta, "serial"), "w") as f:
        f.write("1000\n")
    for ca, nome in autoridades:
        openssl(pasta, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", ca + ".key", "-out", ca + ".pem",
                "-days", "3", "-subj", "/CN=" + nome)
    return pasta


def gerar(pasta, senha="1234", loja=None):
    pasta = preparar(pasta, (("ca", "AC KIVO TESTE"), ("ca-estranha", "AC DESCONHECIDA")))
    emitir(pasta, "servidor", "/CN=localhost", "00000000000000", "servidor", None)
    emitir(pasta, "cliente", "/CN=LOJA TESTE:11222333000181", "11222333000181", "cliente", senha)
    emitir(pasta, "outro", "/CN=OUTRA LOJA:99888777000161", "99888777000161", "cliente", senha)
    emitir(pasta, "vencido", "/CN=LOJA TESTE:11222333000181", "11222333000181", "cliente", senha,
           "20200101000000Z", "20200131150000Z", chave="cliente")
    emitir(pasta, "estranho", "/CN=LOJA TESTE:11222333000181", "11222333000181", "cliente", senha,
           ca="ca-estranha", chave="cliente")
    if loja:
        cnpj = loja.rsplit(":", 1)[1]
        if not (len(cnpj) == 14 and cnpj.isdigit()):
            raise SystemExit("certificados.py: NAME:CNPJ needs the 14 digits of the CNPJ")
        emitir(pasta, "loja", "/CN=" + loja, cnpj, "cliente", senha)
    for arquivo in os.listdir(pasta):
        if arquivo.endswith(".key") or arquivo.endswith(".pfx"):
            os.chmod(os.path.join(pasta, arquivo), 0o600)


if __name__ == "__main__":
    gerar(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "1234", sys.argv[3] if len(sys.argv) > 3 else None)
