#pragma once

#include "dfe/ssl/TDFeSSL.h"
#include "sat/TCFe.h"
#include "sat/TCFeCanc.h"
#include "sat/TNexoSATConfig.h"
#include "sat/TNexoSATConfigArquivos.h"
#include "sat/TNexoSATResposta.h"
#include "sat/TNexoSATStatus.h"
#include "sat/TRede.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;

namespace kivo {

class SmtpMail;
class TNexoIntegrador;
class TNexoSATClass;
class TNexoSATExtratoClass;

enum class TNexoSATModelo : quint8 { satNenhum, satDinamico_cdecl, satDinamico_stdcall, mfe_Integrador_XML };

// The SAT and MF-e driver: every device command runs through one cycle (busy check, a new session
// number, the call through the binding of the model, answer decoding and parsing, session check
// with recovery, log), the XML sent and the signed CF-e received are saved as files.
class TNexoSAT {
public:
    TNexoSAT();
    ~TNexoSAT();
    TNexoSAT(const TNexoSAT &) = delete;
    TNexoSAT &operator=(const TNexoSAT &) = delete;

    // Links.
    SmtpMail *MAIL = nullptr;
    TNexoIntegrador *Integrador() const { return m_integrador; }
    // The receipt the Imprimir* operations print through; linked both ways.
    TNexoSATExtratoClass *Extrato() const { return m_extrato; }
    void setExtrato(TNexoSATExtratoClass *extrato);
    void setIntegrador(TNexoIntegrador *integrador) { m_integrador = integrador; }

    TNexoSATModelo Modelo() const { return m_modelo; }
    void setModelo(TNexoSATModelo modelo);
    QString ModeloStr() const;
    const QString &NomeDLL() const { return m_nomeDLL; }
    void setNomeDLL(const QString &valor);
    bool ValidarNumeroSessaoResposta = false;
    int NumeroTentativasValidarSessao = 1;
    QString ArqLOG;

    TNexoSATConfig &Config() { return *m_config; }
    TNexoSATConfigArquivos &ConfigArquivos() { return *m_configArquivos; }
    TRede Rede;
    TDFeSSL &SSL() { return *m_ssl; }
    TNexoSATClass &SAT() { return *m_sat; }

    // Events.
    std::function<void(const QString &linha, bool &tratado)> OnGravarLog;
    std::function<void(QByteArray &chave)> OnGetcodigoDeAtivacao;
    std::function<void(QByteArray &chave)> OnGetsignAC;
    std::function<void(int &numeroSessao)> OnGetNumeroSessao;
    std::function<void()> OnAguardandoRespostaChange;
    std::function<void(const QString &dados, QString &retorno)> OnEnviarDadosVenda;
    std::function<void(const QString &dados, QString &retorno)> OnCancelarUltimaVenda;
    std::function<void(QString &retorno)> OnConsultaStatusOperacional;
    std::function<void(QString &retorno)> OnExtrairLogs;
    std::function<void(QString &retorno)> OnConsultarSAT;
    std::function<void(const QString &dados, QString &retorno)> OnConsultarNumeroSessao;
    std::function<void(QString &retorno)> OnConsultarUltimaSessaoFiscal;
    std::function<void(int codigo, const QString &mensagem)> OnMensagemSEFAZ;
    std::function<void(QString &pasta, const QString &cnpj, const QDateTime &data)> OnCalcPath;

    // State.
    bool Inicializado() const { return m_inicializado; }
    void setInicializado(bool valor);
    int numeroSessao() const { return m_numeroSessao; }
    QByteArray codigoDeAtivacao() const;
    QByteArray signAC() const;
    const QString &RespostaComando() const { return m_respostaComando; }
    bool AguardandoResposta() const { return m_aguardandoResposta; }
    TCFe CFe;
    TCFeCanc CFeCanc;
    QList<TCFe> LoteCFe;
    QList<TCFeCanc> LoteCFeCanc;
    TNexoSATStatus Status;
    TNexoSATResposta Resposta;
    QString PrefixoCFe = QStringLiteral("CFe");

    void Inicializar();
    void DesInicializar();
    void InicializaCFe(TCFe *cfe = nullptr);
    double VerificarVersaoSAT(double versaoLayout);
    void CFe2CFeCanc();

    // Device commands; each gives the decoded answer text.
    QString AssociarAssinatura(const QByteArray &CNPJvalue, const QByteArray &assinaturaCNPJs);
    QString AtivarSAT(int subComando, const QByteArray &CNPJ, int cUF);
    QString AtualizarSoftwareSAT();
    QString BloquearSAT();
    QString CancelarUltimaVenda(const QString &chave, const QString &dadosCancelamento);
    QString CancelarUltimaVenda();  // of the sale in CFe
    QString ComunicarCertificadoICPBRASIL(const QByteArray &certificado);
    QString ConfigurarInterfaceDeRede(const QString &dadosConfiguracao = QString());
    QString ConsultarNumeroSessao(int cNumeroDeSessao);
    QString ConsultarSAT();
    QString ConsultarStatusOperacional();
    QString ConsultarUltimaSessaoFiscal();
    QString DesbloquearSAT();
    QString EnviarDadosVenda(const QString &dadosVenda);
    // Sends the application-mode XML of CFe.
    QString EnviarDadosVenda();
    void ExtrairLogs(QIODevice &destino);
    void ExtrairLogs(QStringList &linhas);
    void ExtrairLogsArquivo(const QString &arquivo);
    QString TesteFimAFim(const QString &dadosVenda);
    QString TrocarCodigoDeAtivacao(const QByteArray &codigo, int opcao, const QByteArray &novoCodigo);

    // Receipts of the current CFe (and CFeCanc) through the linked receipt.
    void ImprimirExtrato();
    void ImprimirExtratoResumido();
    void ImprimirExtratoCancelamento();

    // Utilities.
    bool LerLoteCFe(const QString &arquivo, bool gravarXml);
    // CFe written as INI text (see TCFeIniEscritor); CFe is left as it is.
    QString GerarCFeIni() const;
    bool ValidarDadosVenda(const QString &dadosVenda, QString &msgErro);
    // Sends through MAIL, with the stream (when given) attached as nomeArquivo.
    void EnviarEmail(const QString &para, const QString &assunto, QIODevice *stream, const QStringList &anexos,
                     const QStringList &copias, const QStringList &mensagem, const QString &nomeArquivo);
    // The same with the CF-e's XML attached as "AD" + its ID + ".xml".
    void EnviarEmail(const QString &para, const QString &assunto, const QStringList &anexos = {},
                     const QStringList &copias = {}, const QStringList &mensagem = {});

    QString CalcCFeNomeArq(const QString &pasta, const QString &nomeArquivo = QString(), const QString &sufixo = QString(),
                           const QString &extensao = QStringLiteral(".xml"));
    QString CalcCFeCancNomeArq(const QString &pasta, const QString &nomeArquivo = QString(),
                               const QString &sufixo = QString(), const QString &extensao = QStringLiteral(".xml"));

    void DoLog(const QString &linha);

    // The cycle, for the bindings that add commands of their own.
    void IniciaComando();
    QString FinalizaComando(const QByteArray &resposta);
    // Text in the answers' code page, as a device would have sent it.
    QByteArray codificar(const QString &texto) const;

private:
    void setAguardandoResposta(bool valor);
    // Runs the device call inside the cycle: FinalizaComando always runs, also when the call fails.
    QString executar(const std::function<QByteArray()> &chamada);
    QString decodificar(const QByteArray &bytes) const;
    static QByteArray paraUTF8(const QString &dados);
    QString comandoMascarado() const;
    void DecodificaRetorno6000();
    void DecodificaRetorno7000();
    void DecodificaStatus();
    QByteArray ExtrairLogsBytes();
    int GerarnumeroSessao();

    TNexoIntegrador *m_integrador = nullptr;
    TNexoSATExtratoClass *m_extrato = nullptr;
    void exigirExtrato() const;
    TNexoSATModelo m_modelo = TNexoSATModelo::satNenhum;
    QString m_nomeDLL = QStringLiteral("SAT.DLL");
    std::unique_ptr<TDFeSSL> m_ssl;
    std::unique_ptr<TNexoSATConfig> m_config;
    std::unique_ptr<TNexoSATConfigArquivos> m_configArquivos;
    std::unique_ptr<TNexoSATClass> m_sat;
    bool m_inicializado = false;
    bool m_aguardandoResposta = false;
    int m_numeroSessao = 0;
    QString m_respostaComando;
    QString m_comandoLog;
    int m_errosSessaoCount = 0;
    int m_sessaoAVerificar = 0;
};

}  // namespace kivo
