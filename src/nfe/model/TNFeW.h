#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "dfe/texto/TGerador.h"
#include "dfe/texto/TTipoCampo.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/IdentificadoresNFe.h"

#include <QString>
#include <QVariant>

namespace kivo {

class TNFe;
class TBuscaMunicipio;
struct TEnder;
struct TLocal;
struct TobsCollectionItem;
template <typename T>
class TNFeLista;

// Writes one document as the XML of the national NF-e layout (2.00, 3.00, 3.10 or 4.00, by
// infNFe.Versao). It never refuses a document: whatever the layout or its schema would reject becomes
// an alert in Gerador.ListaDeAlertas, and the text is complete all the same. A run stores back into the
// document its access key (infNFe.ID, Ide.cNF, Ide.cDV) and the few values the layout fixes ("SEM GTIN",
// IPI cEnq "999", indIEDest before 3.10).
class TNFeW {
public:
    // The writer's own options (not the text writer's).
    struct TGeradorOpcoes {
        bool GerarTagIPIparaNaoTributado = true;
        bool GerarTXTSimultaneamente = false;
        bool NormatizarMunicipios = false;
        QString PathArquivoMunicipios;
        TTagAssinatura GerarTagAssinatura = TTagAssinatura::taSomenteSeAssinada;
        bool ValidarInscricoes = false;
        bool ValidarListaServicos = false;
        bool CamposFatObrigatorios = true;
        TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
        TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;
    };

    explicit TNFeW(TNFe &AOwner);
    TNFeW(const TNFeW &) = delete;
    TNFeW &operator=(const TNFeW &) = delete;

    TGerador Gerador;
    TNFe *NFe;
    TGeradorOpcoes Opcoes;
    int IdCSRT = 0;
    QString CSRT;  // a secret: written only as its digest, never in a text or an alert
    // Held for callers; the writer does not read them.
    TVersaoDF VersaoDF = TVersaoDF::ve400;
    TModeloDF ModeloDF = TModeloDF::moNFe;
    TTipoAmbiente tpAmb = TTipoAmbiente::taProducao;
    TTipoEmissao tpEmis = TTipoEmissao::teNormal;
    // The municipality table used with Opcoes.NormatizarMunicipios (not owned).
    TBuscaMunicipio *BuscaMunicipio = nullptr;

    // The digits of infNFe.ID followed by "-nfe.xml".
    QString ObterNomeArquivo() const;
    // Writes the document into Gerador.ArquivoFormatoXML; true when no alert was raised. A failed
    // municipality look-up raises ENexoDFeException and leaves an unfinished text, which callers drop.
    bool GerarXml();

    // PIS and COFINS: the description of their groups and the amounts one item writes in them.
    struct TContribuicao;
    struct TValoresContribuicao;

private:
    // Working values of the run.
    QString FVersaoStr;
    bool Usar_tcDe4 = true;
    TTipoCampo FormatoValor4ou2 = TTipoCampo::tcDe4;
    TTipoCampo FormatoValor10ou4 = TTipoCampo::tcDe10;
    QString ChaveNFe;

    bool versaoAPartirDe(double versao) const;
    bool versaoAntesDe(double versao) const { return !versaoAPartirDe(versao); }
    QString dataHoraComOffset(const QDateTime &dataHora) const;

    // Every field goes through here: the text writer's field, plus the checks the national schema
    // needs that the text writer does not make (no sign on amounts, no character above U+00FF).
    void Campo(TTipoCampo Tipo, const QString &ID, const QString &TAG, int min, int max, int ocorrencias,
               const QVariant &valor, const QString &Descricao = QString(), bool ParseTextoXML = true,
               const QString &Atributo = QString());
    // A percentage: FormatoValor4ou2, size 1 to 7 (from 3.10) or 5.
    void CampoP(const QString &ID, const QString &TAG, const QVariant &valor, int ocorrencias,
                const QString &Descricao);
    void AlertaLimite(const QString &ID, const QString &TAG, const QString &limite, const QString &Descricao);
    // An attribute text ready for a start tag, escaped as the text writer escapes content.
    QString TextoAtributo(const QString &valor) const;

    void MontarChave();
    void AjustarDadosMunicipio(int cPais, int &cMun, QString &xMun, QString &UF);

    void GerarGruposInfNFe();
    void GerarGrupoIde();
    void GerarGruposNFref();
    void GerarRefNFe(int i);
    void GerarGrupoRefNF(int i);
    void GerarGrupoRefNFP(int i);
    void GerarRefCTe(int i);
    void GerarGrupoRefECF(int i);
    void GerarGrupoEmit();
    void GerarGrupoEnderEmit();
    void GerarGrupoAvulsa();
    void GerarGrupoDest();
    void GerarGrupoEnderDest(QString &UFEscrita);
    void GerarGrupoRetirada();
    void GerarGrupoEntrega();
    void GerarGrupoLocal(const TLocal &local, const QString &grupo, const QString &letra, bool normalizar);
    void GerarGruposAutXML();
    void GerarGrupoInfNFeSupl();
    void GerarGrupoAssinatura();
    QString TextoProtocolo() const;

    void GerarGruposDet();
    void GerarGrupoProd(int i);
    void GerarCamposNVE(int i);
    void GerarGruposGCred(int i);
    void GerarGruposDI(int i);
    void GerarGruposAdi(int i, int j);
    void GerarGruposDetExport(int i);
    void GerarGruposRastro(int i);
    void GerarGrupoVeicProd(int i);
    void GerarGruposMed(int i);
    void GerarGruposArma(int i);
    void GerarGrupoComb(int i);
    void GerarGrupoCIDE(int i);
    void GerarGrupoEncerrante(int i);
    void GerarGruposOrigComb(int i);
    void GerarGrupoICMSComb(int i);
    void GerarGrupoICMSInter(int i);
    void GerarGrupoICMSCons(int i);
    void GerarGrupoImposto(int i);

    void GerarGrupoICMS(int i);
    void GerarGrupoIPI(int i);
    void GerarGrupoII(int i);
    void GerarGrupoPIS(int i);
    void GerarGrupoPISST(int i);
    void GerarGrupoContribuicao(const TContribuicao &c, const QString &cst, const TValoresContribuicao &valores);
    void GerarGrupoContribuicaoST(const TContribuicao &c, const TValoresContribuicao &valores,
                                  const QString &indSoma);
    void GerarGrupoCOFINS(int i);
    void GerarGrupoCOFINSST(int i);
    void GerarGrupoISSQN(int i);
    void GerarGrupoICMSUFDest(int i);
    void GerarGrupoImpostoDevol(int i);
    void GerarGrupoObsItem(int i);

    void GerarGrupoTotal();
    void GerarGrupoICMSTot();
    void GerarGrupoISSQNtot();
    void GerarGrupoRetTrib();
    void GerarGrupoTransp();
    void GerarGrupoTransporta();
    void GerarGrupoRetTransp();
    void GerarGrupoVeicTransp();
    void GerarGruposReboque();
    // placa, UF and RNTC of the vehicle or of a trailer, from the field number of placa.
    void GerarCamposVeiculo(int idPlaca, const QString &placa, const QString &UF, const QString &RNTC);
    void GerarGruposVol();
    void GerarGruposLacres(int indiceVol);
    void GerarGrupoCobr();
    void GerarGrupoFat();
    void GerarGruposDup();
    void GerarGrupoPag();
    void GerarGrupoInfIntermed();
    void GerarGrupoInfAdic();
    // obsCont and obsFisco, of the document (a list) and of an item (one each).
    void GerarGruposObs(const TNFeLista<TobsCollectionItem> &lista, const QString &grupo, const QString &idGrupo,
                        const QString &idCampo, const QString &idTexto, const QString &descricao);
    void GerarObservacao(const QString &xCampo, const QString &xTexto, const QString &grupo, const QString &idGrupo,
                         const QString &idCampo, const QString &idTexto);
    void GerarGruposProcRef();
    void GerarGrupoExporta();
    void GerarGrupoCompra();
    void GerarGrupoCana();
    void GerarGruposForDia();
    void GerarGruposDeduc();
    void GerarGrupoInfRespTec();
};

}  // namespace kivo
