/*
 * Numbers and prints bank slips in two separate steps. The first gives the plan's unnumbered
 * instalments consecutive slip numbers in memory; the second knows nothing of the plan and reads
 * numbered receivables back from CRECEBER, so the sale has to be booked in between. Each row
 * becomes one title in the collection component held by TdtmCBR, which then writes the PDF from
 * that list.
 */
#include "receivables/EmissaoBoletos.h"

#include "app/PlanoParcelas.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "receivables/TdtmCBR.h"

using namespace Qt::StringLiterals;

namespace kivo {

EmissaoBoletos::EmissaoBoletos(TDados &dados, TdtmCBR &cbr) : m_dados(dados), m_cbr(cbr) {}

QString EmissaoBoletos::emailCliente(int cliente)
{
    // Trimming makes an address stored as blanks come back empty.
    Query q(m_dados.Conexao, u"SELECT EMAIL1 FROM PESSOA WHERE CODIGO = :CODIGO"_s);
    q.setParam(u"CODIGO"_s, cliente);
    return FieldValue::toString(q.openScalar()).trimmed();
}

QString EmissaoBoletos::razaoCliente(int cliente) { return m_dados.PegaNomePessoa(cliente); }

void EmissaoBoletos::reserva(PlanoParcelas &plano)
{
    m_cbr.ConfigurarBoleta();
    int faltam = 0;
    for (const PlanoParcelas::Parcela &parcela : plano.parcelas)
        if (!parcela.boleto)
            ++faltam;
    if (faltam == 0)
        return;
    // Handed out under the company lock: the receivables that take them are written only when
    // the sale is booked, and no other terminal may take them meanwhile.
    int numero = m_dados.ReservaNumeroBoleto(faltam);
    // Same test as the counting loop, so exactly `faltam` numbers are used. With instalments
    // numbered none, 57, none and 80 as the first reserved number, the plan ends as 80, 57, 81.
    for (PlanoParcelas::Parcela &parcela : plano.parcelas)
        if (!parcela.boleto)
            parcela.boleto = numero++;
}

QString EmissaoBoletos::emite(int venda, const QString &cartao)
{
    m_cbr.ConfigurarBoleta();
    const TdtmCBR::Configuracao &cfg = m_cbr.qryCBR_CONFIG();
    CobrancaBancaria &cobranca = m_cbr.NexoBoleto1;
    // The list lives in the shared component, so titles of an earlier call would otherwise be
    // printed again with these.
    cobranca.titulos.clear();

    m_dados.codigoEmpresa();  // opens the company row when closed
    const int carencia = m_dados.qryEmpresa.field(u"CARENCIA_JUROS"_s).asInteger();

    // The LEFT JOIN keeps a receivable whose customer row is missing, and the order by code
    // decides which slip is 1, 2 and so on.
    Query q(m_dados.Conexao,
            u"SELECT CR.NBOLETO, CR.DATA, CR.DTVENCIMENTO, CR.VALOR, PE.RAZAO, PE.CNPJ, PE.ENDERECO, PE.NUMERO, "
            "PE.BAIRRO, PE.UF, PE.MUNICIPIO, PE.CEP, PE.COMPLEMENTO, PE.EMAIL1 FROM CRECEBER CR "
            "LEFT JOIN PESSOA PE ON PE.CODIGO = CR.FKCLIENTE "
            "WHERE CR.FK_VENDA = :VENDA AND CR.CARTAO = :CARTAO AND CR.NBOLETO IS NOT NULL ORDER BY CR.CODIGO"_s);
    q.setParam(u"VENDA"_s, venda);
    q.setParam(u"CARTAO"_s, cartao);
    q.open();
    // Counts only the receivables that carry a slip number, so "2 of 3" on a slip refers to the
    // slips printed here.
    const int total = q.recordCount();
    if (total == 0)
        return {};
    // Reads the query's current row, so its result changes with each q.next().
    auto texto = [&q](const char *c) { return FieldValue::toString(q.value(QString::fromLatin1(c))); };
    int k = 0;
    for (q.first(); !q.eof(); q.next()) {
        const QString numero = texto("NBOLETO");
        TituloBoleto t;
        t.numeroDocumento = numero;
        t.dataDocumento = FieldValue::toDate(q.value(u"DATA"_s));
        t.dataProcessamento = Clock::today();
        t.vencimento = FieldValue::toDate(q.value(u"DTVENCIMENTO"_s));
        t.valor = FieldValue::toDecimal(q.value(u"VALOR"_s));
        t.especieDoc = cfg.especieDoc;
        t.especieMod = cfg.cobMoeda;
        t.carteira = cfg.carteira;
        // Bank 001 writes the wallet before the slip number.
        t.nossoNumero = cobranca.banco().numero() == u"001" ? cfg.carteira + numero : numero;
        t.parcela = ++k;
        t.totalParcelas = total;
        // Dividing by 3000 takes the percentage and a thirtieth of it in one step: 300.00 with a
        // rate of 2 gives 600 / 3000 = 0.20.
        t.valorMoraJuros = (t.valor * cfg.percentualJuros).divide(Decimal(3000), 2);
        // Interest runs from the day after the company's grace days past the due date.
        t.dataMoraJuros = t.vencimento.addDays(qint64(carencia) + 1);
        t.percentualMulta = cfg.percentualMulta;
        t.localPagamento = cfg.localPagto;
        t.instrucao1 = cfg.instrucao1;
        t.sacadoNome = texto("RAZAO");
        t.sacadoCnpjCpf = texto("CNPJ");
        t.sacadoEndereco = QStringList{texto("ENDERECO"), texto("NUMERO")}.join(u", "_s);
        t.sacadoComplemento = texto("COMPLEMENTO").trimmed();
        t.sacadoBairro = texto("BAIRRO");
        t.sacadoCidade = texto("MUNICIPIO");
        t.sacadoUF = texto("UF");
        t.sacadoCEP = texto("CEP");
        t.sacadoEmail = texto("EMAIL1");
        cobranca.titulos.append(t);
    }
    return m_cbr.gerarPdf();
}

}  // namespace kivo
