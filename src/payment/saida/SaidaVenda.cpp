/*
 * Turns a booked sale into its outputs: an A4 order as PDF, roll receipts, tickets and a counted
 * drawer opening. For the roll, the payments are first summed up into report variables, the sale
 * is then read from the database into one plain struct, and a small builder turns both into tagged
 * lines for the printer. The A4 path skips that struct and feeds its queries straight into a
 * report template. The printed outputs read the rows stored under the sale's code, so the sale,
 * its items and its receivables must be saved first; only the payment list and the remaining
 * amount come from the caller.
 */
#include "payment/saida/SaidaVenda.h"

#include "app/ContadorGaveta.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "app/reports/RelatorioComum.h"
#include "platform/Clock.h"
#include "platform/data/Dataset.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/DialogService.h"
#include "platform/money/Decimal.h"
#include "platform/money/NumberFormat.h"
#include "platform/posprinter/ENexoPosPrinterException.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportRows.h"
#include "platform/reports/ReportTemplate.h"
#include "platform/system/SystemInfo.h"
#include "sale/impressao/CabecalhoRecibo.h"
#include "sale/impressao/ColunasTexto.h"
#include "sale/impressao/ImpressoraTerminal.h"
#include "sale/impressao/ItensVenda.h"
#include "sale/impressao/TDMImpressao.h"

#include <QDir>
#include <QFileDevice>
#include <QSaveFile>

#include <exception>
#include <stdexcept>

namespace kivo {

namespace {

// Values of the database go into the roll receipts as text, never as the printer's tags.
QString texto(const Query &q, const char *coluna)
{
    return TNexoPosPrinter::TextoLiteral(FieldValue::toString(q.value(QString::fromLatin1(coluna))));
}

QString formata(const char *padrao, const Decimal &valor)
{
    return NumberFormat::format(QString::fromLatin1(padrao), valor);
}

// What the roll receipts show, read before a line is written.
struct Venda {
    int codigo = 0;
    int idCliente = 0;
    bool clientePadrao = true;
    QString emissao, hora, vendedor;
    Decimal subtotal, desconto, acrescimo, total;
    QString razao, cnpj, endereco, numero, bairro, municipio, uf, fone;
    CabecalhoRecibo empresa;
    QList<ItensVenda::Item> itens;
    struct Parcela {
        QString doc, vencimento;
        Decimal valor;
    };
    QList<Parcela> parcelas;
    // Replaced by the terminal's own width in leVenda.
    int colunas = 42;
    bool itensPrazo = false;
};

// Reads everything the roll receipts need in one go, so a failing query stops the job before any
// line is built. A missing sale throws; a missing customer row only leaves the name and address
// fields empty.
Venda leVenda(TDados &dados, int codigo)
{
    Venda v;
    Connection &c = dados.Conexao;
    // The left joins keep the sale when it has no seller or its company has no parameter row;
    // those columns then come back null.
    Query vm(c, QStringLiteral(
        "SELECT VM.CODIGO, VM.ID_CLIENTE, VM.DATA_EMISSAO, VM.HORA_EMISSAO, VM.SUBTOTAL, VM.DESCONTO, VM.ACRESCIMO, "
        "VM.TOTAL, VE.NOME AS VIRTUAL_VENDEDOR, VP.CLIENTE_PADRAO FROM VENDAS_MASTER VM "
        "LEFT JOIN VENDEDORES VE ON VE.CODIGO = VM.FK_VENDEDOR "
        "LEFT JOIN VENDAS_PARAMETROS VP ON VP.EMPRESA = VM.FKEMPRESA WHERE VM.CODIGO = :CODIGO"));
    vm.setParam(QStringLiteral("CODIGO"), codigo);
    vm.open();
    if (vm.isEmpty())
        throw std::runtime_error(QStringLiteral("Venda %1 não encontrada.").arg(codigo).toStdString());
    v.codigo = codigo;
    v.idCliente = FieldValue::toInt(vm.value(QStringLiteral("ID_CLIENTE")));
    const QVariant padrao = vm.value(QStringLiteral("CLIENTE_PADRAO"));
    // Customer 0 counts as the default one, and so does customer 1 when CLIENTE_PADRAO is null.
    // Without that parameter, customer 1 gives true and customer 7 gives false, which makes
    // venda() print the customer block.
    v.clientePadrao = v.idCliente == 0 || v.idCliente == (padrao.isNull() ? 1 : FieldValue::toInt(padrao));
    const QDate data = vm.value(QStringLiteral("DATA_EMISSAO")).toDate();
    // A null date or time ends up as empty text, because an invalid QDate or QTime formats to
    // nothing.
    v.emissao = data.toString(QStringLiteral("dd/MM/yyyy"));
    v.hora = vm.value(QStringLiteral("HORA_EMISSAO")).toTime().toString(QStringLiteral("hh:mm:ss"));
    v.vendedor = texto(vm, "VIRTUAL_VENDEDOR");
    v.subtotal = FieldValue::toDecimal(vm.value(QStringLiteral("SUBTOTAL")));
    v.desconto = FieldValue::toDecimal(vm.value(QStringLiteral("DESCONTO")));
    v.acrescimo = FieldValue::toDecimal(vm.value(QStringLiteral("ACRESCIMO")));
    v.total = FieldValue::toDecimal(vm.value(QStringLiteral("TOTAL")));

    Query cli(c, QStringLiteral("SELECT RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, FONE1 FROM PESSOA WHERE CODIGO = :C"));
    cli.setParam(QStringLiteral("C"), v.idCliente);
    cli.open();
    if (!cli.isEmpty()) {
        v.razao = texto(cli, "RAZAO");
        v.cnpj = texto(cli, "CNPJ");
        v.endereco = texto(cli, "ENDERECO");
        v.numero = texto(cli, "NUMERO");
        v.bairro = texto(cli, "BAIRRO");
        v.municipio = texto(cli, "MUNICIPIO");
        v.uf = texto(cli, "UF");
        v.fone = texto(cli, "FONE1");
    }

    v.itens = ItensVenda::ler(c, codigo);

    // Instalments are printed in the order of their codes, not of their due dates.
    Query cr(c, QStringLiteral("SELECT DOC, DTVENCIMENTO, VALOR FROM CRECEBER WHERE FK_VENDA = :C ORDER BY CODIGO"));
    cr.setParam(QStringLiteral("C"), codigo);
    cr.open();
    for (cr.first(); !cr.eof(); cr.next())
        v.parcelas.append({texto(cr, "DOC"), cr.value(QStringLiteral("DTVENCIMENTO")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                           FieldValue::toDecimal(cr.value(QStringLiteral("VALOR")))});

    v.empresa = CabecalhoRecibo::daEmpresa(dados);
    const Dataset &emp = dados.qryEmpresa;
    // Without a company row the flag is false and the term receipt goes out without the item list.
    v.itensPrazo = !emp.isEmpty() && emp.field(QStringLiteral("ITENS_PRAZO")).asString() == QLatin1String("S");
    // Titles and columns of the receipts are measured against this width, so it has to be set
    // before the builder runs.
    v.colunas = ImpressoraTerminal::ler(c, dados.nometerminal).Colunas;
    return v;
}

// The receipts in the printer's tag language.
class Recibos {
public:
    // Only references are kept: the sale and the variables must outlive the builder, as the locals
    // of TextoRecibos do.
    Recibos(const Venda &v, const SaidaVenda::Variaveis &var) : v(v), var(var) {}

    // Appends the sale receipt from top to bottom, so the order of the calls is the order on
    // paper. Discount and surcharge are left out when zero, while the change line is printed even
    // at zero.
    QString venda()
    {
        // Both receipts are built in the same list; without clearing it, the second text would
        // start with the whole first one.
        linhas.clear();
        cabecalho(QStringLiteral("PEDIDO No. ") + formata("0000", v.codigo));
        if (!v.clientePadrao)
            cliente();
        linhas << QStringLiteral("Emitido em:") + v.emissao + u' ' + v.hora << QStringLiteral("Vendedor..:") + v.vendedor
               << QStringLiteral("</linha_simples>");
        itens();
        linhas << QStringLiteral("SubTotal...: ") + formata("0.00", v.subtotal);
        if (!v.desconto.isZero())
            linhas << QStringLiteral("Desconto...: ") + formata("0.00", v.desconto);
        if (!v.acrescimo.isZero())
            linhas << QStringLiteral("Acrescimo..: ") + formata("0.00", v.acrescimo);
        linhas << QStringLiteral("<n>Total......: ") + formata("0.00", v.total) + QStringLiteral("</n>");
        pagamento();
        linhas << QStringLiteral("Troco......: ") + var.troco;
        rodape();
        return linhas.join(u'\n');
    }

    // Builds the receipt the customer signs. Unlike venda() it names the customer in every case,
    // leaves out subtotal, discount and surcharge, and shows the amount still to be received with
    // its instalments.
    QString prazo()
    {
        linhas.clear();
        cabecalho(QStringLiteral("VENDA A PRAZO No. ") + formata("0000", v.codigo));
        cliente();
        linhas << QStringLiteral("Emitido em:") + v.emissao + u' ' + v.hora << QStringLiteral("Vendedor..:") + v.vendedor
               << QStringLiteral("</linha_simples>");
        if (v.itensPrazo)
            itens();
        linhas << QStringLiteral("<n>Total......: ") + formata("0.00", v.total) + QStringLiteral("</n>");
        pagamento();
        linhas << QStringLiteral("<n>A receber..: ") + var.areceber + QStringLiteral("</n>");
        if (!v.parcelas.isEmpty()) {
            linhas << QStringLiteral("<n>") + ColunasTexto::Centraliza(QStringLiteral("Parcelas"), v.colunas, u'*')
                          + QStringLiteral("</n>");
            for (const Venda::Parcela &p : v.parcelas) {
                // the document cut to its column and a blank; the amount whole at the right
                const QString valor = formata("0.00", p.valor);
                // The document, the due date and their blanks take 15 + 1 + 11 + 1 = 28 columns.
                // On a 42-column roll the amount gets the other 14; on a 32-column roll only 4 are
                // left, so "150,00" keeps its own 6 and the line runs over instead of losing
                // digits.
                linhas << ColunasTexto::PadDireita(TNexoPosPrinter::TextoLiteral(p.doc), 15) + u' '
                              + ColunasTexto::PadDireita(p.vencimento, 11) + u' '
                              + ColunasTexto::PadEsquerda(valor, qMax(int(valor.size()), v.colunas - 28));
            }
        }
        linhas << QStringLiteral("</linha_simples>")
               << QStringLiteral("</ae>Declaro para devidos fins que devo por esta nota o valor descrito acima. ")
               << QString() << QString() << QString(38, u'_') << QStringLiteral("Assinatura");
        rodape();
        return linhas.join(u'\n');
    }

private:
    void cabecalho(const QString &titulo) { linhas << v.empresa.linhas(titulo, v.colunas); }
    void cliente()
    {
        linhas << QStringLiteral("Cliente...: ") + formata("0000", v.idCliente) + QStringLiteral("=>") + v.razao
               << QStringLiteral("CNPJ/CPF..: ") + v.cnpj << QStringLiteral("Endereco..: ") + v.endereco + u',' + v.numero
               << QStringLiteral("Bairro....: ") + v.bairro << QStringLiteral("Cidade....: ") + v.municipio + u'-' + v.uf
               << QStringLiteral("Telefone..: ") + v.fone;
    }
    // Works in two passes: the first formats the figures and finds the widest of each column, the
    // second prints. The heading goes out before the items and has to line up with them, so the
    // widths must be known beforehand.
    void itens()
    {
        using C = ColunasTexto;
        // The columns take the widest code, quantity, price and value of the sale, a blank
        // between each: figures print whole and apart; the description takes what is left of
        // the condensed line, or a line of its own when too little is left.
        const int largura = TNexoPosPrinter::ColunasCondensadas(v.colunas);
        struct Linha {
            QString codigo, qtd, preco, valor;
        };
        QList<Linha> linhasItens;
        // The starting widths are the lengths of the headings COD, QTD, VALOR and TOTAL, so a
        // column is at least as wide as its heading.
        int wc = 3, wq = 3, wp = 5, wv = 5;
        for (const ItensVenda::Item &i : v.itens) {
            // Formatted once and kept. linhasItens runs parallel to v.itens, and the print loop
            // reads both by the same index, so no item may be skipped or reordered here.
            const Linha l{i.produto, formata("0.###", i.qtd), formata("0.00", i.preco), formata("0.00", i.valor)};
            wc = qMax(wc, int(l.codigo.size()));
            wq = qMax(wq, int(l.qtd.size()));
            wp = qMax(wp, int(l.preco.size()));
            wv = qMax(wv, int(l.valor.size()));
            linhasItens << l;
        }
        // Two blanks separate the three figures; the two others, taken off in wd, follow the code
        // and the description. With 56 condensed columns and widths of 3, 3, 5 and 5, numeros is
        // 15 and wd is 56 - 3 - 1 - 15 - 1 = 36.
        const int numeros = wq + 1 + wp + 1 + wv;
        int wd = largura - wc - 1 - numeros - 1;
        // With 56 columns and widths of 14, 7, 10 and 12, numeros is 31 and wd only 9. The figures
        // then move to a second line and the description widens to 56 - 14 - 1 = 41. The qMax
        // keeps the width positive when a code fills the line by itself.
        const bool duasLinhas = wd < 10;
        if (duasLinhas)
            wd = qMax(1, largura - wc - 1);
        // The tags are put around text that is already padded, so their characters do not count
        // towards the columns.
        const auto condensada = [](const QString &t) { return QStringLiteral("<c>") + t + QStringLiteral("</c>"); };
        const auto valores = [&](const QString &q, const QString &p, const QString &t) {
            return C::PadEsquerda(q, wq) + u' ' + C::PadEsquerda(p, wp) + u' ' + C::PadEsquerda(t, wv);
        };
        const QString titulo = C::PadDireita(QStringLiteral("COD"), wc) + u' ' + C::PadDireita(QStringLiteral("PRODUTO"), wd);
        if (duasLinhas)
            linhas << condensada(titulo.trimmed()) << condensada(C::PadEsquerda(valores(QStringLiteral("QTD"), QStringLiteral("VALOR"), QStringLiteral("TOTAL")), largura));
        else
            linhas << condensada(titulo + u' ' + valores(QStringLiteral("QTD"), QStringLiteral("VALOR"), QStringLiteral("TOTAL")));
        for (qsizetype n = 0; n < v.itens.size(); ++n) {
            const ItensVenda::Item &i = v.itens[n];
            const Linha &l = linhasItens[n];
            // Cut and padded as plain text first and made literal last. The other way round,
            // characters added for the printer would count as width, and a cut could split them.
            const QString produto = TNexoPosPrinter::TextoLiteral(C::PadDireita(l.codigo, wc) + u' ' + C::PadDireita(i.descricao, wd));
            if (duasLinhas)
                linhas << condensada(produto.trimmed()) << condensada(C::PadEsquerda(valores(l.qtd, l.preco, l.valor), largura));
            else
                linhas << condensada(produto + u' ' + valores(l.qtd, l.preco, l.valor));
            // A size or colour cut off the product column goes on the line below it.
            if (const QString variante = ItensVenda::varianteCortada(i, wd); !variante.isEmpty())
                linhas << condensada(C::PadDireita(QString(), wc + 1) + TNexoPosPrinter::TextoLiteral(C::PadDireita(variante, wd)));
        }
        linhas << QStringLiteral("</linha_simples>");
    }
    // The received amount arrives as text with a minus sign: 30 in cash and 20 by card come as
    // "-50,00". It is parsed back and printed without the sign; text that does not parse prints as
    // zero.
    void pagamento()
    {
        // The descriptions come unescaped from the payment list, unlike the texts read by leVenda,
        // so they are made literal here. Each brings its own " - " in front, as in "Pagamento..: -
        // DINHEIRO - CARTAO".
        linhas << QStringLiteral("Pagamento..:") + TNexoPosPrinter::TextoLiteral(var.formapagamento)
               << QStringLiteral("Recebido...: ") + formata("0.00", NumberFormat::parse(var.recebido).value_or(Decimal()).abs());
    }
    // Closes each receipt with its own cut tag, so the two receipts of a term sale come off as
    // separate slips. A line added after that tag would land on the next slip.
    void rodape()
    {
        linhas << QStringLiteral("</linha_simples>") << QStringLiteral("<ce><n>DOCUMENTO NAO FISCAL</n></ce>")
               << QStringLiteral("<ce>") + var.versao + QStringLiteral("</ce>") << QStringLiteral("</corte>");
    }

    const Venda &v;
    const SaidaVenda::Variaveis &var;
    QStringList linhas;
};

}  // namespace

// Keeps references to the data module, the session and the printer, which must outlive this
// object. Nothing is read until an output is asked for.
SaidaVenda::SaidaVenda(TDados &dados, const SessaoCaixa &sessao, TDMImpressao &impressao, int idVenda)
    : m_dados(dados), m_sessao(sessao), m_impressao(impressao), m_venda(idVenda)
{
}

// The fallback is resolved at each call, so a folder set later takes effect with the next output.
QString SaidaVenda::pastaSaida() const
{
    return m_pastaSaida.isEmpty() ? SystemInfo::dataDir() : m_pastaSaida;
}

// Looked up at each call, so a changed terminal setting counts from the next printout. Trimmed
// because a padded "1 " would match neither of the types compared in Imprimir_Pedido.
QString SaidaVenda::tipoImpressora()
{
    return ImpressoraTerminal::ler(m_dados.Conexao, m_dados.nometerminal).TipoImpressora.trimmed();
}

// Stores the message and shows it at once, so a caller that finds erro filled need not tell the
// operator again.
void SaidaVenda::reporta(Resultado &r, const QString &erro)
{
    r.erro = erro;
    DialogService::instance().showMessage(erro);
}

// Payments on term are named but not counted as received. With 30 in cash, 20 by card and 50 on
// term, formapagamento lists all three, recebido is "-50,00" and temPrazo is true.
SaidaVenda::Variaveis SaidaVenda::CalculaVariaveis(const QList<PagamentoEscolhido> &pagamentos, const Currency &valorRestante)
{
    Variaveis v;
    v.versao = QStringLiteral("Kivo PDV ") + m_dados.GetBuildInfo();
    Decimal recebido;
    for (const PagamentoEscolhido &p : pagamentos) {
        if (p.tipo == QLatin1String("F"))
            v.temPrazo = true;
        v.formapagamento += QStringLiteral(" - ") + p.descricao;
        if (p.tipo != QLatin1String("F"))
            recebido = recebido - p.valor.toDecimal();
    }
    v.recebido = formata("0.00", recebido);
    // Only the size of the remainder is printed: -5.00 becomes a change of "5,00".
    v.troco = formata("0.00", valorRestante.toDecimal().abs());
    // The receivables of the sale must already be stored, or this sum misses them.
    Query cr(m_dados.Conexao, QStringLiteral("SELECT SUM(VALOR) FROM CRECEBER WHERE FK_VENDA = :C"));
    cr.setParam(QStringLiteral("C"), m_venda);
    cr.open();
    // SUM over no receivables still returns one row, with a null in it; the isEmpty test covers
    // only a result without any row.
    v.areceber = formata("0.00", cr.isEmpty() ? Decimal() : FieldValue::toDecimal(cr.rows().first().first()));
    return v;
}

// Builds the texts without touching the printer. A missing sale or a database error is thrown to
// the caller; on the way through Imprimir_Pedido it is caught there.
QStringList SaidaVenda::TextoRecibos(const QList<PagamentoEscolhido> &pagamentos, const Currency &valorRestante)
{
    const Variaveis var = CalculaVariaveis(pagamentos, valorRestante);
    const Venda venda = leVenda(m_dados, m_venda);
    Recibos recibos(venda, var);
    QStringList textos{recibos.venda()};
    if (var.temPrazo)
        textos << recibos.prazo();
    return textos;
}

SaidaVenda::Resultado SaidaVenda::Imprimir_Pedido(const QList<PagamentoEscolhido> &pagamentos,
                                                  const Currency &valorRestante)
{
    // The lookup of the printer type is inside the try as well, so a failing connection is told
    // like a failing printer.
    try {
        const QString tipo = tipoImpressora();
        if (tipo == QLatin1String("1"))
            return imprimeA4();
        if (tipo == QLatin1String("2"))
            return imprimeRolo(pagamentos, valorRestante);
        // An empty erro therefore does not prove that something was printed; the lists in the
        // result tell that.
        return {};
    } catch (const std::exception &e) {
        // The sale is booked by now: the failure is told and the caller goes on.
        Resultado r;
        // This is a new result: whatever the print method had listed before it threw is dropped,
        // and only the message goes back.
        reporta(r, QStringLiteral("Erro ao imprimir o pedido: ") + QString::fromUtf8(e.what()));
        return r;
    }
}

// Picks the template, makes sure the sale exists, attaches the rows, chains the second copy when
// wanted, then writes the PDF and shows it. Exceptions other than a failed first load of the
// template are left to Imprimir_Pedido.
SaidaVenda::Resultado SaidaVenda::imprimeA4()
{
    Resultado r;
    // The return value is dropped here; the call stands ahead of the reads of qryEmpresa, as it
    // does in TextoTickets, and should keep that place.
    m_dados.codigoEmpresa();
    const bool duasVias = !m_dados.qryEmpresa.isEmpty() &&
                          m_dados.qryEmpresa.field(QStringLiteral("SEGUNDA_VIA_NFCE")).asString() == QLatin1String("S");
    const QString modelo = duasVias ? QStringLiteral("\\Report\\A4\\PedidoVendaDuasViasPdv.fr3")
                                    : QStringLiteral("\\Report\\A4\\PedidoVendaUmaViaPdv.fr3");
    Connection &c = m_dados.Conexao;
    auto linhas = [&c](const QString &sql, const QString &parametro, const QVariant &valor) {
        Query q(c, sql);
        q.setParam(parametro, valor);
        return RelatorioComum::linhas(q);
    };
    // Read before the datasets because CLIENTES and ENDERECO are looked up by its two codes, and
    // because a missing sale has to stop here instead of giving an empty order.
    Query idCliente(c, QStringLiteral("SELECT ID_CLIENTE, ID_ENDERECO FROM VENDAS_MASTER WHERE CODIGO = :C"));
    idCliente.setParam(QStringLiteral("C"), m_venda);
    idCliente.open();
    if (idCliente.isEmpty())
        throw std::runtime_error(QStringLiteral("Venda %1 não encontrada.").arg(m_venda).toStdString());

    Report relatorio;
    try {
        // Caught on the spot so that the operator sees the loader's own message, without the
        // prefix Imprimir_Pedido adds.
        ReportTemplate::load(relatorio, modelo);
    } catch (const std::exception &e) {
        reporta(r, QString::fromUtf8(e.what()));
        return r;
    }
    // The second copy fetches the datasets again by these names, so one added here must also go
    // into the list of the copy loop.
    relatorio.setDataset(QStringLiteral("EMPRESA"), RelatorioComum::empresa(c, m_dados.codigoEmpresa()));
    relatorio.setDataset(QStringLiteral("VENDAS"), linhas(QStringLiteral(
        "SELECT VM.*, PE.RAZAO AS VIRTUAL_CLIENTE, PE.CNPJ AS VIRTUAL_CNPJ, VE.NOME AS VIRTUAL_VENDEDOR, "
        "EN.NOME AS ENTREGADOR FROM VENDAS_MASTER VM LEFT JOIN PESSOA PE ON PE.CODIGO = VM.ID_CLIENTE "
        "LEFT JOIN VENDEDORES VE ON VE.CODIGO = VM.FK_VENDEDOR LEFT JOIN ENTREGADOR EN ON EN.CODIGO = VM.FK_ENTREGADOR "
        "WHERE VM.CODIGO = :CODIGO"), QStringLiteral("CODIGO"), m_venda));
    relatorio.setDataset(QStringLiteral("ITENS"), linhas(QStringLiteral(
        "SELECT VD.*, PRO.DESCRICAO AS DESCRICAO_PRODUTO, PRO.EFISCAL FROM VENDAS_DETALHE VD "
        "LEFT JOIN PRODUTO PRO ON PRO.CODIGO = VD.ID_PRODUTO WHERE VD.FKVENDA = :CODIGO ORDER BY VD.ITEM"),
        QStringLiteral("CODIGO"), m_venda));
    relatorio.setDataset(QStringLiteral("CLIENTES"), linhas(QStringLiteral("SELECT * FROM PESSOA WHERE CODIGO = :ID_CLIENTE"),
                                                            QStringLiteral("ID_CLIENTE"), idCliente.value(QStringLiteral("ID_CLIENTE"))));
    relatorio.setDataset(QStringLiteral("ENDERECO"), linhas(QStringLiteral("SELECT * FROM ENDERECO WHERE CODIGO = :ID_ENDERECO"),
                                                            QStringLiteral("ID_ENDERECO"), idCliente.value(QStringLiteral("ID_ENDERECO"))));
    relatorio.setDataset(QStringLiteral("FATURAS"), linhas(QStringLiteral(
        "SELECT * FROM CRECEBER WHERE FK_VENDA = :CODIGO ORDER BY CODIGO"), QStringLiteral("CODIGO"), m_venda));
    relatorio.setMasterDataset(QStringLiteral("ITENS"));

    // Two copies: the same order twice in one document.
    Report segunda;
    // segunda is declared outside this branch so that it is still alive when the chained document
    // is exported and previewed.
    if (duasVias) {
        ReportTemplate::load(segunda, modelo);
        for (const char *nome : {"EMPRESA", "VENDAS", "ITENS", "CLIENTES", "ENDERECO", "FATURAS"}) {
            const QString n = QString::fromLatin1(nome);
            auto copia = std::make_shared<ReportRows>();
            // The second report gets rows of its own instead of sharing the first one's. The cast
            // holds only while every dataset set above is a ReportRows, and each name in the list
            // must exist in relatorio.
            copia->assign(*static_cast<ReportRows *>(relatorio.dataset(n)));
            segunda.setDataset(n, copia);
        }
        segunda.setMasterDataset(QStringLiteral("ITENS"));
        relatorio.chain(segunda);
    }
    QDir().mkpath(pastaSaida());
    // Named after the sale, so printing the same sale again goes to the same file.
    const QString pdf = QDir(pastaSaida()).filePath(QStringLiteral("pedido_%1.pdf").arg(m_venda));
    relatorio.exportPdf(pdf);
    r.pdfs << pdf;
    // The PDF is written and listed by now, so turning the preview off changes nothing in the
    // result.
    if (m_preview)
        relatorio.preview(nullptr, QStringLiteral("Pedido %1").arg(m_venda));
    return r;
}

SaidaVenda::Resultado SaidaVenda::imprimeRolo(const QList<PagamentoEscolhido> &pagamentos, const Currency &valorRestante)
{
    Resultado r;
    // Built before the printer is set up, so a database error ends the job with nothing on paper.
    const QStringList textos = TextoRecibos(pagamentos, valorRestante);
    m_impressao.ConfiguraImpressora();
    if (!m_impressao.PosPrinter().Ativo()) {
        reporta(r, QStringLiteral("Erro ao imprimir!"));
        return r;
    }
    for (const QString &t : textos) {
        m_impressao.ImprimeTexto(t);
        // Listed only after the print call has returned, so a text whose printing threw is not
        // counted as printed.
        r.recibos << t;
    }
    return r;
}

bool SaidaVenda::Abrir_Gaveta()
{
    if (!m_abreGaveta)
        return false;
    try {
        // A false answer stays silent, while an exception is shown to the operator; both return
        // false.
        if (!m_abreGaveta())
            return false;
    } catch (const std::exception &e) {
        DialogService::instance().showMessage(QStringLiteral("Erro ao abrir a gaveta: ") + QString::fromUtf8(e.what()));
        return false;
    }
    // Reached only when the callback reported an open drawer, so refused and failed tries are not
    // counted. Lote is read at this moment, not when the object was built.
    ContadorGaveta::contaAbertura(m_dados.Conexao, m_sessao.Lote);
    return true;
}

// Makes one text per item row and repeats it for each unit. The joined result can be printed in
// one go, because every ticket ends with its own cut tag.
QStringList SaidaVenda::TextoTickets()
{
    // The column called VENDA holds the code of the item row, not of the sale, so the ticket
    // number differs from item to item.
    Query q(m_dados.Conexao, QStringLiteral(
        "SELECT VM.DATA_EMISSAO, VD.CODIGO AS VENDA, PRO.CODIGO, PRO.DESCRICAO, VD.QTD, VE.NOME AS VIRTUAL_VENDEDOR "
        "FROM VENDAS_DETALHE VD LEFT JOIN VENDAS_MASTER VM ON VM.CODIGO = VD.FKVENDA "
        "LEFT JOIN PRODUTO PRO ON PRO.CODIGO = VD.ID_PRODUTO LEFT JOIN VENDEDORES VE ON VE.CODIGO = VM.FK_VENDEDOR "
        "WHERE VM.CODIGO = :CODIGO ORDER BY VD.ITEM"));
    q.setParam(QStringLiteral("CODIGO"), m_venda);
    q.open();
    m_dados.codigoEmpresa();
    const QString fantasia = m_dados.qryEmpresa.isEmpty()
                                 ? QString()
                                 : TNexoPosPrinter::TextoLiteral(m_dados.qryEmpresa.field(QStringLiteral("FANTASIA")).asString());
    const int colunas = ImpressoraTerminal::ler(m_dados.Conexao, m_dados.nometerminal).Colunas;
    // Taken once before the loop, so all tickets of a run carry the same time. It is the time of
    // printing, while the date is that of the sale.
    const QString hora = Clock::time().toString(QStringLiteral("hh:mm:ss"));
    QStringList tickets;
    for (q.first(); !q.eof(); q.next()) {
        const QStringList linhas{
            QStringLiteral("<n>") + fantasia + QStringLiteral("</n>"),
            QStringLiteral("</linha_simples>"),
            QStringLiteral("<n>")
                + ColunasTexto::Centraliza(QStringLiteral("TICKET No. ") + formata("0000", FieldValue::toInt(q.value(QStringLiteral("VENDA")))),
                                           colunas, u'*')
                + QStringLiteral("</n>"),
            QStringLiteral("DATA:") + q.value(QStringLiteral("DATA_EMISSAO")).toDate().toString(QStringLiteral("dd/MM/yyyy")).left(33),
            QStringLiteral("Hora:") + hora,
            QStringLiteral("Vendedor:") + texto(q, "VIRTUAL_VENDEDOR"),
            QStringLiteral("</linha_simples>"),
            QStringLiteral("<n>") + texto(q, "DESCRICAO") + QStringLiteral("</n>"),
            QStringLiteral("</linha_simples>"),
            QStringLiteral("</corte>"),
        };
        // One ticket per whole unit.
        const qint64 unidades = FieldValue::toDecimal(q.value(QStringLiteral("QTD"))).toInt64();
        // A quantity of 3 gives three identical tickets with the same number; zero or less gives
        // none.
        for (qint64 i = 0; i < unidades; ++i)
            tickets << linhas.join(u'\n');
    }
    return tickets;
}

// The file and the printer are independent: tickets are still printed when the file cannot be
// opened, and the file is still written when the printer is not active.
void SaidaVenda::Imprime_Ticket()
{
    const QStringList tickets = TextoTickets();
    const QString texto = tickets.join(u'\n');
    QDir().mkpath(pastaSaida());
    // QSaveFile replaces an existing ticket.txt only on commit, so a broken write leaves the
    // earlier file whole. The name is fixed, so each sale overwrites the tickets of the one
    // before.
    QSaveFile arquivo(QDir(pastaSaida()).filePath(QStringLiteral("ticket.txt")));
    if (arquivo.open(QIODevice::WriteOnly)) {
        arquivo.write((TNexoPosPrinter::TextoPlano(texto) + u'\n').toUtf8());
        arquivo.commit();
    }
    m_impressao.ConfiguraImpressora();
    // The text is empty when no item has a whole unit; nothing is sent to the printer then.
    if (m_impressao.PosPrinter().Ativo() && !texto.isEmpty())
        m_impressao.ImprimeTexto(texto);
}

}  // namespace kivo
