#pragma once

#include "dfe/ssl/DFeSSLTipos.h"
#include "dfe/tabelas/CodigosDocumento.h"
#include "dfe/ws/TDFeWebService.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/IdentificadoresNFe.h"

#include <QString>

namespace kivo {

class NotaFiscal;

class TConfiguracoesNFe;
class TNexoNFe;
class TNotasFiscais;

// What every NF-e web-service client shares over the SOAP template: the address, service and action
// from the endpoint table (the contingency authoriser's section when the emission form names one),
// no SOAP header from layout 4.00 on, the component's status while the exchange runs, and the SSL
// type and header put back at its end whatever happened.
class TNFeWebService : public TDFeWebService {
public:
    explicit TNFeWebService(TNexoNFe *AOwner);

    // The template's exchange; False also when the log handler took an error that stopped it.
    bool Executar() override;
    QString NomeClasse() const override { return QStringLiteral("TNFeWebService"); }
    void Clear() override;

    TStatusNexoNFe Status() const { return FPStatus; }
    TLayOut Layout() const { return FPLayout; }
    // The model in characters 21-22 of the key; the configured model for any other key.
    TModeloDF ModeloPorChave(const QString &chave) const;

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void PrepararIntegrador() override;
    // The integrator's method for this service, marked for homologation when the settings say so;
    // versaoDados from the configured layout unless the service sets it from its note.
    void MetodoDoIntegrador(const QString &nome, bool versaoDoLayout = true);
    // The first note's version, key, issue moment and total, as the integrator asks for a note.
    void NotaParaOIntegrador(const NotaFiscal &nota);
    void TransmitirEnvelope() override;
    void FinalizarServico() override;
    QString GerarVersaoDadosSoap() override;
    // The prefix of the request and answer files: PrefixoBase, with "-2", "-3"... when a request
    // file of that prefix is already saved, for services whose prefix repeats (FPPrefixoUnico).
    QString PrefixoArquivo() override;
    virtual QString PrefixoBase() { return TDFeWebService::PrefixoArquivo(); }
    // The state part of the endpoint section: "SVC-AN" or "SVC-RS" when the emission form names a
    // contingency authoriser, else the abbreviation of the state.
    QString SecaoDoAutorizador(int cUF) const;
    // Model and state of a batch's first note (the configured ones for an empty batch). Raises
    // ENexoNFeException when that note's environment is not the configured one.
    void DadosDoLote(const TNotasFiscais &notas, TModeloDF &modelo, int &cUF) const;
    // URL, Servico and SoapAction of FPLayout from the endpoint table, and VersaoServico.
    void LerEndereco(TModeloDF modelo, const QString &secao, TTipoAmbiente ambiente, double versao);

    // Logs and raises the text; when the log handler takes it, the exchange stops all the same and
    // Executar answers False.
    [[noreturn]] void Falhar(const QString &Msg);

    // The trimmed content of the first element of the '|'-separated names found non-empty in the
    // text, names compared in any letter case and with any prefix.
    static QString ConteudoDoResultado(const QString &nomes, const QString &texto);

    TNexoNFe *FPNexoNFe;
    TConfiguracoesNFe *FPConfiguracoesNFe;
    TStatusNexoNFe FPStatus = TStatusNexoNFe::stIdle;
    TLayOut FPLayout = TLayOut::LayNfeStatusServico;
    bool FPPrefixoUnico = false;
    // The component's status goes back to idle at the end of the exchange (a service that repeats
    // exchanges keeps its own status over all of them).
    bool FPEncerrarStatus = true;

private:
    class FalhaTratada;
    QString m_prefixoBase;
    QString m_prefixo;
    TSSLType FOldSSLType = TSSLType::LT_TLSv1_2;
    QString FOldHeaderElement;
    bool m_preparado = false;
};

}  // namespace kivo
