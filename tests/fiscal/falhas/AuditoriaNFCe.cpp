/*
 * Compares the shop's fiscal records with the authority's notes, given as JSON, and returns each
 * disagreement as a text tied to a sale. The records, the authority's notes by key and its voided
 * numbers are loaded first, and the passes after that only read them. The passes go from sales to
 * notes, from notes back to records, then over numbers, given-up records, timestamps and voided
 * numbers. No pass stops at a violation, so one fault can be reported more than once. The database
 * is only queried, never changed.
 */
#include "AuditoriaNFCe.h"

#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace kivo::teste {

namespace {

// One row of NFCE_MASTER, with the few values the audit needs already taken out of its XML.
// Whether venda is 0 decides which passes look at it.
struct Registro {
    int codigo = 0;
    int venda = 0;  // FK_VENDA; 0: a number given up
    int numero = 0;
    int serie = 0;
    // The passes expect 'T' for an authorised note, 'C' for a cancelled one and 'D' for a voided
    // number. 'O' counts as live only when the record has a key.
    QString situacao, flag, chave, protocolo, observacoes;
    QString digest;  // of the signed note kept in XML
    // The authority's answer kept for a number voided: 563 says the same range was voided by an
    // earlier request whose answer (and protocol) never arrived.
    int cStatInutilizacao = 0;
    // The issuer's own moments written in the stored XML (dhEmi, dhSaiEnt, dhCont, dhEvento), as written.
    QStringList momentos;
};

// One entry of the authority's list. Cancelled notes are in it too, so finding a key does not mean
// the note still stands.
struct NotaSefaz {
    QString chave;
    int serie = 0;
    int numero = 0;
    QString tpEmis;
    QString digVal;
    bool cancelada = false;
};

QString descreve(const Registro &r)
{
    // The last three texts go into one arg call, so a percent sign inside one of them is not taken
    // for a place to fill.
    return u"registro %1 (venda %2, nº %3, SITUACAO '%4', FLAG '%5', chave %6)"_s.arg(r.codigo)
        .arg(r.venda ? QString::number(r.venda) : u"nenhuma"_s)
        .arg(r.numero)
        .arg(r.situacao, r.flag, r.chave.isEmpty() ? u"nenhuma"_s : r.chave);
}

// The sale a number given up came from, as its observation names it; 0 when it does not.
int vendaDoAbandonado(const Registro &r)
{
    // Takes the first match only, in lower case: "venda 12" gives 12. Digits too large for an int
    // give 0, the same as no match.
    static const QRegularExpression venda(u"venda (\\d+)"_s);
    const auto m = venda.match(r.observacoes);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace

// vendas lists the sales expected to be paid and authorised. An array absent from notas reads as
// empty, so its notes count as unknown to the authority and the sales are reported, not skipped.
QList<AuditoriaNFCe::Violacao> AuditoriaNFCe::verificar(Connection &conexao, const QJsonObject &notas,
                                                       const QList<int> &vendas)
{
    QList<Violacao> achadas;
    // Sale 0 marks a violation that could not be tied to a sale.
    const auto viola = [&](int venda, const QString &texto) { achadas.append({venda, texto}); };

    QList<Registro> registros;
    // The order matters: later searches keep the last match, so the highest CODIGO wins, and
    // messages come out in a stable order.
    Query q(conexao, u"SELECT CODIGO, FK_VENDA, NUMERO, SERIE, SITUACAO, FLAG, CHAVE, PROTOCOLO, OBSERVACOES, "
                     "XML FROM NFCE_MASTER ORDER BY CODIGO"_s);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        Registro r;
        r.codigo = FieldValue::toInt(q.value(u"CODIGO"_s));
        r.venda = FieldValue::toInt(q.value(u"FK_VENDA"_s));
        r.numero = FieldValue::toInt(q.value(u"NUMERO"_s));
        // Read as text and then converted, so "001" becomes 1 and compares equal to the series
        // from the JSON.
        r.serie = FieldValue::toString(q.value(u"SERIE"_s)).trimmed().toInt();
        r.situacao = FieldValue::toString(q.value(u"SITUACAO"_s)).trimmed();
        r.flag = FieldValue::toString(q.value(u"FLAG"_s)).trimmed();
        r.chave = FieldValue::toString(q.value(u"CHAVE"_s)).trimmed();
        r.protocolo = FieldValue::toString(q.value(u"PROTOCOLO"_s)).trimmed();
        r.observacoes = FieldValue::toString(q.value(u"OBSERVACOES"_s));
        static const QRegularExpression digest(u"<DigestValue>([^<]+)</DigestValue>"_s);
        const QString xml = FieldValue::toString(q.value(u"XML"_s));
        r.digest = digest.match(xml).captured(1);
        // The dot does not cross line breaks, so the answer must sit on one line, and the greedy
        // match takes the last cStat on it. With no match the value is 0, which never passes for
        // 563.
        static const QRegularExpression retorno(u"<retInutNFe.*<cStat>(\\d+)</cStat>"_s);
        r.cStatInutilizacao = retorno.match(xml).captured(1).toInt();
        // The second group is the moment itself; an empty element is not matched.
        static const QRegularExpression momento(u"<(dhEmi|dhSaiEnt|dhCont|dhEvento)>([^<]+)</"_s);
        for (auto it = momento.globalMatch(xml); it.hasNext();)
            r.momentos << it.next().captured(2);
        registros << r;
    }

    QHash<QString, NotaSefaz> sefaz;
    for (const QJsonValue &v : notas[u"autorizadas"_s].toArray()) {
        const QJsonObject o = v.toObject();
        NotaSefaz n;
        n.chave = o[u"chave"_s].toString();
        // Going through a variant accepts the series as a number or as text, so 1 and "001" both
        // give 1.
        n.serie = o[u"serie"_s].toVariant().toString().toInt();
        n.numero = o[u"numero"_s].toInt();
        n.tpEmis = o[u"tpEmis"_s].toVariant().toString();
        n.digVal = o[u"digVal"_s].toString();
        n.cancelada = o[u"cancelada"_s].toBool();
        // Keyed by the access key: if a key came twice, the later entry would replace the earlier.
        sefaz.insert(n.chave, n);
    }
    QSet<QPair<int, int>> inutilizados;
    for (const QJsonValue &v : notas[u"inutilizadas"_s].toArray()) {
        const QJsonObject o = v.toObject();
        const int serie = o[u"serie"_s].toVariant().toString().toInt();
        // Ranges are opened into single numbers, both ends included: 10 to 12 adds 10, 11 and 12.
        // A range whose end is below its start adds nothing.
        for (int n = o[u"inicio"_s].toInt(); n <= o[u"fim"_s].toInt(); ++n)
            inutilizados.insert({serie, n});
    }
    // Words for the messages only; no check depends on them. The number is looked up apart from
    // the key, so a record can read "sem chave, nº inutilizado na SEFAZ".
    const auto naSefaz = [&](const QString &chave, int serie, int numero) {
        QString texto;
        if (chave.isEmpty())
            texto = u"sem chave"_s;
        else if (!sefaz.contains(chave))
            texto = u"chave desconhecida na SEFAZ"_s;
        else
            texto = sefaz.value(chave).cancelada ? u"cancelada na SEFAZ"_s : u"autorizada na SEFAZ"_s;
        if (inutilizados.contains({serie, numero}))
            texto += u", nº inutilizado na SEFAZ"_s;
        return texto;
    };
    const auto viva = [&](const QString &chave) { return sefaz.contains(chave) && !sefaz.value(chave).cancelada; };

    // Each paid sale: one record, authorised and standing, and its fiscal fields.
    for (const int venda : vendas) {
        QList<Registro> daVenda;
        for (const Registro &r : std::as_const(registros))
            if (r.venda == venda)
                daVenda << r;
        // Zero records and several are both reported here, and the checks below still run for the
        // sale.
        if (daVenda.size() != 1) {
            QStringList todos;
            for (const Registro &r : std::as_const(daVenda))
                todos << descreve(r);
            viola(venda, u"venda %1: %2 registros fiscais (esperado 1) %3"_s.arg(venda).arg(daVenda.size())
                             .arg(todos.join(u"; "_s)));
        }
        int vivas = 0;
        for (const Registro &r : std::as_const(daVenda)) {
            // Both sides must agree: the record says 'T' and the authority holds a standing note
            // for its key. With two records, each one that fails gets its own message.
            if (r.situacao != u"T" || !viva(r.chave))
                viola(venda, u"venda %1 sem nota autorizada registrada 'T': %2 — %3"_s.arg(venda)
                                 .arg(descreve(r), naSefaz(r.chave, r.serie, r.numero)));
            // The bool adds 1 or 0.
            vivas += viva(r.chave);
        }
        // A given-up number whose observation names this sale may have been authorised after all.
        // One such note beside the sale's own makes 2, which means the sale was declared twice.
        for (const Registro &r : std::as_const(registros))
            if (r.venda == 0 && vendaDoAbandonado(r) == venda && viva(r.chave))
                ++vivas;
        if (vivas > 1)
            viola(venda, u"venda %1 com %2 notas autorizadas e não canceladas na SEFAZ"_s.arg(venda).arg(vivas));
        Query v(conexao, u"SELECT SITUACAO, FLAG_NFCE, NECF FROM VENDAS_MASTER WHERE CODIGO = :V"_s);
        v.setParam(u"V"_s, venda);
        v.open();
        const QString situacao = FieldValue::toString(v.value(u"SITUACAO"_s)).trimmed();
        const QString flag = FieldValue::toString(v.value(u"FLAG_NFCE"_s)).trimmed();
        const int necf = FieldValue::toInt(v.value(u"NECF"_s));
        // The size test must stay before first(), which may not be called on an empty list. NECF
        // has to equal the number of the sale's only record.
        if (situacao != u"F" || flag != u"S" || daVenda.size() != 1 || necf != daVenda.first().numero)
            viola(venda, u"venda %1: campos fiscais SITUACAO '%2', FLAG_NFCE '%3', NECF %4 (registro nº %5)"_s
                             .arg(venda)
                             .arg(situacao, flag)
                             .arg(necf)
                             .arg(daVenda.size() == 1 ? QString::number(daVenda.first().numero) : u"?"_s));
    }

    // Every key the authority authorised is recorded as it stands there.
    for (const NotaSefaz &n : std::as_const(sefaz)) {
        // Points into registros, so that list must not change while the pointer is in use.
        const Registro *achado = nullptr;
        for (const Registro &r : std::as_const(registros))
            if (r.chave == n.chave)
                achado = &r;
        const QString nota = u"nº %1 chave %2 (tpEmis %3, %4)"_s.arg(n.numero).arg(n.chave, n.tpEmis,
                                                                                 n.cancelada ? u"cancelada"_s
                                                                                             : u"autorizada"_s);
        if (!achado) {
            // The sale whose record holds that number, if any.
            int venda = 0;
            // The key is unknown to the database, but a record with the same series and number can
            // still tell which sale to blame.
            for (const Registro &r : std::as_const(registros))
                if (r.serie == n.serie && r.numero == n.numero)
                    venda = r.venda ? r.venda : vendaDoAbandonado(r);
            viola(venda, u"SEFAZ tem a nota %1 e o banco não tem essa chave"_s.arg(nota));
            continue;
        }
        // The direct link to a sale comes first; the observation is used only when there is none.
        const int venda = achado->venda ? achado->venda : vendaDoAbandonado(*achado);
        if (n.cancelada && achado->situacao != u"C")
            viola(venda, u"SEFAZ cancelou a nota %1 e o banco a tem como %2"_s.arg(nota, descreve(*achado)));
        // A standing note needs a 'T' record tied to a sale. The digests are compared only once
        // that holds, so a note gets one message here, and a cancelled note's digest is not
        // compared.
        if (!n.cancelada && (achado->situacao != u"T" || achado->venda == 0))
            viola(venda, u"SEFAZ autorizou a nota %1 e o banco a tem como %2"_s.arg(nota, descreve(*achado)));
        else if (!n.cancelada && achado->digest != n.digVal)
            viola(venda, u"o XML do %1 (digest %2) não é a nota que a SEFAZ autorizou (digest %3)"_s.arg(
                             descreve(*achado), achado->digest, n.digVal));
    }

    // A number has at most one live key, and is never both authorised and inutilised.
    QMap<QPair<int, int>, QStringList> vivasPorNumero;
    // Cancelled keys are left out, so a number with one cancelled and one standing key is
    // accepted.
    for (const NotaSefaz &n : std::as_const(sefaz))
        if (!n.cancelada)
            vivasPorNumero[{n.serie, n.numero}] << n.chave;
    for (auto it = vivasPorNumero.cbegin(); it != vivasPorNumero.cend(); ++it) {
        // The map's key is series first, number second, while the message names the number first.
        if (it.value().size() > 1)
            viola(0, u"SEFAZ: nº %1 da série %2 com %3 chaves autorizadas: %4"_s.arg(it.key().second)
                         .arg(it.key().first)
                         .arg(it.value().size())
                         .arg(it.value().join(u", "_s)));
        if (inutilizados.contains(it.key()))
            viola(0, u"SEFAZ: nº %1 da série %2 autorizado (%3) e inutilizado"_s.arg(it.key().second)
                         .arg(it.key().first)
                         .arg(it.value().join(u", "_s)));
    }
    // The same rule on the database side. Given-up numbers and 'O' records without a key do not
    // count as live, so they may share a number with a live record.
    QMap<QPair<int, int>, QList<Registro>> vivosNoBanco;
    for (const Registro &r : std::as_const(registros))
        if (r.venda != 0 && (r.situacao == u"T" || (r.situacao == u"O" && !r.chave.isEmpty())))
            vivosNoBanco[{r.serie, r.numero}] << r;
    for (auto it = vivosNoBanco.cbegin(); it != vivosNoBanco.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        QStringList todos;
        for (const Registro &r : it.value())
            todos << descreve(r);
        // Tied to the sale of the first record, the one with the lowest CODIGO.
        viola(it.value().first().venda, u"banco: nº %1 em %2 registros vivos: %3"_s.arg(it.key().second)
                                            .arg(it.value().size())
                                            .arg(todos.join(u"; "_s)));
    }

    // Numbers given up: each resolved, as the authority has it.
    for (const Registro &r : std::as_const(registros)) {
        if (r.venda != 0)
            continue;
        const int venda = vendaDoAbandonado(r);
        const QString estado = naSefaz(r.chave, r.serie, r.numero);
        // The chain gives at most one message per record, and the flags are tested before the
        // situation. A 'D' record passes only if the authority has the number as voided and there
        // is a protocol or the kept answer is 563: with neither, it is reported even when the
        // number is voided there.
        if (r.flag == u"A")
            viola(venda, u"número abandonado sem desfecho: %1 — %2"_s.arg(descreve(r), estado));
        else if (r.flag == u"I")
            viola(venda, u"número abandonado deixado ao escritório (FLAG 'I'): %1 — %2"_s.arg(descreve(r), estado));
        else if (r.situacao == u"C" && !(sefaz.contains(r.chave) && sefaz.value(r.chave).cancelada))
            viola(venda, u"número abandonado registrado 'C' sem cancelamento na SEFAZ: %1 — %2"_s.arg(descreve(r), estado));
        else if (r.situacao == u"D" && (!inutilizados.contains({r.serie, r.numero})
                                         || (r.protocolo.isEmpty() && r.cStatInutilizacao != 563)))
            viola(venda, u"número abandonado registrado 'D' sem inutilização na SEFAZ ou sem protocolo: %1 — %2"_s.arg(
                             descreve(r), estado));
        else if (r.situacao != u"C" && r.situacao != u"D")
            viola(venda, u"número abandonado em situação inesperada: %1 — %2"_s.arg(descreve(r), estado));
    }
    // The fiscal clock: every moment the checkout wrote is in the offset of the shop's state (the
    // demo company is in SP, -03:00), whatever the machine's zone.
    for (const Registro &r : std::as_const(registros))
        for (const QString &m : r.momentos)
            if (!m.endsWith(u"-03:00"_s))
                viola(r.venda ? r.venda : vendaDoAbandonado(r),
                      u"momento %1 fora do relógio fiscal (-03:00): %2"_s.arg(m, descreve(r)));
    // The opposite direction: each number voided at the authority needs a 'D' record of the same
    // series and number. A range of three with no records gives three messages, since the set
    // holds single numbers.
    for (const auto &numero : std::as_const(inutilizados)) {
        bool registrado = false;
        for (const Registro &r : std::as_const(registros))
            registrado = registrado || (r.serie == numero.first && r.numero == numero.second && r.situacao == u"D");
        if (!registrado)
            viola(0, u"SEFAZ inutilizou o nº %1 da série %2 e o banco não o registra 'D'"_s.arg(numero.second)
                         .arg(numero.first));
    }
    return achadas;
}

}  // namespace kivo::teste
