#!/usr/bin/env python3
"""A local stand-in for the tax authority's NF-e web services, for tests and demos.

HTTPS on 127.0.0.1 (TLS 1.2 or newer) that demands a client certificate issued by the given CA,
reads SOAP 1.2 requests, routes them by SOAP action (the "action" parameter of the Content-Type or
the SOAPAction header; the address path as a fallback), checks the XML signatures of signed
documents (xmlsec1, against the CA) and, with --schemas, the message against its XSD (xmllint),
and answers the way the authority does. Answers can be scripted per service, and every request is
recorded. Nothing leaves the loopback interface.

Usage:
  sefaz_server.py --cert servidor.pem --key servidor.key --ca ca.pem [--schemas DIR]
                  [--cliente-opcional] [--porta N] [--estado FILE]
Prints the port on the first line of its output, then serves until killed.
With --estado, what the authority knows (the notes it authorised with their protocols, the events
registered, the voided ranges, the receipts of batches, the CSC codes and the protocol counter) is kept
in that JSON file, rewritten after every change (a temporary file beside it, synced, renamed over it)
and read back at start: a server killed and started again answers as before (the script, the random
faults, the record of requests and the distribution's documents are test controls and start empty).
Without it, memory only.

Control (same port, same TLS, paths starting with "/_"):
  POST /_roteiro  {"servico": "NFeAutorizacao4", "passos": [STEP, ...]}  queues answers for a service
  POST /_limpar   forgets the script, the random faults, the record and every stored note, event, range,
                  document and CSC (the state file too)
  POST /_documentos {"documentos": [{"NSU": 12, "schema": "resNFe_v1.01.xsd", "xml": "..."}, ...]}
                  documents the distribution hands out (gzip + Base64); "docZip" instead of "xml" is sent
                  as it is, "NSUTexto" instead of the 15-digit NSU
  POST /_falhas   {"servicos": ["NFeAutorizacao4", ...], "semente": 42, "atraso": 0.2, "segundos": 8,
                   "processarEFechar": 0.2, "fechar": 0.1, "descartar": 0.05, "http500": 0.05,
                   "semResultado": 0.05, "xmlMalformado": 0.05}
                  random faults: each request to those services (default: all) draws one fault with those
                  probabilities (none otherwise), from a generator seeded anew by each call, so a run is
                  repeatable; "descartar" is a hold of "segundos" then a close, unprocessed; the last three
                  are the answers that cannot be read (the STEPs below), the message unprocessed. With
                  "regras": [{"servicos": [...], "atraso": 1}, {"servicos": [...], "http500": 0.3}, ...]
                  (and "semente", "segundos" beside it) each service draws from the first rule naming it.
                  A scripted step comes first (and draws nothing). {} turns the mode off; 400 for settings
                  that cannot be (an unknown service, probabilities beyond 0..1 or summing over 1)
  GET  /_pedidos  the record: a JSON list of {caminho, servico, acao, contentType, cabecalhos, corpo,
                  cliente, assinatura, schema, zip, falha}
  GET  /_notas    what the authority holds: {"autorizadas": [{chave, digVal, nProt, cnpj, modelo, serie,
                  numero, tpEmis, dhEmi, cancelada}], "inutilizadas": [{cnpj, modelo, serie, inicio, fim,
                  nProt}]}
A STEP is used once, in order, by the next request to the service:
  {"cStat": 105, "xMotivo": "..."}      the service's normal answer with that status
  {"cStat": 108, "xObs": "..."}          (status service) with an observation
  {"falha": "xml-malformado"}            200 with a body that is not well-formed XML
  {"falha": "sem-resultado"}             200 with a SOAP envelope without the result element
  {"falha": "http500"}                   500 with a SOAP fault
  {"falha": "fechar"}                    the connection is closed without an answer, the message unprocessed
  {"falha": "processar-e-fechar"}        the message is processed (and kept) but the connection is closed
                                         without an answer
  {"falha": "atraso", "segundos": 2}     held, then processed and answered (also when the client gave up)
  {"falha": "atraso", "descartar": true}  after the delay the connection is closed, the message unprocessed
  {"falha": "gotejar", "segundos": 6}    processed, then answered a piece at a time over that many seconds
                                         (the headers after the first second, the body in pieces a second
                                         apart): slow, but never silent for long
  {"schema": false}                      (with any of the above) the message is not checked against its XSD
  {"cStatLote": 225, "xMotivo": "..."}   (authorisation) the batch itself rejected, no note looked at
  {"digVal": "..."}, {"chNFe": "..."}    (authorisation) the protocol carries this digest or key instead
  {"itens": {"2": 573}, "inverter": true} (events) the status of the n-th event; the items in reverse order
  {"prazoCancelamento": 0}               (events) the cancellation deadline, in seconds after the authorisation
  {"cStatLote": 489, "xMotivoLote": "..."} (events) the batch refused
  {"estabelecimentos": 3}                (registry query) that many establishments, 112
  {"maxNSU": 900}                        (distribution) the highest NSU the answer announces
A step's cStat replaces the status the server would give (and a note is kept only if it authorises).

Authorisation, per note of the batch, in this order: 297 for a signature that does not verify; for an
offline note (tpEmis 9) 558 when dhCont is after dhEmi or more than 5 minutes ahead of the server's
clock; 703 when dhEmi is more than 5 minutes ahead (times compared as instants, with their offsets,
whatever the server's time zone); 206 when the number (CNPJ, model, series, number) is in a voided
range; for a key already authorised 204 with "[nProt:...][dhAut:...]" in xMotivo (same digest) or 539
(another digest); 539 "[chNFe:...][nRec:...]" when the number was authorised under another key;
else 100 with a protocol, and the note is kept. An asynchronous batch's protocols wait for its receipt.
Events: 573 for an event of a type and sequence already registered for the key; a cancellation 501
when asked past the deadline after the authorisation (NFC-e 30 minutes, NF-e 24 hours); else 135.
The protocol query answers 100 with the protNFe (or the denial's status), 101 with the cancellation
event after one, 217 for a key it does not hold (never seen, refused, voided, or still held by a delay).
Inutilisation keeps the range and answers 102 with a protocol; 241 when a number of the range was
authorised, 563 for a range voided before, 256 for one overlapping a voided range; it echoes the
request's fields. The CSC service keeps the codes of each CNPJ root: indOp 1 lists the active ones
(150, or 153 for none), 2 creates one (151), 3 revokes the one whose id and code match (152, else 462).

Services are functions in SERVICOS (name -> function(request) -> (result element XML, namespace));
later services add theirs there.
"""
import argparse
import base64
import datetime
import gzip
import http.server
import json
import os
import random
import re
import ssl
import subprocess
import tempfile
import threading
import time
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape, unescape

NS_NFE = "http://www.portalfiscal.inf.br/nfe"
NS_SOAP12 = "http://www.w3.org/2003/05/soap-envelope"
NS_DSIG = "http://www.w3.org/2000/09/xmldsig#"
VER_APLIC = "KIVO-SEFAZ-TESTE"

TRAVA = threading.RLock()
ROTEIRO = {}   # service -> list of steps
PEDIDOS = []   # record of requests
NPROT = [135250000000000]
CONFIG = {"ca": None, "schemas": None, "estado": None}
FALHAS = {}    # the random fault mode: its settings and "sorteio", the generator seeded for it
TOLERANCIA = datetime.timedelta(minutes=5)  # how far ahead of the server's clock a note's times may be


def agora():
    return datetime.datetime.now(datetime.timezone(datetime.timedelta(hours=-3))).replace(microsecond=0).isoformat()


def instante(valor):
    """The moment of an xs:dateTime with its offset, or None (no offset, not a date)."""
    try:
        momento = datetime.datetime.fromisoformat((valor or "").strip())
    except ValueError:
        return None
    return momento if momento.tzinfo is not None else None


def inteiro(valor):
    try:
        return int(valor)
    except (TypeError, ValueError):
        return None


def texto(no, caminho):
    achado = no.find(caminho, {"n": NS_NFE, "ds": NS_DSIG}) if no is not None else None
    return achado.text if achado is not None and achado.text is not None else ""


# ---- services -------------------------------------------------------------------------------

def status_servico(pedido, passo):
    cons = pedido["mensagem"]
    cstat = str(passo.get("cStat", 107))
    motivo = passo.get("xMotivo", "Servico em Operacao")
    cuf = texto(cons, "n:cUF") or "35"
    obs = "<xObs>%s</xObs>" % escape(passo["xObs"]) if passo.get("xObs") else ""
    return ('<retConsStatServ versao="4.00" xmlns="%s"><tpAmb>%s</tpAmb><verAplic>%s</verAplic><cStat>%s</cStat>'
            '<xMotivo>%s</xMotivo><cUF>%s</cUF><dhRecbto>%s</dhRecbto><tMed>1</tMed>%s</retConsStatServ>'
            % (NS_NFE, texto(cons, "n:tpAmb") or "2", VER_APLIC, cstat, escape(motivo), cuf, agora(), obs))


# ---- memory ---------------------------------------------------------------------------------
# What the authority knows: kept in the --estado file when there is one, rewritten after every change.

AUTORIZADAS = {}   # key -> {"protNFe", "digVal", "nProt", "dhRecbto", "nRec", "cnpj", "modelo", "serie", "numero",
                   #         "tpEmis", "dhEmi"} of each note given a protocol
EVENTOS = {}       # key -> procEventoNFe texts of the events registered for it, in order
INUTILIZADAS = []  # {"cnpj", "modelo", "serie", "inicio", "fim", "ano", "nProt"} of each voided range
LOTES = {}         # receipt number -> protNFe texts of an asynchronous batch
CSC = {}           # root of the CNPJ -> list of [idCsc, code, active]


def salvar():
    """Writes the memory to the state file, if there is one: a temporary file in the same folder, synced
    to the disk, then renamed over it, so that a stop at any moment leaves the old state or the new one."""
    arquivo = CONFIG["estado"]
    if not arquivo:
        return
    with TRAVA:
        dados = json.dumps({"versao": 1, "nProt": NPROT[0], "autorizadas": AUTORIZADAS, "eventos": EVENTOS,
                            "inutilizadas": INUTILIZADAS, "lotes": LOTES, "csc": CSC})
        pasta = os.path.dirname(os.path.abspath(arquivo))
        descritor, temporario = tempfile.mkstemp(prefix=".estado-", suffix=".tmp", dir=pasta)
        try:
            with os.fdopen(descritor, "w", encoding="utf-8") as f:
                f.write(dados)
                f.flush()
                os.fsync(f.fileno())
            os.replace(temporario, arquivo)
        except BaseException:
            if os.path.exists(temporario):
                os.unlink(temporario)
            raise
        # The rename itself is on the disk once the folder is.
        pasta_fd = os.open(pasta, os.O_RDONLY)
        try:
            os.fsync(pasta_fd)
        finally:
            os.close(pasta_fd)


def carregar():
    """Reads the state file at start; a missing file is an empty memory (and is written at once)."""
    arquivo = CONFIG["estado"]
    if not os.path.exists(arquivo):
        salvar()
        return
    with open(arquivo, encoding="utf-8") as f:
        dados = json.load(f)
    NPROT[0] = max(NPROT[0], int(dados.get("nProt", 0)))
    AUTORIZADAS.update(dados.get("autorizadas", {}))
    EVENTOS.update(dados.get("eventos", {}))
    INUTILIZADAS.extend(dados.get("inutilizadas", []))
    LOTES.update(dados.get("lotes", {}))
    CSC.update(dados.get("csc", {}))


def novo_nprot():
    with TRAVA:
        NPROT[0] += 1
        salvar()
        return str(NPROT[0])


def numero_inutilizado(cnpj, modelo, serie, numero):
    return next((f for f in INUTILIZADAS if (f["cnpj"], f["modelo"], f["serie"]) == (cnpj, modelo, serie)
                 and f["inicio"] <= numero <= f["fim"]), None)


def chave_do_numero(cnpj, modelo, serie, numero):
    """The key of the note that took this number, if any."""
    return next((chave for chave, n in AUTORIZADAS.items()
                 if (n["cnpj"], n["modelo"], n["serie"], n["numero"]) == (cnpj, modelo, serie, numero)), None)


def cancelada(chave):
    return any("<tpEvento>110111</tpEvento>" in e for e in EVENTOS.get(chave, []))


def protocolo(chave, tpamb, digval, cstat, motivo, nprot="", dhrecbto=None):
    return ('<protNFe versao="4.00"><infProt><tpAmb>%s</tpAmb><verAplic>%s</verAplic><chNFe>%s</chNFe>'
            '<dhRecbto>%s</dhRecbto>%s<digVal>%s</digVal><cStat>%s</cStat><xMotivo>%s</xMotivo></infProt></protNFe>'
            % (tpamb, VER_APLIC, chave, dhrecbto or agora(), "<nProt>%s</nProt>" % nprot if nprot else "", digval,
               cstat, escape(motivo)))


def dados_da_nota(nfe, inf, chave):
    """Issuer, model, series, number, form and times of a note; what the XML lacks is taken from its key
    (cUF AAMM CNPJ mod serie nNF tpEmis cNF cDV)."""
    ide = lambda campo: texto(inf, "n:ide/n:" + campo)
    cnpj = texto(inf, "n:emit/n:CNPJ") or texto(inf, "n:emit/n:CPF") or chave[6:20]
    return {"cnpj": cnpj, "modelo": inteiro(ide("mod") or chave[20:22]), "serie": inteiro(ide("serie") or chave[22:25]),
            "numero": inteiro(ide("nNF") or chave[25:34]), "tpEmis": inteiro(ide("tpEmis") or chave[34:35]),
            "dhEmi": ide("dhEmi"), "dhCont": ide("dhCont")}


def julgar(chave, digval, nota, assinatura):
    """The status the authority gives a note of a batch, from what it knows (caller holds TRAVA)."""
    if assinatura == "falhou":
        return "297", "Rejeicao: Assinatura difere do calculado"
    # Times are instants: each compared with its own offset, whatever the server's time zone.
    recebimento = datetime.datetime.now(datetime.timezone.utc)
    emissao = instante(nota["dhEmi"])
    contingencia = instante(nota["dhCont"])
    if nota["tpEmis"] == 9 and contingencia is not None:
        if emissao is not None and contingencia > emissao:
            return "558", "Rejeicao: Data de entrada em contingencia posterior a data de emissao"
        if contingencia > recebimento + TOLERANCIA:
            return "558", "Rejeicao: Data de entrada em contingencia posterior a data de recebimento"
    if emissao is not None and emissao > recebimento + TOLERANCIA:
        return "703", "Rejeicao: Data-Hora de Emissao posterior ao horario de recebimento"
    numero = (nota["cnpj"], nota["modelo"], nota["serie"], nota["numero"])
    if None not in numero and numero_inutilizado(*numero):
        return "206", "Rejeicao: NF-e ja esta inutilizada na Base de dados da SEFAZ"
    anterior = AUTORIZADAS.get(chave)
    if anterior is not None:
        # The authority keeps each key once: the same note again is a duplicate, another one with the
        # key of an authorised note a duplicate with a different digest.
        if anterior["digVal"] == digval:
            return "204", "Rejeicao: Duplicidade de NF-e [nProt:%s][dhAut:%s]" % (anterior["nProt"],
                                                                                 anterior["dhRecbto"])
        return "539", "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso [chNFe:%s][nRec:%s]" % (
            chave, anterior["nRec"])
    outra = chave_do_numero(*numero) if None not in numero else None
    if outra is not None:
        # The same number of the same issuer and series under another key (another cNF, date or form).
        return "539", "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso [chNFe:%s][nRec:%s]" % (
            outra, AUTORIZADAS[outra]["nRec"])
    return "100", "Autorizado o uso da NF-e"


def autorizacao(pedido, passo):
    envi = pedido["mensagem"]
    tpamb = "2"
    cuf = "35"
    lote = texto(envi, "n:idLote")
    sincrono = texto(envi, "n:indSinc") == "1"
    nfes = envi.findall("n:NFe", {"n": NS_NFE}) if envi is not None else []
    for nfe in nfes[:1]:
        cuf = texto(nfe, "n:infNFe/n:ide/n:cUF") or cuf
        tpamb = texto(nfe, "n:infNFe/n:ide/n:tpAmb") or tpamb
    nrec = (cuf + "1" + lote.zfill(12)[-12:])[:15]  # 15 digits, as the layout wants
    if "cStatLote" in passo:
        # The batch refused as a whole: none of its notes is looked at.
        return ('<retEnviNFe versao="4.00" xmlns="%s"><tpAmb>%s</tpAmb><verAplic>%s</verAplic><cStat>%s</cStat>'
                '<xMotivo>%s</xMotivo><cUF>%s</cUF><dhRecbto>%s</dhRecbto></retEnviNFe>'
                % (NS_NFE, tpamb, VER_APLIC, passo["cStatLote"], escape(passo.get("xMotivo", "Rejeicao")), cuf,
                   agora()))
    protocolos = []
    for nfe in nfes:
        inf = nfe.find("n:infNFe", {"n": NS_NFE})
        chave = (inf.get("Id") or "")[3:] if inf is not None else ""
        digval = texto(nfe, "ds:Signature/ds:SignedInfo/ds:Reference/ds:DigestValue")
        nota = dados_da_nota(nfe, inf, chave)
        with TRAVA:
            # Judged and recorded in one go: two requests with the same note cannot both authorise it.
            cstat, motivo = julgar(chave, digval, nota, pedido["assinatura"])
            if "cStat" in passo:
                cstat, motivo = str(passo["cStat"]), passo.get("xMotivo", "Rejeicao")
            nprot = novo_nprot() if cstat in ("100", "110", "150", "301", "302", "303") else ""
            recebido = agora()
            prot = protocolo(passo.get("chNFe", chave), tpamb, passo.get("digVal", digval), cstat, motivo, nprot,
                             recebido)
            if nprot:
                nota.pop("dhCont")
                AUTORIZADAS[chave] = dict(nota, protNFe=prot, digVal=passo.get("digVal", digval), nProt=nprot,
                                          dhRecbto=recebido, nRec=nrec)
                salvar()
        protocolos.append(prot)
    if not sincrono:
        with TRAVA:
            LOTES[nrec] = protocolos
            salvar()
        return ('<retEnviNFe versao="4.00" xmlns="%s"><tpAmb>%s</tpAmb><verAplic>%s</verAplic><cStat>103</cStat>'
                '<xMotivo>Lote recebido com sucesso</xMotivo><cUF>%s</cUF><dhRecbto>%s</dhRecbto><infRec>'
                '<nRec>%s</nRec><tMed>1</tMed></infRec></retEnviNFe>' % (NS_NFE, tpamb, VER_APLIC, cuf, agora(), nrec))
    return ('<retEnviNFe versao="4.00" xmlns="%s"><tpAmb>%s</tpAmb><verAplic>%s</verAplic><cStat>104</cStat>'
            '<xMotivo>Lote processado</xMotivo><cUF>%s</cUF><dhRecbto>%s</dhRecbto>%s</retEnviNFe>'
            % (NS_NFE, tpamb, VER_APLIC, cuf, agora(), "".join(protocolos)))


def retorno_autorizacao(pedido, passo):
    cons = pedido["mensagem"]
    nrec = texto(cons, "n:nRec")
    tpamb = texto(cons, "n:tpAmb") or "2"
    cstat = str(passo.get("cStat", 104))
    protocolos = LOTES.get(nrec)
    if protocolos is None and "cStat" not in passo:
        cstat = "106"
    motivo = passo.get("xMotivo", {"104": "Lote processado", "105": "Lote em processamento",
                                   "106": "Lote nao localizado"}.get(cstat, "Rejeicao"))
    return ('<retConsReciNFe versao="4.00" xmlns="%s"><tpAmb>%s</tpAmb><verAplic>%s</verAplic><nRec>%s</nRec>'
            '<cStat>%s</cStat><xMotivo>%s</xMotivo><cUF>35</cUF><dhRecbto>%s</dhRecbto>%s</retConsReciNFe>'
            % (NS_NFE, tpamb, VER_APLIC, nrec, cstat, escape(motivo), agora(),
               "".join(protocolos or []) if cstat == "104" else ""))


def consulta_protocolo(pedido, passo):
    cons = pedido["mensagem"]
    chave = texto(cons, "n:chNFe")
    tpamb = texto(cons, "n:tpAmb") or "2"
    with TRAVA:
        nota = AUTORIZADAS.get(chave)
        prot = nota["protNFe"] if nota else None
        eventos = list(EVENTOS.get(chave, [])) if nota else []
    # A key never given a protocol (one only being processed, one whose number was voided) is unknown.
    cstat, motivo = ("100", "Autorizado o uso da NF-e") if prot else (
        "217", "Rejeicao: NF-e nao consta na base de dados da SEFAZ")
    denegada = re.search(r"<cStat>(110|301|302|303)</cStat><xMotivo>([^<]*)</xMotivo>", prot or "")
    if denegada:
        cstat, motivo = denegada.group(1), unescape(denegada.group(2))
    if any("<tpEvento>110111</tpEvento>" in e for e in eventos):
        cstat, motivo = "101", "Cancelamento de NF-e homologado"
    if "cStat" in passo:
        cstat, motivo = str(passo["cStat"]), passo.get("xMotivo", motivo)
    return ('<retConsSitNFe versao="4.00" xmlns="%s"><tpAmb>%s</tpAmb><verAplic>%s</verAplic><cStat>%s</cStat>'
            '<xMotivo>%s</xMotivo><cUF>%s</cUF><dhRecbto>%s</dhRecbto><chNFe>%s</chNFe>%s</retConsSitNFe>'
            % (NS_NFE, tpamb, VER_APLIC, cstat, escape(motivo), chave[:2], agora(), chave,
               (prot if prot and cstat in ("100", "101", "110", "150", "151", "155", "301", "302", "303") else "")
               + "".join(passo.get("eventos", eventos))))


PRAZO_CANCELAMENTO = {"65": datetime.timedelta(minutes=30), "55": datetime.timedelta(hours=24)}


def regra_evento(inf, passo):
    """The status of one event by the rules the server keeps: 573 for an event of the same type and
    sequence already registered for the key; a cancellation (110111, 110112) 501 past the model's deadline
    after the authorisation by the server's clock (NFC-e 30 minutes, NF-e 24 hours; a step's
    "prazoCancelamento" in seconds replaces it); else 135."""
    chave, tipo, seq = texto(inf, "n:chNFe"), texto(inf, "n:tpEvento"), texto(inf, "n:nSeqEvento")
    with TRAVA:
        registrados = list(EVENTOS.get(chave, []))
        nota = AUTORIZADAS.get(chave)
    for e in registrados:
        if "<tpEvento>%s</tpEvento>" % tipo in e and "<nSeqEvento>%s</nSeqEvento>" % seq in e:
            return "573", "Rejeicao: Duplicidade de evento"
    if tipo in ("110111", "110112") and nota:
        prazo = PRAZO_CANCELAMENTO.get(str(nota.get("modelo") or chave[20:22]), PRAZO_CANCELAMENTO["55"])
        if "prazoCancelamento" in passo:
            prazo = datetime.timedelta(seconds=float(passo["prazoCancelamento"]))
        autorizada = instante(nota.get("dhRecbto"))
        # The authority's own clock says when it was asked, not the event's dhEvento.
        if autorizada is not None and instante(agora()) - autorizada > prazo:
            return "501", "Rejeicao: Prazo de cancelamento superior ao previsto na Legislacao"
    return "135", "Evento registrado e vinculado a NF-e"


def recepcao_evento(pedido, passo):
    env = pedido["mensagem"]
    ns = {"n": NS_NFE}
    lote = texto(env, "n:idLote")
    cstat_lote = str(passo.get("cStatLote", 128))
    itens = []
    eventos = env.findall("n:evento", ns) if env is not None else []
    assinados = re.findall(r"<evento[\s>].*?</evento>", pedido.get("xml", ""), re.S)
    for posicao, evento in enumerate(eventos):
        inf = evento.find("n:infEvento", ns)
        roteirizado = (passo.get("itens") or {}).get(str(posicao + 1)) if isinstance(passo.get("itens"), dict) else None
        if roteirizado is not None:
            cstat = str(roteirizado)
            motivo = passo.get("xMotivo", "Evento registrado e vinculado a NF-e") if cstat in ("135", "136", "155") \
                else "Rejeicao: Duplicidade de evento"
        else:
            cstat, motivo = regra_evento(inf, passo)
            motivo = passo.get("xMotivo", motivo) if cstat == "135" else motivo
        nprot = novo_nprot() if cstat in ("135", "136", "155") else ""
        item = ('<retEvento versao="1.00"><infEvento Id="ID%s"><tpAmb>%s</tpAmb><verAplic>%s</verAplic>'
                '<cOrgao>%s</cOrgao><cStat>%s</cStat><xMotivo>%s</xMotivo><chNFe>%s</chNFe>'
                '<tpEvento>%s</tpEvento><xEvento>Registrado</xEvento><nSeqEvento>%s</nSeqEvento>'
                '<dhRegEvento>%s</dhRegEvento>%s</infEvento></retEvento>'
                % (nprot or novo_nprot(), texto(inf, "n:tpAmb") or "2", VER_APLIC, texto(inf, "n:cOrgao"), cstat,
                   escape(motivo), texto(inf, "n:chNFe"), texto(inf, "n:tpEvento"), texto(inf, "n:nSeqEvento"),
                   agora(), "<nProt>%s</nProt>" % nprot if nprot else ""))
        itens.append(item)
        if nprot and cstat_lote == "128" and posicao < len(assinados):
            # Registered events are listed by the protocol query of their key.
            with TRAVA:
                EVENTOS.setdefault(texto(inf, "n:chNFe"), []).append(
                    '<procEventoNFe versao="1.00" xmlns="%s">%s%s</procEventoNFe>'
                    % (NS_NFE, assinados[posicao], item))
                salvar()
    if passo.get("inverter"):
        itens.reverse()
    return ('<retEnvEvento versao="1.00" xmlns="%s"><idLote>%s</idLote><tpAmb>2</tpAmb><verAplic>%s</verAplic>'
            '<cOrgao>35</cOrgao><cStat>%s</cStat><xMotivo>%s</xMotivo>%s</retEnvEvento>'
            % (NS_NFE, lote, VER_APLIC, cstat_lote,
               escape(passo.get("xMotivoLote", "Lote de evento processado" if cstat_lote == "128" else "Rejeicao")),
               "".join(itens) if cstat_lote == "128" else ""))


def inutilizacao(pedido, passo):
    """Voids a range of numbers (102) and keeps it; refuses a range with a number already used (241), the
    same range again (563) or one overlapping a voided range (256). Echoes the request's fields."""
    inut = pedido["mensagem"]
    inf = inut.find("n:infInut", {"n": NS_NFE}) if inut is not None else None
    documento = "CPF" if texto(inf, "n:CPF") else "CNPJ"
    faixa = {"cnpj": texto(inf, "n:" + documento), "modelo": inteiro(texto(inf, "n:mod")),
             "serie": inteiro(texto(inf, "n:serie")), "inicio": inteiro(texto(inf, "n:nNFIni")),
             "fim": inteiro(texto(inf, "n:nNFFin")), "ano": texto(inf, "n:ano")}
    motivos = {"102": "Inutilizacao de numero homologado",
               "563": "Rejeicao: Ja existe pedido de Inutilizacao com a mesma faixa de inutilizacao"}
    with TRAVA:
        cstat = str(passo.get("cStat", 102))
        motivo = passo.get("xMotivo", motivos.get(cstat, "Rejeicao"))
        if "cStat" not in passo and None not in faixa.values():
            cstat, motivo = julgar_faixa(faixa) or (cstat, motivo)
        if pedido["assinatura"] == "falhou":
            cstat, motivo = "297", "Rejeicao: Assinatura difere do calculado"
        nprot = novo_nprot() if cstat == "102" else ""
        if nprot and None not in faixa.values():
            INUTILIZADAS.append(dict(faixa, nProt=nprot))
            salvar()
    return ('<retInutNFe versao="4.00" xmlns="%s"><infInut Id="ID%s"><tpAmb>%s</tpAmb><verAplic>%s</verAplic>'
            '<cStat>%s</cStat><xMotivo>%s</xMotivo><cUF>%s</cUF><ano>%s</ano><%s>%s</%s><mod>%s</mod>'
            '<serie>%s</serie><nNFIni>%s</nNFIni><nNFFin>%s</nNFFin><dhRecbto>%s</dhRecbto>%s</infInut>'
            '</retInutNFe>'
            % (NS_NFE, nprot or novo_nprot(), texto(inf, "n:tpAmb") or "2", VER_APLIC, cstat, escape(motivo),
               texto(inf, "n:cUF"), texto(inf, "n:ano"), documento, escape(texto(inf, "n:" + documento)), documento,
               texto(inf, "n:mod"), texto(inf, "n:serie"), texto(inf, "n:nNFIni"), texto(inf, "n:nNFFin"), agora(),
               "<nProt>%s</nProt>" % nprot if nprot else ""))


def julgar_faixa(faixa):
    """The refusal of a range to void, or None (caller holds TRAVA)."""
    serie = (faixa["cnpj"], faixa["modelo"], faixa["serie"])
    usado = next((n for n in AUTORIZADAS.values() if (n["cnpj"], n["modelo"], n["serie"]) == serie
                  and n["numero"] is not None and faixa["inicio"] <= n["numero"] <= faixa["fim"]), None)
    if usado is not None:
        return "241", "Rejeicao: Um numero da faixa ja foi utilizado"
    for anterior in INUTILIZADAS:
        if (anterior["cnpj"], anterior["modelo"], anterior["serie"]) != serie:
            continue
        if (anterior["inicio"], anterior["fim"]) == (faixa["inicio"], faixa["fim"]):
            return "563", "Rejeicao: Ja existe pedido de Inutilizacao com a mesma faixa de inutilizacao"
        if anterior["inicio"] <= faixa["fim"] and faixa["inicio"] <= anterior["fim"]:
            return "256", "Rejeicao: Uma NF-e da faixa ja esta inutilizada na Base de dados da SEFAZ"
    return None


def consulta_cadastro(pedido, passo):
    """One establishment (111), or as many as the step's "estabelecimentos" (112 when more than one)."""
    inf = pedido["mensagem"].find("n:infCons", {"n": NS_NFE}) if pedido["mensagem"] is not None else None
    uf = texto(inf, "n:UF")
    ident = next(((t, texto(inf, "n:" + t)) for t in ("IE", "CNPJ", "CPF") if texto(inf, "n:" + t)), ("CPF", ""))
    quantos = int(passo.get("estabelecimentos", 1))
    cstat = str(passo.get("cStat", 112 if quantos > 1 else 111))
    motivo = passo.get("xMotivo", {"111": "Consulta cadastro com uma ocorrencia",
                                   "112": "Consulta cadastro com mais de uma ocorrencia"}.get(cstat, "Rejeicao"))
    registros = []
    if cstat in ("111", "112"):
        for n in range(1, quantos + 1):
            registros.append(
                '<infCad><IE>%s</IE><CNPJ>%s</CNPJ><UF>%s</UF><cSit>1</cSit><indCredNFe>1</indCredNFe>'
                '<indCredCTe>4</indCredCTe><xNome>CONTRIBUINTE TESTE %d LTDA</xNome><xFant>LOJA %d</xFant>'
                '<xRegApur>NORMAL - REGIME PERIODICO DE APURACAO</xRegApur><CNAE>4711302</CNAE>'
                '<dIniAtiv>2010-03-0%d</dIniAtiv><dUltSit>2020-01-0%d</dUltSit><ender><xLgr>RUA DAS FLORES</xLgr>'
                '<nro>%d</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><CEP>1001000</CEP>'
                '</ender></infCad>'
                % (passo.get("IE", "11122233344%d" % n), passo.get("CNPJ", "112223330001%02d" % n), uf, n, n, n, n,
                   100 * n))
    return ('<retConsCad versao="2.00" xmlns="%s"><infCons><verAplic>%s</verAplic><cStat>%s</cStat>'
            '<xMotivo>%s</xMotivo><UF>%s</UF><%s>%s</%s><dhCons>%s</dhCons><cUF>35</cUF>%s</infCons></retConsCad>'
            % (NS_NFE, VER_APLIC, cstat, escape(motivo), escape(uf), ident[0], escape(ident[1]), ident[0], agora(),
               "".join(registros)))


DOCUMENTOS = []  # documents of the distribution: {"NSU": int, "schema": ..., "xml": ... or "docZip": ...}


def doc_zip(documento):
    if "docZip" in documento:
        conteudo = documento["docZip"]
    else:
        conteudo = base64.b64encode(gzip.compress(documento["xml"].encode("utf-8"))).decode("ascii")
    return '<docZip NSU="%s" schema="%s">%s</docZip>' % (
        documento.get("NSUTexto", str(documento["NSU"]).zfill(15)), escape(documento["schema"]), conteudo)


def distribuicao(pedido, passo):
    """The stored documents after ultNSU (at most 50), the one of an NSU, or those of a key: 138 or 137."""
    dist = pedido["mensagem"]
    with TRAVA:
        documentos = sorted(DOCUMENTOS, key=lambda d: d["NSU"])
    maximo = max([d["NSU"] for d in documentos] or [0])
    ult = texto(dist, "n:distNSU/n:ultNSU")
    nsu = texto(dist, "n:consNSU/n:NSU")
    chave = texto(dist, "n:consChNFe/n:chNFe")
    if nsu:
        achados = [d for d in documentos if d["NSU"] == int(nsu)]
        ultimo = int(nsu)
    elif chave:
        achados = [d for d in documentos if chave in d.get("xml", "")]
        ultimo = maximo
    else:
        achados = [d for d in documentos if d["NSU"] > int(ult or "0")][:50]
        ultimo = achados[-1]["NSU"] if achados else int(ult or "0")
    cstat = str(passo.get("cStat", 138 if achados else 137))
    motivo = passo.get("xMotivo", {"137": "Nenhum documento localizado",
                                   "138": "Documento(s) localizado(s)"}.get(cstat, "Rejeicao"))
    lote = "<loteDistDFeInt>%s</loteDistDFeInt>" % "".join(doc_zip(d) for d in achados) if cstat == "138" else ""
    return ('<retDistDFeInt versao="1.01" xmlns="%s"><tpAmb>%s</tpAmb><verAplic>%s</verAplic><cStat>%s</cStat>'
            '<xMotivo>%s</xMotivo><dhResp>%s</dhResp><ultNSU>%s</ultNSU><maxNSU>%s</maxNSU>%s</retDistDFeInt>'
            % (NS_NFE, texto(dist, "n:tpAmb") or "2", VER_APLIC, cstat, escape(motivo), agora(),
               str(ultimo).zfill(15), str(passo.get("maxNSU", maximo)).zfill(15), lote))


CSC = {}          # root of the CNPJ -> list of [idCsc, code, active]


def administrar_csc(pedido, passo):
    """Lists the active codes (150), creates one (151) or revokes one (152) of the CNPJ root."""
    adm = pedido["mensagem"]
    raiz = texto(adm, "n:raizCNPJ")
    ind_op = texto(adm, "n:indOp")
    tpamb = texto(adm, "n:tpAmb") or "2"
    dados = ""
    with TRAVA:
        codigos = CSC.setdefault(raiz, [])
        if ind_op == "1":
            ativos = [c for c in codigos if c[2]]
            cstat, motivo = ("150", "Consulta CSC realizada") if ativos else ("153", "Nenhum CSC ativo")
            dados = "".join("<dadosCsc><idCsc>%06d</idCsc><codigoCsc>%s</codigoCsc></dadosCsc>" % (c[0], c[1])
                            for c in ativos)
        elif ind_op == "2":
            novo = [len(codigos) + 1, base64.b32encode(os.urandom(20)).decode("ascii")[:32], True]
            codigos.append(novo)
            cstat, motivo = "151", "Novo CSC gerado"
            dados = "<dadosCsc><idCsc>%06d</idCsc><codigoCsc>%s</codigoCsc></dadosCsc>" % (novo[0], novo[1])
        elif ind_op == "3":
            id_csc = int(texto(adm, "n:dadosCsc/n:idCsc") or "0")
            codigo = texto(adm, "n:dadosCsc/n:codigoCsc")
            alvo = next((c for c in codigos if c[0] == id_csc and c[1] == codigo and c[2]), None)
            if alvo:
                alvo[2] = False
                cstat, motivo = "152", "CSC revogado"
            else:
                cstat, motivo = "462", "Rejeicao: CSC inexistente ou ja revogado"
        else:
            cstat, motivo = "225", "Rejeicao: Falha no Schema XML"
        if ind_op in ("2", "3"):
            salvar()
    if "cStat" in passo:
        cstat, motivo = str(passo["cStat"]), passo.get("xMotivo", "Rejeicao")
    return ('<retAdmCscNFCe versao="1.00" xmlns="%s"><tpAmb>%s</tpAmb><indOp>%s</indOp><cStat>%s</cStat>'
            '<xMotivo>%s</xMotivo>%s</retAdmCscNFCe>'
            % (NS_NFE, tpamb, escape(ind_op), cstat, escape(motivo), dados))


# service name -> (answer builder, schema file of the request message)
SERVICOS = {
    "NFeStatusServico4": (status_servico, "consStatServ_v4.00.xsd"),
    "NFeAutorizacao4": (autorizacao, "enviNFe_v4.00.xsd"),
    "NFeRetAutorizacao4": (retorno_autorizacao, "consReciNFe_v4.00.xsd"),
    "NFeConsultaProtocolo4": (consulta_protocolo, "consSitNFe_v4.00.xsd"),
    "NFeRecepcaoEvento4": (recepcao_evento, "envEvento_v1.00.xsd"),
    "NFeInutilizacao4": (inutilizacao, "inutNFe_v4.00.xsd"),
    "CadConsultaCadastro4": (consulta_cadastro, "consCad_v2.00.xsd"),
    "NFeDistribuicaoDFe": (distribuicao, "distDFeInt_v1.01.xsd"),
    "CscNFCe": (administrar_csc, ""),
}
# The result element of services that do not answer in nfeResultMsg.
RESULTADO = {"CscNFCe": "admCscNFCeResult"}


# ---- checks ---------------------------------------------------------------------------------

def verificar_assinaturas(mensagem_xml):
    """'ausente', 'ok' or 'falhou': every signed NFe and evento checked by xmlsec1 against the CA."""
    documentos = [(d, "infNFe") for d in re.findall(r"<NFe[\s>].*?</NFe>", mensagem_xml, re.S)]
    documentos += [(d, "infEvento") for d in re.findall(r"<evento[\s>].*?</evento>", mensagem_xml, re.S)]
    documentos += [(d, "infInut") for d in re.findall(r"<inutNFe[\s>].*?</inutNFe>", mensagem_xml, re.S)]
    documentos = [(d, i) for d, i in documentos if "<Signature" in d]
    if not documentos:
        return "ausente"
    for documento, assinado in documentos:
        with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False) as f:
            f.write(documento)
        try:
            r = subprocess.run(["xmlsec1", "--verify", "--id-attr:Id", assinado, "--trusted-pem", CONFIG["ca"],
                                f.name], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            os.unlink(f.name)
        if r.returncode != 0:
            return "falhou"
    return "ok"


def validar_schema(mensagem_xml, arquivo):
    if not CONFIG["schemas"] or not arquivo:
        return "nao-verificado"
    with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False) as f:
        f.write(mensagem_xml)
    try:
        r = subprocess.run(["xmllint", "--noout", "--nonet", "--schema", os.path.join(CONFIG["schemas"], arquivo),
                            f.name], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    finally:
        os.unlink(f.name)
    return "ok" if r.returncode == 0 else "falhou"


def servico_do_pedido(acao, caminho):
    # Longest names first: "NFeAutorizacao4" is part of "NFeRetAutorizacao4".
    nomes = sorted(SERVICOS, key=len, reverse=True)
    for nome in nomes:
        if nome.lower() in acao.lower():
            return nome
    for nome in nomes:
        if nome.lower() in caminho.lower():
            return nome
    return ""


def envelope(resultado, servico):
    elemento = RESULTADO.get(servico, "nfeResultMsg")
    return ('<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="%s" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">'
            '<soap:Body><%s xmlns="http://www.portalfiscal.inf.br/nfe/wsdl/%s">%s</%s>'
            '</soap:Body></soap:Envelope>' % (NS_SOAP12, elemento, servico, resultado, elemento))


def falha_soap(texto_falha):
    return ('<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="%s"><soap:Body><soap:Fault>'
            '<soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang="pt">%s'
            '</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>' % (NS_SOAP12, texto_falha))


# ---- random faults and the record of notes ----------------------------------------------------

TIPOS_FALHA = (("atraso", {"falha": "atraso"}), ("processarEFechar", {"falha": "processar-e-fechar"}),
               ("fechar", {"falha": "fechar"}), ("descartar", {"falha": "atraso", "descartar": True}),
               ("http500", {"falha": "http500"}), ("semResultado", {"falha": "sem-resultado"}),
               ("xmlMalformado", {"falha": "xml-malformado"}))


def regra_de_falhas(opcoes):
    """One rule of the random fault mode: (rule, "") or (None, the error text)."""
    servicos = opcoes.get("servicos") or sorted(SERVICOS)
    desconhecidos = [s for s in servicos if s not in SERVICOS]
    if desconhecidos:
        return None, "servicos desconhecidos: " + ", ".join(map(str, desconhecidos))
    chances = {}
    for nome, _ in TIPOS_FALHA:
        valor = opcoes.get(nome, 0)
        if not isinstance(valor, (int, float)) or not 0 <= valor <= 1:
            return None, "%s: uma probabilidade entre 0 e 1" % nome
        chances[nome] = float(valor)
    if sum(chances.values()) > 1:
        return None, "a soma das probabilidades passa de 1"
    return {"servicos": set(servicos), "chances": chances}, ""


def configurar_falhas(opcoes):
    """Turns the random fault mode on with these settings, or off with {}; an error text when they are wrong."""
    if not opcoes:
        FALHAS.clear()
        return ""
    regras = []
    for parte in opcoes.get("regras") or [opcoes]:
        regra, erro = regra_de_falhas(parte)
        if erro:
            return erro
        regras.append(regra)
    FALHAS.clear()
    FALHAS.update(regras=regras, segundos=float(opcoes.get("segundos", 2)),
                  sorteio=random.Random(opcoes.get("semente", 0)))
    return ""


def sortear_falha(servico):
    """The fault of the random mode for a request of this service: a step, {} for none (caller holds TRAVA)."""
    regra = next((r for r in FALHAS.get("regras", ()) if servico in r["servicos"]), None)
    if regra is None:
        return {}
    sorteado = FALHAS["sorteio"].random()
    for nome, passo in TIPOS_FALHA:
        sorteado -= regra["chances"][nome]
        if sorteado < 0:
            return dict(passo, segundos=FALHAS["segundos"])
    return {}


def notas():
    """What the authority holds, for the checks at the end of a test (caller holds TRAVA)."""
    campos = ("digVal", "nProt", "cnpj", "modelo", "serie", "numero", "tpEmis", "dhEmi")
    return {"autorizadas": [dict({"chave": chave, "cancelada": cancelada(chave)}, **{c: n.get(c) for c in campos})
                            for chave, n in AUTORIZADAS.items()],
            "inutilizadas": [{c: f[c] for c in ("cnpj", "modelo", "serie", "inicio", "fim", "nProt")}
                             for f in INUTILIZADAS]}


# ---- HTTP -----------------------------------------------------------------------------------

class Pedido(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def responder(self, status, corpo, tipo="application/soap+xml; charset=utf-8"):
        dados = corpo.encode("utf-8") if isinstance(corpo, str) else corpo
        self.send_response(status)
        self.send_header("Content-Type", tipo)
        self.send_header("Content-Length", str(len(dados)))
        self.end_headers()
        self.wfile.write(dados)

    def corpo(self):
        tamanho = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(tamanho) if tamanho else b""

    def do_GET(self):
        if self.path == "/_pedidos":
            with TRAVA:
                self.responder(200, json.dumps(PEDIDOS), "application/json")
        elif self.path == "/_notas":
            with TRAVA:
                self.responder(200, json.dumps(notas()), "application/json")
        else:
            self.responder(404, falha_soap("Servico nao encontrado"))

    def do_POST(self):
        corpo = self.corpo()
        if self.path.startswith("/_"):
            return self.controle(corpo)
        tipo = self.headers.get("Content-Type", "")
        m = re.search(r'action\s*=\s*"?([^";]+)"?', tipo)
        acao = m.group(1) if m else self.headers.get("SOAPAction", "").strip('"')
        servico = servico_do_pedido(acao, self.path)
        cert = self.connection.getpeercert() or {}
        cliente = ",".join("%s=%s" % x[0] for x in cert.get("subject", ()))
        registro = {"caminho": self.path, "servico": servico, "acao": acao, "contentType": tipo,
                    "cabecalhos": dict(self.headers.items()), "corpo": corpo.decode("utf-8", "replace"),
                    "cliente": cliente, "assinatura": "ausente", "schema": "nao-verificado", "zip": False}
        with TRAVA:
            PEDIDOS.append(registro)
            passos = ROTEIRO.get(servico) or []
            passo = passos.pop(0) if passos else sortear_falha(servico)
            registro["falha"] = "descartar" if passo.get("descartar") else passo.get("falha", "")
        if not servico:
            return self.responder(500, falha_soap("Servico nao encontrado: " + acao))

        falha = passo.get("falha")
        if falha == "fechar":
            return self.fechar()
        if falha == "http500":
            return self.responder(500, falha_soap("Erro interno do servidor"))
        if falha == "xml-malformado":
            return self.responder(200, "<soap:Envelope><soap:Body><retorno>sem fim")
        if falha == "sem-resultado":
            return self.responder(200, envelope("", servico))
        if falha == "atraso":
            time.sleep(float(passo.get("segundos", 2)))
            if passo.get("descartar"):
                # Lost on the way: the client gave up waiting and the message is never processed.
                return self.fechar()

        texto_corpo = corpo.decode("utf-8")
        zipado = re.search(r"<nfeDadosMsgZip[^>]*>(.*?)</nfeDadosMsgZip>", texto_corpo, re.S)
        registro["zip"] = zipado is not None
        try:
            if zipado:
                # A zipped batch: Base64 of the gzip of the message (with its declaration).
                mensagem_xml = gzip.decompress(base64.b64decode(zipado.group(1).strip())).decode("utf-8")
                mensagem_xml = re.sub(r"^<\?xml[^>]*\?>", "", mensagem_xml)
                mensagem = ET.fromstring(mensagem_xml)
            else:
                raiz = ET.fromstring(corpo)
                dados = raiz.find(".//{%s}Body" % NS_SOAP12)
                dados = dados[0] if dados is not None and len(dados) else None
                mensagem = dados[0] if dados is not None and len(dados) else None
                # A message wrapped once more (distribution; registry query of MT).
                while mensagem is not None and mensagem.tag.endswith("}nfeDadosMsg") and len(mensagem):
                    mensagem = mensagem[0]
                inicio = re.search(r"<nfeDadosMsg[^>]*>", texto_corpo)
                fim = texto_corpo.rfind("</nfeDadosMsg>")
                mensagem_xml = texto_corpo[inicio.end():fim] if inicio and fim > 0 else ""
        except (ET.ParseError, ValueError, OSError):
            return self.responder(500, falha_soap("XML mal formado"))
        if mensagem is None:
            return self.responder(500, falha_soap("Mensagem ausente"))
        construtor, schema = SERVICOS[servico]
        registro["assinatura"] = verificar_assinaturas(mensagem_xml)
        registro["schema"] = validar_schema(mensagem_xml, schema) if passo.get("schema", True) else "nao-verificado"
        pedido = {"mensagem": mensagem, "assinatura": registro["assinatura"], "xml": mensagem_xml}
        if registro["schema"] == "falhou":
            passo = dict(passo, cStat=215, xMotivo="Rejeicao: Falha no schema XML")
        resposta = envelope(construtor(pedido, passo), servico)
        if falha == "processar-e-fechar":
            # Processed and kept, but the answer is lost on the way back.
            return self.fechar()
        if falha == "gotejar":
            return self.gotejar(resposta, float(passo.get("segundos", 6)))
        self.responder(200, resposta)

    def gotejar(self, corpo, segundos):
        dados = corpo.encode("utf-8")
        pedacos = max(2, int(round(segundos)))
        intervalo = segundos / pedacos
        time.sleep(intervalo)
        self.send_response(200)
        self.send_header("Content-Type", "application/soap+xml; charset=utf-8")
        self.send_header("Content-Length", str(len(dados)))
        self.end_headers()
        self.wfile.flush()
        tamanho = -(-len(dados) // (pedacos - 1))
        for inicio in range(0, len(dados), tamanho):
            time.sleep(intervalo)
            self.wfile.write(dados[inicio:inicio + tamanho])
            self.wfile.flush()

    def fechar(self):
        self.close_connection = True
        self.connection.shutdown(2)

    def controle(self, corpo):
        with TRAVA:
            if self.path == "/_roteiro":
                pedido = json.loads(corpo or b"{}")
                ROTEIRO.setdefault(pedido["servico"], []).extend(pedido.get("passos", []))
            elif self.path == "/_limpar":
                ROTEIRO.clear()
                PEDIDOS.clear()
                AUTORIZADAS.clear()
                EVENTOS.clear()
                INUTILIZADAS.clear()
                LOTES.clear()
                DOCUMENTOS.clear()
                CSC.clear()
                FALHAS.clear()
                salvar()
            elif self.path == "/_documentos":
                DOCUMENTOS.extend(json.loads(corpo or b"{}").get("documentos", []))
            elif self.path == "/_falhas":
                erro = configurar_falhas(json.loads(corpo or b"{}"))
                if erro:
                    return self.responder(400, json.dumps({"erro": erro}), "application/json")
            else:
                return self.responder(404, "{}", "application/json")
        self.responder(200, "{}", "application/json")


class Servidor(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that gave up (time-out, closed connection) is part of the tests, not an error.
        pass


def main():
    args = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    args.add_argument("--cert", required=True)
    args.add_argument("--key", required=True)
    args.add_argument("--ca", required=True)
    args.add_argument("--schemas")
    args.add_argument("--cliente-opcional", action="store_true")
    args.add_argument("--porta", type=int, default=0)
    args.add_argument("--estado", help="JSON file that keeps what the server knows across restarts")
    opcoes = args.parse_args()
    CONFIG["ca"] = opcoes.ca
    CONFIG["schemas"] = opcoes.schemas
    CONFIG["estado"] = opcoes.estado
    if opcoes.estado:
        carregar()
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.minimum_version = ssl.TLSVersion.TLSv1_2
    contexto.load_cert_chain(opcoes.cert, opcoes.key)
    contexto.load_verify_locations(opcoes.ca)
    contexto.verify_mode = ssl.CERT_OPTIONAL if opcoes.cliente_opcional else ssl.CERT_REQUIRED
    servidor = Servidor(("127.0.0.1", opcoes.porta), Pedido)
    servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
    print(servidor.server_address[1], flush=True)
    servidor.serve_forever()


if __name__ == "__main__":
    main()
