/*
 * Holds the options of the A4 DANFE and declares the methods that turn a TNFe into the texts of
 * its boxes. The enumerations are bit values OR-ed into the unsigned Det fields, so one integer
 * records which lines a kind of specific product shows. The Manter methods are const and take the
 * note by const reference, so options must be set before they are called. The two tax percentage
 * settings depend on each other and sit behind setters; the options declared beside them are plain
 * public fields.
 */
#pragma once

#include "nfe/model/ConversaoNFe.h"
#include "nfe/transmission/TNexoDFeDANFeReport.h"

namespace kivo {

// Each name is a distinct power of two, so a line can be switched without touching the others:
// dm_nLote | dm_dVal is 1 + 8 = 9.
enum TDetMedicamento : quint8 { dm_nLote = 1, dm_qLote = 2, dm_dFab = 4, dm_dVal = 8, dm_vPMC = 16 };
enum TDetArmamento : quint8 { da_tpArma = 1, da_nSerie = 2, da_nCano = 4, da_descr = 8 };
// The eight values fill a quint8; a ninth line needs a wider type here and in DetCombustiveis.
enum TDetCombustivel : quint8 {
    dc_cProdANP = 1, dc_CODIF = 2, dc_qTemp = 4, dc_UFCons = 8, dc_CIDE = 16, dc_qBCProd = 32, dc_vAliqProd = 64,
    dc_vCIDE = 128
};
// Bit 16 is dr_cAgreg here but dm_vPMC in TDetMedicamento, so the two masks are not
// interchangeable although their first four values agree.
enum TDetRastro : quint8 { dr_nLote = 1, dr_qLote = 2, dr_dFab = 4, dr_dVal = 8, dr_cAgreg = 16 };
// The vehicle lines of an item, in the order they print.
enum TDetVeiculo : quint32 {
    // Bits 0 to 23 are in use, hence the 32-bit type here and in DetVeiculos.
    dv_tpOp = 1u << 0, dv_chassi = 1u << 1, dv_cCor = 1u << 2, dv_xCor = 1u << 3, dv_pot = 1u << 4,
    dv_cilin = 1u << 5, dv_pesoL = 1u << 6, dv_pesoB = 1u << 7, dv_nSerie = 1u << 8, dv_tpComb = 1u << 9,
    dv_nMotor = 1u << 10, dv_CMT = 1u << 11, dv_dist = 1u << 12, dv_anoMod = 1u << 13, dv_anoFab = 1u << 14,
    dv_tpPint = 1u << 15, dv_tpVeic = 1u << 16, dv_espVeic = 1u << 17, dv_VIN = 1u << 18, dv_condVeic = 1u << 19,
    dv_cMod = 1u << 20, dv_cCorDENATRAN = 1u << 21, dv_lota = 1u << 22, dv_tpRest = 1u << 23
};

// The base of the A4 DANFE of model 55: the layout options of the A4 page and the text rules of
// product details, referenced documents, contingency, protocol, payments and approximate taxes.
class TNexoNFeDANFEClass : public TNexoDFeDANFeReport {
public:
    explicit TNexoNFeDANFEClass(QObject *AOwner = nullptr) : TNexoDFeDANFeReport(AOwner) {}

    TImprimirUnidQtdeValor ImprimeValor = TImprimirUnidQtdeValor::iuComercial;
    bool ImprimeDescPorPercentual = false;
    bool ImprimeDetalhamentoEspecifico = true;
    TImprimeDescAcrescItem ImprimeDescAcrescItem = TImprimeDescAcrescItem::idaiSempre;
    TPosRecibo PosCanhoto = TPosRecibo::prCabecalho;
    TPosReciboLayout PosCanhotoLayout = TPosReciboLayout::prlPadrao;
    bool ExibeResumoCanhoto = true;
    QString TextoResumoCanhoto;
    bool ExibeCampoFatura = true;
    bool ExibeDadosISSQN = false;
    bool ExibeDadosDocReferenciados = true;
    bool ExibeDadosInscricaoSuframa = true;
    // Seven of the 24 vehicle lines are on by default, a mask of 26378; the rest have to be added
    // with |.
    quint32 DetVeiculos = dv_chassi | dv_xCor | dv_nSerie | dv_tpComb | dv_nMotor | dv_anoMod | dv_anoFab;
    quint8 DetMedicamentos = dm_nLote | dm_qLote | dm_dFab | dm_dVal | dm_vPMC;
    quint8 DetArmamentos = da_tpArma | da_nSerie | da_nCano | da_descr;
    // 0xFF is 255, the sum of the eight TDetCombustivel values, so every fuel line starts switched
    // on.
    quint8 DetCombustiveis = 0xFF;
    quint8 DetRastros = dr_nLote | dr_qLote | dr_dFab | dr_dVal | dr_cAgreg;
    bool ExpandirDadosAdicionaisAuto = false;
    TInformacoesDePagamento ExibeCampoDePagamento = TInformacoesDePagamento::eipNunca;
    bool Etiqueta = false;
    bool FormatarNumeroDocumento = true;
    using TNexoDFeReport::FormularioContinuo;

    // Any choice but ptPersonalizado resets the custom percentage; the percentage holds only
    // under ptPersonalizado.
    TPercentualTributos TributosPercentual() const { return m_tributosPercentual; }
    void setTributosPercentual(TPercentualTributos valor);
    double TributosPercentualPersonalizado() const { return m_percentualPersonalizado; }
    void setTributosPercentualPersonalizado(double valor);

    QString ManterinfAdProd(const TNFe &aNFE, int inItem) const override;
    virtual QString ManterVeiculos(const TNFe &aNFE, int inItem) const;
    virtual QString ManterMedicamentos(const TNFe &aNFE, int inItem) const;
    virtual QString ManterArma(const TNFe &aNFE, int inItem) const;
    virtual QString ManterCombustivel(const TNFe &aNFE, int inItem) const;
    virtual QString ManterRastro(const TNFe &aNFE, int inItem) const;
    // The item discount, or its percentage of unit price x quantity under ImprimeDescPorPercentual.
    virtual Decimal ManterVDesc(const Currency &dvDesc, const Decimal &dVUnCom, const Currency &dQCom) const;
    virtual QString ManterDocreferenciados(const TNFe &aNFE) const;
    virtual QString ManterContingencia(const TNFe &aNFE) const;
    virtual Decimal ManterVTribPerc(const Currency &dVTotTrib, const Currency &dVProd, const Currency &dVNF) const;
    virtual QString ManterValAprox(const TNFe &aNFE, int inItem) const;

    // Not virtual, unlike the hooks above: a derived layout cannot replace this method or the four
    // texts below through a base pointer.
    bool ManterColunaDesconto(const Currency &Value) const;
    QString ManterProtocolo(const TNFe &aNFE) const;
    QString ManterSuframa(const TNFe &aNFE) const;
    QString ManterPagamentos(const TNFe &aNFE) const;
    // The text of the A4 DANFE's additional-information box, ";" turned into line breaks.
    QString ManterInformacoesDadosAdicionais(const TNFe &aNFE) const;

private:
    // The initial pair already keeps the rule of the setters: the choice is not ptPersonalizado,
    // so the custom percentage is 0.
    TPercentualTributos m_tributosPercentual = TPercentualTributos::ptValorProdutos;
    double m_percentualPersonalizado = 0;
};

}  // namespace kivo
