// The C interface of the SAT library, as the checkout loads it with dlopen. Each answer stays owned
// by the library and valid until the next call on the same thread.
#include "EmuladorSAT.h"

#include <cstdlib>
#include <cstring>

namespace {

// A plain pointer: a thread_local with a destructor would keep the library from ever being
// unloaded, and the tests see the unload.
thread_local char *t_resposta = nullptr;

const char *devolver(const QByteArray &resposta)
{
    t_resposta = static_cast<char *>(std::realloc(t_resposta, size_t(resposta.size()) + 1));
    std::memcpy(t_resposta, resposta.constData(), size_t(resposta.size()) + 1);
    return t_resposta;
}

QByteArray txt(const char *s) { return s ? QByteArray(s) : QByteArray(); }

EmuladorSAT &sat() { return EmuladorSAT::instancia(); }

// The state folder counts every load, so a test sees that unloading really unloaded.
__attribute__((constructor)) void carregada() { sat().registrarCarga(); }

}  // namespace

#define SAT_EXPORTA extern "C" __attribute__((visibility("default")))

SAT_EXPORTA const char *AssociarAssinatura(int ses, const char *cod, const char *cnpj, const char *assinatura)
{
    return devolver(sat().AssociarAssinatura(ses, txt(cod), txt(cnpj), txt(assinatura)));
}

SAT_EXPORTA const char *AtivarSAT(int ses, int subComando, const char *cod, const char *cnpj, int cUF)
{
    return devolver(sat().AtivarSAT(ses, subComando, txt(cod), txt(cnpj), cUF));
}

SAT_EXPORTA const char *AtualizarSoftwareSAT(int ses, const char *cod) { return devolver(sat().AtualizarSoftwareSAT(ses, txt(cod))); }

SAT_EXPORTA const char *BloquearSAT(int ses, const char *cod) { return devolver(sat().BloquearSAT(ses, txt(cod))); }

SAT_EXPORTA const char *CancelarUltimaVenda(int ses, const char *cod, const char *chave, const char *dados)
{
    return devolver(sat().CancelarUltimaVenda(ses, txt(cod), txt(chave), txt(dados)));
}

SAT_EXPORTA const char *ComunicarCertificadoICPBRASIL(int ses, const char *cod, const char *certificado)
{
    return devolver(sat().ComunicarCertificadoICPBRASIL(ses, txt(cod), txt(certificado)));
}

SAT_EXPORTA const char *ConfigurarInterfaceDeRede(int ses, const char *cod, const char *dados)
{
    return devolver(sat().ConfigurarInterfaceDeRede(ses, txt(cod), txt(dados)));
}

SAT_EXPORTA const char *ConsultarNumeroSessao(int ses, const char *cod, int consultada)
{
    return devolver(sat().ConsultarNumeroSessao(ses, txt(cod), consultada));
}

SAT_EXPORTA const char *ConsultarSAT(int ses) { return devolver(sat().ConsultarSAT(ses)); }

SAT_EXPORTA const char *ConsultarStatusOperacional(int ses, const char *cod)
{
    return devolver(sat().ConsultarStatusOperacional(ses, txt(cod)));
}

SAT_EXPORTA const char *DesbloquearSAT(int ses, const char *cod) { return devolver(sat().DesbloquearSAT(ses, txt(cod))); }

SAT_EXPORTA const char *EnviarDadosVenda(int ses, const char *cod, const char *dados)
{
    return devolver(sat().EnviarDadosVenda(ses, txt(cod), txt(dados)));
}

SAT_EXPORTA const char *ExtrairLogs(int ses, const char *cod) { return devolver(sat().ExtrairLogs(ses, txt(cod))); }

SAT_EXPORTA const char *TesteFimAFim(int ses, const char *cod, const char *dados)
{
    return devolver(sat().TesteFimAFim(ses, txt(cod), txt(dados)));
}

SAT_EXPORTA const char *TrocarCodigoDeAtivacao(int ses, const char *cod, int opcao, const char *novo, const char *confNovo)
{
    return devolver(sat().TrocarCodigoDeAtivacao(ses, txt(cod), opcao, txt(novo), txt(confNovo)));
}

#ifndef SAT_EMU_SEM_ULTIMA_SESSAO
SAT_EXPORTA const char *ConsultarUltimaSessaoFiscal(int ses, const char *cod)
{
    return devolver(sat().ConsultarUltimaSessaoFiscal(ses, txt(cod)));
}
#endif

// Reached by tests with dlsym.
SAT_EXPORTA void SatEmu_Configurar(const char *arquivoIni) { sat().configurar(QString::fromUtf8(txt(arquivoIni))); }
SAT_EXPORTA void SatEmu_Reset() { sat().reiniciar(); }
SAT_EXPORTA const char *SatEmu_UltimaChamada() { return devolver(sat().ultimaChamada()); }
SAT_EXPORTA int SatEmu_Cargas() { return sat().cargas(); }
