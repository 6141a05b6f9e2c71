#!/usr/bin/env python3
"""The A1 certificates the signing and certificate tests load, made fresh with the openssl command
by the local tax authority's certificate tool (tools/sefaz-server/certificados.py).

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
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "sefaz-server"))
import certificados  # noqa: E402

# (file, subject, number for the other name, extension section, password, legacy form, validity)
CERTIFICADOS = [
    ("a1", "/C=BR/O=ICP-Brasil/CN=KIVO TESTE A1", "", "simples", "senha-a1", False, None),
    ("a1-legado", "/C=BR/O=ICP-Brasil/CN=KIVO TESTE A1 LEGADO", "", "simples", "senha-a1", True, None),
    ("cnpj", "/C=BR/O=ICP-Brasil/CN=LOJA TESTE CNPJ:06157250000116", "06157250000116", "cliente", "senha-cnpj",
     False, None),
    ("cpf", "/C=BR/O=ICP-Brasil/CN=PESSOA TESTE CPF:90483926086", "90483926086", "pessoa", "senha-cpf", False, None),
    ("vencido", "/C=BR/O=ICP-Brasil/CN=KIVO TESTE VENCIDO", "", "simples", "senha-vencido", False,
     ("20090101000000Z", "20101231235959Z")),
]


def gerar(pasta):
    pasta = certificados.preparar(pasta, (("ca", "AC KIVO TESTE"),))
    senhas = []
    for nome, assunto, numero, extensao, senha, legado, validade in CERTIFICADOS:
        inicio, fim = validade if validade else (None, None)
        certificados.emitir(pasta, nome, assunto, numero or "0", extensao, senha, inicio, fim, legado=legado)
        senhas.append("%s %s\n" % (nome, senha))
    with open(os.path.join(pasta, "senhas.txt"), "w") as f:
        f.writelines(senhas)


if __name__ == "__main__":
    gerar(sys.argv[1])
