/*
 * Prepares a command from method, component and parameters, sends it through m_comando and hands
 * back the answer. There are two paths: Enviar builds the XML from Parametros and splits the
 * answer into Respostas, while the payment validator's messages write their own XML and parse the
 * whole answer. Both draw a new session number first and log through DoLog with secrets masked.
 * State stays in the object between calls, so Clear comes before the setup of a new command.
 */
#include "dfe/ws/TNexoIntegrador.h"

#include "dfe/texto/TextoXML.h"
#include "dfe/ws/EIntegradorException.h"
#include "dfe/ws/MascaraSegredos.h"
#include "dfe/ws/vfpe/TEnviarPagamento.h"
#include "dfe/ws/vfpe/TRespostaFiscal.h"
#include "dfe/ws/vfpe/TRespostaPagamento.h"
#include "dfe/ws/vfpe/TRespostaStatusPagamento.h"
#include "dfe/ws/vfpe/TRespostaVerificarStatusValidador.h"
#include "dfe/ws/vfpe/TRetornoRespostaFiscal.h"
#include "dfe/ws/vfpe/TStatusPagamento.h"
#include "dfe/ws/vfpe/TVerificarStatusValidador.h"
#include "platform/Clock.h"
#include "platform/text/Windows1252.h"

#include <QFile>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace kivo {

TNexoIntegrador::TNexoIntegrador() : m_comando(this)
{
    m_comando.setPastaInput(u"C:\\Integrador\\Input\\"_s);
    m_comando.setPastaOutput(u"C:\\Integrador\\Output\\"_s);
}

TNexoIntegrador::~TNexoIntegrador() = default;

// Enviar and enviarPagamento pass these names to MascaraSegredos before they log a request; a new
// secret parameter has to be listed here to be masked.
const QStringList &TNexoIntegrador::ParametrosSecretos()
{
    static const QStringList nomes{u"codigoDeAtivacao"_s, u"novoCodigo"_s, u"confNovoCodigo"_s, u"chaveAcessoValidador"_s};
    return nomes;
}

void TNexoIntegrador::Clear()
{
    NumeroSessao = 0;
    NomeMetodo.clear();
    NomeComponente.clear();
    Parametros.clear();
    OcultarDados = false;
}

// Names match without regard to case and a replaced line keeps its place, so the order sent does
// not change: setting "CNPJ" to 2 over "cnpj=1" leaves "CNPJ=2" in the same position.
void TNexoIntegrador::setParametro(const QString &nome, const QString &valor)
{
    const QString linha = nome + QLatin1Char('=') + valor;
    for (QString &existente : Parametros) {
        if (existente.section(QLatin1Char('='), 0, 0).compare(nome, Qt::CaseInsensitive) == 0) {
            existente = linha;
            return;
        }
    }
    Parametros.append(linha);
}

QString TNexoIntegrador::Parametro(const QString &nome) const
{
    for (const QString &linha : Parametros) {
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // Only the first "=" separates, so a value may hold more of them: "a=b=c" gives "b=c" for
        // "a".
        if (igual >= 0 && linha.left(igual).compare(nome, Qt::CaseInsensitive) == 0)
            return linha.mid(igual + 1);
    }
    return {};
}

void TNexoIntegrador::SetNomeMetodo(const QString &nome, bool homologacao) { NomeMetodo = homologacao ? u"H"_s + nome : nome; }

int TNexoIntegrador::GerarNumeroSessao()
{
    // The upper bound is exclusive, so the draw lies between 0 and 999998.
    const int aleatorio = int(QRandomGenerator::system()->bounded(0, 999999));
    int numero = aleatorio;
    if (OnGetNumeroSessao)
        OnGetNumeroSessao(numero);
    // A handler that sets zero or a negative number is overruled by the random draw.
    return numero > 0 ? numero : aleatorio;
}

QString TNexoIntegrador::GerarXML() const
{
    // The two texts go into one arg call, so a "%3" inside the component name is not taken for a
    // place marker. The session is filled in before them, as %1.
    QString xml = u"<Integrador><Identificador><Valor>%1</Valor></Identificador><Componente Nome=\"%2\"><Metodo Nome=\"%3\"><Parametros>"_s
                      .arg(NumeroSessao)
                      .arg(NomeComponente.toHtmlEscaped(), NomeMetodo.toHtmlEscaped());
    for (const QString &linha : Parametros) {
        const qsizetype igual = linha.indexOf(u'=');
        // A line without "=" goes out as a name with an empty value.
        const QString nome = igual < 0 ? linha : linha.left(igual);
        const QString valor = igual < 0 ? QString() : linha.mid(igual + 1);
        // A value that already carries a CDATA section goes in unchanged, because escaping would
        // turn its markers into plain text.
        xml += u"<Parametro><Nome>"_s + PrepararTextoXML(true, nome) + u"</Nome><Valor>"_s
               + (valor.contains(u"<![CDATA["_s) ? valor : PrepararTextoXML(true, valor)) + u"</Valor></Parametro>"_s;
    }
    return xml + u"</Parametros></Metodo></Componente></Integrador>"_s;
}

void TNexoIntegrador::DoLog(const QString &linha)
{
    // The handler sees each line first; when it sets tratado the file is skipped. A log file that
    // cannot be opened loses the line without an error.
    bool tratado = false;
    if (OnGravarLog)
        OnGravarLog(linha, tratado);
    if (tratado || ArqLOG.isEmpty())
        return;
    QFile f(ArqLOG);
    if (f.open(QIODevice::Append))
        f.write(Windows1252::encode(Clock::now().toString(u"dd/MM/yy hh:mm:ss:zzz"_s) + u" - "_s + linha + u"\r\n"_s));
}

// Throws EIntegradorException when no method is set or the answer is empty, and passes on what
// EnviaComando throws. Respostas is emptied at the start, so after a failure it holds nothing of
// an earlier answer.
QString TNexoIntegrador::Enviar(bool AdicionarNumeroSessao)
{
    Respostas.clear();
    NumeroSessao = GerarNumeroSessao();
    // Must precede GerarXML to be part of the request. prepend does not look for an existing line,
    // so sending again without Clear adds a second numeroSessao.
    if (AdicionarNumeroSessao)
        Parametros.prepend(u"numeroSessao="_s + QString::number(NumeroSessao));
    if (NomeMetodo.isEmpty()) {
        DoLog(u"EIntegradorException: NomeMetodo não definido"_s);
        throw EIntegradorException(u"NomeMetodo não definido"_s);
    }
    const QString pedido = GerarXML();
    const QString nome = NomeMetodo + u'-' + m_comando.Agora().toString(u"yyyyMMddhhmmss"_s);
    DoLog(u"Sessão: "_s + QString::number(NumeroSessao) + u", Dados: "_s
          + (OcultarDados ? MascaraSegredos::Mascara() : MascaraSegredos::Parametros(pedido, ParametrosSecretos())));
    QString resposta;
    try {
        resposta = m_comando.EnviaComando(NumeroSessao, nome, pedido);
    } catch (const ENexoDFeException &e) {
        // Logged here and rethrown unchanged, so the caller still sees the original exception
        // type.
        DoLog(u"EComandoIntegradorException: "_s + e.mensagem());
        throw;
    }
    DoLog(u"Sessão: "_s + QString::number(NumeroSessao) + u", Resposta: "_s
          + (OcultarDados ? MascaraSegredos::Mascara() : resposta));
    if (resposta.isEmpty()) {
        const QString erro = m_comando.Erro.isEmpty() ? u"Sem resposta do Integrador"_s : m_comando.Erro;
        DoLog(u"EIntegradorException: "_s + erro);
        throw EIntegradorException(erro);
    }
    // Drops a leading backslash and quote so that they do not end up in the first field: \"12|ok
    // is split into "12" and "ok".
    if (resposta.startsWith(u"\\\""_s))
        resposta = resposta.mid(2);
    Respostas = resposta.split(u'|');
    return resposta;
}

// Clear discards any command under preparation. The session asked about travels as a parameter,
// while Enviar draws a new one for the query itself; it gets false because numeroSessao is already
// among the parameters.
QString TNexoIntegrador::ConsultarNumeroSessaoIntegrador(int numeroSessao)
{
    DoLog(u"ConsultarNumeroSessaoIntegrador( %1 )"_s.arg(numeroSessao));
    Clear();
    NomeComponente = u"ConsultaNumeroSessao"_s;
    NomeMetodo = u"numeroSessao"_s;
    setParametro(u"numeroSessao"_s, QString::number(numeroSessao));
    return Enviar(false);
}

// Shared by the four validator commands below. The identifier has to be set before AsXMLString,
// which writes it into the request. Parametros, Respostas and OcultarDados play no part here.
template <class TResposta, class TPedido>
std::unique_ptr<TResposta> TNexoIntegrador::enviarPagamento(const QString &metodo, TPedido &pedido)
{
    auto resposta = std::make_unique<TResposta>();
    NumeroSessao = GerarNumeroSessao();
    pedido.Identificador = NumeroSessao;
    const QString xml = pedido.AsXMLString();
    DoLog(metodo + u"( "_s + MascaraSegredos::Parametros(xml, ParametrosSecretos()) + u" )"_s);
    try {
        m_comando.EnviaComando(NumeroSessao, metodo, xml);
    } catch (const ENexoDFeException &e) {
        DoLog(u"EComandoIntegradorException: "_s + e.mensagem());
        throw;
    }
    resposta->setXML(m_comando.Resposta);
    return resposta;
}

std::unique_ptr<TRespostaPagamento> TNexoIntegrador::EnviarPagamento(TEnviarPagamento &pagamento)
{
    return enviarPagamento<TRespostaPagamento>(u"EnviarPagamento"_s, pagamento);
}

std::unique_ptr<TRespostaStatusPagamento> TNexoIntegrador::EnviarStatusPagamento(TStatusPagamento &status)
{
    return enviarPagamento<TRespostaStatusPagamento>(u"EnviarStatusPagamento"_s, status);
}

std::unique_ptr<TRespostaVerificarStatusValidador> TNexoIntegrador::VerificarStatusValidador(TVerificarStatusValidador &consulta)
{
    return enviarPagamento<TRespostaVerificarStatusValidador>(u"VerificarStatusValidador"_s, consulta);
}

std::unique_ptr<TRetornoRespostaFiscal> TNexoIntegrador::RespostaFiscal(TRespostaFiscal &resposta)
{
    return enviarPagamento<TRetornoRespostaFiscal>(u"RespostaFiscal"_s, resposta);
}

}  // namespace kivo
