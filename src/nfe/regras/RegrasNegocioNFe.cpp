#include "nfe/regras/RegrasNegocioNFe.h"

#include "dfe/tabelas/Conversao.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "dfe/validacao/Validacoes.h"
#include "platform/money/Decimal.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Dates are counted in milliseconds from 30/12/1899, the day 0 of the authority's date arithmetic; a
// date not informed counts as day 0. A date-time counts as the instant it names, whatever offset it is
// written with, so that a note issued on a machine in another zone is judged by the same clock as the
// authority's.
constexpr qint64 diaZeroJuliano = 2415019;  // 30/12/1899
constexpr qint64 msPorMinuto = 60 * 1000;
constexpr qint64 msPorDia = 24 * 60 * msPorMinuto;
constexpr qint64 trintaDias = 30 * msPorDia;
constexpr qint64 diaZeroAteEpoca = (2440588 - diaZeroJuliano) * msPorDia;  // 30/12/1899 to 01/01/1970 UTC

constexpr int produtoGLP = 210203001;  // ANP code of LPG
constexpr int municipioExterior = 9999999;

qint64 instante(const QDate &data)
{
    return data.isValid() ? (data.toJulianDay() - diaZeroJuliano) * msPorDia : 0;
}

qint64 instante(const QDateTime &dataHora)
{
    return dataHora.isValid() ? dataHora.toMSecsSinceEpoch() + diaZeroAteEpoca : 0;
}

// Without leading and trailing blanks and control characters.
QStringView aparado(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio).unicode() <= 32)
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= 32)
        --fim;
    return QStringView(texto).mid(inicio, fim - inicio);
}

bool vazio(const QString &texto) { return aparado(texto).isEmpty(); }

// A party's number as the key and the registry hold it: its digits and, since the alphanumeric CNPJ,
// its letters. Counting digits alone would take a CNPJ with letters for a CPF.
QString documento(const QString &cnpjcpf) { return SomenteNumerosELetras(cnpjcpf); }

// The first two characters of the number in decimal, as a number (0 for a negative number).
int primeiros2(qint64 numero)
{
    return numero < 0 ? 0 : QString::number(numero).left(2).toInt();
}

// Differ beyond the tolerance: the absolute difference rounded to nine places exceeds it.
bool difere(const Decimal &a, const Decimal &b, const Decimal &tolerancia)
{
    return (a - b).abs().roundHalfAwayFromZero(9) > tolerancia;
}

const Decimal tolerancia001 = Decimal::fromUnscaled(1, 2);
const Decimal tolerancia0009 = Decimal::fromUnscaled(9, 3);
const Currency zero;

QString comZeros(qint64 numero, int largura) { return QString::number(numero).rightJustified(largura, u'0'); }

// The CFOPs an NFC-e may carry.
constexpr std::array<int, 10> cfopsNFCe{5101, 5102, 5103, 5104, 5115, 5405, 5656, 5667, 5933, 5949};

bool cfopNFCePermitido(const QString &cfop)
{
    const QString digitos = SomenteNumeros(cfop);
    if (digitos.size() != 4)
        return false;
    const int codigo = digitos.toInt();
    for (int permitido : cfopsNFCe) {
        if (codigo == permitido)
            return true;
    }
    return false;
}

// Operations with medicines that need no batch tracking (free samples, sales for future delivery).
bool cfopDispensaRastro(const QString &cfop)
{
    static const QStringList cfops{u"5922"_s, u"6922"_s, u"5118"_s, u"6118"_s,
                                   u"5119"_s, u"6119"_s, u"5120"_s, u"6120"_s};
    return cfops.contains(cfop);
}

bool umDe(TTipoEmissao valor, std::initializer_list<TTipoEmissao> lista)
{
    return std::find(lista.begin(), lista.end(), valor) != lista.end();
}

// The item sums the totals are compared with.
struct SomasItens {
    Currency vTotTrib, vFrete, vSeg, vOutro, vDesc, vII, vIPI, vIPIDevol, vICMSDeson;
    Currency vPIS, vCOFINS;                // goods
    Currency vPISServico, vCOFINSServico;  // services
    Currency vBC, vICMS, vBCST, vICMSST, vFCP, vFCPST, vFCPSTRet, vPISST, vCOFINSST, vProd;
    bool faturamentoDireto = false;
    bool importacao = false;
    bool outraUFConsumo = false;
};

// One run over one note.
class Execucao {
public:
    Execucao(const TNFe &nfe, TTipoAmbiente ambiente, int ufCodigo, TTipoEmissao formaEmissao,
             const QStringList &ufsSemEntrega, const QDateTime &agora, bool chaveConfere)
        : m_nfe(nfe), m_ide(nfe.Ide), m_emit(nfe.Emit), m_dest(nfe.Dest), m_ambiente(ambiente),
          m_ufCodigo(ufCodigo), m_formaEmissao(formaEmissao), m_ufsSemEntrega(ufsSemEntrega),
          m_ref(instante(agora) + 5 * msPorMinuto), m_dEmi(instante(nfe.Ide.dEmi)),
          m_v400(nfe.infNFe.Versao >= 4), m_nfce(nfe.Ide.modelo == 65), m_chaveConfere(chaveConfere),
          m_codigoUFEmit(SiglaUFParaCodigo(nfe.Emit.EnderEmit.UF))
    {
    }

    QStringList executar()
    {
        cabecalho();
        if (m_nfce)
            nfce();
        else if (m_ide.modelo == 55)
            nfe();
        autorizadosXML();
        for (const TDetCollectionItem &det : m_nfe.Det)
            item(det);
        aposItens();
        totais();
        pagamentos();
        return m_falhas;
    }

private:
    void regra(bool falhou, const QString &texto)
    {
        if (falhou)
            m_falhas.append(texto);
    }

    void regraItem(bool falhou, const TProd &prod, const QString &texto)
    {
        if (falhou)
            m_falhas.append(texto + QString::number(prod.nItem) + u']');
    }

    void cabecalho();
    void local(const TLocal &l, const QString &textoExterior, const QString &textoDigito, const QString &textoUF);
    void nfce();
    void nfe();
    void cobranca();
    void autorizadosXML();
    void item(const TDetCollectionItem &det);
    void itemNFCe(const TDetCollectionItem &det);
    void itemLayout400(const TDetCollectionItem &det);
    void somar(const TDetCollectionItem &det, bool servico);
    void aposItens();
    void totais();
    void pagamentos();

    const TNFe &m_nfe;
    const TIde &m_ide;
    const TEmit &m_emit;
    const TDest &m_dest;
    TTipoAmbiente m_ambiente;
    int m_ufCodigo;
    TTipoEmissao m_formaEmissao;
    const QStringList &m_ufsSemEntrega;
    qint64 m_ref;
    qint64 m_dEmi;
    bool m_v400;
    bool m_nfce;
    bool m_chaveConfere;
    int m_codigoUFEmit;
    SomasItens m_somas;
    QStringList m_falhas;
};

void Execucao::cabecalho()
{
    using enum TTipoEmissao;
    const TTipoEmissao tpEmis = m_ide.tpEmis;
    const TEnder &enderEmit = m_emit.EnderEmit;
    const qint64 dhCont = instante(m_ide.dhCont);

    regra(m_nfe.infNFe.Versao < 3.10, u"701-Rejeição: Versão inválida"_s);
    regra(!m_chaveConfere, u"502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos "
                           u"campos correspondentes"_s);
    regra(!CodigoNumericoPermitido(m_ide.cNF, m_ide.nNF, 8), u"897-Rejeição: Código numérico em formato inválido "_s);
    regra(QString::number(enderEmit.cMun).left(2) != QString::number(m_ufCodigo),
          u"226-Rejeição: Código da UF do Emitente diverge da UF autorizadora"_s);
    regra(m_dEmi > m_ref, u"703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento"_s);
    regra(m_ref - m_dEmi > trintaDias, u"228-Rejeição: Data de Emissão muito atrasada"_s);
    regra(!ChaveAcessoValida(m_nfe.infNFe.ID), u"253-Rejeição: Digito Verificador da chave de acesso composta inválida"_s);
    regra(!CodigoMunicipioValido(m_ide.cMunFG), u"270-Rejeição: Código Município do Fato Gerador: dígito inválido"_s);
    regra(primeiros2(m_ide.cMunFG) != m_codigoUFEmit,
          u"271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente"_s);
    regra(umDe(tpEmis, {teSCAN, teSVCAN, teSVCRS}) && m_formaEmissao == teNormal,
          u"570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC"_s);
    regra(tpEmis != teSCAN && m_formaEmissao == teSCAN,
          u"571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN"_s);
    regra(umDe(m_formaEmissao, {teSVCAN, teSVCRS}) && !umDe(tpEmis, {teSVCAN, teSVCRS}),
          u"713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada"_s);
    regra(m_ambiente != m_ide.tpAmb, u"252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do "
                                     u"ambiente da NF-e difere do ambiente do Web Service)"_s);
    regra((m_ide.procEmi == TProcessoEmissao::peAvulsaFisco || m_ide.procEmi == TProcessoEmissao::peAvulsaContribuinte)
              && tpEmis != teNormal,
          u"370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido"_s);
    regra(tpEmis == teNormal && (!m_ide.xJust.isEmpty() || dhCont != 0),
          u"556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal"_s);
    regra(umDe(tpEmis, {teContingencia, teFSDA, teOffLine}) && m_ide.xJust.isEmpty(),
          u"557-A Justificativa de entrada em contingência deve ser informada"_s);
    regra(dhCont > m_ref, u"558-Rejeição: Data de entrada em contingência posterior a data de recebimento"_s);
    regra(dhCont > 0 && m_ref - dhCont > trintaDias, u"569-Rejeição: Data de entrada em contingência muito atrasada"_s);
    regra(!CNPJouCPFValido(m_emit.CNPJCPF), u"207-Rejeição: CNPJ do emitente inválido"_s);
    regra(!CodigoMunicipioValido(enderEmit.cMun), u"272-Rejeição: Código Município do Emitente: dígito inválido"_s);
    regra(primeiros2(enderEmit.cMun) != m_codigoUFEmit,
          u"273-Rejeição: Código Município do Emitente: difere da UF do emitente"_s);
    regra(m_emit.IE.isEmpty(), u"229-Rejeição: IE do emitente não informada"_s);
    regra(!InscricaoEstadualValida(m_emit.IE, enderEmit.UF), u"209-Rejeição: IE do emitente inválida "_s);
    regra(documento(m_dest.CNPJCPF).size() > 13 && !CNPJValido(m_dest.CNPJCPF),
          u"208-Rejeição: CNPJ do destinatário inválido"_s);

    local(m_nfe.Retirada,
          u"513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\""_s,
          u"276-Rejeição: Código Município do Local de Retirada: dígito inválido"_s,
          u"277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada"_s);
    local(m_nfe.Entrega,
          u"515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\""_s,
          u"278-Rejeição: Código Município do Local de Entrega: dígito inválido"_s,
          u"279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega"_s);

    const TTransporta &transporta = m_nfe.Transp.Transporta;
    const bool comDocumento = !vazio(transporta.CNPJCPF);
    const qsizetype tamanho = documento(transporta.CNPJCPF).size();
    regra(comDocumento && tamanho > 13 && !CNPJValido(transporta.CNPJCPF), u"542-Rejeição: CNPJ do Transportador inválido"_s);
    regra(comDocumento && tamanho <= 11 && !CPFValido(transporta.CNPJCPF), u"543-Rejeição: CPF do Transportador inválido"_s);
    const bool comIE = !vazio(transporta.IE);
    regra(comIE && vazio(transporta.UF), u"559-Rejeição: UF do Transportador não informada"_s);
    regra(comIE && !InscricaoEstadualValida(transporta.IE, transporta.UF), u"544-Rejeição: IE do Transportador inválida"_s);
}

void Execucao::local(const TLocal &l, const QString &textoExterior, const QString &textoDigito, const QString &textoUF)
{
    const bool exterior = l.UF == u"EX"_s;
    regra(exterior && l.cMun != municipioExterior, textoExterior);
    regra(!exterior && !l.xMun.isEmpty() && !CodigoMunicipioValido(l.cMun), textoDigito);
    regra(!l.UF.isEmpty() && l.cMun > 0 && primeiros2(l.cMun) != (exterior ? 99 : SiglaUFParaCodigo(l.UF)), textoUF);
}

void Execucao::nfce()
{
    using enum TTipoEmissao;
    const TTipoEmissao tpEmis = m_ide.tpEmis;
    const bool entregaDomicilio = m_ide.indPres == TPresencaComprador::pcEntregaDomicilio;
    const TTransp &transp = m_nfe.Transp;
    const TTransporta &transporta = transp.Transporta;

    regra(m_ref - 10 * msPorMinuto > m_dEmi && umDe(tpEmis, {teNormal, teSCAN, teSVCAN, teSVCRS}),
          u"704-Rejeição: NFC-e com Data-Hora de emissão atrasada"_s);
    regra(instante(m_ide.dSaiEnt) != 0, u"705-Rejeição: NFC-e com data de entrada/saída"_s);
    regra(m_ide.tpNF == TTipoNFe::tnEntrada, u"706-Rejeição: NFC-e para operação de entrada"_s);
    regra(m_ide.idDest != TDestinoOperacao::doInterna, u"707-NFC-e para operação interestadual ou com o exterior"_s);
    regra(m_ide.tpImp != TTipoImpressao::tiNFCe && m_ide.tpImp != TTipoImpressao::tiMsgEletronica,
          u"709-Rejeição: NFC-e com formato de DANFE inválido"_s);
    regra(tpEmis == teSCAN, u"782-Rejeição: NFC-e não é autorizada pelo SCAN"_s);
    regra(umDe(tpEmis, {teSVCAN, teSVCRS}), u"783-Rejeição: NFC-e não é autorizada pela SVC"_s);
    regra(m_ide.finNFe != TFinalidadeNFe::fnNormal, u"715-Rejeição: Rejeição: NFC-e com finalidade inválida"_s);
    regra(m_ide.indFinal == TConsumidorFinal::cfNao,
          u"716-Rejeição: NFC-e em operação não destinada a consumidor final"_s);
    regra(m_ide.indPres != TPresencaComprador::pcPresencial && !entregaDomicilio,
          u"717-Rejeição: NFC-e em operação não presencial"_s);
    regra(entregaDomicilio && m_ufsSemEntrega.contains(m_emit.EnderEmit.UF),
          u"785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF"_s);
    regra(!m_ide.NFref.isEmpty(), u"708-Rejeição: NFC-e não pode referenciar documento fiscal"_s);
    regra(!vazio(m_emit.IEST), u"718-Rejeição: NFC-e não deve informar IE de Substituto Tributário"_s);
    regra(entregaDomicilio && vazio(m_nfe.Entrega.xLgr) && vazio(m_dest.EnderDest.xLgr),
          u"787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário"_s);
    regra(m_dest.indIEDest != TindIEDest::inNaoContribuinte,
          u"789-Rejeição: NFC-e para destinatário contribuinte de ICMS"_s);
    regra(!vazio(m_dest.IE), u"729-Rejeição: NFC-e com informação da IE do destinatário"_s);
    regra(!vazio(m_dest.ISUF), u"730-Rejeição: NFC-e com Inscrição Suframa"_s);
    regra(transp.modFrete != TModalidadeFrete::mfSemFrete && !entregaDomicilio, u"753-Rejeição: NFC-e com Frete"_s);
    regra(!entregaDomicilio
              && (!vazio(transporta.CNPJCPF) || !vazio(transporta.xNome) || !vazio(transporta.IE)
                  || !vazio(transporta.xEnder) || !vazio(transporta.xMun) || !vazio(transporta.UF)),
          u"754-Rejeição: NFC-e com dados do Transportador"_s);
    regra(entregaDomicilio && (vazio(transporta.CNPJCPF) || vazio(transporta.xNome)),
          u"786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador"_s);
    const TretTransp &ret = transp.retTransp;
    regra(ret.vServ > zero || ret.vBCRet > zero || ret.pICMSRet > zero || ret.vICMSRet > zero || !vazio(ret.CFOP)
              || ret.cMunFG > 0,
          u"755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte"_s);
    const TveicTransp &veiculo = transp.veicTransp;
    regra(!vazio(veiculo.placa) || !vazio(veiculo.UF) || !vazio(veiculo.RNTC),
          u"756-Rejeição: NFC-e com dados do veículo de Transporte"_s);
    regra(!transp.Reboque.isEmpty(), u"757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte"_s);
    regra(!vazio(transp.vagao), u"758-Rejeição: NFC-e com dados do Vagão de Transporte"_s);
    regra(!vazio(transp.balsa), u"759-Rejeição: NFC-e com dados da Balsa de Transporte"_s);
    const TCobr &cobr = m_nfe.Cobr;
    regra(!vazio(cobr.Fat.nFat) || cobr.Fat.vOrig > zero || cobr.Fat.vDesc > zero || cobr.Fat.vLiq > zero
              || !cobr.Dup.isEmpty(),
          u"760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)"_s);
    regra(m_nfe.pag.isEmpty(), u"769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento"_s);
    const TCompra &compra = m_nfe.compra;
    regra(!vazio(compra.xNEmp) || !vazio(compra.xPed) || !vazio(compra.xCont),
          u"762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)"_s);
    const TCana &cana = m_nfe.cana;
    regra(!vazio(cana.safra) || !vazio(cana.ref) || !cana.fordia.isEmpty() || !cana.deduc.isEmpty(),
          u"763-Rejeição: NFC-e com dados de aquisição de Cana"_s);
}

void Execucao::nfe()
{
    using enum TFinalidadeNFe;
    using enum TDestinoOperacao;
    const qint64 dSaiEnt = instante(m_ide.dSaiEnt);
    const TFinalidadeNFe finalidade = m_ide.finNFe;
    const TNFrefCollection &referencias = m_ide.NFref;
    const TEnder &enderDest = m_dest.EnderDest;

    regra(dSaiEnt - m_ref > trintaDias, u"504-Rejeição: Data de Entrada/Saída posterior ao permitido"_s);
    regra(dSaiEnt != 0 && m_ref - dSaiEnt > trintaDias, u"505-Rejeição: Data de Entrada/Saída anterior ao permitido"_s);
    regra(dSaiEnt != 0 && dSaiEnt < m_dEmi, u"506-Rejeição: Data de Saída menor que a Data de Emissão"_s);
    regra(m_ide.tpImp == TTipoImpressao::tiNFCe || m_ide.tpImp == TTipoImpressao::tiMsgEletronica,
          u"710-Rejeição: NF-e com formato de DANFE inválido"_s);
    regra(m_ide.tpEmis == TTipoEmissao::teOffLine, u"711-Rejeição: NF-e com contingência off-line"_s);
    const bool complementar = finalidade == fnComplementar;
    regra(complementar && referencias.isEmpty(), u"254-Rejeição: NF-e complementar não possui NF referenciada"_s);
    regra(complementar && referencias.Count() > 1, u"255-Rejeição: NF-e complementar possui mais de uma NF referenciada"_s);
    if (complementar && referencias.Count() == 1) {
        const TNFrefCollectionItem &ref = referencias[0];
        const QString emitente = documento(m_emit.CNPJCPF);
        const auto outroEmitente = [&emitente](const QString &cnpj) {
            return !cnpj.isEmpty() && documento(cnpj) != emitente;
        };
        regra(outroEmitente(ref.RefNF.CNPJ) || outroEmitente(ref.RefNFP.CNPJCPF),
              u"269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada"_s);
        regra((ref.RefNF.nNF > 0 && ref.RefNF.cUF != m_codigoUFEmit)
                  || (ref.RefNFP.nNF > 0 && ref.RefNFP.cUF != m_codigoUFEmit),
              u"678-Rejeição: NF referenciada com UF diferente da NF-e complementar"_s);
    }
    regra(finalidade == fnDevolucao && referencias.isEmpty(), u"321-Rejeição: NF-e devolução não possui NF referenciada"_s);
    regra(m_ide.indPres == TPresencaComprador::pcEntregaDomicilio,
          u"794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio"_s);
    const qsizetype tamanhoDest = documento(m_dest.CNPJCPF).size();
    regra(tamanhoDest > 0 && tamanhoDest <= 11 && !CPFValido(m_dest.CNPJCPF), u"237-Rejeição: CPF do destinatário inválido"_s);
    regra(m_ide.idDest == doInterestadual && vazio(m_dest.CNPJCPF),
          u"721-Rejeição: Operação interestadual deve informar CNPJ ou CPF"_s);
    regra(m_ide.idDest == doInterna && !vazio(m_dest.idEstrangeiro) && m_ide.indFinal != TConsumidorFinal::cfConsumidorFinal,
          u"723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final"_s);
    regra(vazio(m_dest.xNome), u"724-Rejeição: NF-e sem o nome do destinatário"_s);
    regra(vazio(enderDest.xLgr), u"726-Rejeição: NF-e sem a informação de endereço do destinatário"_s);
    const bool destExterior = enderDest.UF == u"EX"_s;
    regra(destExterior && enderDest.cMun != municipioExterior,
          u"509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior"_s);
    regra(m_ide.idDest == doExterior && !destExterior, u"727-Rejeição: Operação com Exterior e UF diferente de EX"_s);
    regra(m_ide.idDest == doInterestadual && destExterior, u"771-Rejeição: Operação Interestadual e UF de destino com EX"_s);
    regra(m_ide.idDest == doInterna && enderDest.UF != m_emit.EnderEmit.UF
              && m_ide.indPres != TPresencaComprador::pcPresencial,
          u"773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial"_s);
    regra(m_ide.idDest == doExterior && m_dest.indIEDest != TindIEDest::inNaoContribuinte,
          u"790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS"_s);
    regra(!m_v400 && !m_nfe.pag.isEmpty(), u"768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento"_s);
    regra(m_v400 && m_nfe.pag.isEmpty(), u"769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento"_s);
    if (!m_v400)
        return;

    regra(m_ide.indPres == TPresencaComprador::pcPresencialForaEstabelecimento && referencias.isEmpty(),
          u"864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não informada NF "
          u"referenciada"_s);
    const TTransp &transp = m_nfe.Transp;
    regra(m_ide.idDest == doInterestadual
              && (!vazio(transp.veicTransp.placa) || !vazio(transp.veicTransp.UF) || !vazio(transp.veicTransp.RNTC)
                  || !transp.Reboque.isEmpty()),
          u"868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados"_s);
    if (finalidade == fnNormal || complementar)
        cobranca();
}

void Execucao::cobranca()
{
    const TFat &fat = m_nfe.Cobr.Fat;
    const TDupCollection &parcelas = m_nfe.Cobr.Dup;
    regra(fat.vDesc > fat.vOrig, u"895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura"_s);
    regra(fat.vLiq != fat.vOrig - fat.vDesc,
          u"896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto"_s);
    const qint64 dataEmissao = m_ide.dEmi.isValid() ? instante(m_ide.dEmi.date()) : 0;
    qint64 vencimentoAnterior = dataEmissao;
    Currency somaParcelas;
    for (const TDupCollectionItem &parcela : parcelas) {
        const qint64 vencimento = instante(parcela.dVenc);
        regra(parcela.nDup.isEmpty(), u"857-Rejeição: Número da parcela inválido ou não informado"_s);
        regra(dataEmissao > vencimento,
              u"894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão"_s);
        regra(vencimentoAnterior > vencimento, u"867-Rejeição: Data de vencimento da parcela não informada ou menor que a "
                                               u"Data de vencimento da parcela anterior"_s);
        vencimentoAnterior = vencimento;
        somaParcelas += parcela.vDup;
    }
    regra(!parcelas.isEmpty()
              && ((fat.vLiq > zero && fat.vLiq > somaParcelas) || somaParcelas < fat.vOrig - fat.vDesc),
          u"872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura"_s);
}

void Execucao::autorizadosXML()
{
    for (const TautXMLCollectionItem &autorizado : m_nfe.autXML) {
        const qsizetype tamanho = documento(autorizado.CNPJCPF).size();
        regra(tamanho <= 11 && !CPFValido(autorizado.CNPJCPF), u"325-Rejeição: CPF autorizado para download inválido"_s);
        regra(tamanho > 11 && !CNPJValido(autorizado.CNPJCPF), u"323-Rejeição: CNPJ autorizado para download inválido"_s);
    }
}

void Execucao::item(const TDetCollectionItem &det)
{
    const TProd &prod = det.Prod;
    const TICMS &icms = det.Imposto.ICMS;
    const TISSQN &issqn = det.Imposto.ISSQN;
    const QStringView ncm = aparado(prod.NCM);
    const bool servico = ncm == u"00" || !vazio(issqn.cListServ);

    regraItem(!servico && ncm.size() < 8, prod, u"777-Rejeição: Obrigatória a informação do NCM completo [nItem: "_s);
    if (m_nfce)
        itemNFCe(det);
    regraItem(m_ide.modelo == 55 && m_v400 && prod.comb.cProdANP == produtoGLP && prod.comb.vPart <= zero, prod,
              u"856-Rejeição: Campo valor de partida não preenchido para produto GLP [nItem: "_s);
    if (m_ide.finNFe == TFinalidadeNFe::fnNormal) {
        regraItem(difere(prod.vUnCom * prod.qCom.toDecimal(), prod.vProd.toDecimal(), tolerancia001), prod,
                  u"629-Rejeição: Valor do Produto difere do produto Valor Unitário de Comercialização e Quantidade "
                  u"Comercial [nItem: "_s);
        regraItem(difere(prod.vUnTrib * prod.qTrib.toDecimal(), prod.vProd.toDecimal(), tolerancia001), prod,
                  u"630-Rejeição: Valor do Produto difere do produto Valor Unitário de Tributação e Quantidade "
                  u"Tributável [nItem: "_s);
        using enum TCSTIcms;
        if (icms.CST == cst00 || icms.CST == cst10 || icms.CST == cst20 || icms.CST == cst70) {
            const Decimal calculado = (icms.pICMS * icms.vBC).divide(Decimal(100), 18);
            regraItem(difere(calculado, icms.vICMS.toDecimal(), tolerancia001), prod,
                      u"528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: "_s);
        }
    }
    regraItem(icms.motDesICMS == TMotivoDesoneracaoICMS::mdiSuframa && m_dest.ISUF.isEmpty(), prod,
              u"625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM [nItem: "_s);
    regraItem(m_emit.IM.isEmpty()
                  && (issqn.vBC > zero || issqn.vAliq > zero || issqn.vISSQN > zero || issqn.cMunFG > 0
                      || !issqn.cListServ.isEmpty()),
              prod, u"530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal [nItem: "_s);
    regraItem(issqn.cMunFG > 0 && !CodigoMunicipioValido(issqn.cMunFG), prod,
              u"287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: "_s);
    if (m_v400)
        itemLayout400(det);
    somar(det, servico);
}

void Execucao::itemNFCe(const TDetCollectionItem &det)
{
    const TProd &prod = det.Prod;
    const TImposto &imposto = det.Imposto;
    const TICMS &icms = imposto.ICMS;
    {
        using enum TCSOSNIcms;
        regraItem(icms.CSOSN == csosn101 || icms.CSOSN == csosn201 || icms.CSOSN == csosn202 || icms.CSOSN == csosn203,
                  prod, u"383-Rejeição: NFC-e Item com CSOSN indevido [nItem: "_s);
    }
    using enum TCSTIcms;
    regraItem(icms.CST == cst10 || icms.CST == cst30 || icms.CST == cst50 || icms.CST == cst51 || icms.CST == cst70,
              prod, u"766-Rejeição: NFC-e Item com CST indevido [nItem: "_s);
    regraItem(!cfopNFCePermitido(prod.CFOP), prod, u"725-Rejeição: NFC-e com CFOP inválido [nItem: "_s);
    regraItem(prod.IndTot == TIndicadorTotal::itNaoSomaTotalNFe, prod,
              u"774-Rejeição: NFC-e com indicador de item não participante do total [nItem: "_s);
    regraItem(!prod.veicProd.chassi.isEmpty(), prod, u"736-Rejeição: NFC-e com grupo de Veículos novos [nItem: "_s);
    regraItem(!prod.med.isEmpty(), prod, u"737-Rejeição: NFC-e com grupo de Medicamentos [nItem: "_s);
    regraItem(!prod.arma.isEmpty(), prod, u"738-Rejeição: NFC-e com grupo de Armamentos [nItem: "_s);
    regraItem(!prod.nRECOPI.isEmpty(), prod, u"348-Rejeição: NFC-e com grupo RECOPI [nItem: "_s);
    regraItem(icms.CST == cst51, prod, u"740-Rejeição: NFC-e com CST 51-Diferimento [nItem: "_s);
    regraItem(icms.CST == cstPart10 || icms.CST == cstPart90, prod,
              u"741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: "_s);
    const TIPI &ipi = imposto.IPI;
    regraItem(!ipi.cEnq.isEmpty() || ipi.vBC != zero || ipi.qUnid != zero || ipi.vUnid != zero || ipi.pIPI != zero
                  || ipi.vIPI != zero,
              prod, u"742-Rejeição: NFC-e com grupo do IPI [nItem: "_s);
    const TII &ii = imposto.II;
    regraItem(ii.vBc > zero || ii.vDespAdu > zero || ii.vII > zero || ii.vIOF > zero || prod.CFOP.startsWith(u'3'), prod,
              u"743-Rejeição: NFC-e com grupo do II [nItem: "_s);
    const TPISST &pisST = imposto.PISST;
    regraItem(pisST.vBc > zero || pisST.pPis > zero || pisST.qBCProd > zero || pisST.vAliqProd > zero
                  || pisST.vPIS > zero,
              prod, u"746-Rejeição: NFC-e com grupo do PIS-ST [nItem: "_s);
    const TCOFINSST &cofinsST = imposto.COFINSST;
    regraItem(cofinsST.vBC > zero || cofinsST.pCOFINS > zero || cofinsST.qBCProd > zero || cofinsST.vAliqProd > zero
                  || cofinsST.vCOFINS > zero,
              prod, u"749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: "_s);
}

void Execucao::itemLayout400(const TDetCollectionItem &det)
{
    const TProd &prod = det.Prod;
    const TComb &comb = prod.comb;
    static const QString semGTIN = u"SEM GTIN"_s;
    const QStringView ean = aparado(prod.cEAN);
    const QStringView eanTrib = aparado(prod.cEANTrib);
    const bool eanInformado = !ean.isEmpty() && ean != semGTIN;
    const bool eanTribInformado = !eanTrib.isEmpty() && eanTrib != semGTIN;

    regraItem(eanInformado && !GTINValido(prod.cEAN), prod, u"611-Rejeição: GTIN (cEAN) inválido [nItem: "_s);
    regraItem(eanInformado && !PrefixoGTINValido(prod.cEAN), prod,
              u"882-Rejeição: GTIN (cEAN) com prefixo inválido [nItem: "_s);
    regraItem(eanInformado && !eanTribInformado, prod,
              u"885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável [nItem: "_s);
    regraItem(eanTribInformado && !GTINValido(prod.cEANTrib), prod,
              u"612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: "_s);
    regraItem(eanTribInformado && !PrefixoGTINValido(prod.cEANTrib), prod,
              u"884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido [nItem: "_s);
    regraItem(eanTribInformado && !eanInformado, prod,
              u"886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN [nItem: "_s);
    regraItem(ean.isEmpty(), prod, u"889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: "_s);
    regraItem(prod.indEscala == TIndEscala::ieNaoRelevante && prod.CNPJFab.isEmpty(), prod,
              u"879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do Fabricante "
              u"[nItem: "_s);
    regraItem(!prod.CNPJFab.isEmpty() && !CNPJValido(prod.CNPJFab), prod,
              u"489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: "_s);
    regraItem(comb.cProdANP == produtoGLP && prod.uTrib.toUpper() != u"KG"_s, prod,
              u"854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado [nItem: "_s);
    for (const TRastroCollectionItem &lote : prod.rastro) {
        const qint64 fabricacao = instante(lote.dFab);
        regraItem(fabricacao > m_dEmi, prod,
                  u"877-Rejeição: Data de fabricação maior que a data de processamento [nItem: "_s);
        regraItem(instante(lote.dVal) < fabricacao, prod,
                  u"870-Rejeição: Data de validade incompatível com data de fabricação [nItem: "_s);
    }
    const bool vendaSemRastro = prod.rastro.isEmpty() && m_ide.finNFe == TFinalidadeNFe::fnNormal
                             && m_ide.indPres != TPresencaComprador::pcInternet
                             && m_ide.indPres != TPresencaComprador::pcTeleatendimento
                             && !cfopDispensaRastro(prod.CFOP) && m_ide.tpNF == TTipoNFe::tnSaida;
    for (const TmedCollectionItem &medicamento : prod.med)
        regraItem(!medicamento.cProdANVISA.isEmpty() && vendaSemRastro, prod,
                  u"873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade [nItem: "_s);
    regraItem(comb.cProdANP != produtoGLP && (comb.pGLP > zero || comb.pGNn > zero || comb.pGNi > zero), prod,
              u"461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto diferente de GLP "
              u"[nItem: "_s);
    regraItem(comb.cProdANP == produtoGLP && comb.pGLP + comb.pGNn + comb.pGNi != Currency::fromInt(100), prod,
              u"855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de 100 "
              u"[nItem: "_s);
    if (!comb.UFcons.isEmpty() && comb.UFcons != m_emit.EnderEmit.UF)
        m_somas.outraUFConsumo = true;
}

void Execucao::somar(const TDetCollectionItem &det, bool servico)
{
    const TProd &prod = det.Prod;
    const TImposto &imposto = det.Imposto;
    const TICMS &icms = imposto.ICMS;
    SomasItens &s = m_somas;
    s.vTotTrib += imposto.vTotTrib;
    s.vFrete += prod.vFrete;
    s.vSeg += prod.vSeg;
    s.vOutro += prod.vOutro;
    s.vDesc += prod.vDesc;
    s.vII += imposto.II.vII;
    s.vIPI += imposto.IPI.vIPI;
    s.vIPIDevol += det.vIPIDevol;
    s.vICMSDeson += icms.vICMSDeson;
    if (servico) {
        s.vPISServico += imposto.PIS.vPIS;
        s.vCOFINSServico += imposto.COFINS.vCOFINS;
    } else {
        s.vPIS += imposto.PIS.vPIS;
        s.vCOFINS += imposto.COFINS.vCOFINS;
    }
    if (prod.IndTot == TIndicadorTotal::itSomaTotalNFe) {
        s.vBC += icms.vBC;
        s.vICMS += icms.vICMS;
        s.vBCST += icms.vBCST;
        s.vICMSST += icms.vICMSST;
        s.vFCP += icms.vFCP;
        s.vFCPST += icms.vFCPST;
        s.vFCPSTRet += icms.vFCPSTRet;
        if (imposto.PISST.indSomaPISST == TIndSomaPISST::ispPISSTCompoe)
            s.vPISST += imposto.PISST.vPIS;
        if (imposto.COFINSST.indSomaCOFINSST == TIndSomaCOFINSST::iscCOFINSSTCompoe)
            s.vCOFINSST += imposto.COFINSST.vCOFINS;
        if (!servico || m_ide.finNFe == TFinalidadeNFe::fnAjuste)
            s.vProd += prod.vProd;
    }
    if (prod.veicProd.tpOP == TTipoOperacao::toFaturamentoDireto)
        s.faturamentoDireto = true;
    if (prod.CFOP.startsWith(u'3'))
        s.importacao = true;
}

void Execucao::aposItens()
{
    const QString &ufEmit = m_emit.EnderEmit.UF;
    regra(!m_somas.outraUFConsumo && m_ide.idDest == TDestinoOperacao::doInterestadual
              && m_dest.EnderDest.UF == ufEmit && documento(m_dest.CNPJCPF) != documento(m_emit.CNPJCPF)
              && m_nfe.Entrega.UF == ufEmit,
          u"772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente"_s);
}

void Execucao::totais()
{
    const TICMSTot &t = m_nfe.Total.ICMSTot;
    const TISSQNtot &issqn = m_nfe.Total.ISSQNtot;
    const SomasItens &s = m_somas;
    regra(t.vBC != s.vBC, u"531-Rejeição: Total da BC ICMS difere do somatório dos itens"_s);
    regra(t.vICMS != s.vICMS, u"532-Rejeição: Total do ICMS difere do somatório dos itens"_s);
    regra(t.vICMSDeson != s.vICMSDeson, u"795-Rejeição: Total do ICMS desonerado difere do somatório dos itens"_s);
    regra(t.vBCST != s.vBCST, u"533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens"_s);
    regra(t.vST != s.vICMSST, u"534-Rejeição: Total do ICMS-ST difere do somatório dos itens"_s);
    regra(difere(s.vProd.toDecimal(), t.vProd.toDecimal(), tolerancia0009),
          u"564-Rejeição: Total do Produto / Serviço difere do somatório dos itens"_s);
    regra(t.vFrete != s.vFrete, u"535-Rejeição: Total do Frete difere do somatório dos itens"_s);
    regra(t.vSeg != s.vSeg, u"536-Rejeição: Total do Seguro difere do somatório dos itens"_s);
    regra(t.vDesc != s.vDesc, u"537-Rejeição: Total do Desconto difere do somatório dos itens"_s);
    regra(t.vII != s.vII, u"601-Rejeição: Total do II difere do somatório dos itens"_s);
    regra(t.vIPI != s.vIPI, u"538-Rejeição: Total do IPI difere do somatório dos itens"_s);
    regra(t.vPIS != s.vPIS, u"602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"_s);
    regra(t.vCOFINS != s.vCOFINS, u"603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS"_s);
    regra(t.vOutro != s.vOutro, u"604-Rejeição: Total do vOutro difere do somatório dos itens"_s);
    regra(issqn.vPIS != s.vPISServico, u"608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN"_s);
    regra(issqn.vCOFINS != s.vCOFINSServico,
          u"609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN"_s);
    regra(t.vFCP != s.vFCP, u"861-Rejeição: Total do FCP difere do somatório dos itens"_s);
    if (m_ide.modelo == 55) {
        regra(t.vFCPST != s.vFCPST, u"862-Rejeição: Total do FCP ST difere do somatório dos itens"_s);
        regra(t.vFCPSTRet != s.vFCPSTRet, u"859-Rejeição: Total do FCP retido anteriormente por Substituição "
                                          u"Tributária difere do somatório dos itens"_s);
        regra(t.vIPIDevol != s.vIPIDevol, u"863-Rejeição: Total do IPI devolvido difere do somatório dos itens"_s);
    }

    // The total the items make up; the relief may or may not have been deducted from vNF.
    Currency esperado = s.vProd + s.vFrete + s.vSeg + s.vOutro + s.vII + s.vIPI + issqn.vServ + s.vPISST + s.vCOFINSST
                      - (s.vDesc + s.vICMSDeson);
    if (!s.faturamentoDireto)
        esperado += s.vICMSST + s.vFCPST + s.vIPIDevol;
    regra(!s.importacao && t.vNF != esperado && difere(esperado.toDecimal(), t.vNF.toDecimal(), tolerancia0009)
              && difere((esperado + s.vICMSDeson).toDecimal(), t.vNF.toDecimal(), tolerancia0009),
          u"610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."_s);
    regra(t.vTotTrib != s.vTotTrib, u"685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"_s);
}

void Execucao::pagamentos()
{
    using enum TFinalidadeNFe;
    const TpagCollection &pag = m_nfe.pag;
    const Currency vNF = m_nfe.Total.ICMSTot.vNF;
    Currency pagos;
    bool semPagamento = false;
    for (const TpagCollectionItem &p : pag) {
        pagos += p.vPag;
        semPagamento = semPagamento || p.tPag == TFormaPagamento::fpSemPagamento;
    }
    const bool normalOuComplementar = m_ide.finNFe == fnNormal || m_ide.finNFe == fnComplementar;

    regra(m_nfce && !m_v400 && vNF != pagos,
          u"767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal"_s);
    if (!m_v400)
        return;
    if (m_nfce && normalOuComplementar) {
        regra(semPagamento, u"899-Rejeição: Informado incorretamente o campo meio de pagamento"_s);
        regra(vNF > pagos, u"865-Rejeição: Total dos pagamentos menor que o total da nota"_s);
    }
    if (normalOuComplementar) {
        regra(pag.vTroco == zero && pagos > vNF, u"866-Rejeição: Ausência de troco quando o valor dos pagamentos "
                                                 u"informados for maior que o total da nota"_s);
        regra(pag.vTroco > zero && vNF != pagos - pag.vTroco, u"869-Rejeição: Valor do troco incorreto"_s);
    }
    if (m_ide.finNFe == fnDevolucao) {
        for (const TpagCollectionItem &p : pag)
            regra(p.tPag != TFormaPagamento::fpSemPagamento, u"871-Rejeição: O campo Meio de Pagamento deve ser "
                                                             u"preenchido com a opção Sem Pagamento"_s);
    }
}

}  // namespace

RegrasNegocioNFe::RegrasNegocioNFe(const TNFe &nfe, TTipoAmbiente ambiente, int ufCodigo, TTipoEmissao formaEmissao,
                                   Relogio relogio)
    : m_nfe(nfe), m_ambiente(ambiente), m_ufCodigo(ufCodigo), m_formaEmissao(formaEmissao),
      m_relogio(relogio ? std::move(relogio) : Relogio(&Clock::now))
{
}

bool RegrasNegocioNFe::ValidarRegrasdeNegocios()
{
    const QDateTime agora = m_relogio();
    Execucao execucao(m_nfe, m_ambiente, m_ufCodigo, m_formaEmissao, m_ufsSemEntrega, agora, ChaveConfereComCampos());
    const QStringList falhas = execucao.executar();
    if (falhas.isEmpty()) {
        m_erro.clear();
        return true;
    }
    QString texto = u"Erro(s) nas Regras de negócios da nota: "_s + QString::number(m_nfe.Ide.nNF) + u"\r\n"_s;
    for (const QString &falha : falhas)
        texto += falha + u"\r\n"_s;
    m_erro = texto;
    return false;
}

bool RegrasNegocioNFe::ChaveConfereComCampos() const
{
    const TIde &ide = m_nfe.Ide;
    const QString chave = CaracteresDaChave(m_nfe.infNFe.ID);
    // A date not informed is day 0 of the authority's date arithmetic, 30/12/1899.
    const QDate emissao = ide.dEmi.isValid() ? ide.dEmi.date() : QDate(1899, 12, 30);
    return chave.mid(0, 2) == comZeros(ide.cUF, 2) && chave.mid(2, 2) == comZeros(emissao.year(), 4).mid(2, 2)
        && chave.mid(4, 2) == comZeros(emissao.month(), 2)
        && chave.mid(6, 14) == documento(m_nfe.Emit.CNPJCPF).rightJustified(14, u'0')
        && chave.mid(20, 2) == comZeros(ide.modelo, 2) && chave.mid(22, 3) == comZeros(ide.serie, 3)
        && chave.mid(25, 9) == comZeros(ide.nNF, 9) && chave.mid(34, 1) == TipoEmissaoParaTexto(ide.tpEmis)
        && chave.mid(35, 8) == comZeros(ide.cNF < -1 ? 0 : ide.cNF, 8);  // below -1: the kept code 0
}

}  // namespace kivo
