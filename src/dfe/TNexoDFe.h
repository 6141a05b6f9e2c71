#pragma once

#include "dfe/conf/TDonoConfiguracoes.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/tabelas/CodigosDocumento.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

class QIODevice;

namespace kivo {

class IniFile;
class SmtpMail;
class TConfiguracoes;
class TDFeSSLConfiguravel;
class TNexoIntegrador;

// Replaces the whole transport of a request.
using TNexoDFeOnTransmit = std::function<void(const QString &Dados, const QString &URL, const QString &SoapAction,
                                              const QString &MimeType, QString &Resposta, int &HTTPResultCode,
                                              int &InternalErrorCode)>;
// Asked after a failed transport whether to send again or to take the failure as handled.
using TNexoDFeOnTransmitError = std::function<void(int HttpError, int InternalError, const QString &URL,
                                                   const QString &DadosEnviados, const QString &SoapAction,
                                                   bool &Retentar, bool &Tratado)>;
// Tracing hook: told right before a request goes out (Terminada false) and right after its transport
// ended, answered or failed (true). Fault tests stop the program there.
using TNexoDFeOnTransmissao = std::function<void(const QString &URL, bool Terminada)>;
// Receives every log line; setting Tratado on an error line stops the raise.
using TNexoGravarLog = std::function<void(const QString &ALogLine, bool &Tratado)>;
// Shows a text to the operator; the program points it at its message box.
using TNexoDFeOnExibirMensagem = std::function<void(const QString &Mensagem)>;

// The base component of a fiscal-document family: it owns the settings tree, the certificate and
// transport facade, the service-endpoint table and the list of schema files, and offers what every
// family shares: writing a document to a file, logging, raising the core's exception, e-mailing a
// document, finding a message's schema and resolving a service's address.
//
// The settings tree and the facade are made on first use by the virtual factories, so a family's
// own factories apply.
class TNexoDFe : public QObject, public TDonoConfiguracoes {
public:
    explicit TNexoDFe(QObject *AOwner = nullptr);
    ~TNexoDFe() override;

    TConfiguracoes &Configuracoes();
    // The facade (TDFeSSL unless a family makes its own).
    TDFeSSLConfiguravel *SSL() override;

    // The mail sender; the link clears itself when the sender is destroyed.
    SmtpMail *MAIL() const;
    void setMAIL(SmtpMail *mail);
    // The fiscal integrator client; the link clears itself when the integrator is destroyed.
    TNexoIntegrador *Integrador() const { return m_integrador; }
    void setIntegrador(TNexoIntegrador *integrador);
    // Called by a linked component that is going away: the link to it is cleared.
    void ComponenteRemovido(const void *componente);

    // The hook run before signing; it is the facade's own (nothing is kept when the facade is a
    // family's own kind without one).
    TDFeSSL::TDFeSSLAntesDeAssinar OnAntesDeAssinar();
    void setOnAntesDeAssinar(const TDFeSSL::TDFeSSLAntesDeAssinar &evento);

    TNexoDFeOnTransmit OnTransmit;
    TNexoDFeOnTransmitError OnTransmitError;
    TNexoDFeOnTransmissao OnTransmissao;
    std::function<void()> OnStatusChange;
    TNexoGravarLog OnGerarLog;
    TNexoDFeOnExibirMensagem OnExibirMensagem;

    // Writes the document as UTF-8 with the UTF-8 XML declaration in front (the one it already has
    // when it declares UTF-8; another declaration is replaced). The folder is the name's own, else
    // aPath, else Arquivos.PathSalvar, created when missing. Every "<-><->" is removed. Failures go
    // through GerarException("Erro ao salvar.", ...); false when the log handler took the error.
    // Texts here are Unicode already, so ConteudoEhUTF8 changes nothing.
    bool Gravar(const QString &NomeArquivo, const QString &ConteudoXML, const QString &aPath = QString(),
                bool ConteudoEhUTF8 = true);
    void FazerLog(const QString &Msg, bool &Tratado);
    // Hands the text to OnExibirMensagem; without a handler nothing is shown.
    void ExibirMensagem(const QString &Msg);
    // Logs "ERRO: " + the text (Msg, plus CR LF and E's message) and raises ENexoDFeException with the
    // text unless the log handler sets Tratado.
    void GerarException(const QString &Msg, const std::exception *E = nullptr);

    // E-mails through the linked MAIL; raises ENexoDFeException "Componente VUViZora não associado"
    // without one. sMensagem is the HTML body; the same text without markup is the plain alternative.
    virtual void EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem = {},
                             const QStringList &sCC = {}, const QStringList &Anexos = {},
                             QIODevice *StreamNFe = nullptr, const QString &NomeArq = QString(),
                             const QStringList &sReplyTo = {}, const QStringList &sBCC = {});

    // Service-endpoint table (an INI text: sections "NFCe_SP_P", keys "Servico_4.00", "Usar").
    virtual void CarregarTabelaServicos(bool SomenteSeNaoCarregada);
    bool TabelaServicosCarregada() const { return m_tabelaCarregada; }
    void LerServicoChaveDeParams(const QString &NomeSessao, const QString &NomeServico, double &Versao, QString &URL);
    void LerDeParams(const QString &NomeSessao, const QString &NomeServico, double &Versao, QString &Servico);
    void LerServicoDeParams(const QString &ModeloDFe, const QString &UF, TTipoAmbiente TipoAmbiente,
                            const QString &NomeServico, double &Versao, QString &URL, QString &Servico,
                            QString &SoapAction);
    void LerServicoDeParams(const QString &ModeloDFe, const QString &UF, TTipoAmbiente TipoAmbiente,
                            const QString &NomeServico, double &Versao, QString &URL);
    virtual double LerVersaoDeParams(const QString &ModeloDFe, const QString &UF, TTipoAmbiente TipoAmbiente,
                                     const QString &NomeServico, double VersaoBase);
    virtual QString LerURLDeParams(const QString &ModeloDFe, const QString &UF, TTipoAmbiente TipoAmbiente,
                                   const QString &NomeServico, double VersaoBase);

    // Schemas: files "*.xsd" of Arquivos.PathSchemas, named "<schema>_v<version>.xsd"; the lookup
    // ignores letter case.
    virtual QString NomeSchemaDoServico(const QString &NomeServico);
    virtual QString VersaoTextoDoArquivoSchema(const QString &NomeArquivo);
    virtual QString VersaoParaTexto(double Versao);
    virtual double TextoParaVersao(const QString &Texto);
    // The schema file for the version (the highest not above it), with the folder in front; Versao
    // becomes the version taken, 0 when none fits. Raises ENexoDFeException
    // "Nenhum arquivo de Schema encontrado na pasta: \r\n<folder>" for a folder without schemas.
    virtual QString LocalizarArquivoSchema(const QString &NomeSchema, double &Versao);

    QString GetNomeModeloDFe() override;
    virtual QString GetNameSpaceURI();

protected:
    virtual std::unique_ptr<TConfiguracoes> CriarConfiguracoes();
    // The facade, fed from the settings right after it is made.
    virtual std::unique_ptr<TDFeSSLConfiguravel> CriarSSL();

private:
    void alimentarSSL();
    const IniFile &tabela() const;

    std::unique_ptr<TConfiguracoes> m_configuracoes;
    std::unique_ptr<TDFeSSLConfiguravel> m_ssl;
    bool m_criandoSSL = false;
    QPointer<QObject> m_mail;
    TNexoIntegrador *m_integrador = nullptr;
    QMetaObject::Connection m_avisoIntegrador;
    QStringList m_schemas;
    QString m_pastaSchemas;
    std::unique_ptr<IniFile> m_tabelaServicos;
    bool m_tabelaCarregada = false;
    const QString m_separadorVersao = QStringLiteral("_v");
};

}  // namespace kivo
