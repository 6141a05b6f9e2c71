#pragma once

#include "sat/BibliotecaSAT.h"
#include "sat/TNexoSATClass.h"

namespace kivo {

// The binding of a SAT library loaded at run time. The Windows libraries came in cdecl and stdcall
// forms; on Linux both are the one C calling convention, so the two models share this class and
// differ only in their model text.
class TNexoSATDinamico : public TNexoSATClass {
public:
    ~TNexoSATDinamico() override;

    void LoadDLLFunctions() override;
    void FreeDLLFunctions() override;
    // Resolves one entry point (kept when already resolved); throws the load error naming it.
    void LoadDLLFunction(const char *nome, void *&pontoDeEntrada);

    QByteArray AssociarAssinatura(const QByteArray &CNPJvalue, const QByteArray &assinaturaCNPJs) override;
    QByteArray AtivarSAT(int subComando, const QByteArray &CNPJ, int cUF) override;
    QByteArray AtualizarSoftwareSAT() override;
    QByteArray BloquearSAT() override;
    QByteArray CancelarUltimaVenda(const QByteArray &chave, const QByteArray &dadosCancelamento) override;
    QByteArray ComunicarCertificadoICPBRASIL(const QByteArray &certificado) override;
    QByteArray ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao) override;
    QByteArray ConsultarNumeroSessao(int cNumeroDeSessao) override;
    QByteArray ConsultarSAT() override;
    QByteArray ConsultarStatusOperacional() override;
    QByteArray DesbloquearSAT() override;
    QByteArray EnviarDadosVenda(const QByteArray &dadosVenda) override;
    QByteArray ExtrairLogs() override;
    QByteArray TesteFimAFim(const QByteArray &dadosVenda) override;
    QByteArray TrocarCodigoDeAtivacao(const QByteArray &codigo, int opcao, const QByteArray &novoCodigo) override;
    QByteArray ConsultarUltimaSessaoFiscal() override;

protected:
    TNexoSATDinamico(TNexoSAT *dono, const QString &modeloStr);

private:
    using FnSes = const char *(*)(int);
    using FnSesCod = const char *(*)(int, const char *);
    using FnSesCodTxt = const char *(*)(int, const char *, const char *);
    using FnSesCodTxtTxt = const char *(*)(int, const char *, const char *, const char *);
    using FnSesCodInt = const char *(*)(int, const char *, int);
    using FnAtivar = const char *(*)(int, int, const char *, const char *, int);
    using FnTrocar = const char *(*)(int, const char *, int, const char *, const char *);

    template <typename Fn>
    Fn ponto(void *p) const
    {
        return reinterpret_cast<Fn>(p);
    }
    static QByteArray copiar(const char *resposta);

    BibliotecaSAT m_biblioteca;
    void *xSAT_AssociarAssinatura = nullptr;
    void *xSAT_AtivarSAT = nullptr;
    void *xSAT_AtualizarSoftwareSAT = nullptr;
    void *xSAT_BloquearSAT = nullptr;
    void *xSAT_CancelarUltimaVenda = nullptr;
    void *xSAT_ComunicarCertificadoICPBRASIL = nullptr;
    void *xSAT_ConfigurarInterfaceDeRede = nullptr;
    void *xSAT_ConsultarNumeroSessao = nullptr;
    void *xSAT_ConsultarSAT = nullptr;
    void *xSAT_ConsultarStatusOperacional = nullptr;
    void *xSAT_DesbloquearSAT = nullptr;
    void *xSAT_EnviarDadosVenda = nullptr;
    void *xSAT_ExtrairLogs = nullptr;
    void *xSAT_TesteFimAFim = nullptr;
    void *xSAT_TrocarCodigoDeAtivacao = nullptr;
    void *xSAT_ConsultarUltimaSessaoFiscal = nullptr;
};

}  // namespace kivo
