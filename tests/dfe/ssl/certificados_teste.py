#!/usr/bin/env python3
"""The A1 certificates the signing and certificate tests load, made fresh with the openssl command.

Usage: certificados_teste.py FOLDER. Writes into FOLDER, each PFX under the password in senhas.txt
("name password" per line):
  a1.pfx          a taxpayer's A1 in today's PFX form (AES, PBKDF2), no ICP-Brasil other names
  a1-legado.pfx   the same kind of certificate in the legacy form (RC2-40 and 3DES: pkcs12 -legacy)
  cnpj.pfx        a company: CNPJ 06157250000116 as the ICP-Brasil other name 2.16.76.1.3.3
  cpf.pfx         a person: CPF 90483926086 inside the other name 2.16.76.1.3.1 (after the birth date)
  vencido.pfx     valid only from 2009 to the end of 2010
All are issued by a test CA made in the same run. Nothing here is a real key.
"""
import os
import subprocess
import sys

CONFIG = """[ ca ]
default_ca = teste
[ teste ]
database = {pasta}/index.txt
new_certs_dir = {pasta}
serial = {pasta}/serial
default_md = sha256
policy = qualquer
unique_subject = no
copy_extensions = none
[ qualquer ]
commonName = supplied
[ a1 ]
basicConstraints = CA:FALSE
keyUsage = digitalSignature, nonRepudiation, keyEncipherment
extendedKeyUsage = clientAuth, emailProtection
[ cnpj ]
basicConstraints = CA:FALSE
keyUsage = digitalSignature, nonRepudiation, keyEncipherment
extendedKeyUsage = clientAuth, emailProtection
subjectAltName = @san_cnpj
[ cpf ]
basicConstraints = CA:FALSE
keyUsage = digitalSignature, nonRepudiation, keyEncipherment
extendedKeyUsage = clientAuth, emailProtection
subjectAltName = @san_cpf
[ san_cnpj ]
otherName.1 = 2.16.76.1.3.3;FORMAT:ASCII,OCT:06157250000116
[ san_cpf ]
otherName.1 = 2.16.76.1.3.1;FORMAT:ASCII,OCT:150719809048392608600000000000000000000000
"""

# (file, subject, extension section, password, legacy form, validity)
CERTIFICADOS = [
    ("a1", "/C=BR/O=ICP-Brasil/CN=KIVO TESTE A1", "a1", "senha-a1", False, None),
    ("a1-legado", "/C=BR/O=ICP-Brasil/CN=KIVO TESTE A1 LEGADO", "a1", "senha-a1", True, None),
    ("cnpj", "/C=BR/O=ICP-Brasil/CN=LOJA TESTE CNPJ:06157250000116", "cnpj", "senha-cnpj", False, None),
    ("cpf", "/C=BR/O=ICP-Brasil/CN=PESSOA TESTE CPF:90483926086", "cpf", "senha-cpf", False, None),
    ("vencido", "/C=BR/O=ICP-Brasil/CN=KIVO TESTE VENCIDO", "a1", "senha-vencido", False,
     ("20090101000000Z", "20101231235959Z")),
]


def openssl(pasta, *args):
    r = subprocess.run(["openssl", *args], cwd=pasta, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if r.returncode != 0:
        sys.stderr.write("openssl %s: %s" % (args[0], r.stderr.decode(errors="replace")))
        sys.exit(1)


def gerar(pasta):
    pasta = os.path.abspath(pasta)
    os.makedirs(pasta, exist_ok=True)
    open(os.path.join(pasta, "index.txt"), "w").close()
    with open(os.path.join(pasta, "serial"), "w") as f:
        f.write("2A00\n")
    with open(os.path.join(pasta, "ca.cnf"), "w") as f:
        f.write(CONFIG.format(pasta=pasta))
    openssl(pasta, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", "ca.key", "-out", "ca.pem", "-days", "30", "-subj", "/C=BR/CN=AC KIVO TESTE")
    senhas = []
    for nome, assunto, extensao, senha, legado, validade in CERTIFICADOS:
        openssl(pasta, "req", "-newkey", "rsa:2048", "-nodes", "-keyout", nome + ".key", "-out", nome + ".csr",
                "-subj", assunto)
        periodo = ["-startdate", validade[0], "-enddate", validade[1]] if validade else ["-days", "30"]
        openssl(pasta, "ca", "-batch", "-notext", "-config", "ca.cnf", "-extensions", extensao, "-cert", "ca.pem",
                "-keyfile", "ca.key", "-in", nome + ".csr", "-out", nome + ".pem", *periodo)
        openssl(pasta, "pkcs12", "-export", *(["-legacy"] if legado else []), "-in", nome + ".pem", "-inkey",
                nome + ".key", "-certfile", "ca.pem", "-out", nome + ".pfx", "-passout", "pass:" + senha)
        senhas.append("%s %s\n" % (nome, senha))
    with open(os.path.join(pasta, "senhas.txt"), "w") as f:
        f.writelines(senhas)


if __name__ == "__main__":
    gerar(sys.argv[1])
