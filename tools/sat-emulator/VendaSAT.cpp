/*
 * Turns the sale or cancellation XML an application sends into a signed fiscal document, editing
 * or building a libxml2 tree. Both entry points parse the request, compare identities with the
 * device's data, and return a refusal as soon as one check fails. A sale is then completed in
 * place: item values, shares of the subtotal discount, taxes, change, totals, access key, QR-code
 * signature and identification group, in that order, because each step uses the earlier ones.
 * Money is handled as whole cents in qint64 and turned back into text when a node is written. The
 * document signature comes last, over the finished tree.
 */
#include "VendaSAT.h"

#include "AssinadorSAT.h"

#include <QList>
#include <QRandomGenerator>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace {

// Lets unique_ptr release the whole tree on each return, refusals included. Node pointers taken
// from a document are borrowed from it and die with it.
struct DocLibXml {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocLibXml>;

// Gives the trimmed text of a node and its descendants, and an empty string for a null node, so a
// lookup that found nothing can be passed straight in.
QString texto(xmlNode *no)
{
    if (!no)
        return {};
    // libxml2 allocates this copy, so it has to be given back with xmlFree once the QString has
    // been made.
    xmlChar *conteudo = xmlNodeGetContent(no);
    const QString t = QString::fromUtf8(reinterpret_cast<const char *>(conteudo)).trimmed();
    xmlFree(conteudo);
    return t;
}

// The type test comes before the name comparison because a child list can also hold text and
// comment nodes. A null node counts as no match.
bool nomeIgual(xmlNode *no, const char *nome)
{
    return no && no->type == XML_ELEMENT_NODE && xmlStrcmp(no->name, BAD_CAST nome) == 0;
}

// Looks at direct children and returns the first match. Null in gives null out, which allows
// nested calls such as filho(filho(a, "x"), "y") with no check in between.
xmlNode *filho(xmlNode *pai, const char *nome)
{
    if (!pai)
        return nullptr;
    for (xmlNode *n = pai->children; n; n = n->next)
        if (nomeIgual(n, nome))
            return n;
    return nullptr;
}

QString textoFilho(xmlNode *pai, const char *nome) { return texto(filho(pai, nome)); }

// Makes a node that belongs to no tree yet; the caller must attach it, and the tree then owns it.
// xmlNodeAddContent takes raw text, so an "&" in a company name needs no escaping here and is
// escaped when the document is written.
xmlNode *novo(const char *nome, const QString &valor)
{
    xmlNode *n = xmlNewNode(nullptr, BAD_CAST nome);
    xmlNodeAddContent(n, BAD_CAST valor.toUtf8().constData());
    return n;
}

xmlNode *anexar(xmlNode *pai, const char *nome, const QString &valor)
{
    return xmlAddChild(pai, novo(nome, valor));
}

// The first child of a group whose name starts with the prefix (ICMS00, PISAliq...).
xmlNode *filhoPrefixo(xmlNode *pai, const char *prefixo)
{
    if (!pai)
        return nullptr;
    const QByteArray p(prefixo);
    for (xmlNode *n = pai->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && QByteArray(reinterpret_cast<const char *>(n->name)).startsWith(p))
            return n;
    return nullptr;
}

// Decimal text to an integer of the given places, rounded half up; false when not a number.
bool escalar(const QString &valor, int casas, qint64 &saida)
{
    QString v = valor.trimmed();
    // An absent optional field reads as zero and counts as success, so callers that need a value
    // must test for it themselves, as the quantity check in emitirVenda does.
    if (v.isEmpty()) {
        saida = 0;
        return true;
    }
    const qsizetype ponto = v.indexOf(QLatin1Char('.'));
    QString inteira = ponto < 0 ? v : v.left(ponto);
    QString fracao = ponto < 0 ? QString() : v.mid(ponto + 1);
    bool ok1 = true, ok2 = true;
    const qint64 i = inteira.isEmpty() ? 0 : inteira.toLongLong(&ok1);
    // The first digit beyond the kept places decides the rounding. With two places, "1.005" gives
    // i = 1, f = 0 and extra = 5, so the result is 100 + 0 + 1 = 101.
    const int extra = fracao.size() > casas ? fracao.at(casas).digitValue() : 0;
    // Short fractions are padded on the right: "2.5" with two places has the fraction "50" and
    // gives 250, not 205.
    fracao = fracao.left(casas).leftJustified(casas, QLatin1Char('0'));
    qint64 f = casas ? fracao.toLongLong(&ok2) : 0;
    if (!ok1 || !ok2 || i < 0)
        return false;
    qint64 fator = 1;
    for (int k = 0; k < casas; ++k)
        fator *= 10;
    saida = i * fator + f + (extra >= 5 ? 1 : 0);
    return true;
}

// The reverse of escalar: 1234 with two places gives "12.34" and 5 gives "0.05".
QString formatar(qint64 valor, int casas)
{
    qint64 fator = 1;
    for (int k = 0; k < casas; ++k)
        fator *= 10;
    // The sign is taken off first because integer division would lose it: -5 / 100 is 0, yet the
    // text must be "-0.05".
    const QString sinal = valor < 0 ? QStringLiteral("-") : QString();
    const qint64 a = valor < 0 ? -valor : valor;
    return sinal + QString::number(a / fator) + QLatin1Char('.')
           + QString::number(a % fator).rightJustified(casas, QLatin1Char('0'));
}

// Strips punctuation so that "11.111.111/1111-11" compares equal to a registration stored as bare
// digits.
QString digitosVenda(const QString &s)
{
    QString r;
    for (QChar c : s)
        if (c.isDigit())
            r += c;
    return r;
}

// The device's signature of the QR-code fields: key|timestamp|total|buyer|signAC.
QString assinaturaQr(const AssinadorSAT &assinador, const DocumentoEmitido &r, const QString &signAC)
{
    // Reads four fields of r, so the caller has to fill the key, timestamp, total and buyer
    // document before calling.
    const QString campos = r.chave + QLatin1Char('|') + r.timestamp + QLatin1Char('|') + r.vCFe + QLatin1Char('|')
                           + r.documentoDestinatario + QLatin1Char('|') + signAC;
    return assinador.assinarTexto(campos.toUtf8());
}

// Serializes to UTF-8 and drops the line break libxml2 puts after the XML declaration, as well as
// the one at the end. The buffer belongs to libxml2 and is freed once its bytes are copied.
QByteArray gravar(xmlDoc *doc)
{
    xmlChar *buf = nullptr;
    int tam = 0;
    xmlDocDumpMemoryEnc(doc, &buf, &tam, "UTF-8");
    QByteArray r(reinterpret_cast<const char *>(buf), tam);
    xmlFree(buf);
    return r.replace("?>\n", "?>").trimmed();
}

// A filled codigoErro is what marks a refusal; the XML and the key stay empty.
DocumentoEmitido recusa(const QString &codigo, const QString &mensagem)
{
    DocumentoEmitido d;
    d.codigoErro = codigo;
    d.mensagem = mensagem;
    return d;
}

// Gives a null Doc when the text cannot be parsed. Whitespace-only nodes are dropped, so the
// sender's indentation does not end up in the signed document; network access and libxml2's own
// messages are turned off.
Doc lerXml(const QByteArray &dados)
{
    return Doc(xmlReadMemory(dados.constData(), int(dados.size()), nullptr, nullptr,
                             XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// ide in the order of the signed layout, keeping what the application sent.
void montarIde(xmlNode *infCFe, const DadosEmissao &dados, int cNF, const QString &chave, const QString &qr)
{
    // These three texts are what survives of the group that was sent. They are copied out first
    // because the old node is freed at the end.
    xmlNode *antigo = filho(infCFe, "ide");
    const QString cnpj = textoFilho(antigo, "CNPJ");
    const QString signAC = textoFilho(antigo, "signAC");
    const QString caixa = textoFilho(antigo, "numeroCaixa");
    xmlNode *ide = xmlNewNode(nullptr, BAD_CAST "ide");
    anexar(ide, "cUF", QString::number(dados.cUF));
    anexar(ide, "cNF", QString::number(cNF).rightJustified(6, QLatin1Char('0')));
    anexar(ide, "mod", QStringLiteral("59"));
    anexar(ide, "nserieSAT", dados.numeroSerie);
    anexar(ide, "nCFe", QString::number(dados.nCFe).rightJustified(6, QLatin1Char('0')));
    anexar(ide, "dEmi", dados.momento.toString(QStringLiteral("yyyyMMdd")));
    anexar(ide, "hEmi", dados.momento.toString(QStringLiteral("hhmmss")));
    // The check digit is the last character of the access key, so the key must be complete before
    // this group is built.
    anexar(ide, "cDV", chave.right(1));
    anexar(ide, "tpAmb", QStringLiteral("2"));
    anexar(ide, "CNPJ", cnpj);
    anexar(ide, "signAC", signAC);
    anexar(ide, "assinaturaQRCODE", qr);
    anexar(ide, "numeroCaixa", caixa.rightJustified(3, QLatin1Char('0')));
    if (antigo) {
        // xmlReplaceNode only unlinks the old node, so it must be freed separately. Pointers to
        // the old ide held by the caller are invalid from here on.
        xmlReplaceNode(antigo, ide);
        xmlFreeNode(antigo);
    } else {
        xmlAddPrevSibling(infCFe->children, ide);
    }
}

// Adds the registration data the application left out and leaves elements it did send untouched.
void completarEmit(xmlNode *emitente, const DadosEmissao &dados)
{
    xmlNode *cnpj = filho(emitente, "CNPJ");
    // Marks the insertion point and moves with each insertion, so the names and then the address
    // follow the CNPJ in that order.
    xmlNode *depois = cnpj;
    const QString fantasia = dados.nomeFantasia.isEmpty() ? dados.razaoSocial : dados.nomeFantasia;
    for (auto [nome, valor] : {std::pair{"xNome", dados.razaoSocial}, std::pair{"xFant", fantasia}}) {
        if (!filho(emitente, nome))
            depois = xmlAddNextSibling(depois, novo(nome, valor));
    }
    if (!filho(emitente, "enderEmit")) {
        xmlNode *end = xmlNewNode(nullptr, BAD_CAST "enderEmit");
        anexar(end, "xLgr", dados.logradouro);
        anexar(end, "nro", dados.numero);
        if (!dados.complemento.isEmpty())
            anexar(end, "xCpl", dados.complemento);
        anexar(end, "xBairro", dados.bairro);
        anexar(end, "xMun", dados.municipio);
        anexar(end, "CEP", dados.cep);
        xmlAddNextSibling(depois, end);
    }
    // Its place is before cRegTribISSQN when that element exists, otherwise at the end of the
    // group.
    if (!filho(emitente, "cRegTrib")) {
        if (xmlNode *iss = filho(emitente, "cRegTribISSQN"))
            xmlAddPrevSibling(iss, novo("cRegTrib", QStringLiteral("1")));
        else
            anexar(emitente, "cRegTrib", QStringLiteral("1"));
    }
}

// One sale line while it is being computed. The two nodes are borrowed from the document and the
// amounts are in cents; base is the line's value after its own discount and surcharge, before the
// subtotal shares.
struct Item {
    xmlNode *prod = nullptr;
    xmlNode *imposto = nullptr;
    qint64 vProd = 0, vDesc = 0, vOutro = 0, base = 0, ratDesc = 0, ratAcr = 0, vItem = 0;
};

// Shares a subtotal discount or surcharge over the items by their value; the last item takes
// what the division left.
void ratear(QList<Item> &itens, qint64 total, qint64 Item::*campo)
{
    // soma holds what has been handed out so far. A total of 100 over three items of equal base
    // gives 33, 33 and then 100 - 66 = 34, so the shares add up to the total exactly. When the
    // bases sum to zero, the division is skipped and the last item takes everything.
    qint64 soma = 0, base = 0;
    for (const Item &i : itens)
        base += i.base;
    for (qsizetype k = 0; k < itens.size(); ++k) {
        qint64 parte = k + 1 == itens.size() ? total - soma : (base ? total * itens[k].base / base : 0);
        itens[k].*campo = parte;
        soma += parte;
    }
}

}  // namespace

QString chaveCFe(int cUF, const QDate &data, const QString &cnpj, const QString &serie, int nCFe, int cNF)
{
    // The padded parts add up to 2 + 4 + 14 + 2 + 9 + 6 + 6 = 43 digits, and the check digit makes
    // 44. The padding fills short values but does not cut long ones.
    QString c = QString::number(cUF).rightJustified(2, QLatin1Char('0')) + data.toString(QStringLiteral("yyMM"))
                + digitosVenda(cnpj).rightJustified(14, QLatin1Char('0')) + QStringLiteral("59")
                + serie.rightJustified(9, QLatin1Char('0')) + QString::number(nCFe).rightJustified(6, QLatin1Char('0'))
                + QString::number(cNF).rightJustified(6, QLatin1Char('0'));
    // Weights run 2 to 9 from the rightmost digit leftwards and then start again at 2.
    int soma = 0, peso = 2;
    for (qsizetype i = c.size() - 1; i >= 0; --i) {
        soma += c.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // A remainder of 4 gives the digit 7. Remainders 0 and 1 would give 11 and 10, which do not
    // fit in one digit, so both become 0.
    const int dv = 11 - soma % 11;
    return c + QString::number(dv >= 10 ? 0 : dv);
}

DocumentoEmitido emitirVenda(const QByteArray &dadosVenda, const DadosEmissao &dados, const AssinadorSAT &assinador)
{
    // A failed parse leaves doc, raiz and infCFe null in turn, and the one test below catches it
    // together with a wrong root or a missing group.
    Doc doc = lerXml(dadosVenda);
    xmlNode *raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    xmlNode *infCFe = filho(raiz, "infCFe");
    if (!nomeIgual(raiz, "CFe") || !infCFe)
        return recusa(QStringLiteral("1999"), QStringLiteral("Rejeição: XML mal formado ou sem o grupo infCFe"));
    xmlNode *ide = filho(infCFe, "ide");
    xmlNode *emitente = filho(infCFe, "emit");
    // The order of these checks decides which code is reported when several fields are wrong. Only
    // the request's side is reduced to digits, so the values in dados must already be bare digits.
    if (digitosVenda(textoFilho(ide, "CNPJ")) != dados.cnpjSoftwareHouse)
        return recusa(QStringLiteral("1450"), QStringLiteral("Rejeição: CNPJ da software house difere do vinculado ao SAT"));
    if (textoFilho(ide, "signAC").isEmpty())
        return recusa(QStringLiteral("1455"), QStringLiteral("Rejeição: assinatura do aplicativo comercial não informada"));
    if (digitosVenda(textoFilho(emitente, "CNPJ")) != dados.cnpjEmitente)
        return recusa(QStringLiteral("1207"), QStringLiteral("Rejeição: CNPJ do emitente difere do vinculado ao SAT"));
    if (digitosVenda(textoFilho(emitente, "IE")) != dados.ieEmitente)
        return recusa(QStringLiteral("1226"), QStringLiteral("Rejeição: IE do emitente difere da cadastrada no SAT"));

    // First pass: each item's own value. The shares need the sum over all items, so nothing is
    // written into the items until this loop has ended.
    QList<Item> itens;
    for (xmlNode *det = infCFe->children; det; det = det->next) {
        if (!nomeIgual(det, "det"))
            continue;
        Item item;
        item.prod = filho(det, "prod");
        item.imposto = filho(det, "imposto");
        qint64 q = 0, u = 0;
        // Quantity keeps four places, unit price three, discount and surcharge two. A missing
        // discount reads as zero, while a missing quantity also reads as zero and is refused by
        // the last condition.
        if (!item.prod || !escalar(textoFilho(item.prod, "qCom"), 4, q) || !escalar(textoFilho(item.prod, "vUnCom"), 3, u)
            || !escalar(textoFilho(item.prod, "vDesc"), 2, item.vDesc) || !escalar(textoFilho(item.prod, "vOutro"), 2, item.vOutro)
            || q <= 0)
            return recusa(QStringLiteral("1999"), QStringLiteral("Rejeição: quantidade ou valor do item inválido"));
        const qint64 bruto = q * u;  // 7 places
        // Dividing by 100000 brings seven places down to cents. For 1.5 x 3.333, bruto is 15000 *
        // 3333 = 49995000: rule "T" truncates it to 499 (4.99), otherwise adding half a cent first
        // gives 500 (5.00).
        item.vProd = textoFilho(item.prod, "indRegra") == QLatin1String("T") ? bruto / 100000 : (bruto + 50000) / 100000;
        item.base = item.vProd - item.vDesc + item.vOutro;
        itens.append(item);
    }
    if (itens.isEmpty())
        return recusa(QStringLiteral("1999"), QStringLiteral("Rejeição: CF-e sem itens"));

    xmlNode *total = filho(infCFe, "total");
    xmlNode *descAcr = filho(total, "DescAcrEntr");
    qint64 descSub = 0, acrSub = 0;
    // Without the group both lookups yield empty text, hence zero, and the shares come out as zero
    // too.
    escalar(textoFilho(descAcr, "vDescSubtot"), 2, descSub);
    escalar(textoFilho(descAcr, "vAcresSubtot"), 2, acrSub);
    ratear(itens, descSub, &Item::ratDesc);
    ratear(itens, acrSub, &Item::ratAcr);

    qint64 tProd = 0, tDesc = 0, tOutro = 0, tICMS = 0, tPIS = 0, tCOFINS = 0, vCFe = 0;
    // Second pass: final item values, the computed elements written into each item, and the totals
    // accumulated.
    for (Item &item : itens) {
        item.vItem = item.base - item.ratDesc + item.ratAcr;
        tProd += item.vProd;
        tDesc += item.vDesc;
        tOutro += item.vOutro;
        vCFe += item.vItem;
        xmlNode *regra = filho(item.prod, "indRegra");
        xmlAddPrevSibling(regra ? regra : filho(item.prod, "vDesc"), novo("vProd", formatar(item.vProd, 2)));
        // Ends up at the last of these three elements that is present, or at the last child of
        // prod when none is. The computed fields are chained after it, which keeps the element
        // order.
        xmlNode *ultimo = item.prod->last;
        for (const char *n : {"indRegra", "vDesc", "vOutro"})
            if (xmlNode *x = filho(item.prod, n))
                ultimo = x;
        ultimo = xmlAddNextSibling(ultimo, novo("vItem", formatar(item.vItem, 2)));
        // A share of zero is left out instead of being written as "0.00".
        if (item.ratDesc)
            ultimo = xmlAddNextSibling(ultimo, novo("vRatDesc", formatar(item.ratDesc, 2)));
        if (item.ratAcr)
            xmlAddNextSibling(ultimo, novo("vRatAcr", formatar(item.ratAcr, 2)));

        if (xmlNode *icms = filhoPrefixo(filho(item.imposto, "ICMS"), "ICMS")) {
            qint64 p = 0;
            if (filho(icms, "pICMS") && escalar(textoFilho(icms, "pICMS"), 2, p)) {
                // The rate has two places, so cents times rate is divided by 10000, with 5000
                // added to round half up. An item of 10.05 at 18.00 gives 1005 * 1800 = 1809000,
                // plus 5000, over 10000 = 181, that is 1.81.
                const qint64 v = (item.vItem * p + 5000) / 10000;
                tICMS += v;
                xmlAddNextSibling(filho(icms, "pICMS"), novo("vICMS", formatar(v, 2)));
            }
        }
        // The pointer to the running total lets one loop body serve both taxes.
        for (auto [grupo, perc, valor, acumulado] : {std::tuple{"PIS", "pPIS", "vPIS", &tPIS},
                                                       std::tuple{"COFINS", "pCOFINS", "vCOFINS", &tCOFINS}}) {
            xmlNode *g = filhoPrefixo(filho(item.imposto, grupo), grupo);
            qint64 base = 0, p = 0;
            // Unlike ICMS, the tax base is the one sent in vBC, not the item value computed here.
            // A group without the rate element is passed over and adds nothing to the totals.
            if (g && filho(g, perc) && escalar(textoFilho(g, "vBC"), 2, base) && escalar(textoFilho(g, perc), 4, p)) {
                // This rate is a fraction with four places: a base of 10.00 at 0.0165 gives 1000 *
                // 165 = 165000, plus 5000, over 10000 = 17, that is 0.17.
                const qint64 v = (base * p + 5000) / 10000;
                *acumulado += v;
                xmlAddNextSibling(filho(g, perc), novo(valor, formatar(v, 2)));
            }
        }
    }

    // Adds up every MP entry, so a sale may be split over several payment means.
    qint64 pago = 0;
    xmlNode *pgto = filho(infCFe, "pgto");
    for (xmlNode *mp = pgto ? pgto->children : nullptr; mp; mp = mp->next) {
        qint64 v = 0;
        if (nomeIgual(mp, "MP") && escalar(textoFilho(mp, "vMP"), 2, v))
            pago += v;
    }
    // Compared in cents with the computed total, not with one sent by the application. A refusal
    // here simply discards the half-completed tree.
    if (!pgto || pago < vCFe)
        return recusa(QStringLiteral("1999"), QStringLiteral("Rejeição: valor dos pagamentos inferior ao total do CF-e"));
    anexar(pgto, "vTroco", formatar(pago - vCFe, 2));

    // The totals group as the signed layout has it, the subtotal discount kept.
    xmlNode *novoTotal = xmlNewNode(nullptr, BAD_CAST "total");
    xmlNode *icmsTot = xmlAddChild(novoTotal, xmlNewNode(nullptr, BAD_CAST "ICMSTot"));
    for (auto [nome, valor] : {std::pair{"vICMS", tICMS}, std::pair{"vProd", tProd}, std::pair{"vDesc", tDesc},
                               std::pair{"vPIS", tPIS}, std::pair{"vCOFINS", tCOFINS}, std::pair{"vPISST", qint64(0)},
                               std::pair{"vCOFINSST", qint64(0)}, std::pair{"vOutro", tOutro}})
        anexar(icmsTot, nome, formatar(valor, 2));
    anexar(novoTotal, "vCFe", formatar(vCFe, 2));
    // Deep copies are needed because the originals sit inside the old total, which is freed below.
    if (descAcr)
        xmlAddChild(novoTotal, xmlCopyNode(descAcr, 1));
    if (xmlNode *lei = filho(total, "vCFeLei12741"))
        xmlAddChild(novoTotal, xmlCopyNode(lei, 1));
    if (total) {
        xmlReplaceNode(total, novoTotal);
        xmlFreeNode(total);
    } else {
        xmlAddPrevSibling(pgto, novoTotal);
    }

    // The upper bound is exclusive, so the number lies between 1 and 999998. The same value must
    // go into the key and into the ide group.
    const int cNF = int(QRandomGenerator::global()->bounded(1, 999999));
    DocumentoEmitido r;
    r.chave = chaveCFe(dados.cUF, dados.momento.date(), dados.cnpjEmitente, dados.numeroSerie, dados.nCFe, cNF);
    r.vCFe = formatar(vCFe, 2);
    xmlNode *dest = filho(infCFe, "dest");
    r.documentoDestinatario = textoFilho(dest, "CNPJ").isEmpty() ? textoFilho(dest, "CPF") : textoFilho(dest, "CNPJ");
    r.timestamp = dados.momento.toString(QStringLiteral("yyyyMMddhhmmss"));
    // Has to run before montarIde, which frees the node ide points to and also needs this
    // signature as one of its fields.
    r.assinaturaQRCODE = assinaturaQr(assinador, r, textoFilho(ide, "signAC"));
    const QString id = QStringLiteral("CFe") + r.chave;
    montarIde(infCFe, dados, cNF, r.chave, r.assinaturaQRCODE);
    completarEmit(emitente, dados);
    xmlSetProp(infCFe, BAD_CAST "Id", BAD_CAST id.toUtf8().constData());
    xmlSetProp(infCFe, BAD_CAST "versao", BAD_CAST "0.08");
    xmlSetProp(infCFe, BAD_CAST "versaoSB", BAD_CAST "010000");
    // Done after the last change to the tree, since altering signed content afterwards would
    // invalidate the signature. The id passed is the Id attribute just set on infCFe.
    if (!assinador.assinar(doc.get(), raiz, id))
        return recusa(QStringLiteral("1999"), QStringLiteral("Rejeição: falha na assinatura do CF-e"));
    r.xml = gravar(doc.get());
    return r;
}

DocumentoEmitido emitirCancelamento(const QByteArray &dadosCancelamento, const QByteArray &xmlVenda,
                                    const DadosEmissao &dados, const AssinadorSAT &assinador)
{
    // The request supplies only the application's identification; the rest is taken from the
    // stored sale or from the device data.
    Doc pedido = lerXml(dadosCancelamento);
    xmlNode *raizPedido = pedido ? xmlDocGetRootElement(pedido.get()) : nullptr;
    if (!nomeIgual(raizPedido, "CFeCanc") || !filho(raizPedido, "infCFe"))
        return recusa(QStringLiteral("1999"), QStringLiteral("Rejeição: XML de cancelamento mal formado"));
    xmlNode *idePedido = filho(filho(raizPedido, "infCFe"), "ide");
    if (digitosVenda(textoFilho(idePedido, "CNPJ")) != dados.cnpjSoftwareHouse)
        return recusa(QStringLiteral("1450"), QStringLiteral("Rejeição: CNPJ da software house difere do vinculado ao SAT"));

    // The helpers accept null nodes, so values that cannot be found in the sale come out as empty
    // text.
    Doc venda = lerXml(xmlVenda);
    xmlNode *infVenda = filho(venda ? xmlDocGetRootElement(venda.get()) : nullptr, "infCFe");
    xmlNode *ideVenda = filho(infVenda, "ide");
    const QString vCFe = textoFilho(filho(infVenda, "total"), "vCFe");
    xmlNode *destVenda = filho(infVenda, "dest");

    const int cNF = int(QRandomGenerator::global()->bounded(1, 999999));
    DocumentoEmitido r;
    // The cancellation is a document of its own, with its own number, time and key. The cancelled
    // sale is referred to through chCanc.
    r.chave = chaveCFe(dados.cUF, dados.momento.date(), dados.cnpjEmitente, dados.numeroSerie, dados.nCFe, cNF);
    r.vCFe = vCFe;
    r.documentoDestinatario = textoFilho(destVenda, "CNPJ").isEmpty() ? textoFilho(destVenda, "CPF") : textoFilho(destVenda, "CNPJ");
    r.timestamp = dados.momento.toString(QStringLiteral("yyyyMMddhhmmss"));
    // Total and buyer come from the sale, but key and timestamp are the cancellation's own, and
    // signAC is taken from the request.
    r.assinaturaQRCODE = assinaturaQr(assinador, r, textoFilho(idePedido, "signAC"));

    Doc doc(xmlNewDoc(BAD_CAST "1.0"));
    xmlNode *raiz = xmlNewNode(nullptr, BAD_CAST "CFeCanc");
    xmlDocSetRootElement(doc.get(), raiz);
    xmlNode *inf = xmlAddChild(raiz, xmlNewNode(nullptr, BAD_CAST "infCFe"));
    const QString id = QStringLiteral("CFe") + r.chave;
    xmlNewProp(inf, BAD_CAST "Id", BAD_CAST id.toUtf8().constData());
    xmlNewProp(inf, BAD_CAST "versao", BAD_CAST "0.08");
    // xmlGetProp returns an allocated copy and xmlNewProp copies it again, so the first can be
    // freed right after use.
    xmlChar *idVenda = infVenda ? xmlGetProp(infVenda, BAD_CAST "Id") : nullptr;
    xmlNewProp(inf, BAD_CAST "chCanc", idVenda ? idVenda : BAD_CAST "");
    xmlFree(idVenda);
    // These two are the date and time of the sale; the pair of the same name inside ide below is
    // the moment of the cancellation.
    anexar(inf, "dEmi", textoFilho(ideVenda, "dEmi"));
    anexar(inf, "hEmi", textoFilho(ideVenda, "hEmi"));
    xmlNode *ide = xmlAddChild(inf, xmlNewNode(nullptr, BAD_CAST "ide"));
    anexar(ide, "cUF", QString::number(dados.cUF));
    anexar(ide, "cNF", QString::number(cNF).rightJustified(6, QLatin1Char('0')));
    anexar(ide, "mod", QStringLiteral("59"));
    anexar(ide, "nserieSAT", dados.numeroSerie);
    anexar(ide, "nCFe", QString::number(dados.nCFe).rightJustified(6, QLatin1Char('0')));
    anexar(ide, "dEmi", dados.momento.toString(QStringLiteral("yyyyMMdd")));
    anexar(ide, "hEmi", dados.momento.toString(QStringLiteral("hhmmss")));
    anexar(ide, "cDV", r.chave.right(1));
    anexar(ide, "CNPJ", textoFilho(idePedido, "CNPJ"));
    anexar(ide, "signAC", textoFilho(idePedido, "signAC"));
    anexar(ide, "assinaturaQRCODE", r.assinaturaQRCODE);
    anexar(ide, "numeroCaixa", textoFilho(idePedido, "numeroCaixa").rightJustified(3, QLatin1Char('0')));
    // The signed sale already carries the issuer's name and address, so the group is copied whole.
    // A deep copy is needed because venda keeps ownership of its nodes.
    if (xmlNode *emitente = filho(infVenda, "emit"))
        xmlAddChild(inf, xmlCopyNode(emitente, 1));
    // The dest group is written even when the buyer is unknown, and then stays empty. A
    // 14-character document is a CNPJ, anything else is written as CPF.
    xmlNode *dest = xmlAddChild(inf, xmlNewNode(nullptr, BAD_CAST "dest"));
    if (!r.documentoDestinatario.isEmpty())
        anexar(dest, r.documentoDestinatario.size() == 14 ? "CNPJ" : "CPF", r.documentoDestinatario);
    xmlNode *total = xmlAddChild(inf, xmlNewNode(nullptr, BAD_CAST "total"));
    anexar(total, "vCFe", vCFe);
    xmlAddChild(inf, xmlNewNode(nullptr, BAD_CAST "infAdic"));
    if (!assinador.assinar(doc.get(), raiz, id))
        return recusa(QStringLiteral("1999"), QStringLiteral("Rejeição: falha na assinatura do CF-e"));
    r.xml = gravar(doc.get());
    return r;
}
