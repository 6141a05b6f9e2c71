/*
 * Fills, checks and stores the consumer of a sale's note. daVenda gives the starting values from
 * the sale and its customer; pesquisa replaces them from the local PESSOA table or, for longer
 * documents, from an outside company registry. A search that fails returns an Aviso and leaves the
 * consumer as it was, so typed data survive. gravaDocumento writes the document back to the sale.
 * The caller owns the consumer; this class holds only the connection and the query settings.
 */
#include "fiscal/nfce/IdentificacaoConsumidor.h"

#include "app/FuncoesTexto.h"
#include "app/MascarasEntrada.h"
#include "customers/registro/ClienteConsultas.h"
#include "customers/registro/ConsultaEmpresas.h"
#include "customers/registro/DocumentoConsulta.h"
#include "customers/registro/ErroConsulta.h"
#include "dfe/validacao/ValidadorDocumento.h"
#include "dfe/validacao/Validacoes.h"
#include "fiscal/nfce/LinhaConsulta.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

QString texto(const QVariantMap &m, const QString &coluna) { return FieldValue::toString(m.value(coluna)).trimmed(); }

// Blank, non-numeric or out-of-range text gives 0, the value CODMUN has by default: " 12 " gives
// 12, "12a" gives 0.
int inteiro(const QString &t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// "000.000.000-00" stands for a customer without a document.
bool semDocumento(const QString &documento)
{
    const QString d = DocumentoConsulta::semPontuacao(documento);
    // Zeros are counted after the punctuation is gone: "000.000.000-00" has 11 zeros in 11
    // characters and is no document, while "000.000.001-00" has 10 in 11 and is one.
    return d.isEmpty() || d.count(u'0') == d.size();
}

}  // namespace

IdentificacaoConsumidor::IdentificacaoConsumidor(Connection &conexao, ConfiguracaoConsultas consultas)
    : m_conexao(conexao), m_consultas(std::move(consultas))
{
}

ConsumidorNFCe IdentificacaoConsumidor::daVenda(int venda) const
{
    const QVariantMap v = LinhaConsulta::primeira(m_conexao, u"SELECT ID_CLIENTE, CPF_NOTA FROM VENDAS_MASTER WHERE CODIGO = :V"_s,
                                                  {{u"V"_s, venda}});
    // A sale with a null ID_CLIENTE matches no person, and the fields below stay empty.
    const QVariantMap p = LinhaConsulta::primeira(m_conexao, u"SELECT * FROM PESSOA WHERE CODIGO = :ID"_s,
                                                  {{u"ID"_s, v.value(u"ID_CLIENTE"_s)}});
    ConsumidorNFCe c;
    const QString cpfNota = texto(v, u"CPF_NOTA"_s);
    const QString documento = texto(p, u"CNPJ"_s);
    // The document given for this sale wins over the one in the customer's record. With CPF_NOTA
    // blank and CNPJ "000.000.000-00" neither counts, and the field is left empty.
    c.CNPJ_CPF = !semDocumento(cpfNota) ? cpfNota : !semDocumento(documento) ? documento : QString();
    c.RAZAO = texto(p, u"RAZAO"_s);
    c.FONE = texto(p, u"FONE1"_s);
    c.CEP = texto(p, u"CEP"_s);
    c.ENDERECO = texto(p, u"ENDERECO"_s);
    c.NUMERO = texto(p, u"NUMERO"_s);
    c.BAIRRO = texto(p, u"BAIRRO"_s);
    c.CODMUN = FieldValue::toInt(p.value(u"CODMUN"_s));
    c.MUNICIPIO = texto(p, u"MUNICIPIO"_s);
    c.UF = texto(p, u"UF"_s);
    return c;
}

void IdentificacaoConsumidor::gravaDocumento(int venda, const ConsumidorNFCe &consumidor)
{
    // Once a record of the sale holds a key, its signed XML already carries the consumer, so the
    // update matches no row and changes nothing, without an error. A refusal that clears CHAVE
    // opens the field again; an abandoned number does not block it, because its row has no
    // FK_VENDA.
    Query q(m_conexao, u"UPDATE VENDAS_MASTER SET CPF_NOTA = :CPF WHERE CODIGO = :V AND NOT EXISTS "
                       "(SELECT 1 FROM NFCE_MASTER N WHERE N.FK_VENDA = :V AND N.CHAVE IS NOT NULL)"_s);
    // The mask goes before the cut to 20, so that its signs take up none of those characters.
    const QString documento = SemMascara(consumidor.CNPJ_CPF.trimmed());
    q.setParam(u"CPF"_s, documento.left(20));  // empty, as a new sale has it, when there is none
    q.setParam(u"V"_s, venda);
    q.exec();
}

std::optional<IdentificacaoConsumidor::Aviso> IdentificacaoConsumidor::pesquisa(ConsumidorNFCe &consumidor) const
{
    // The length as typed, mask included, picks the source: a masked CNPJ has 18 characters and
    // goes to the registry; a masked CPF has 14 and, like a bare CNPJ of 14, is looked up in
    // PESSOA.
    if (consumidor.CNPJ_CPF.size() >= 15)
        return pesquisaRegistro(consumidor);
    // CNPJ is compared with the text exactly as typed, so it must have the form the column holds.
    // When several people share a document, the first by RAZAO is used.
    const QVariantMap p = LinhaConsulta::primeira(
        m_conexao,
        u"select codigo, cnpj, ie, razao, fantasia, endereco, numero, bairro, cep, uf, codmun, municipio, complemento, "
        "fone1, celular1, referencia  from pessoa WHERE (CLI='S' or PARC='S') AND not(CCF='S') and (CNPJ = :CNPJ) "
        "ORDER BY RAZAO"_s,
        {{u"CNPJ"_s, consumidor.CNPJ_CPF}});
    if (p.isEmpty())
        return Aviso{u"CLIENTE NÃO CADASTRADO NA BASE. INDENTIFIQUE PREENCHENDO OS DADOS!"_s};
    consumidor.RAZAO = texto(p, u"RAZAO"_s);
    consumidor.ENDERECO = texto(p, u"ENDERECO"_s);
    consumidor.NUMERO = texto(p, u"NUMERO"_s);
    consumidor.BAIRRO = texto(p, u"BAIRRO"_s);
    consumidor.CODMUN = FieldValue::toInt(p.value(u"CODMUN"_s));
    consumidor.MUNICIPIO = FuncoesTexto::RemoveAcentos(texto(p, u"MUNICIPIO"_s));
    consumidor.UF = texto(p, u"UF"_s);
    consumidor.CEP = texto(p, u"CEP"_s);
    consumidor.FONE = DocumentoConsulta::semPontuacao(texto(p, u"FONE1"_s));
    return std::nullopt;
}

std::optional<IdentificacaoConsumidor::Aviso> IdentificacaoConsumidor::pesquisaRegistro(ConsumidorNFCe &consumidor) const
{
    const QString invalido = u"CNPJ INVALIDO! VERIFIQUE ETENTE NOVAMENTE!"_s;
    ConsultaEmpresas empresa;
    try {
        empresa.ConsultarCNPJ(ClienteConsultas(m_consultas), DocumentoConsulta::semPontuacao(consumidor.CNPJ_CPF));
    } catch (const ErroConsulta &e) {
        // Without an answer the CNPJ may well be right: the operator is told what failed.
        const bool semResposta = e.deRede() || e.tipo() == ErroConsulta::Tipo::Configuracao;
        // The consumer has not been touched yet at this point; its fields are assigned only after
        // the registry returned a company.
        return Aviso{semResposta ? e.mensagem() : invalido};
    } catch (const std::exception &) {
        return Aviso{invalido};
    }
    // A query that ends without an exception may still have found nothing; the empty Cnpj is the
    // sign of it.
    if (empresa.Cnpj.isEmpty())
        return Aviso{u"CNPJ NÃO ENCONTRADO!"_s, false};
    consumidor.RAZAO = empresa.RazaoSocial;
    consumidor.ENDERECO = empresa.Endereco;
    consumidor.NUMERO = empresa.Numero;
    consumidor.BAIRRO = empresa.Bairro;
    // The registry gives the city code as text; one that cannot be read becomes 0 instead of
    // stopping the search.
    consumidor.CODMUN = inteiro(empresa.Ibge);
    consumidor.MUNICIPIO = empresa.Cidade;
    consumidor.UF = empresa.UF;
    consumidor.CEP = empresa.CEP;
    consumidor.FONE = DocumentoConsulta::semPontuacao(empresa.Telefone);
    return std::nullopt;
}

QList<IdentificacaoConsumidor::Cidade> IdentificacaoConsumidor::cidades() const
{
    Query q(m_conexao, u"SELECT CODIGO, DESCRICAO, UF FROM CIDADE ORDER BY DESCRICAO"_s);
    q.open();
    QList<Cidade> r;
    for (q.first(); !q.eof(); q.next())
        r.append({FieldValue::toInt(q.value(u"CODIGO"_s)), FieldValue::toString(q.value(u"DESCRICAO"_s)).trimmed(),
                  FieldValue::toString(q.value(u"UF"_s)).trimmed()});
    return r;
}

QString IdentificacaoConsumidor::documentoInvalido(const QString &cnpjCpf)
{
    const QString numero = DocumentoConsulta::semPontuacao(cnpjCpf);
    // No document is acceptable, as a consumer may stay unidentified; an empty answer means there
    // is nothing to object to.
    if (numero.isEmpty())
        return {};
    // The length without punctuation chooses the check: 11 goes to the CPF rules, 14 to the CNPJ
    // rules, and 12, for example, gets the length message without either being run.
    const QString motivo = numero.size() == 11 ? ValidadorDocumento::validarCPF(numero)
                         : numero.size() == 14 ? ValidadorDocumento::validarCNPJ(numero)
                                               : u"CPF deve ter 11 dígitos e CNPJ 14"_s;
    return motivo.isEmpty() ? QString() : u"CPF/CNPJ DO CONSUMIDOR INVÁLIDO: "_s + motivo + u"."_s;
}

QString IdentificacaoConsumidor::formataDocumento(const QString &texto)
{
    // The letters of an alphanumeric CNPJ stay where the mask puts its digits.
    QString numero;
    for (const QChar c : texto.toUpper())
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
            numero += c;
    // Equality means no letters were typed, and the common mask can decide between CPF and CNPJ.
    // With letters only a CNPJ is possible: "12abc34501de35" becomes "12ABC34501DE35" and then
    // "12.ABC.345/01DE-35".
    if (numero == MascarasEntrada::somenteDigitos(numero))
        return MascarasEntrada::formata(texto, MascarasEntrada::Tipo::CpfOuCnpj);
    return MascarasEntrada::aplica(u"##.###.###/####-##"_s, numero);
}

}  // namespace kivo
