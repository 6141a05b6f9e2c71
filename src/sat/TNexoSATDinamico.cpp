/*
 * Carries out the device commands by calling C functions of a library opened at run time.
 * LoadDLLFunctions must succeed first: it fills one untyped pointer per function, and the first of
 * them opens the library. A command then casts its pointer to the matching function type, passes
 * the driver's session number with its own arguments and copies the answer, where a null answer
 * becomes an empty array. FreeDLLFunctions clears the pointers and releases the library, after
 * which a new load is needed.
 */
#include "sat/TNexoSATDinamico.h"

#include "sat/ENexoSATErro.h"
#include "sat/TNexoSAT.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kivo {

TNexoSATDinamico::TNexoSATDinamico(TNexoSAT *dono, const QString &modeloStr) : TNexoSATClass(dono)
{
    m_modeloStr = modeloStr;
}

// The qualified name states that this class's version runs, since a destructor does not dispatch
// to derived overrides.
TNexoSATDinamico::~TNexoSATDinamico() { TNexoSATDinamico::FreeDLLFunctions(); }

void TNexoSATDinamico::LoadDLLFunction(const char *nome, void *&pontoDeEntrada)
{
    // Resolved pointers are kept, so repeating LoadDLLFunctions after a failure goes on with the
    // functions still unresolved.
    if (pontoDeEntrada)
        return;
    const QString nomeDLL = NomeDLL();
    const QString erro = u"Erro ao carregar a função: %1 na Biblioteca: %2"_s.arg(QString::fromLatin1(nome), nomeDLL);
    // Only the first function to be resolved opens the library; the following ones find it loaded
    // and just look up their symbol.
    if (!m_biblioteca.Carregada()) {
        // Only a name with a folder can be checked for existence here; a bare file name goes
        // straight on to CaminhoSeguro.
        if (nomeDLL.contains(u'/') && !QFileInfo::exists(nomeDLL))
            throw ENexoSATErro(u"Arquivo não encontrado: "_s + nomeDLL);
        const QString caminho = BibliotecaSAT::CaminhoSeguro(nomeDLL);
        m_dono->DoLog(u"Biblioteca do SAT: "_s + caminho);
        try {
            m_biblioteca.Carregar(caminho);
        } catch (const ENexoSATErro &e) {
            // The loader's own message goes to the log, while the caller gets the error that names
            // the function and the library.
            m_dono->DoLog(e.mensagem());
            throw ENexoSATErro(erro);
        }
    }
    pontoDeEntrada = m_biblioteca.Simbolo(nome);
    // A library that opens but lacks the function gives the same error as one that does not open.
    if (!pontoDeEntrada)
        throw ENexoSATErro(erro);
}

void TNexoSATDinamico::LoadDLLFunctions()
{
    // The names are the exact symbols looked up in the library. The first missing one ends the
    // load with an exception, leaving the library open and the earlier pointers set until
    // FreeDLLFunctions.
    LoadDLLFunction("AssociarAssinatura", xSAT_AssociarAssinatura);
    LoadDLLFunction("AtivarSAT", xSAT_AtivarSAT);
    LoadDLLFunction("AtualizarSoftwareSAT", xSAT_AtualizarSoftwareSAT);
    LoadDLLFunction("BloquearSAT", xSAT_BloquearSAT);
    LoadDLLFunction("CancelarUltimaVenda", xSAT_CancelarUltimaVenda);
    LoadDLLFunction("ComunicarCertificadoICPBRASIL", xSAT_ComunicarCertificadoICPBRASIL);
    LoadDLLFunction("ConfigurarInterfaceDeRede", xSAT_ConfigurarInterfaceDeRede);
    LoadDLLFunction("ConsultarNumeroSessao", xSAT_ConsultarNumeroSessao);
    LoadDLLFunction("ConsultarSAT", xSAT_ConsultarSAT);
    LoadDLLFunction("ConsultarStatusOperacional", xSAT_ConsultarStatusOperacional);
    LoadDLLFunction("DesbloquearSAT", xSAT_DesbloquearSAT);
    LoadDLLFunction("EnviarDadosVenda", xSAT_EnviarDadosVenda);
    LoadDLLFunction("ExtrairLogs", xSAT_ExtrairLogs);
    LoadDLLFunction("TesteFimAFim", xSAT_TesteFimAFim);
    LoadDLLFunction("TrocarCodigoDeAtivacao", xSAT_TrocarCodigoDeAtivacao);
    // The library is already open at this point, so a failure concerns this one symbol; its
    // pointer stays null and the command tests it.
    try {
        LoadDLLFunction("ConsultarUltimaSessaoFiscal", xSAT_ConsultarUltimaSessaoFiscal);
    } catch (const ENexoSATErro &) {
        // Optional: only that command fails.
    }
}

void TNexoSATDinamico::FreeDLLFunctions()
{
    // The addresses are void once the library is released. They must also be null for a later
    // load, because LoadDLLFunction skips pointers that are set.
    for (void **p : {&xSAT_AssociarAssinatura, &xSAT_AtivarSAT, &xSAT_AtualizarSoftwareSAT, &xSAT_BloquearSAT,
                     &xSAT_CancelarUltimaVenda, &xSAT_ComunicarCertificadoICPBRASIL, &xSAT_ConfigurarInterfaceDeRede,
                     &xSAT_ConsultarNumeroSessao, &xSAT_ConsultarSAT, &xSAT_ConsultarStatusOperacional, &xSAT_DesbloquearSAT,
                     &xSAT_EnviarDadosVenda, &xSAT_ExtrairLogs, &xSAT_TesteFimAFim, &xSAT_TrocarCodigoDeAtivacao,
                     &xSAT_ConsultarUltimaSessaoFiscal})
        *p = nullptr;
    m_biblioteca.Liberar();
}

// The answer stays the library's: it is copied at once.
QByteArray TNexoSATDinamico::copiar(const char *resposta) { return resposta ? QByteArray(resposta) : QByteArray(); }

QByteArray TNexoSATDinamico::AssociarAssinatura(const QByteArray &CNPJvalue, const QByteArray &assinaturaCNPJs)
{
    // The temporary array from codigoDeAtivacao lives until the end of the whole expression, so
    // its constData stays valid during the library call and the copy.
    return copiar(ponto<FnSesCodTxtTxt>(xSAT_AssociarAssinatura)(numeroSessao(), codigoDeAtivacao().constData(),
                                                                 CNPJvalue.constData(), assinaturaCNPJs.constData()));
}

QByteArray TNexoSATDinamico::AtivarSAT(int subComando, const QByteArray &CNPJ, int cUF)
{
    // Here the subcommand stands between the session number and the activation code, hence a
    // function type of its own. The cast is unchecked: a type that differs from the library's
    // function is undefined behaviour, not a compile error.
    return copiar(ponto<FnAtivar>(xSAT_AtivarSAT)(numeroSessao(), subComando, codigoDeAtivacao().constData(), CNPJ.constData(), cUF));
}

QByteArray TNexoSATDinamico::AtualizarSoftwareSAT()
{
    return copiar(ponto<FnSesCod>(xSAT_AtualizarSoftwareSAT)(numeroSessao(), codigoDeAtivacao().constData()));
}

QByteArray TNexoSATDinamico::BloquearSAT()
{
    return copiar(ponto<FnSesCod>(xSAT_BloquearSAT)(numeroSessao(), codigoDeAtivacao().constData()));
}

QByteArray TNexoSATDinamico::CancelarUltimaVenda(const QByteArray &chave, const QByteArray &dadosCancelamento)
{
    // Key and cancellation data have the same type, so swapping them would still compile.
    return copiar(ponto<FnSesCodTxtTxt>(xSAT_CancelarUltimaVenda)(numeroSessao(), codigoDeAtivacao().constData(),
                                                                  chave.constData(), dadosCancelamento.constData()));
}

QByteArray TNexoSATDinamico::ComunicarCertificadoICPBRASIL(const QByteArray &certificado)
{
    return copiar(ponto<FnSesCodTxt>(xSAT_ComunicarCertificadoICPBRASIL)(numeroSessao(), codigoDeAtivacao().constData(),
                                                                         certificado.constData()));
}

QByteArray TNexoSATDinamico::ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao)
{
    return copiar(ponto<FnSesCodTxt>(xSAT_ConfigurarInterfaceDeRede)(numeroSessao(), codigoDeAtivacao().constData(),
                                                                     dadosConfiguracao.constData()));
}

QByteArray TNexoSATDinamico::ConsultarNumeroSessao(int cNumeroDeSessao)
{
    return copiar(ponto<FnSesCodInt>(xSAT_ConsultarNumeroSessao)(numeroSessao(), codigoDeAtivacao().constData(), cNumeroDeSessao));
}

// The one command that sends the session number without the activation code.
QByteArray TNexoSATDinamico::ConsultarSAT() { return copiar(ponto<FnSes>(xSAT_ConsultarSAT)(numeroSessao())); }

QByteArray TNexoSATDinamico::ConsultarStatusOperacional()
{
    return copiar(ponto<FnSesCod>(xSAT_ConsultarStatusOperacional)(numeroSessao(), codigoDeAtivacao().constData()));
}

QByteArray TNexoSATDinamico::DesbloquearSAT()
{
    return copiar(ponto<FnSesCod>(xSAT_DesbloquearSAT)(numeroSessao(), codigoDeAtivacao().constData()));
}

QByteArray TNexoSATDinamico::EnviarDadosVenda(const QByteArray &dadosVenda)
{
    // The sale travels as zero-terminated text without a length, so the library sees it only up to
    // the first zero byte.
    return copiar(ponto<FnSesCodTxt>(xSAT_EnviarDadosVenda)(numeroSessao(), codigoDeAtivacao().constData(), dadosVenda.constData()));
}

QByteArray TNexoSATDinamico::ExtrairLogs()
{
    return copiar(ponto<FnSesCod>(xSAT_ExtrairLogs)(numeroSessao(), codigoDeAtivacao().constData()));
}

QByteArray TNexoSATDinamico::TesteFimAFim(const QByteArray &dadosVenda)
{
    return copiar(ponto<FnSesCodTxt>(xSAT_TesteFimAFim)(numeroSessao(), codigoDeAtivacao().constData(), dadosVenda.constData()));
}

QByteArray TNexoSATDinamico::TrocarCodigoDeAtivacao(const QByteArray &codigo, int opcao, const QByteArray &novoCodigo)
{
    // The caller can give another code in place of the activation code. The local keeps the chosen
    // bytes alive for the call.
    const QByteArray cod = codigo.isEmpty() ? codigoDeAtivacao() : codigo;
    // The function takes the new code in two consecutive arguments, and both get the same value; a
    // caller that wants the user to type it twice must compare the entries beforehand.
    return copiar(ponto<FnTrocar>(xSAT_TrocarCodigoDeAtivacao)(numeroSessao(), cod.constData(), opcao, novoCodigo.constData(),
                                                               novoCodigo.constData()));
}

QByteArray TNexoSATDinamico::ConsultarUltimaSessaoFiscal()
{
    // LoadDLLFunctions tolerates the lack of this function, so the pointer is tested before the
    // call and the usual load error is raised here instead.
    if (!xSAT_ConsultarUltimaSessaoFiscal)
        throw ENexoSATErro(u"Erro ao carregar a função: %1 na Biblioteca: %2"_s.arg(u"ConsultarUltimaSessaoFiscal"_s, NomeDLL()));
    return copiar(ponto<FnSesCod>(xSAT_ConsultarUltimaSessaoFiscal)(numeroSessao(), codigoDeAtivacao().constData()));
}

}  // namespace kivo
