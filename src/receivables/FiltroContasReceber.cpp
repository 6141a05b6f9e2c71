/*
 * Turns the browser's filter snapshot into one SQL text and the map of its parameters. Conditions
 * are gathered first: customer, company, the search on the selected column, then the status and
 * type tabs. The sort order is appended last, and the whole is put into the base query in a single
 * replacement. A parameter is added to the map only along with the condition that names it, so the
 * two stay in step.
 */
#include "receivables/FiltroContasReceber.h"

#include "platform/money/Decimal.h"

using namespace Qt::StringLiterals;

namespace kivo {

QString FiltroContasReceber::sqlBase()
{
    // The condition on codigo lets whatever is added start with "and". Marks that are not replaced
    // remain as SQL comments, so the text also runs as it stands.
    return u" select CR.*, pessoa.razao, pessoa.fantasia, pessoa.whatsapp, ved.nome as vendedor from creceber CR "
           "left join pessoa on pessoa.codigo=cr.fkcliente left join vendedores ved on ved.codigo=cr.id_vendedor "
           "where cr.codigo>0 /*where*/ /*ordem*/"_s;
}

FiltroContasReceber::Consulta FiltroContasReceber::monta(const Filtro &f)
{
    Consulta c;
    QString filtro;
    if (f.cliente != 0) {
        filtro += u" AND CR.fkcliente=:CLIENTE"_s;
        c.parametros.insert(u"CLIENTE"_s, f.cliente);
    }
    filtro += u" and cr.fkempresa=:EMPRESA"_s;
    c.parametros.insert(u"EMPRESA"_s, f.empresa);

    const QString texto = f.localizar.trimmed();
    // Both ends of the period are included; with the period switched off the date column adds no
    // condition.
    auto periodo = [&](const QString &coluna) {
        if (!f.periodo)
            return;
        filtro += u" and %1>=:INICIO and %1<=:FIM"_s.arg(coluna);
        c.parametros.insert(u"INICIO"_s, f.inicio);
        c.parametros.insert(u"FIM"_s, f.fim);
    };
    // The text matches from the start of the column, or anywhere in it when searching by part:
    // "SIL" becomes "SIL%" or "%SIL%".
    auto como = [&](const QString &coluna) {
        if (texto.isEmpty())
            return;
        filtro += u" and %1 like :LOCALIZAR"_s.arg(coluna);
        c.parametros.insert(u"LOCALIZAR"_s, QString((f.pesquisaPorParte ? u"%"_s : QString()) + texto + u'%'));
    };
    // Lists amounts from the typed one upwards; the comma becomes a point first, so "12,5" is
    // bound as 12.5.
    auto minimo = [&](const QString &coluna) {
        if (texto.isEmpty())
            return;
        // Text that is no amount finds nothing rather than everything.
        const auto valor = Decimal::parse(QString(texto).replace(u',', u'.'));
        if (!valor) {
            filtro += u" and 1=0"_s;
            return;
        }
        filtro += u" and %1>=:VALOR"_s.arg(coluna);
        c.parametros.insert(u"VALOR"_s, valor->toString());
    };
    // Only the selected column is searched. Date columns use the period and ignore the typed text,
    // the others do the reverse, and Flag adds nothing.
    switch (f.idx) {
    case Numero:
        if (!texto.isEmpty()) {
            // Empty text lists every number, while text that is no whole number lists none.
            bool ok = false;
            const qint64 n = texto.toLongLong(&ok);
            if (ok) {
                filtro += u" and cr.CODIGO=:NUMERO"_s;
                c.parametros.insert(u"NUMERO"_s, n);
            } else {
                filtro += u" and 1=0"_s;
            }
        }
        break;
    case Doc: como(u"cr.DOC"_s); break;
    case Razao: como(u"PESSOA.RAZAO"_s); break;
    case Emissao: periodo(u"cr.data"_s); break;
    case Vencimento: periodo(u"cr.DTVENCIMENTO"_s); break;
    case DataRecebimento: periodo(u"cr.DATA_RECEBIMENTO"_s); break;
    case Valor: minimo(u"cr.VALOR"_s); break;
    case Desconto: minimo(u"cr.DESCONTO"_s); break;
    case Juros: minimo(u"cr.JUROS"_s); break;
    case Recebido: minimo(u"cr.VRECEBIDO"_s); break;
    case Saldo: minimo(u"cr.VL_RESTANTE"_s); break;
    default: break;
    }

    switch (f.situacao) {
    case AReceber: filtro += u" and cr.situacao<>'T'"_s; break;
    case Atrasadas:
        // Strictly earlier than today: a receivable due today is not overdue yet.
        filtro += u" and cr.dtvencimento<:HOJE and not(cr.situacao='T')"_s;
        c.parametros.insert(u"HOJE"_s, f.hoje);
        break;
    case Recebidas: filtro += u" and cr.situacao='T'"_s; break;
    default: break;
    }
    switch (f.tipo) {
    case Carteira: filtro += u" and cr.tipo='T'"_s; break;
    case Cheques: filtro += u" and cr.tipo='C'"_s; break;
    case Cartao: filtro += u" and cr.tipo='R'"_s; break;
    case Boleto: filtro += u" and cr.tipo='B'"_s; break;
    default: break;
    }

    // Indexed by Coluna, so the entries must keep the order of that enum. The null entry stands
    // for Flag, which the range check below keeps from being read.
    static const char *const ordens[] = {nullptr, "cr.CODIGO", "cr.DOC", "cr.DATA", "PESSOA.RAZAO", "cr.DTVENCIMENTO",
                                         "CR.DATA_RECEBIMENTO", "CR.VALOR", "CR.DESCONTO", "CR.JUROS", "CR.VRECEBIDO",
                                         "CR.VL_RESTANTE"};
    QString ordem;
    if (f.idx > Flag && f.idx <= Saldo) {
        ordem = u" order by "_s + QString::fromLatin1(ordens[f.idx]) + (f.descendente ? u" DESC"_s : u" ASC"_s);
        // Many receivables can share a date; the code gives them a fixed order, ascending even
        // when the date runs descending.
        if (f.idx == Emissao || f.idx == Vencimento || f.idx == DataRecebimento)
            ordem += u" ,CR.CODIGO"_s;
    }
    // The order goes in at the same mark, right behind the conditions.
    c.sql = sqlBase().replace(u"/*where*/"_s, filtro + ordem);
    return c;
}

QString FiltroContasReceber::parametroRelatorio(const QString &textoSituacao, const QString &tituloOrdem)
{
    return u" SITUAÇÃO:"_s + textoSituacao + u" | ORDENADO: "_s + tituloOrdem.mid(2);
}

}  // namespace kivo
