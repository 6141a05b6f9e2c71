#pragma once

#include <QByteArray>
#include <QString>

namespace kivo {

class TNexoSAT;

// The binding between the SAT driver and one kind of device. This base is the binding of no model:
// every command raises "not implemented". The commands take the driver's arguments (the session
// number and the activation code come from the driver) and give the raw answer bytes.
class TNexoSATClass {
public:
    // Throws ENexoSATErro without a driver.
    explicit TNexoSATClass(TNexoSAT *dono);
    virtual ~TNexoSATClass();
    TNexoSATClass(const TNexoSATClass &) = delete;
    TNexoSATClass &operator=(const TNexoSATClass &) = delete;

    virtual QString GetModeloStr() const;
    QString ModeloStr() const { return GetModeloStr(); }
    virtual void LoadDLLFunctions();
    virtual void FreeDLLFunctions();
    virtual void Inicializar();
    virtual void DesInicializar();

    virtual QByteArray AssociarAssinatura(const QByteArray &CNPJvalue, const QByteArray &assinaturaCNPJs);
    virtual QByteArray AtivarSAT(int subComando, const QByteArray &CNPJ, int cUF);
    virtual QByteArray AtualizarSoftwareSAT();
    virtual QByteArray BloquearSAT();
    virtual QByteArray CancelarUltimaVenda(const QByteArray &chave, const QByteArray &dadosCancelamento);
    virtual QByteArray ComunicarCertificadoICPBRASIL(const QByteArray &certificado);
    virtual QByteArray ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao);
    virtual QByteArray ConsultarNumeroSessao(int cNumeroDeSessao);
    virtual QByteArray ConsultarSAT();
    virtual QByteArray ConsultarStatusOperacional();
    virtual QByteArray DesbloquearSAT();
    virtual QByteArray EnviarDadosVenda(const QByteArray &dadosVenda);
    virtual QByteArray ExtrairLogs();
    virtual QByteArray TesteFimAFim(const QByteArray &dadosVenda);
    // codigo: the code given to the command (empty: the activation code).
    virtual QByteArray TrocarCodigoDeAtivacao(const QByteArray &codigo, int opcao, const QByteArray &novoCodigo);
    virtual QByteArray ConsultarUltimaSessaoFiscal();

protected:
    [[noreturn]] void ErroNaoImplementado(const QString &operacao) const;
    QString NomeDLL() const;
    QByteArray codigoDeAtivacao() const;
    int numeroSessao() const;

    TNexoSAT *m_dono;
    QString m_modeloStr;
};

}  // namespace kivo
