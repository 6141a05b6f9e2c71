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
    Query q(m_dados.Conexao, u"SELECT EMAIL1 FROM PESSOA WHERE CODIGO = :CODIGO"_s);
    q.setParam(u"CODIGO"_s, cliente);
    return FieldValue::toString(q.openScalar()).trimmed();
}

QString EmissaoBoletos::razaoCliente(int cliente) { return m_dados.PegaNomePessoa(cliente); }

QString EmissaoBoletos::emite(PlanoParcelas &plano)
{
    m_cbr.ConfigurarBoleta();
    const TdtmCBR::Configuracao &cfg = m_cbr.qryCBR_CONFIG();
    CobrancaBancaria &cobranca = m_cbr.NexoBoleto1;
    cobranca.titulos.clear();

    Query p(m_dados.Conexao, u"SELECT RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, EMAIL1 FROM PESSOA "
                             "WHERE CODIGO = :CODIGO"_s);
    p.setParam(u"CODIGO"_s, plano.idCliente);
    p.open();
    p.first();
    auto pessoa = [&p](const char *c) { return p.isEmpty() ? QString() : FieldValue::toString(p.value(QString::fromLatin1(c))); };

    // Handed out under the company lock before they are printed: the receivables that take them
    // are written only when the sale is booked, and no other terminal may print them meanwhile.
    int numero = m_dados.ReservaNumeroBoleto(int(plano.parcelas.size()));
    const int total = int(plano.parcelas.size());
    for (int i = 0; i < total; ++i) {
        PlanoParcelas::Parcela &parcela = plano.parcelas[i];
        parcela.boleto = numero++;
        TituloBoleto t;
        t.numeroDocumento = QString::number(*parcela.boleto);
        t.dataDocumento = Clock::today();
        t.dataProcessamento = Clock::today();
        t.vencimento = parcela.vencimento;
        t.valor = parcela.valor.toDecimal();
        t.especieDoc = cfg.especieDoc;
        t.especieMod = cfg.cobMoeda;
        t.carteira = cfg.carteira;
        // Bank 001 writes the wallet before the slip number.
        t.nossoNumero = cobranca.banco().numero() == u"001" ? cfg.carteira + QString::number(*parcela.boleto)
                                                            : QString::number(*parcela.boleto);
        t.parcela = i + 1;
        t.totalParcelas = total;
        t.valorMoraJuros = (t.valor * cfg.percentualJuros).divide(Decimal(3000), 2);
        t.percentualMulta = cfg.percentualMulta;
        t.localPagamento = cfg.localPagto;
        t.instrucao1 = cfg.instrucao1;
        t.sacadoNome = pessoa("RAZAO");
        t.sacadoCnpjCpf = pessoa("CNPJ");
        t.sacadoEndereco = QStringList{pessoa("ENDERECO"), pessoa("NUMERO")}.join(u", "_s);
        t.sacadoBairro = pessoa("BAIRRO");
        t.sacadoCidade = pessoa("MUNICIPIO");
        t.sacadoUF = pessoa("UF");
        t.sacadoCEP = pessoa("CEP");
        t.sacadoEmail = pessoa("EMAIL1");
        cobranca.titulos.append(t);
    }
    return m_cbr.gerarPdf();
}

}  // namespace kivo
