/*
 * Builds and prints the non-fiscal order receipt of one sale. Data moves in three stages: lePedido
 * fills a Pedido from the database, MontaPedido turns it into tagged lines, and ImprimePedido
 * saves those lines as plain text and sends them to the printer of TDMImpressao. Reading ends
 * before the first line is built, so a missing sale or a failed query stops the run with nothing
 * saved or printed. The sale's texts are escaped with TextoLiteral either in lePedido or, where
 * Pedido keeps them raw, as MontaPedido writes them.
 */
#include "sale/impressao/ImpressaoPedido.h"

#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/data/Dataset.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/DialogService.h"
#include "platform/money/Decimal.h"
#include "platform/money/NumberFormat.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "platform/system/SystemInfo.h"
#include "sale/impressao/CabecalhoRecibo.h"
#include "sale/impressao/ColunasTexto.h"
#include "sale/impressao/ImpressoraTerminal.h"
#include "sale/impressao/ItensVenda.h"
#include "sale/impressao/TDMImpressao.h"

#include <QFileDevice>
#include <QSaveFile>

#include <stdexcept>

namespace kivo {

namespace {

// Compared exactly in totais, accent and case included; a match is what brings the second copy.
const QString formaAPrazo = QStringLiteral("À PRAZO");

// Every value of the database goes into the receipt as text, never as the printer's tags.
QString texto(const Query &q, const char *coluna)
{
    return TNexoPosPrinter::TextoLiteral(FieldValue::toString(q.value(QString::fromLatin1(coluna))));
}

// Amounts stay Decimal until they are written, so the sum of the payments and the change are
// computed on exact values, not on formatted text.
Decimal decimalPedido(const Query &q, const char *coluna) { return FieldValue::toDecimal(q.value(QString::fromLatin1(coluna))); }

// Same escaping as the Query overload, for a field of a Dataset.
QString texto(const Dataset &d, const char *coluna)
{
    return TNexoPosPrinter::TextoLiteral(d.field(QString::fromLatin1(coluna)).asString());
}

// The int codes given with "0000" become Decimal on the way in: sale 7 is written as "0007", and
// longer codes keep all their digits.
QString formata(const char *padrao, const Decimal &valor) { return NumberFormat::format(QString::fromLatin1(padrao), valor); }

// Totals, amounts paid, change and payment values: at least two whole digits ("05,00").
QString valorTotal(const Decimal &valor) { return formata("###,##00.00", valor); }

struct Pagamento {
    QString forma;
    Decimal valor;
};

struct Parcela {
    QString vencimento;
    Decimal valor;
};

// Everything the printout shows, read before a line is written.
struct Pedido {
    // company
    CabecalhoRecibo empresa;
    // Number pattern of the quantity column, chosen in lePedido from the company row.
    QString formatoQtd;
    // sale
    int codigo = 0;
    int idCliente = 0;
    // Already escaped by lePedido, so MontaPedido appends them as they are; escaping them again
    // there would treat the text twice.
    QString nome, cpfNota, emissao, hora, vendedor, observacoes;
    Decimal subtotal, desconto, total;
    // customer
    QString razao, cnpj, cliEndereco, cliNumero, complemento, cliBairro, municipio, cliUf, cep, fone1, celular1;
    // Their texts are raw here. MontaPedido::itens escapes them after cutting the description.
    QList<ItensVenda::Item> itens;
    QList<Pagamento> pagamentos;
    QList<Parcela> parcelas;
    // Sum of the values in pagamentos, kept up to date while they are read.
    Decimal pago;
    // terminal and installation
    int colunas = 42;
    // Decides whether totais writes the subtotal, discount, amount paid, change and list of
    // payments, or just the total with any instalments.
    bool terminalCaixa = false;
    // Copied raw from the session; rodape escapes them.
    QString conta, usuario;
    QString desenvolvedor1, desenvolvedor2;
};

// Fills the whole Pedido or throws. Only the sale row is mandatory: without a customer, payments,
// instalments or installation row the matching fields stay empty and the receipt is still built.
Pedido lePedido(TDados &dados, const SessaoCaixa &sessao, int venda)
{
    Pedido p;
    Connection &conexao = dados.Conexao;

    Query vm(conexao, QStringLiteral(
        "SELECT VM.CODIGO, VM.NOME, VM.CPF_NOTA, VM.DATA_EMISSAO, VM.HORA_EMISSAO, VM.SUBTOTAL, VM.DESCONTO, "
        "VM.TOTAL, VM.OBSERVACOES, VM.ID_CLIENTE, V.NOME AS VENDEDOR FROM VENDAS_MASTER VM "
        "LEFT JOIN VENDEDORES V ON V.CODIGO = VM.FK_VENDEDOR WHERE VM.CODIGO = :CODIGO"));
    vm.setParam(QStringLiteral("CODIGO"), venda);
    vm.open();
    // Checked before the other queries, since without this row there is no customer code to look
    // up and nothing to print.
    if (vm.isEmpty())
        throw std::runtime_error(QStringLiteral("Venda %1 não encontrada.").arg(venda).toStdString());
    p.codigo = FieldValue::toInt(vm.value(QStringLiteral("CODIGO")));
    p.idCliente = FieldValue::toInt(vm.value(QStringLiteral("ID_CLIENTE")));
    p.nome = texto(vm, "NOME");
    p.cpfNota = texto(vm, "CPF_NOTA");
    p.emissao = texto(vm, "DATA_EMISSAO");
    p.hora = texto(vm, "HORA_EMISSAO");
    p.vendedor = texto(vm, "VENDEDOR");
    p.observacoes = texto(vm, "OBSERVACOES");
    p.subtotal = decimalPedido(vm, "SUBTOTAL");
    p.desconto = decimalPedido(vm, "DESCONTO");
    p.total = decimalPedido(vm, "TOTAL");

    // The sale's own customer, or none: never another customer's address on the receipt.
    Query cli(conexao, QStringLiteral(
        "SELECT RAZAO, CNPJ, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, MUNICIPIO, UF, CEP, FONE1, CELULAR1 "
        "FROM PESSOA WHERE CODIGO = :CODIGO"));
    cli.setParam(QStringLiteral("CODIGO"), p.idCliente);
    cli.open();
    // With no PESSOA row the address fields stay empty. The first copy still has a name, because
    // it uses NOME and CPF_NOTA of the sale itself.
    if (!cli.isEmpty()) {
        p.razao = texto(cli, "RAZAO");
        p.cnpj = texto(cli, "CNPJ");
        p.cliEndereco = texto(cli, "ENDERECO");
        p.cliNumero = texto(cli, "NUMERO");
        p.complemento = texto(cli, "COMPLEMENTO");
        p.cliBairro = texto(cli, "BAIRRO");
        p.municipio = texto(cli, "MUNICIPIO");
        p.cliUf = texto(cli, "UF");
        p.cep = texto(cli, "CEP");
        p.fone1 = texto(cli, "FONE1");
        p.celular1 = texto(cli, "CELULAR1");
    }

    p.itens = ItensVenda::ler(conexao, venda);

    Query fpg(conexao, QStringLiteral(
        "select fpg.FORMA, fpg.VALOR from vendas_fpg fpg where fpg.vendas_master = :CODIGO order by fpg.codigo ASC"));
    fpg.setParam(QStringLiteral("CODIGO"), venda);
    fpg.open();
    for (fpg.first(); !fpg.eof(); fpg.next()) {
        p.pagamentos << Pagamento{texto(fpg, "FORMA"), decimalPedido(fpg, "VALOR")};
        // Payments of 20.00 and 30.00 leave 50.00 here, from which totais later takes the total to
        // get the change.
        p.pago += p.pagamentos.last().valor;
    }

    Query cr(conexao, QStringLiteral(
        "select cr.dtvencimento, cr.valor from creceber cr where cr.fk_venda = :ID order by cr.codigo"));
    cr.setParam(QStringLiteral("ID"), venda);
    cr.open();
    for (cr.first(); !cr.eof(); cr.next())
        p.parcelas << Parcela{texto(cr, "DTVENCIMENTO"), decimalPedido(cr, "VALOR")};

    // Has to run before the next statement: daEmpresa opens the company row when it is closed, and
    // qryEmpresa is then read directly for the quantity decimals.
    p.empresa = CabecalhoRecibo::daEmpresa(dados);
    // Only the exact text "2" gives two decimals; any other content, an empty one included, gives
    // three.
    p.formatoQtd = texto(dados.qryEmpresa, "QTDE_CASA_DECIMAL") == QLatin1String("2") ? QStringLiteral("#,##0.00")
                                                                          : QStringLiteral("#,##0.000");

    // The software house of the installation row identifies the developer.
    if (!dados.qryParametro.isActive())
        dados.qryParametro.open();
    const Dataset &cfg = dados.qryParametro;
    // Without an installation row both developer lines stay empty, and rodape writes them as blank
    // lines.
    if (!cfg.isEmpty()) {
        // Joins only the parts that hold something, trimmed, so a missing one leaves no stray
        // separator: a company with no site gives just the company, not the company followed by "
        // - ".
        auto juntos = [](const QStringList &partes, const QString &separador) {
            QStringList cheias;
            for (const QString &parte : partes)
                if (!parte.trimmed().isEmpty())
                    cheias << parte.trimmed();
            return cheias.join(separador);
        };
        p.desenvolvedor1 = juntos({texto(cfg, "EMPRESA"), texto(cfg, "SITE")}, QStringLiteral(" - "));
        const QString fones = juntos({texto(cfg, "FONE1"), texto(cfg, "FONE2")}, QStringLiteral(" "));
        if (!fones.isEmpty())
            p.desenvolvedor2 = QStringLiteral("Fone: ") + fones;
    }

    // A terminal without a row still gets a usable width, the default of ImpressoraTerminal. This
    // width rules the heading and the titles between asterisks; the item table has fixed columns
    // of its own.
    p.colunas = ImpressoraTerminal::ler(conexao, dados.nometerminal).Colunas;
    p.terminalCaixa = sessao.TerminalCaixa;
    p.conta = sessao.vConta;
    p.usuario = sessao.vUsuario;
    return p;
}

// Turns a Pedido into the lines of the receipt. The private methods append to the shared linhas,
// so the order of the calls in monta is the order on paper, and one object serves for a single
// call of monta: a second call would add to the first one's lines.
class MontaPedido {
public:
    explicit MontaPedido(const Pedido &p) : p(p) {}

    QStringList monta()
    {
        // First copy.
        cabecalho();
        cliente(p.nome, p.cpfNota);
        itens();
        // totais does two jobs: it writes its block and reports whether the second copy is needed,
        // so the answer is known only once the totals of the first copy are in place.
        const bool aPrazo = totais();
        linhas << QStringLiteral("</linha_simples>") << QStringLiteral("</ae>Declaro ter recebido a mercadoria, ");
        rodape();
        // The first copy is already complete here, with its own cut at the end of rodape.
        if (!aPrazo)
            return linhas;

        // Second copy: the debt acknowledgement.
        cabecalho();
        // The acknowledgement names the debtor from the customer's PESSOA row instead of the name
        // and document typed on the sale. The items are not repeated; the totals are, and their
        // result is not needed a second time.
        cliente(p.razao, p.cnpj);
        totais();
        linhas << QStringLiteral("</linha_simples>")
               << QStringLiteral("</ae>Declaro para devidos fins que devo por esta nota o valor descrito acima. ")
               << QString() << QString() << QString(38, u'_') << QStringLiteral("Assinatura");
        rodape();
        return linhas;
    }

private:
    // "Parcelas" on 42 columns gets 17 asterisks on each side.
    QString centralizado(const QString &t) const { return ColunasTexto::Centraliza(t, p.colunas, u'*'); }

    void cabecalho() { linhas << p.empresa.linhas(QStringLiteral("NOTA No. ") + formata("0000", p.codigo), p.colunas); }

    void cliente(const QString &nome, const QString &documento)
    {
        // Labels are written even when the value is empty, so a sale without a customer row shows
        // "Endereco..: ," and "Cidade....: -". The block closes with the rule that separates it
        // from what follows.
        linhas << QStringLiteral("</ae>Cliente...: ") + formata("0000", p.idCliente) + QStringLiteral("=>") + nome
               << QStringLiteral("CNPJ/CPF..:") + documento
               << QStringLiteral("Endereco..: ") + p.cliEndereco + u',' + p.cliNumero
               << QStringLiteral("Comp......:") + p.complemento
               << QStringLiteral("Bairro....: ") + p.cliBairro
               << QStringLiteral("Cidade....: ") + p.municipio + u'-' + p.cliUf
               << QStringLiteral("CEP.......: ") + p.cep
               << QStringLiteral("Telefone..: ") + p.fone1 + u' ' + p.celular1
               << QStringLiteral("Emitido em:") + p.emissao
               << QStringLiteral("Hora......:") + p.hora
               << QStringLiteral("Vendedor..:") + p.vendedor
               << QStringLiteral("</linha_simples>");
    }

    void itens()
    {
        using C = ColunasTexto;
        // The headings use the same widths as the item rows below, 5 + 26 + 6 + 8 + 10 = 55
        // columns. A width changed here must be changed there too, or the headings no longer stand
        // over their values.
        linhas << QStringLiteral("<c>") + C::PadDireita(QStringLiteral("COD"), 5) + C::PadDireita(QStringLiteral("PRODUTO"), 26)
                      + C::PadDireita(QStringLiteral("QTD"), 6) + C::PadEsquerda(QStringLiteral("VALOR"), 8)
                      + C::PadEsquerda(QStringLiteral("TOTAL"), 10) + QStringLiteral("</c>")
               << QStringLiteral("</linha_simples>");
        // The description is cut to 25 before it is escaped, and varianteCortada gets the same raw
        // text and the same 25, so both judge the same visible part. Changing one of these limits
        // means changing the other, and the 26 of the column with them.
        for (const ItensVenda::Item &i : p.itens) {
            // The product column ends in a blank: a description that fills it never runs into the quantity.
            linhas << QStringLiteral("<c>") + C::PadDireita(TNexoPosPrinter::TextoLiteral(i.produto), 5)
                          + C::PadDireita(TNexoPosPrinter::TextoLiteral(i.descricao.left(25)), 26)
                          + C::PadDireita(NumberFormat::format(p.formatoQtd, i.qtd), 6)
                          + C::PadEsquerda(formata("0.00", i.preco), 8) + C::PadEsquerda(formata("0.00", i.valor), 10)
                          + QStringLiteral("</c>");
            // A size or colour cut off the product column goes on the line below it.
            if (const QString variante = ItensVenda::varianteCortada(i, 25); !variante.isEmpty())
                linhas << QStringLiteral("<c>") + C::PadDireita(QString(), 5)
                              + C::PadDireita(TNexoPosPrinter::TextoLiteral(variante), 26) + QStringLiteral("</c>");
        }
        linhas << QStringLiteral("</linha_simples>");
    }

    // Totals, payments, instalments and observations; true when a payment is on term.
    bool totais()
    {
        // The label "</ae>" is at the start of the subtotal line, so it is written only along with
        // that line.
        if (p.terminalCaixa)
            linhas << QStringLiteral("</ae>SubtTotal..: ") + valorTotal(p.subtotal)
                   << QStringLiteral("Desconto...: ") + formata("##00.00", p.desconto);
        linhas << QStringLiteral("Total......: ") + valorTotal(p.total);

        // Stays false unless a payment in the loop below matches formaAPrazo.
        bool aPrazo = false;
        if (p.terminalCaixa) {
            // The change is what was paid less the total: 50.00 on a sale of 45.50 shows "04,50".
            // A sale paid short gives a negative value.
            linhas << QStringLiteral("Valor Pago.: ") + valorTotal(p.pago)
                   << QStringLiteral("Troco......: ") + valorTotal(p.pago - p.total)
                   << QStringLiteral("<n>") + centralizado(QStringLiteral("Forma de pagamento")) + QStringLiteral("</n>");
            QString formas;
            // Each payment begins with a line break and they all go into one entry, so the title
            // is followed by a blank line and then one line per payment. A sale with no payments
            // adds just an empty entry.
            for (const Pagamento &pg : p.pagamentos) {
                formas += u'\n' + pg.forma + QStringLiteral(" R$") + valorTotal(pg.valor);
                // Once true it stays true, so one payment on term among several is enough.
                aPrazo = aPrazo || pg.forma == formaAPrazo;
            }
            linhas << formas;
        }

        // Instalments are written whatever the kind of terminal, as long as the sale has any.
        if (!p.parcelas.isEmpty()) {
            linhas << QStringLiteral("<n>") + centralizado(QStringLiteral("Parcelas")) + QStringLiteral("</n>");
            // Two instalments per line: three of them give one line with the first and second and
            // another with the third. The check on i + 1 keeps an odd count from reading past the
            // end.
            for (qsizetype i = 0; i < p.parcelas.size(); i += 2) {
                QString linha = p.parcelas[i].vencimento + u' ' + formata("0.00", p.parcelas[i].valor);
                if (i + 1 < p.parcelas.size())
                    linha += u' ' + p.parcelas[i + 1].vencimento + u' ' + formata("0.00", p.parcelas[i + 1].valor);
                linhas << linha;
            }
        }

        // Observations made only of blanks are skipped together with their rule.
        if (!p.observacoes.trimmed().isEmpty())
            linhas << QStringLiteral("</linha_simples>") << p.observacoes;
        return aPrazo;
    }

    // From the rule before "DOCUMENTO NAO FISCAL" to the cut.
    void rodape()
    {
        // The cut closes the block, so whatever monta appends afterwards starts on a new piece of
        // paper.
        linhas << QStringLiteral("</linha_simples>") << QStringLiteral("<ce><n>DOCUMENTO NAO FISCAL</n></ce>")
               << QStringLiteral("<ce>**Obrigado Pela Preferência**</ce>") << QStringLiteral("</linha_simples>")
               << QStringLiteral("Guichê: ") + TNexoPosPrinter::TextoLiteral(p.conta) + QStringLiteral(" Operador: ")
                      + TNexoPosPrinter::TextoLiteral(p.usuario)
               << QStringLiteral("</linha_simples>") << p.desenvolvedor1 << p.desenvolvedor2
               << QStringLiteral("</corte>");
    }

    // A reference, not a copy: the Pedido has to outlive this object.
    const Pedido &p;
    QStringList linhas;
};

}  // namespace

// Stores the references and the sale number and reads nothing yet. The data, session and print
// modules must outlive this object.
ImpressaoPedido::ImpressaoPedido(TDados &dados, const SessaoCaixa &sessao, TDMImpressao &impressao, int venda)
    : m_dados(dados)
    , m_sessao(sessao)
    , m_impressao(impressao)
    , m_venda(venda)
{
}

// Worked out on each call, so setting an empty name brings the default file back.
QString ImpressaoPedido::arquivoTexto() const
{
    return m_arquivoTexto.isEmpty() ? SystemInfo::dataDir() + QStringLiteral("/pdv.txt") : m_arquivoTexto;
}

// Reads the database again on each call. The temporary Pedido lives until the end of the full
// expression, which covers the reference MontaPedido keeps to it.
QStringList ImpressaoPedido::Texto() { return MontaPedido(lePedido(m_dados, m_sessao, m_venda)).monta(); }

// Writes through QSaveFile, which fills a temporary file and replaces the real one at commit. A
// failure on the way leaves the text of the previous printout intact.
void ImpressaoPedido::salvaTexto(const QStringList &linhas) const
{
    const QString arquivo = arquivoTexto();
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, saida.errorString()).toStdString());
    // It holds the customer's data: for this user only.
    saida.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Comes after the permissions are narrowed, so the data is never written under wider ones. A
    // failed write needs no test here: QSaveFile remembers it and commit then returns false.
    saida.write(TNexoPosPrinter::TextoPlano(linhas.join(u'\n') + u'\n').toUtf8());
    if (!saida.commit())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, saida.errorString()).toStdString());
}

// The order matters: the text is read and saved before the printer is touched, so a database or
// file error prints nothing, while a printer error still leaves the saved text behind.
void ImpressaoPedido::ImprimePedido()
{
    const QStringList linhas = Texto();
    salvaTexto(linhas);
    m_impressao.ConfiguraImpressora(QString());
    // ConfiguraImpressora returns without activating anything on a terminal that has no roll
    // printer, so the state is tested here before text is sent.
    if (!m_impressao.PosPrinter().Ativo()) {
        DialogService::instance().showMessage(QStringLiteral("Erro ao imprimir!"));
        return;
    }
    // The logo goes before the text because the text carries the cuts.
    m_impressao.ImprimeLogo();
    m_impressao.ImprimeTexto(linhas.join(u'\n'));
}

}  // namespace kivo
