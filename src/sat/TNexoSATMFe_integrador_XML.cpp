/*
 * Carries out the device commands by sending each one to the integrator as a method name plus a
 * list of "name=value" texts. Every SAT command goes through enviar, which fills the shared
 * integrator object and returns its answer encoded by the driver. The four payment commands take
 * another path: pagamento wraps a typed integrator call in the driver's IniciaComando and
 * FinalizaComando. The constructor replaces two callbacks of the integrator and the destructor
 * puts them back, so both the integrator and the driver must outlive this object.
 */
#include "sat/TNexoSATMFe_integrador_XML.h"

#include "dfe/ws/TNexoIntegrador.h"
#include "dfe/ws/vfpe/TRespostaPagamento.h"
#include "dfe/ws/vfpe/TRespostaStatusPagamento.h"
#include "dfe/ws/vfpe/TRespostaVerificarStatusValidador.h"
#include "dfe/ws/vfpe/TRetornoRespostaFiscal.h"
#include "sat/ENexoSATErro.h"
#include "sat/TNexoSAT.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Drops whatever is not a digit, so a key written "CFe3512" is sent as "3512".
QString soDigitos(const QString &texto)
{
    QString r;
    for (QChar c : texto)
        if (c.isDigit())
            r += c;
    return r;
}

}  // namespace

// Throws before any callback is touched when the driver has no integrator. A constructor that
// throws never leads to the destructor, which can therefore use m_integrador without a null check.
TNexoSATMFe_integrador_XML::TNexoSATMFe_integrador_XML(TNexoSAT *dono) : TNexoSATClass(dono), m_integrador(dono->Integrador())
{
    m_modeloStr = u"MFe_Integrador_XML"_s;
    if (!m_integrador)
        throw ENexoSATErro(u"Componente NexoIntegrador não atribuido a NexoSAT"_s);
    // The previous callbacks must be saved before the assignments below overwrite them, because
    // the destructor restores these copies.
    m_sessaoAnterior = m_integrador->OnGetNumeroSessao;
    m_logAnterior = m_integrador->OnGravarLog;
    // Both lambdas hold the driver's raw pointer, not a copy of its session number: the number is
    // read anew at each call.
    m_integrador->OnGetNumeroSessao = [dono](int &numero) { numero = dono->numeroSessao(); };
    m_integrador->OnGravarLog = [dono](const QString &linha, bool &tratado) {
        dono->DoLog(linha);
        tratado = true;
    };
}

// Leaving the lambdas installed would let the integrator call a driver that may be gone. If two of
// these objects share an integrator, they must be destroyed in reverse order of creation, or a
// stale callback is restored.
TNexoSATMFe_integrador_XML::~TNexoSATMFe_integrador_XML()
{
    m_integrador->OnGetNumeroSessao = m_sessaoAnterior;
    m_integrador->OnGravarLog = m_logAnterior;
}

// Line breaks are removed, not turned into blanks, so text split over two lines is joined. Runs of
// blanks are then halved until none is left: five become three, two, one. Only then can the blank
// between tags be removed, since that step matches exactly one: "<a>\r\n  <b>" becomes "<a>  <b>",
// "<a> <b>" and at last "<a><b>". finalDentro is added after the "]]>" escape, so it must not
// contain that sequence itself.
QString TNexoSATMFe_integrador_XML::DocumentoCDATA(const QString &xml, const QString &finalDentro)
{
    QString t = xml;
    t.replace(u"\r\n"_s, QString()).replace(u'\r', QString()).replace(u'\n', QString());
    while (t.contains(u"  "_s))
        t.replace(u"  "_s, u" "_s);
    t.replace(u"> <"_s, u"><"_s);
    // A "]]>" inside the document would end the section early.
    t.replace(u"]]>"_s, u"]]]]><![CDATA[>"_s);
    return u"<![CDATA["_s + t + finalDentro + u"]]>"_s;
}

QString TNexoSATMFe_integrador_XML::codigo() const { return QString::fromUtf8(codigoDeAtivacao()); }

QByteArray TNexoSATMFe_integrador_XML::enviar(const QString &metodo, const QStringList &parametros)
{
    // The integrator object is reused for all commands; clearing it first keeps values of the
    // previous one out of this request.
    m_integrador->Clear();
    m_integrador->NomeComponente = u"MF-e"_s;
    m_integrador->NomeMetodo = metodo;
    m_integrador->Parametros = parametros;
    return m_dono->codificar(m_integrador->Enviar(true));
}

QByteArray TNexoSATMFe_integrador_XML::AssociarAssinatura(const QByteArray &CNPJvalue, const QByteArray &assinaturaCNPJs)
{
    return enviar(u"AssociarAssinatura"_s, {u"codigoDeAtivacao="_s + codigo(), u"cnpjValue="_s + QString::fromUtf8(CNPJvalue),
                                            u"assinaturaCNPJs="_s + QString::fromUtf8(assinaturaCNPJs)});
}

QByteArray TNexoSATMFe_integrador_XML::AtivarSAT(int subComando, const QByteArray &CNPJ, int cUF)
{
    return enviar(u"AtivarMFe"_s, {u"subComando="_s + QString::number(subComando), u"codigoDeAtivacao="_s + codigo(),
                                   u"CNPJ="_s + QString::fromUtf8(CNPJ), u"cUF="_s + QString::number(cUF)});
}

// Method names go out exactly as written: the ending is "MFe" here but "MFE" in
// ConfigurarInterfaceDeRede and ConsultarStatusOperacional, so keep each spelling.
QByteArray TNexoSATMFe_integrador_XML::AtualizarSoftwareSAT()
{
    return enviar(u"AtualizarSoftwareMFe"_s, {u"codigoDeAtivacao="_s + codigo()});
}

QByteArray TNexoSATMFe_integrador_XML::BloquearSAT() { return enviar(u"BloquearMFe"_s, {u"codigoDeAtivacao="_s + codigo()}); }

QByteArray TNexoSATMFe_integrador_XML::DesbloquearSAT() { return enviar(u"DesbloquearMFe"_s, {u"codigoDeAtivacao="_s + codigo()}); }

QByteArray TNexoSATMFe_integrador_XML::CancelarUltimaVenda(const QByteArray &chave, const QByteArray &dadosCancelamento)
{
    return enviar(u"CancelarUltimaVenda"_s, {u"codigoDeAtivacao="_s + codigo(), u"chave="_s + soDigitos(QString::fromUtf8(chave)),
                                             u"dadosCancelamento="_s + DocumentoCDATA(QString::fromUtf8(dadosCancelamento))});
}

QByteArray TNexoSATMFe_integrador_XML::ComunicarCertificadoICPBRASIL(const QByteArray &certificado)
{
    return enviar(u"ComunicarCertificadoICPBRASIL"_s,
                  {u"codigoDeAtivacao="_s + codigo(), u"certificado="_s + QString::fromUtf8(certificado)});
}

// The "|||" goes inside the CDATA section, right after the document.
QByteArray TNexoSATMFe_integrador_XML::ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao)
{
    return enviar(u"ConfigurarInterfaceDeRedeMFE"_s,
                  {u"codigoDeAtivacao="_s + codigo(),
                   u"dadosConfiguracao="_s + DocumentoCDATA(QString::fromUtf8(dadosConfiguracao), u"|||"_s)});
}

QByteArray TNexoSATMFe_integrador_XML::ConsultarNumeroSessao(int cNumeroDeSessao)
{
    return enviar(u"ConsultarNumeroSessao"_s,
                  {u"codigoDeAtivacao="_s + codigo(), u"cNumeroDeSessao="_s + QString::number(cNumeroDeSessao)});
}

// The one command sent without parameters, not even the activation code.
QByteArray TNexoSATMFe_integrador_XML::ConsultarSAT() { return enviar(u"ConsultarMFe"_s, {}); }

QByteArray TNexoSATMFe_integrador_XML::ConsultarStatusOperacional()
{
    return enviar(u"ConsultarStatusOperacionalMFE"_s, {u"codigoDeAtivacao="_s + codigo()});
}

// Besides the document, the sale carries the current session number as nrDocumento; TesteFimAFim
// sends the same kind of document without it.
QByteArray TNexoSATMFe_integrador_XML::EnviarDadosVenda(const QByteArray &dadosVenda)
{
    return enviar(u"EnviarDadosVenda"_s, {u"codigoDeAtivacao="_s + codigo(),
                                          u"dadosVenda="_s + DocumentoCDATA(QString::fromUtf8(dadosVenda)),
                                          u"nrDocumento="_s + QString::number(numeroSessao())});
}

QByteArray TNexoSATMFe_integrador_XML::ExtrairLogs() { return enviar(u"ExtrairLogs"_s, {u"codigoDeAtivacao="_s + codigo()}); }

QByteArray TNexoSATMFe_integrador_XML::TesteFimAFim(const QByteArray &dadosVenda)
{
    return enviar(u"TesteFimAFim"_s,
                  {u"codigoDeAtivacao="_s + codigo(), u"dadosVenda="_s + DocumentoCDATA(QString::fromUtf8(dadosVenda))});
}

// An empty current code means the driver's own. The new code is sent twice because the method
// takes no separate confirmation. The parameter cannot be named codigo as in the header, since it
// would hide the codigo() called here.
QByteArray TNexoSATMFe_integrador_XML::TrocarCodigoDeAtivacao(const QByteArray &codigoAtual, int opcao, const QByteArray &novoCodigo)
{
    const QString atual = codigoAtual.isEmpty() ? codigo() : QString::fromUtf8(codigoAtual);
    return enviar(u"TrocarCodigoDeAtivacao"_s, {u"codigoDeAtivacao="_s + atual, u"opcao="_s + QString::number(opcao),
                                                u"novoCodigo="_s + QString::fromUtf8(novoCodigo),
                                                u"confNovoCodigo="_s + QString::fromUtf8(novoCodigo)});
}

// Runs one integrator call between IniciaComando and FinalizaComando, so that the cycle is closed
// on success and on failure alike.
template <class TResposta>
std::unique_ptr<TResposta> TNexoSATMFe_integrador_XML::pagamento(const QString &metodo,
                                                                 const std::function<std::unique_ptr<TResposta>()> &chamada)
{
    m_dono->DoLog(metodo);
    m_dono->IniciaComando();
    std::unique_ptr<TResposta> resposta;
    try {
        resposta = chamada();
    } catch (...) {
        try {
            m_dono->FinalizaComando(QByteArray());
        } catch (...) {
            // The integrator's failure is the one the caller needs.
        }
        // The inner handler has ended by now, so this rethrows the integrator's exception and not
        // one from FinalizaComando.
        throw;
    }
    // A null answer closes the cycle with empty bytes. This call is outside the try, so an error
    // raised here reaches the caller and the answer object is released.
    m_dono->FinalizaComando(resposta ? m_dono->codificar(resposta->XML()) : QByteArray());
    return resposta;
}

std::unique_ptr<TRespostaPagamento> TNexoSATMFe_integrador_XML::EnviarPagamento(TEnviarPagamento &pagamento)
{
    // The this-> is needed because the parameter hides the member template of the same name.
    return this->pagamento<TRespostaPagamento>(u"EnviarPagamento"_s, [&] { return m_integrador->EnviarPagamento(pagamento); });
}

std::unique_ptr<TRespostaStatusPagamento> TNexoSATMFe_integrador_XML::EnviarStatusPagamento(TStatusPagamento &status)
{
    return pagamento<TRespostaStatusPagamento>(u"EnviarStatusPagamento"_s,
                                               [&] { return m_integrador->EnviarStatusPagamento(status); });
}

std::unique_ptr<TRespostaVerificarStatusValidador> TNexoSATMFe_integrador_XML::VerificarStatusValidador(
    TVerificarStatusValidador &consulta)
{
    return pagamento<TRespostaVerificarStatusValidador>(u"VerificarStatusValidador"_s,
                                                        [&] { return m_integrador->VerificarStatusValidador(consulta); });
}

std::unique_ptr<TRetornoRespostaFiscal> TNexoSATMFe_integrador_XML::RespostaFiscal(TRespostaFiscal &resposta)
{
    return pagamento<TRetornoRespostaFiscal>(u"RespostaFiscal"_s, [&] { return m_integrador->RespostaFiscal(resposta); });
}

}  // namespace kivo
