/*
 * Holds the chosen bank, the payee and the titles, and turns them into a report that is exported
 * or previewed. Both outputs go through montar, which loads the template and binds the rows made
 * by dados, so PDF and preview show the same data. setTipoCobranca must have succeeded before any
 * of this, since barcodes and own numbers are delegated to the bank it creates.
 */
#include "receivables/boleto/CobrancaBancaria.h"

#include "platform/money/NumberFormat.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportRows.h"
#include "platform/reports/ReportTemplate.h"
#include "receivables/ErroContasReceber.h"
#include "receivables/boleto/CalculoBoleto.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kivo {

void CobrancaBancaria::setTipoCobranca(const QString &tipo)
{
    // The bank is created before the type is stored: a refused type throws here and leaves the
    // previous bank and type in place, still matching each other.
    m_banco = BancoCobranca::cria(tipo);
    m_tipo = tipo.trimmed();
}

// Every path that needs the bank passes through here, so using the object before it is configured
// gives this message instead of a null dereference.
const BancoCobranca &CobrancaBancaria::banco() const
{
    if (!m_banco)
        throw ErroContasReceber(u"Configuração da cobrança não foi efetuada, favor corrigir."_s);
    return *m_banco;
}

QString CobrancaBancaria::codigoBarras(const TituloBoleto &t) const
{
    const BancoCobranca &b = banco();
    return CalculoBoleto::codigoBarras(b.numero(), t.vencimento, t.valor, b.campoLivre(t, cedente));
}

QString CobrancaBancaria::linhaDigitavel(const TituloBoleto &t) const
{
    return CalculoBoleto::linhaDigitavel(codigoBarras(t));
}

// Makes one row per title with every value already formatted as text. A title the bank or the
// barcode arithmetic refuses, for example with a number that is too long, throws and no rows are
// returned for the others either.
std::shared_ptr<ReportRows> CobrancaBancaria::dados() const
{
    const BancoCobranca &b = banco();
    auto rows = std::make_shared<ReportRows>(QStringList{
        u"BANCO"_s, u"BANCO_NOME"_s, u"LINHA_DIGITAVEL"_s, u"CODIGO_BARRAS"_s, u"LOCAL_PAGAMENTO"_s,
        u"VENCIMENTO"_s, u"CEDENTE_NOME"_s, u"CEDENTE_DOC"_s, u"CEDENTE_ENDERECO"_s, u"AGENCIA_CODIGO"_s,
        u"DATA_DOCUMENTO"_s, u"NUMERO_DOCUMENTO"_s, u"ESPECIE_DOC"_s, u"DATA_PROCESSAMENTO"_s,
        u"NOSSO_NUMERO"_s, u"CARTEIRA"_s, u"ESPECIE_MOEDA"_s, u"VALOR"_s, u"INSTRUCOES"_s, u"SACADO_NOME"_s,
        u"SACADO_DOC"_s, u"SACADO_ENDERECO"_s, u"PARCELA"_s});
    // An invalid date prints as blank. The due date is stricter, because the barcode refuses an
    // invalid one.
    auto data = [](const QDate &d) { return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString(); };
    for (const TituloBoleto &t : titulos) {
        // Lines are added in a fixed order, interest, fine, free instruction, and one with a zero
        // amount or blank text is left out, so the slip has no empty lines.
        QStringList instrucoes;
        if (t.valorMoraJuros.sign() > 0) {
            const QString mora = NumberFormat::money(t.valorMoraJuros);
            // Without a start date of its own, interest is worded as running from the due date.
            instrucoes << (t.dataMoraJuros.isValid()
                               ? u"A PARTIR DE %1 COBRAR MORA DE R$ %2 AO DIA"_s.arg(data(t.dataMoraJuros), mora)
                               : u"APÓS O VENCIMENTO COBRAR MORA DE R$ %1 AO DIA"_s.arg(mora));
        }
        if (t.percentualMulta.sign() > 0)
            instrucoes << u"APÓS O VENCIMENTO COBRAR MULTA DE %1%"_s.arg(NumberFormat::format(u",0.00", t.percentualMulta));
        if (!t.instrucao1.trimmed().isEmpty())
            instrucoes << t.instrucao1.trimmed();
        QString enderecoSacado = t.sacadoEndereco;
        if (!t.sacadoComplemento.trimmed().isEmpty())
            enderecoSacado += u" - "_s + t.sacadoComplemento.trimmed();
        // simplified() removes the gaps left by blank parts, so a missing district leaves no
        // double space and four blank parts give an empty text that adds no dangling hyphen.
        const QString cidade = QStringList{t.sacadoBairro, t.sacadoCidade, t.sacadoUF, t.sacadoCEP}.join(u" "_s).simplified();
        if (!cidade.isEmpty())
            enderecoSacado += u" - "_s + cidade;
        // Values are matched to columns by position: the 23 here must stay in the order of the 23
        // names given to ReportRows above, and a new column has to be added in both places.
        rows->addRow({b.numeroComDigito(), b.nome(), linhaDigitavel(t), codigoBarras(t), t.localPagamento, data(t.vencimento),
                      cedente.nome, cedente.cnpjCpf,
                      QStringList{cedente.logradouro, cedente.bairro, cedente.cidade, cedente.uf}.join(u" "_s).simplified(),
                      b.agenciaCodigo(cedente), data(t.dataDocumento), t.numeroDocumento, t.especieDoc,
                      data(t.dataProcessamento), b.nossoNumeroImpresso(t, cedente), t.carteira, t.especieMod,
                      NumberFormat::money(t.valor), instrucoes.join(u"\n"_s), t.sacadoNome, t.sacadoCnpjCpf,
                      enderecoSacado, u"%1/%2"_s.arg(t.parcela).arg(t.totalParcelas)});
    }
    return rows;
}

void CobrancaBancaria::montar(Report &relatorio, Layout layout) const
{
    // Checked before the template is loaded, so an empty list ends in a message and not in a blank
    // report.
    if (titulos.isEmpty())
        throw ErroContasReceber(u"Nenhum boleto para imprimir."_s);
    // The layout is the caller's choice and is not compared with the number of titles; it decides
    // the template alone, and both templates receive the same BOLETO dataset.
    ReportTemplate::load(relatorio, layout == Layout::Carne ? u"Arquivo Boleto\\Report\\BoletoCarne.fr3"_s
                                                            : u"Arquivo Boleto\\Report\\BoletoFR.fr3"_s);
    relatorio.setDataset(u"BOLETO"_s, dados());
    relatorio.setMasterDataset(u"BOLETO"_s);
}

void CobrancaBancaria::gerarPdf(const QString &arquivo, Layout layout) const
{
    Report relatorio;
    montar(relatorio, layout);
    // Creates missing parent folders, so the caller may name a path that does not exist yet.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    relatorio.exportPdf(arquivo);
}

void CobrancaBancaria::previsualizar(Layout layout, QWidget *pai, const QString &titulo) const
{
    Report relatorio;
    montar(relatorio, layout);
    relatorio.preview(pai, titulo);
}

}  // namespace kivo
