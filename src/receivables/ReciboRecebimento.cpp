/*
 * Prints the receipt of one settlement or of a whole batch from a report template. Both paths load
 * their template, read the main row, take the customer's code from it, and attach the receipt,
 * company and customer rows as named datasets. They then share the last step, which sets the
 * variables, writes the PDF and shows the preview if wanted.
 */
#include "receivables/ReciboRecebimento.h"

#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportRows.h"
#include "platform/reports/ReportTemplate.h"
#include "receivables/ContasReceber.h"


using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Whatever the key is, receipt, batch, company or customer, the statement must name it :CODIGO.
std::shared_ptr<ReportRows> consulta(TDados &dados, const QString &sql, int codigo)
{
    Query q(dados.Conexao, sql);
    q.setParam(u"CODIGO"_s, codigo);
    q.open();
    return ReportRows::fromQuery(q);
}

// The LEFT JOIN keeps a customer whose city code matches no CIDADE row; only the city's
// description is then null.
const QString kClientes = u"SELECT P.CODIGO, P.RAZAO, P.FANTASIA, P.CNPJ, P.ENDERECO, P.BAIRRO, P.MUNICIPIO, P.FONE1, P.CEP, "
                           "P.UF, P.CODMUN, C.DESCRICAO AS CIDADE, P.NUMERO FROM PESSOA P "
                           "LEFT JOIN CIDADE C ON C.CODIGO = P.CODMUN WHERE P.CODIGO = :CODIGO"_s;

}  // namespace

ReciboRecebimento::ReciboRecebimento(TDados &dados, SessaoCaixa &sessao) : m_dados(dados), m_sessao(sessao) {}

QString ReciboRecebimento::conclui(Report &r, const QString &nome, QWidget *preview)
{
    // The variables have to be set before the export, which already puts them on the page.
    r.setVariable(u"CAIXA"_s, u"CAIXA GERAL"_s);
    r.setVariable(u"USUARIO"_s, m_sessao.vUsuario);
    const QString pdf = ContasReceber::arquivoTemp(m_dados, nome);
    r.exportPdf(pdf);
    // The preview comes on top of the PDF, whose path is returned either way.
    if (preview)
        r.preview(preview, u"Recibo"_s);
    return pdf;
}

QString ReciboRecebimento::imprime(int recebimento, QWidget *preview)
{
    Report r;
    ReportTemplate::load(r, u"\\Report\\Bubina\\Recibo.fr3"_s);
    // A single receipt leaves its own FKCLIENTE empty: the customer is the receivable's.
    auto recibo = consulta(m_dados, u"SELECT R.*, CR.DOC, CR.FKCLIENTE AS CLIENTE_CONTA, CR.VL_RESTANTE FROM CRRECEBIMENTO R "
                                    "JOIN CRECEBER CR ON CR.CODIGO = R.FKRECEBER WHERE R.CODIGO = :CODIGO"_s, recebimento);
    // When the receipt is not found the customer is looked up with code 0.
    const int cliente = recibo->recordCount() ? FieldValue::toInt(recibo->value(0, u"CLIENTE_CONTA"_s)) : 0;
    // The dataset names belong to the template: this one uses the dbd_ names, the batch template
    // others, so they cannot be swapped between the two methods.
    r.setDataset(u"dbd_recibo"_s, recibo);
    r.setDataset(u"dbd_empresa"_s, consulta(m_dados, u"SELECT * FROM EMPRESA WHERE CODIGO = :CODIGO"_s, m_dados.codigoEmpresa()));
    r.setDataset(u"dbd_clientes"_s, consulta(m_dados, kClientes, cliente));
    r.setMasterDataset(u"dbd_recibo"_s);
    // The key in the name keeps receipts apart: receipt 12 is written as Recibo-12.pdf.
    return conclui(r, u"Recibo-%1.pdf"_s.arg(recebimento), preview);
}

QString ReciboRecebimento::imprimeLote(int lote, QWidget *preview)
{
    Report r;
    ReportTemplate::load(r, u"\\Report\\Bubina\\ReciboLote.fr3"_s);
    // The customer is taken from one of the batch's receipts; FIRST 1 holds the subselect to a
    // single value however many there are. This relies on a batch belonging to one customer.
    auto recibo = consulta(m_dados, u"SELECT L.*, (SELECT FIRST 1 FKCLIENTE FROM CRRECEBIMENTO WHERE FKLOTE = L.CODIGO) "
                                    "AS FKCLIENTE FROM CRRECEBIMENTO_LOTE L WHERE L.CODIGO = :CODIGO"_s, lote);
    const int cliente = recibo->recordCount() ? FieldValue::toInt(recibo->value(0, u"FKCLIENTE"_s)) : 0;
    r.setDataset(u"Recibo"_s, recibo);
    r.setDataset(u"Empresas"_s, consulta(m_dados, u"SELECT * FROM EMPRESA WHERE CODIGO = :CODIGO"_s, m_dados.codigoEmpresa()));
    r.setDataset(u"Clientes"_s, consulta(m_dados, kClientes, cliente));
    // The batch's receipts, each with the document and due date of the receivable it paid.
    r.setDataset(u"Parcelas"_s, consulta(m_dados, u"SELECT R.*, CR.DOC, CR.DTVENCIMENTO FROM CRRECEBIMENTO R JOIN CRECEBER CR "
                                                  "ON CR.CODIGO = R.FKRECEBER WHERE R.FKLOTE = :CODIGO ORDER BY R.CODIGO"_s, lote));
    // The single batch row leads the report; the receipts are a dataset of their own beside it.
    r.setMasterDataset(u"Recibo"_s);
    return conclui(r, u"ReciboLote-%1.pdf"_s.arg(lote), preview);
}

}  // namespace kivo
