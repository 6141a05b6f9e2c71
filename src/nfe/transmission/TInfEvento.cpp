/*
 * Supplies the values of an event that are derived rather than stored as given: the condition of
 * use of a correction letter, the issuing body, the type code and the descriptions. The body falls
 * back on the access key when none was set. Descriptions come from a single table keyed by event
 * type, which holds one wording for the event itself and one for print. Unknown types raise
 * nothing; they yield an empty text, or a fixed wording in print.
 */
#include "nfe/transmission/TInfEvento.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace kivo {

// The adjacent literals join into one text without a separator, so the space that ends a line is
// part of the wording; without it two words would run together.
const QString TInfEvento::TextoCondicaoUso =
    u"A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 "
    "e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
    "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida."_s;

void TDetEvento::setxCondUso(const QString &valor)
{
    // Trimming serves only the test. A text of blanks gives the standard wording, while any other
    // text is stored exactly as received, with its outer spaces.
    m_xCondUso = valor.trimmed().isEmpty() ? TInfEvento::TextoCondicaoUso : valor;
    // Set in both cases, so a call with an empty text also counts as informed.
    m_xCondUsoInformado = true;
}

int TInfEvento::cOrgao() const
{
    // 0 stands for "not set"; any other number takes precedence over the key.
    if (m_cOrgao != 0)
        return m_cOrgao;
    bool ok = false;
    // An access key begins with the two-digit code of the state, so a key starting with "35" gives
    // 35. This is worked out on each call and therefore follows a later change of chNFe. An empty
    // key, or one whose first two characters are not a number, such as "NFe35", gives 0.
    const int uf = chNFe.left(2).toInt(&ok);
    return ok ? uf : 0;
}

namespace {

struct Descricoes {
    // The wording DescEvento returns.
    QString simples;
    // The wording for printouts, returned by DescricaoTipoEvento. Many types repeat the first text
    // here; both must be filled, since an empty one would print as undefined.
    QString impressa;
};

const QHash<TTpEvento, Descricoes> &descricoes()
{
    using enum TTpEvento;
    // Built once, on the first call, and shared by reference afterwards. A type missing from it
    // does not fail the lookup: value() returns a pair of empty texts, which both description
    // methods rely on.
    static const QHash<TTpEvento, Descricoes> tabela{
        {teCCe, {u"Carta de Correcao"_s, u"CARTA DE CORREÇÃO ELETRÔNICA"_s}},
        {teCancelamento, {u"Cancelamento"_s, u"CANCELAMENTO DE NF-e"_s}},
        {teCancSubst, {u"Cancelamento por substituicao"_s, u"Cancelamento por substituicao"_s}},
        {teEPECNFe, {u"EPEC"_s, u"EPEC"_s}},
        {tePedProrrog1, {u"Pedido de Prorrogacao"_s, u"Pedido de Prorrogacao"_s}},
        {tePedProrrog2, {u"Pedido de Prorrogacao"_s, u"Pedido de Prorrogacao"_s}},
        {teCanPedProrrog1, {u"Cancelamento de Pedido de Prorrogacao"_s, u"Cancelamento de Pedido de Prorrogacao"_s}},
        {teCanPedProrrog2, {u"Cancelamento de Pedido de Prorrogacao"_s, u"Cancelamento de Pedido de Prorrogacao"_s}},
        {teManifDestConfirmacao, {u"Confirmacao da Operacao"_s, u"CONFIRMAÇÃO DA OPERAÇÃO"_s}},
        {teManifDestCiencia, {u"Ciencia da Operacao"_s, u"CIÊNCIA DA OPERAÇÃO"_s}},
        {teManifDestDesconhecimento, {u"Desconhecimento da Operacao"_s, u"DESCONHECIMENTO DA OPERAÇÃO"_s}},
        {teManifDestOperNaoRealizada, {u"Operacao nao Realizada"_s, u"OPERAÇÃO NÃO REALIZADA"_s}},
        {teComprEntregaNFe, {u"Comprovante de Entrega da NF-e"_s, u"Comprovante de Entrega da NF-e"_s}},
        {teCancComprEntregaNFe,
         {u"Cancelamento Comprovante de Entrega da NF-e"_s, u"Cancelamento Comprovante de Entrega da NF-e"_s}},
        {teAtorInteressadoNFe, {u"Ator interessado na NF-e"_s, u"Ator interessado na NF-e"_s}},
        {teInsucessoEntregaNFe, {u"Insucesso na Entrega da NF-e"_s, u"Insucesso na Entrega da NF-e"_s}},
        {teCancInsucessoEntregaNFe,
         {u"Cancelamento Insucesso na Entrega da NF-e"_s, u"Cancelamento Insucesso na Entrega da NF-e"_s}},
        {teConcFinanceira, {u"ECONF"_s, u"ECONF"_s}},
        {teCancConcFinanceira, {u"Cancelamento Conciliação Financeira"_s, u"Cancelamento Conciliação Financeira"_s}},
        // Types of the other families that share the enumeration; their events reach the printouts too.
        {teEncerramento, {u"Encerramento"_s, u"ENCERRAMENTO"_s}},
        {teEPEC, {u"EPEC"_s, u"EPEC"_s}},
        {teInclusaoCondutor, {u"Inclusao Condutor"_s, u"INCLUSAO CONDUTOR"_s}},
        {teMultiModal, {u"Registro Multimodal"_s, u"REGISTRO MULTIMODAL"_s}},
        {teRegistroPassagem, {u"Registro de Passagem"_s, u"REGISTRO DE PASSAGEM"_s}},
        {teRegistroPassagemBRId, {u"Registro de Passagem BRId"_s, u"REGISTRO DE PASSAGEM BRId"_s}},
        {teRegistroCTe, {u"CT-e Autorizado para NF-e"_s, u"CT-e Autorizado para NF-e"_s}},
        {teRegistroPassagemNFeCancelado,
         {u"Registro de Passagem para NF-e Cancelado"_s, u"Registro de Passagem para NF-e Cancelado"_s}},
        {teRegistroPassagemNFeRFID,
         {u"Registro de Passagem para NF-e RFID"_s, u"Registro de Passagem para NF-e RFID"_s}},
        {teCTeCancelado, {u"CT-e Cancelado"_s, u"CT-e Cancelado"_s}},
        {teMDFeCancelado, {u"MDF-e Cancelado"_s, u"MDF-e Cancelado"_s}},
        {teMDFeCancelado2, {u"MDF-e Cancelado"_s, u"MDF-e Cancelado"_s}},
        {teVistoriaSuframa, {u"Vistoria SUFRAMA"_s, u"Vistoria SUFRAMA"_s}},
        {teEventoFiscoPP1, {u"Evento Fisco"_s, u"Evento Fisco"_s}},
        {teEventoFiscoPP2, {u"Evento Fisco"_s, u"Evento Fisco"_s}},
        {teEventoFiscoCPP1, {u"Evento Fisco"_s, u"Evento Fisco"_s}},
        {teEventoFiscoCPP2, {u"Evento Fisco"_s, u"Evento Fisco"_s}},
        {teRegistroPassagemNFe, {u"Registro de Passagem NF-e"_s, u"REGISTRO DE PASSAGEM NF-e"_s}},
        {teConfInternalizacao,
         {u"Confirmacao de Internalizacao da Mercadoria na SUFRAMA"_s,
          u"Confirmacao de Internalizacao da Mercadoria na SUFRAMA"_s}},
        {teCTeAutorizado, {u"CT-e Autorizado"_s, u"CT-e Autorizado"_s}},
        {teMDFeAutorizado, {u"MDF-e Autorizado"_s, u"MDF-e Autorizado"_s}},
        {teMDFeAutorizado2, {u"MDF-e Autorizado"_s, u"MDF-e Autorizado"_s}},
        {teComprEntrega, {u"Comprovante de Entrega do CT-e"_s, u"Comprovante de Entrega do CT-e"_s}},
    };
    return tabela;
}

}  // namespace

// Empty for a type the table lacks; unlike DescricaoTipoEvento, no substitute text is given.
QString TInfEvento::DescEvento() const { return descricoes().value(tpEvento).simples; }

QString TInfEvento::TipoEvento() const
{
    const QString codigo = TpEventoParaTexto(tpEvento);
    // A code that begins with a minus sign marks a type without a usable code, so callers get an
    // empty text instead of a negative number.
    return codigo.startsWith(u'-') ? QString() : codigo;
}

// Works from the type alone, without an event. For teCCe it gives "CARTA DE CORREÇÃO ELETRÔNICA",
// where DescEvento gives "Carta de Correcao".
QString TInfEvento::DescricaoTipoEvento(TTpEvento tipo)
{
    const QString texto = descricoes().value(tipo).impressa;
    // Keeps a printout from showing a blank title when the type has no entry in the table.
    return texto.isEmpty() ? u"Não Definido"_s : texto;
}

}  // namespace kivo
