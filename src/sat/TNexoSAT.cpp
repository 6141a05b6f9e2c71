/*
 * Runs the commands of a SAT fiscal device through a replaceable binding, m_sat, and turns the
 * answers into documents and status. A command describes itself in m_comandoLog, IniciaComando
 * draws a session number and raises the busy flag, executar calls the binding, and FinalizaComando
 * decodes, logs and parses the answer into Resposta. The Decodifica methods then read Resposta to
 * fill CFe, CFeCanc, Status and Rede, so they must run before another command replaces it. A model
 * has to be chosen before Inicializar, and Inicializar has to succeed before commands are
 * accepted. Around this cycle sit file naming, the log, lot reading, schema validation, receipts
 * and e-mail.
 */
#include "sat/TNexoSAT.h"

#include "dfe/ws/MascaraSegredos.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "platform/Clock.h"
#include "platform/mail/SmtpMail.h"
#include "platform/text/Windows1252.h"
#include "sat/ENexoSATErro.h"
#include "sat/LeituraCFe.h"
#include "sat/TCFeIniEscritor.h"
#include "sat/TNexoSATExtratoClass.h"
#include "sat/TNexoSATClass.h"
#include "sat/TNexoSATDinamico_cdecl.h"
#include "sat/TNexoSATDinamico_stdcall.h"
#include "sat/TNexoSATMFe_integrador_XML.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Keeps the digits and drops everything else, so "12.345.678/0001-95" becomes "12345678000195".
// The file name methods also use it as a test: a key that changes when filtered holds something
// other than digits.
QString soDigitosSAT(const QString &texto)
{
    QString r;
    for (QChar c : texto)
        if (c.isDigit())
            r += c;
    return r;
}

const QString declaracaoUTF8SAT = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;

// Secrets that may travel inside a command's data.
const QStringList &elementosSecretos()
{
    static const QStringList nomes{u"signAC"_s, u"codigo"_s, u"senha"_s, u"proxy_senha"_s};
    return nomes;
}

}  // namespace

// The base TNexoSATClass is the first binding, so m_sat can be called before a model is chosen.
TNexoSAT::TNexoSAT()
    : m_ssl(std::make_unique<TDFeSSL>()),
      m_config(std::make_unique<TNexoSATConfig>(this)),
      m_configArquivos(std::make_unique<TNexoSATConfigArquivos>(this)),
      m_sat(std::make_unique<TNexoSATClass>(this))
{
}

// The receipt is unlinked, not deleted: it belongs to someone else and must not keep a pointer to
// this object. The binding goes next, while the settings and the other members it can reach
// through its owner pointer still exist.
TNexoSAT::~TNexoSAT()
{
    setExtrato(nullptr);
    m_sat.reset();
}

QString TNexoSAT::ModeloStr() const { return m_sat->ModeloStr(); }

// Swaps the binding to match the model. Setting the current model again is accepted even while
// initialised, because that test comes first; a real change needs DesInicializar before it. The
// integrator model also needs its integrator component assigned beforehand.
void TNexoSAT::setModelo(TNexoSATModelo modelo)
{
    if (modelo == m_modelo)
        return;
    if (m_inicializado)
        throw ENexoSATErro(u"Não é possível mudar o Modelo com o SAT Inicializado"_s);
    if (modelo == TNexoSATModelo::mfe_Integrador_XML && !m_integrador)
        throw ENexoSATErro(u"Componente NexoIntegrador não atribuido a NexoSAT"_s);
    // Only the binding changes: the receipt stays linked.
    m_sat.reset();
    switch (modelo) {
    case TNexoSATModelo::satDinamico_cdecl:
        m_sat = std::make_unique<TNexoSATDinamico_cdecl>(this);
        break;
    case TNexoSATModelo::satDinamico_stdcall:
        m_sat = std::make_unique<TNexoSATDinamico_stdcall>(this);
        break;
    case TNexoSATModelo::mfe_Integrador_XML:
        m_sat = std::make_unique<TNexoSATMFe_integrador_XML>(this);
        break;
    case TNexoSATModelo::satNenhum:
        m_sat = std::make_unique<TNexoSATClass>(this);
        break;
    }
    m_modelo = modelo;
}

// Completes a blank name or a bare folder with the default library name: "" gives "SAT.DLL" and
// "C:/sat/" gives "C:/sat/SAT.DLL". A folder is recognised only by its final slash or backslash,
// so "C:/sat" is taken as the library's own name.
void TNexoSAT::setNomeDLL(const QString &valor)
{
    QString nome = valor.trimmed();
    if (nome.isEmpty() || nome.endsWith(u'/') || nome.endsWith(u'\\'))
        nome = (nome.isEmpty() || nome.endsWith(u'/') || nome.endsWith(u'\\') ? nome : nome + u'/') + u"SAT.DLL"_s;
    m_nomeDLL = nome;
}

void TNexoSAT::setInicializado(bool valor)
{
    if (valor)
        Inicializar();
    else
        DesInicializar();
}

// The code is asked from the application's handler at every call and not stored in this object.
// Without a handler the result is empty.
QByteArray TNexoSAT::codigoDeAtivacao() const
{
    QByteArray chave;
    if (OnGetcodigoDeAtivacao)
        OnGetcodigoDeAtivacao(chave);
    return chave;
}

QByteArray TNexoSAT::signAC() const
{
    QByteArray chave;
    if (OnGetsignAC)
        OnGetsignAC(chave);
    return chave;
}

// Starts the binding once; a second call does nothing. If the binding throws, the component stays
// uninitialised and the call can be repeated.
void TNexoSAT::Inicializar()
{
    if (m_inicializado)
        return;
    if (m_modelo == TNexoSATModelo::satNenhum)
        throw ENexoSATErro(u"Modelo de SAT não definido"_s);
    m_sat->Inicializar();
    DoLog(u"NexoSAT.Inicializado"_s);
    // The flag must be up before the version query below, since VerificarVersaoSAT sends a command
    // and IniciaComando refuses commands while it is false.
    m_inicializado = true;
    m_aguardandoResposta = false;
    PrefixoCFe = u"CFe"_s;
    // A configured version of zero or less means "use the device's own": it is read once here and
    // kept in the configuration for the documents that InicializaCFe prepares.
    if (m_config->infCFe_versaoDadosEnt <= 0)
        m_config->infCFe_versaoDadosEnt = VerificarVersaoSAT(0);
}

// The binding is closed before the flag is lowered, so an exception from it leaves the component
// initialised. The last status, answer and network data are dropped because they describe a device
// that is no longer connected.
void TNexoSAT::DesInicializar()
{
    if (!m_inicializado)
        return;
    m_sat->DesInicializar();
    DoLog(u"NexoSAT.DesInicializado"_s);
    m_inicializado = false;
    Status.Clear();
    Resposta.Clear();
    Rede.Clear();
}

// Empties the document and fills in what comes from the configuration and the signAC handler. A
// null pointer selects the component's own CFe. Call it before adding sale data, because Clear
// discards whatever was there.
void TNexoSAT::InicializaCFe(TCFe *cfe)
{
    TCFe &c = cfe ? *cfe : CFe;
    c.Clear();
    c.ide.CNPJ = m_config->ide_CNPJ;
    c.ide.tpAmb = m_config->ide_tpAmb;
    c.ide.numeroCaixa = m_config->ide_numeroCaixa;
    c.ide.signAC = QString::fromUtf8(signAC());
    c.ide.modelo = 59;
    c.Emit.CNPJ = m_config->emit_CNPJ;
    c.Emit.IE = m_config->emit_IE;
    c.Emit.IM = m_config->emit_IM;
    c.Emit.cRegTrib = m_config->emit_cRegTrib;
    c.Emit.cRegTribISSQN = m_config->emit_cRegTribISSQN;
    c.Emit.indRatISSQN = m_config->emit_indRatISSQN;
    c.infCFe.versaoDadosEnt = Currency::fromDecimal(Decimal::fromDouble(m_config->infCFe_versaoDadosEnt, 4));
}

double TNexoSAT::VerificarVersaoSAT(double versaoLayout)
{
    ConsultarStatusOperacional();
    if (Resposta.codigoDeRetorno() != 10000)
        throw ENexoSATErro(u"VerificarVersaoSAT: Erro ao ConsultarStatusOperacional"_s);
    bool ok = false;
    double versao = Status.VER_LAYOUT.trimmed().toDouble(&ok);
    if (!ok)
        versao = -1;
    if (versao <= 0)
        throw ENexoSATErro(u"VerificarVersaoSAT: Falha ao ler versão do SAT"_s);
    if (versaoLayout > 0 && versao < versaoLayout)
        throw ENexoSATErro(u"VerificarVersaoSAT: SAT não suporta a versão [%1]"_s.arg(versaoLayout, 0, 'f', 6));
    return versao;
}

// Builds the cancellation of the sale now held in CFe, so that sale must still be loaded. The key
// to cancel is the bare ID with PrefixoCFe in front, which Inicializar sets to "CFe".
void TNexoSAT::CFe2CFeCanc()
{
    CFeCanc.Clear();
    CFeCanc.infCFe.versao = CFe.infCFe.versao.toDecimal().toDouble();
    CFeCanc.infCFe.chCanc = PrefixoCFe + CFe.infCFe.ID;
    CFeCanc.infCFe.setdhEmi(CFe.ide.dhEmi());
    CFeCanc.ide.CNPJ = CFe.ide.CNPJ;
    CFeCanc.ide.signAC = CFe.ide.signAC;
    CFeCanc.ide.numeroCaixa = CFe.ide.numeroCaixa;
    CFeCanc.Dest.CNPJCPF = CFe.Dest.CNPJCPF;
}

// ---- the cycle ----

int TNexoSAT::GerarnumeroSessao()
{
    // The system's entropy source, never reseeded: a time-based seed redrawn at every start could
    // give two commands the same session.
    int numero = int(QRandomGenerator::system()->bounded(0, 999999));
    // The number drawn lies between 0 and 999998, as the upper bound is exclusive. The handler
    // receives it by reference and may replace it; whatever it leaves there becomes the session
    // number.
    if (OnGetNumeroSessao)
        OnGetNumeroSessao(numero);
    return numero;
}

// The event fires only on a real change and after the field is updated, so a handler that reads
// the state sees the new value.
void TNexoSAT::setAguardandoResposta(bool valor)
{
    if (valor == m_aguardandoResposta)
        return;
    m_aguardandoResposta = valor;
    if (OnAguardandoRespostaChange)
        OnAguardandoRespostaChange();
}

QString TNexoSAT::comandoMascarado() const { return MascaraSegredos::Elementos(m_comandoLog, elementosSecretos()); }

// Opens a command: one at a time, and only after Inicializar. The caller must have set
// m_comandoLog already, because its masked text goes into the log line written here.
void TNexoSAT::IniciaComando()
{
    if (!m_inicializado)
        throw ENexoSATErro(u"NexoSAT não foi inicializado corretamente"_s);
    if (m_aguardandoResposta)
        throw ENexoSATErro(u"SAT ocupado!\r\nAguardando resposta da sessão %1"_s.arg(m_numeroSessao));
    // Zero marks an ordinary command. The session queries set their own value after this call,
    // since it would be wiped here.
    m_sessaoAVerificar = 0;
    m_numeroSessao = GerarnumeroSessao();
    m_respostaComando.clear();
    QString linha = u"NumeroSessao: "_s + QString::number(m_numeroSessao);
    if (!m_comandoLog.isEmpty())
        linha += u" - Comando: "_s + comandoMascarado();
    DoLog(linha);
    try {
        setAguardandoResposta(true);
    } catch (...) {
        // The event handler may have thrown. The flag is lowered directly, without firing the
        // event again, so the next command is not refused as busy.
        m_aguardandoResposta = false;
        throw;
    }
}

// Turns a device answer into text using the configured code page: 65001 is UTF-8, 0 and 1252 are
// Windows-1252, and another number is tried as "windows-N", for example "windows-1250". When the
// platform has no such decoder, Windows-1252 is used.
QString TNexoSAT::decodificar(const QByteArray &bytes) const
{
    const quint16 pagina = m_config->PaginaDeCodigo;
    if (pagina == 65001) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder works lazily: the bytes are converted on assignment to a QString. Keep the
        // explicit type, since with auto the hasError test would run before anything was decoded.
        const QString texto = utf8(bytes);
        // A device set to UTF-8 that answers in its 8-bit code page would lose every accent.
        return utf8.hasError() ? Windows1252::decode(bytes) : texto;
    }
    if (pagina != 0 && pagina != 1252) {
        QStringDecoder outro(QByteArray("windows-" + QByteArray::number(pagina)).constData());
        if (outro.isValid())
            return outro(bytes);
    }
    return Windows1252::decode(bytes);
}

// Counterpart of decodificar for text sent to the device and for answers supplied by event
// handlers, which FinalizaComando decodes again. Any page other than 65001 is written as
// Windows-1252.
QByteArray TNexoSAT::codificar(const QString &texto) const
{
    return m_config->PaginaDeCodigo == 65001 ? texto.toUtf8() : Windows1252::encode(texto);
}

// Closes a command and decides whether the answer belongs to it. S is the session sent, R the one
// answered, and V what is being looked up: 0 for an ordinary command, a positive session for
// ConsultarNumeroSessao, -1 for the last fiscal session, where any number is accepted. On a
// mismatch it may query the lost session, which re-enters this method through a nested command.
QString TNexoSAT::FinalizaComando(const QByteArray &resposta)
{
    m_respostaComando = decodificar(resposta);
    // The flag and the command text are released before anything below can throw or send a nested
    // query; IniciaComando would otherwise refuse that query as busy.
    setAguardandoResposta(false);
    m_comandoLog.clear();
    QString linha = u"NumeroSessao: "_s + QString::number(m_numeroSessao);
    if (!m_respostaComando.isEmpty())
        linha += u" - Resposta:"_s + m_respostaComando;
    DoLog(linha);
    Resposta.setRetornoStr(m_respostaComando);

    const int S = m_numeroSessao;
    const int R = Resposta.numeroSessao();
    const int V = m_sessaoAVerificar;
    if (R == S) {
        // Return code 11003 to a query sent during recovery ends the recovery with an error naming
        // the lost session. When the application asked for the session itself the error count is
        // zero, and the code simply goes back to the caller.
        if (Resposta.codigoDeRetorno() == 11003 && V > 0 && m_errosSessaoCount > 0) {
            m_errosSessaoCount = 0;
            throw ENexoSATErro(u"ERRO: SAT nao respondeu a sessao [%1]"_s.arg(V));
        }
    } else if (V >= 0 && R != V) {
        // Recovery looks for the session first sent, not for that of the latest query. If 123456
        // is answered as 111111, the query asks for 123456 under a new number, say 222222. Should
        // that also mismatch, V is 123456 and it is asked for again.
        const int consultar = V == 0 ? S : V;
        const QString erro = u"ERRO: Sessao retornada pelo SAT [%1], diferente da enviada [%2]."_s.arg(R).arg(S);
        DoLog(u"   "_s + erro);
        // With validation off the mismatch is only logged and the answer is accepted as it came.
        if (ValidarNumeroSessaoResposta) {
            ++m_errosSessaoCount;
            // With NumeroTentativasValidarSessao at 3, mismatches one to three each lead to a
            // query and the fourth throws. The count is reset before throwing so that the next
            // command starts afresh.
            if (m_errosSessaoCount > NumeroTentativasValidarSessao) {
                m_errosSessaoCount = 0;
                throw ENexoSATErro(erro);
            }
            DoLog(u"   Consultando Sessao [%1], tentativa: %2"_s.arg(consultar).arg(m_errosSessaoCount));
            ConsultarNumeroSessao(consultar);
            // The nested query has replaced m_respostaComando and Resposta with its own answer and
            // has already raised the SEFAZ event, so nothing more is done here.
            return m_respostaComando;
        }
    } else if (V > 0) {
        // Reached when R equals the session looked up: the device returned the stored answer under
        // its original number.
        DoLog(u"   Sessao [%1] recuperada com sucesso"_s.arg(V));
    }
    m_errosSessaoCount = 0;
    if (OnMensagemSEFAZ && (Resposta.codigoSEFAZ() > 0 || !Resposta.mensagemSEFAZ().isEmpty()))
        OnMensagemSEFAZ(Resposta.codigoSEFAZ(), Resposta.mensagemSEFAZ());
    return m_respostaComando;
}

// Runs the device call between IniciaComando and its closing. If the call throws, FinalizaComando
// still runs with an empty answer to lower the busy flag and clear the command text, and then the
// first exception goes on to the caller. Work that may fail after IniciaComando, such as saving
// the sent file, belongs inside chamada for this reason.
QString TNexoSAT::executar(const std::function<QByteArray()> &chamada)
{
    QByteArray bruto;
    try {
        bruto = chamada();
    } catch (...) {
        try {
            FinalizaComando(bruto);
        } catch (...) {
            // The device's own failure is the one the caller needs.
        }
        throw;
    }
    return FinalizaComando(bruto);
}

// Makes sure the text starts with a UTF-8 declaration. If "encoding" followed by "utf-8" appears
// in the first 50 characters, in any letter case, the text is kept as it is. Otherwise a leading
// declaration, such as one naming ISO-8859-1, is removed and the UTF-8 one is put in its place.
QByteArray TNexoSAT::paraUTF8(const QString &dados)
{
    const QString inicio = dados.left(50).toLower();
    const qsizetype enc = inicio.indexOf(u"encoding"_s);
    if (enc >= 0 && inicio.indexOf(u"utf-8"_s, enc) >= 0)
        return dados.toUtf8();
    // Another declaration in front would make two: the device would refuse the text.
    QString corpo = dados;
    static const QRegularExpression declaracao(u"^\\s*<\\?xml[^>]*\\?>"_s);
    corpo.remove(declaracao);
    return (declaracaoUTF8SAT + corpo).toUtf8();
}

// ---- commands ----

QString TNexoSAT::AssociarAssinatura(const QByteArray &CNPJvalue, const QByteArray &assinaturaCNPJs)
{
    const QByteArray cnpj = soDigitosSAT(QString::fromLatin1(CNPJvalue)).toLatin1();
    // The signature is replaced by the mask here because it is a plain argument; comandoMascarado
    // only covers values inside named XML elements.
    m_comandoLog = u"AssociarAssinatura( "_s + QString::fromLatin1(cnpj) + u", "_s + MascaraSegredos::Mascara() + u" )"_s;
    IniciaComando();
    return executar([&] { return m_sat->AssociarAssinatura(cnpj, assinaturaCNPJs); });
}

QString TNexoSAT::AtivarSAT(int subComando, const QByteArray &CNPJ, int cUF)
{
    const QByteArray cnpj = soDigitosSAT(QString::fromLatin1(CNPJ)).toLatin1();
    m_comandoLog = u"AtivarSAT( %1, %2, %3 )"_s.arg(subComando).arg(QString::fromLatin1(cnpj)).arg(cUF);
    IniciaComando();
    return executar([&] { return m_sat->AtivarSAT(subComando, cnpj, cUF); });
}

QString TNexoSAT::AtualizarSoftwareSAT()
{
    m_comandoLog = u"AtualizarSoftwareSAT"_s;
    IniciaComando();
    return executar([&] { return m_sat->AtualizarSoftwareSAT(); });
}

QString TNexoSAT::BloquearSAT()
{
    m_comandoLog = u"BloquearSAT"_s;
    IniciaComando();
    return executar([&] { return m_sat->BloquearSAT(); });
}

QString TNexoSAT::DesbloquearSAT()
{
    m_comandoLog = u"DesbloquearSAT"_s;
    IniciaComando();
    return executar([&] { return m_sat->DesbloquearSAT(); });
}

QString TNexoSAT::ComunicarCertificadoICPBRASIL(const QByteArray &certificado)
{
    m_comandoLog = u"ComunicarCertificadoICPBRASIL( "_s + QString::fromLatin1(certificado) + u" )"_s;
    IniciaComando();
    return executar([&] { return m_sat->ComunicarCertificadoICPBRASIL(certificado); });
}

// Text that isn't blank is loaded into Rede and sent as given; blank text sends what Rede already
// holds. The passwords it may carry are masked when IniciaComando writes the log.
QString TNexoSAT::ConfigurarInterfaceDeRede(const QString &dadosConfiguracao)
{
    QString dados = dadosConfiguracao;
    if (!dados.trimmed().isEmpty())
        Rede.SetXMLString(dados);
    else
        dados = Rede.GetXMLString();
    m_comandoLog = u"ConfigurarInterfaceDeRede( "_s + dados + u" )"_s;
    IniciaComando();
    const QByteArray bytes = codificar(dados);
    return executar([&] { return m_sat->ConfigurarInterfaceDeRede(bytes); });
}

QString TNexoSAT::ConsultarSAT()
{
    m_comandoLog = u"ConsultarSAT"_s;
    IniciaComando();
    // A handler may answer in place of the device, and an empty result means "ask the device". It
    // runs inside the cycle, so its text is logged, parsed and checked for the session number like
    // a real answer.
    return executar([&] {
        QString r;
        if (OnConsultarSAT)
            OnConsultarSAT(r);
        return r.isEmpty() ? m_sat->ConsultarSAT() : codificar(r);
    });
}

// Asks the device for the answer it gave to an earlier session. That may have been a sale or a
// cancellation, so both decoders run, and each acts only on its own return code. FinalizaComando
// also calls this method to recover a mismatched answer.
QString TNexoSAT::ConsultarNumeroSessao(int cNumeroDeSessao)
{
    m_comandoLog = u"ConsultarNumeroSessao( %1 )"_s.arg(cNumeroDeSessao);
    IniciaComando();
    // Must follow IniciaComando, which resets it to zero. With it set, an answer numbered either
    // as this command or as the session asked for is accepted.
    m_sessaoAVerificar = cNumeroDeSessao;
    const QString r = executar([&] {
        QString evento;
        if (OnConsultarNumeroSessao)
            OnConsultarNumeroSessao(QString::number(cNumeroDeSessao), evento);
        return evento.isEmpty() ? m_sat->ConsultarNumeroSessao(cNumeroDeSessao) : codificar(evento);
    });
    DecodificaRetorno6000();
    DecodificaRetorno7000();
    return r;
}

QString TNexoSAT::ConsultarUltimaSessaoFiscal()
{
    m_comandoLog = u"ConsultarUltimaSessaoFiscal"_s;
    IniciaComando();
    // The number of the last fiscal session isn't known beforehand, so -1 turns the mismatch check
    // off for this command.
    m_sessaoAVerificar = -1;
    const QString r = executar([&] {
        QString evento;
        if (OnConsultarUltimaSessaoFiscal)
            OnConsultarUltimaSessaoFiscal(evento);
        return evento.isEmpty() ? m_sat->ConsultarUltimaSessaoFiscal() : codificar(evento);
    });
    DecodificaRetorno6000();
    DecodificaRetorno7000();
    return r;
}

QString TNexoSAT::ConsultarStatusOperacional()
{
    m_comandoLog = u"ConsultarStatusOperacional"_s;
    IniciaComando();
    const QString r = executar([&] {
        QString evento;
        if (OnConsultaStatusOperacional)
            OnConsultaStatusOperacional(evento);
        return evento.isEmpty() ? m_sat->ConsultarStatusOperacional() : codificar(evento);
    });
    DecodificaStatus();
    return r;
}

// Spreads the fields of a status answer over Status and Rede. With a return code other than 10000
// both keep their earlier values. Rede is changed too, so a later ConfigurarInterfaceDeRede with
// blank text sends the addresses read here.
void TNexoSAT::DecodificaStatus()
{
    if (Resposta.codigoDeRetorno() != 10000)
        return;
    const QStringList &f = Resposta.RetornoLst();
    // value() gives an empty string for an index past the end, so a short answer leaves blanks
    // instead of failing.
    auto campo = [&f](qsizetype i) { return f.value(i).trimmed(); };
    Status.Clear();
    bool ok = false;
    Status.NSERIE = campo(5);
    Rede.tipoLan = TRede::TextoParaTipoLan(campo(6));
    Rede.lanIP = campo(7);
    Status.LAN_MAC = campo(8);
    Rede.lanMask = campo(9);
    Rede.lanGW = campo(10);
    Rede.lanDNS1 = campo(11);
    Rede.lanDNS2 = campo(12);
    Status.STATUS_LAN = TNexoSATStatus::StrToStatusLan(ok, campo(13));
    Status.NIVEL_BATERIA = TNexoSATStatus::StrToNivelBateria(ok, campo(14));
    Status.MT_TOTAL = campo(15);
    Status.MT_USADA = campo(16);
    Status.DH_ATUAL = TNexoSATStatus::LerDataHora(campo(17));
    Status.VER_SB = campo(18);
    Status.VER_LAYOUT = campo(19);
    Status.ULTIMO_CFe = campo(20);
    Status.LISTA_INICIAL = campo(21);
    // LISTA_FINAL is optional and shifts the five fields after it. With 28 fields it sits at 22
    // and the rest run from 23 to 27; with 27 fields the rest run from 22 to 26.
    qsizetype k = 22;
    if (f.size() >= 28) {
        Status.LISTA_FINAL = campo(22);
        k = 23;
    }
    Status.DH_CFe = TNexoSATStatus::LerDataHora(campo(k));
    Status.DH_ULTIMA = TNexoSATStatus::LerDataHora(campo(k + 1));
    Status.CERT_EMISSAO = TNexoSATStatus::LerDataHora(campo(k + 2));
    Status.CERT_VENCIMENTO = TNexoSATStatus::LerDataHora(campo(k + 3));
    const QString estado = campo(k + 4);
    // The operating state may arrive as a number from 0 to 4, which is used directly as the enum
    // value, or as text, which is looked up by name.
    bool numero = false;
    const int membro = estado.toInt(&numero);
    if (numero && membro >= 0 && membro <= 4)
        Status.ESTADO_OPERACAO = TNexoSATEstadoOperacao(membro);
    else
        Status.ESTADO_OPERACAO = TNexoSATStatus::StrToEstadoOperacao(ok, estado);
}

// Keeps both ends of the link in step. m_extrato is changed before the other side is told, so a
// call back into this method with the same pointer stops at the first test. The old receipt is
// released only if it still points here.
void TNexoSAT::setExtrato(TNexoSATExtratoClass *extrato)
{
    if (extrato == m_extrato)
        return;
    TNexoSATExtratoClass *antigo = m_extrato;
    m_extrato = extrato;
    if (antigo && antigo->NexoSAT() == this)
        antigo->setNexoSAT(nullptr);
    if (extrato && extrato->NexoSAT() != this)
        extrato->setNexoSAT(this);
}

void TNexoSAT::exigirExtrato() const
{
    if (!m_extrato)
        throw ENexoSATErro(u"Nenhum componente \"NexoSATExtrato\" associado"_s);
}

void TNexoSAT::ImprimirExtrato()
{
    exigirExtrato();
    if (CFe.infCFe.ID.isEmpty())
        throw ENexoSATErro(u"Nenhum CFe carregado na memória"_s);
    m_extrato->ImprimirExtrato();
}

void TNexoSAT::ImprimirExtratoResumido()
{
    exigirExtrato();
    if (CFe.infCFe.ID.isEmpty())
        throw ENexoSATErro(u"Nenhum CFe carregado na memória"_s);
    m_extrato->ImprimirExtratoResumido();
}

void TNexoSAT::ImprimirExtratoCancelamento()
{
    exigirExtrato();
    // Either document is enough here, whereas the two sale receipts need CFe itself to be loaded.
    if (CFeCanc.infCFe.ID.isEmpty() && CFe.infCFe.ID.isEmpty())
        throw ENexoSATErro(u"Nenhum CFeCanc ou CFe carregado na memória"_s);
    m_extrato->ImprimirExtratoCancelamento();
}

QString TNexoSAT::EnviarDadosVenda() { return EnviarDadosVenda(CFe.GerarXML(true)); }

// Sends a sale and, when the device answers 6000, leaves the authorised document in CFe. Blank
// data is refused before a session is opened, and the command text is cleared so that it isn't
// left behind.
QString TNexoSAT::EnviarDadosVenda(const QString &dadosVenda)
{
    const QString dados = dadosVenda.trimmed();
    m_comandoLog = u"EnviarDadosVenda( "_s + dados + u" )"_s;
    if (dados.isEmpty()) {
        m_comandoLog.clear();
        throw ENexoSATErro(u"Parâmetro: \"dadosVenda\" não informado"_s);
    }
    const QByteArray bytes = paraUTF8(dados);
    IniciaComando();
    executar([&] {
        if (m_configArquivos->SalvarEnvio) {
            // The sale has no key yet, so the file is named by time and session, the latter padded
            // to six digits: session 1234 gives "-001234-env" at the end. The saved copy has its
            // secrets masked, while the device receives the full bytes.
            const QString arquivo = CalcCFeNomeArq(m_configArquivos->PastaEnvio(),
                                                   m_configArquivos->PrefixoArqCFe + Clock::now().toString(u"yyyyMMddhhmmss"_s)
                                                       + u'-' + QString::number(m_numeroSessao).rightJustified(6, u'0'),
                                                   u"-env"_s);
            LeituraCFe::Gravar(arquivo, MascaraSegredos::Elementos(QString::fromUtf8(bytes), elementosSecretos()).toUtf8());
            DoLog(u"  Gravando XML Venda enviado: "_s + arquivo);
        }
        DoLog(u"  Inicio do Envio"_s);
        QElapsedTimer tempo;
        tempo.start();
        QString evento;
        if (OnEnviarDadosVenda)
            OnEnviarDadosVenda(QString::fromUtf8(bytes), evento);
        const QByteArray r = evento.isEmpty() ? m_sat->EnviarDadosVenda(bytes) : codificar(evento);
        DoLog(u"  Tempo de Processamento: "_s + QString::number(tempo.elapsed() / 1000.0, 'f', 3) + u" segundos"_s);
        return r;
    });
    DecodificaRetorno6000();
    return m_respostaComando;
}

// Field 6 of a 6000 answer holds the sale XML in Base64. It is loaded into CFe before the file
// name is worked out, because the name is made from the key and the folder from the CNPJ and date
// just read. Other codes and shorter answers leave CFe alone.
void TNexoSAT::DecodificaRetorno6000()
{
    if (Resposta.codigoDeRetorno() != 6000 || Resposta.RetornoLst().size() <= 6)
        return;
    QString xml = QString::fromUtf8(QByteArray::fromBase64(Resposta.RetornoLst().at(6).trimmed().toLatin1()));
    if (!(xml.contains(u"<?"_s) && xml.contains(u"?>"_s)))
        xml = declaracaoUTF8SAT + xml;
    CFe.SetXMLString(xml);
    if (m_configArquivos->SalvarCFe) {
        const QString arquivo = CalcCFeNomeArq(m_configArquivos->PastaCFeVenda());
        CFe.SaveToFile(arquivo);
        DoLog(u"  Gravando XML Venda recebido: "_s + arquivo);
    }
}

// The same for a cancellation: code 7000, with the XML going to CFeCanc.
void TNexoSAT::DecodificaRetorno7000()
{
    if (Resposta.codigoDeRetorno() != 7000 || Resposta.RetornoLst().size() <= 6)
        return;
    CFeCanc.SetXMLString(QString::fromUtf8(QByteArray::fromBase64(Resposta.RetornoLst().at(6).trimmed().toLatin1())));
    if (m_configArquivos->SalvarCFeCanc) {
        const QString arquivo = CalcCFeCancNomeArq(m_configArquivos->PastaCFeCancelamento());
        CFeCanc.SaveToFile(arquivo);
        DoLog(u"  Gravando XML Cancelamento recebido: "_s + arquivo);
    }
}

// Cancels the sale with the given key. Both arguments must hold text, and they are tested before a
// session is opened.
QString TNexoSAT::CancelarUltimaVenda(const QString &chave, const QString &dadosCancelamento)
{
    m_comandoLog = u"CancelarUltimaVenda( "_s + chave + u", "_s + dadosCancelamento + u" )"_s;
    const QString ch = chave.trimmed();
    const QString dados = dadosCancelamento.trimmed();
    if (ch.isEmpty() || dados.isEmpty()) {
        m_comandoLog.clear();
        throw ENexoSATErro(ch.isEmpty() ? u"Parâmetro: \"chave\" não informado"_s : u"Parâmetro: \"dadosCancelamento\" não informado"_s);
    }
    const QByteArray bytes = paraUTF8(dados);
    if (m_configArquivos->SalvarEnvio) {
        // The name comes from the key held in CFeCanc, not from the chave argument, so CFeCanc has
        // to be filled beforehand, as the overload without arguments does. This runs before
        // IniciaComando: a naming error stops the cancellation before the device is called.
        const QString arquivo = CalcCFeCancNomeArq(m_configArquivos->PastaEnvio(), QString(), u"-env"_s);
        LeituraCFe::Gravar(arquivo, MascaraSegredos::Elementos(QString::fromUtf8(bytes), elementosSecretos()).toUtf8());
        DoLog(u"  Gravando XML Cancelamento enviado: "_s + arquivo);
    }
    IniciaComando();
    const QByteArray chBytes = ch.toLatin1();
    executar([&] {
        QString evento;
        if (OnCancelarUltimaVenda)
            OnCancelarUltimaVenda(QString::fromUtf8(bytes), evento);
        return evento.isEmpty() ? m_sat->CancelarUltimaVenda(chBytes, bytes) : codificar(evento);
    });
    DecodificaRetorno7000();
    return m_respostaComando;
}

QString TNexoSAT::CancelarUltimaVenda()
{
    CFe2CFeCanc();
    return CancelarUltimaVenda(CFeCanc.infCFe.chCanc, CFeCanc.GerarXML(true));
}

// Sends a trial sale. On code 9000 the XML is in field 5, one place earlier than in a real sale,
// and it replaces the contents of CFe. The "-teste" suffix keeps its file apart from that of a
// real sale.
QString TNexoSAT::TesteFimAFim(const QString &dadosVenda)
{
    m_comandoLog = u"TesteFimAFim("_s + dadosVenda + u" )"_s;
    IniciaComando();
    const QByteArray bytes = dadosVenda.toUtf8();
    executar([&] {
        if (m_configArquivos->SalvarEnvio) {
            const QString arquivo = CalcCFeNomeArq(m_configArquivos->PastaEnvio(),
                                                   m_configArquivos->PrefixoArqCFe + Clock::now().toString(u"yyyyMMddhhmmss"_s)
                                                       + u'-' + QString::number(m_numeroSessao).rightJustified(6, u'0'),
                                                   u"-teste-env"_s);
            LeituraCFe::Gravar(arquivo, MascaraSegredos::Elementos(dadosVenda, elementosSecretos()).toUtf8());
            DoLog(u"  Gravando XML TesteFimAFim enviado: "_s + arquivo);
        }
        return m_sat->TesteFimAFim(bytes);
    });
    if (Resposta.codigoDeRetorno() == 9000 && Resposta.RetornoLst().size() > 5) {
        CFe.SetXMLString(QString::fromUtf8(QByteArray::fromBase64(Resposta.RetornoLst().at(5).trimmed().toLatin1())));
        if (m_configArquivos->SalvarCFe) {
            const QString arquivo = CalcCFeNomeArq(m_configArquivos->PastaCFeVenda(), QString(), u"-teste"_s);
            CFe.SaveToFile(arquivo);
            DoLog(u"  Gravando XML TesteFimAFim recebido: "_s + arquivo);
        }
    }
    return m_respostaComando;
}

QString TNexoSAT::TrocarCodigoDeAtivacao(const QByteArray &codigo, int opcao, const QByteArray &novoCodigo)
{
    // Neither code reaches the log.
    m_comandoLog = u"TrocarCodigoDeAtivacao( opcao: %1 )"_s.arg(opcao);
    IniciaComando();
    return executar([&] { return m_sat->TrocarCodigoDeAtivacao(codigo, opcao, novoCodigo); });
}

// Returns the decoded log, or an empty array when the code isn't 15000 or field 5 is missing. An
// empty array can also be an empty log, which is why the stream overload looks at Resposta again.
QByteArray TNexoSAT::ExtrairLogsBytes()
{
    m_comandoLog = u"ExtrairLogs"_s;
    IniciaComando();
    executar([&] {
        QString evento;
        if (OnExtrairLogs)
            OnExtrairLogs(evento);
        return evento.isEmpty() ? m_sat->ExtrairLogs() : codificar(evento);
    });
    if (Resposta.RetornoLst().size() > 5 && Resposta.codigoDeRetorno() == 15000)
        return QByteArray::fromBase64(Resposta.RetornoLst().at(5).trimmed().toLatin1());
    return {};
}

// Writes the log to an open, writable device. When the SAT returned no log the destination is left
// untouched, with its old contents.
void TNexoSAT::ExtrairLogs(QIODevice &destino)
{
    const QByteArray log = ExtrairLogsBytes();
    if (Resposta.RetornoLst().size() > 5 && Resposta.codigoDeRetorno() == 15000) {
        // The stream is emptied first: a longer earlier log must not keep its tail after the new one.
        if (auto *buffer = qobject_cast<QBuffer *>(&destino))
            buffer->buffer().clear();
        else if (auto *arquivo = qobject_cast<QFileDevice *>(&destino))
            arquivo->resize(0);
        // Emptying the target doesn't move its position, so it is rewound before writing.
        destino.seek(0);
        destino.write(log);
    }
}

void TNexoSAT::ExtrairLogs(QStringList &linhas)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ExtrairLogs(buffer);
    // Splitting on CR LF drops blank lines, so the list, and the file ExtrairLogsArquivo writes
    // from it, holds only lines with text.
    linhas = Windows1252::decode(buffer.data()).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

void TNexoSAT::ExtrairLogsArquivo(const QString &arquivo)
{
    if (arquivo.trimmed().isEmpty())
        throw ENexoSATErro(u"Nome para Arquivo de Log não especificado"_s);
    QStringList linhas;
    ExtrairLogs(linhas);
    LeituraCFe::Gravar(arquivo, Windows1252::encode(linhas.join(u"\r\n"_s) + u"\r\n"_s));
}

// ---- files and log ----

QString TNexoSAT::CalcCFeNomeArq(const QString &pasta, const QString &nomeArquivo, const QString &sufixo, const QString &extensao)
{
    // An explicit name is used as given; the key is checked only when the name is built from it.
    QString nome = nomeArquivo;
    if (nome.isEmpty()) {
        // The key comes from a device answer or a lot file: only digits may become a file name.
        if (CFe.infCFe.ID.isEmpty() || soDigitosSAT(CFe.infCFe.ID) != CFe.infCFe.ID)
            throw ENexoSATErro(u"Chave do CFe inválida para nome de arquivo: "_s + CFe.infCFe.ID);
        nome = m_configArquivos->PrefixoArqCFe + CFe.infCFe.ID;
    }
    // The folder comes from the CNPJ and issue date in CFe even when the caller supplies the name,
    // and it is created if absent. Nothing is put between dir and nome, so CalcPath has to end its
    // result with a separator.
    const QDateTime data = CFe.ide.dhEmi();
    const QString dir = m_configArquivos->CalcPath(pasta, CFe.Emit.CNPJ, data);
    QDir().mkpath(dir);
    return dir + nome + sufixo + extensao;
}

QString TNexoSAT::CalcCFeCancNomeArq(const QString &pasta, const QString &nomeArquivo, const QString &sufixo,
                                     const QString &extensao)
{
    QString nome = nomeArquivo;
    if (nome.isEmpty()) {
        // A cancellation not yet answered may have no ID of its own. The key of the cancelled sale
        // then serves, without its letters: "CFe3519" gives "3519".
        const QString id = CFeCanc.infCFe.ID.isEmpty() ? soDigitosSAT(CFeCanc.infCFe.chCanc) : CFeCanc.infCFe.ID;
        if (id.isEmpty() || soDigitosSAT(id) != id)
            throw ENexoSATErro(u"Chave do CFe inválida para nome de arquivo: "_s + id);
        nome = m_configArquivos->PrefixoArqCFeCanc + id;
    }
    const QDateTime data = CFeCanc.ide.dhEmi();
    const QString dir = m_configArquivos->CalcPath(pasta, CFeCanc.Emit.CNPJ, data);
    QDir().mkpath(dir);
    return dir + nome + sufixo + extensao;
}

// The handler sees each line first and may set tratado to keep it out of the file. An empty ArqLOG
// means no file, and a file that can't be opened is skipped without an error, so logging doesn't
// stop a command.
void TNexoSAT::DoLog(const QString &linha)
{
    bool tratado = false;
    if (OnGravarLog)
        OnGravarLog(linha, tratado);
    if (tratado || ArqLOG.isEmpty())
        return;
    QFile f(ArqLOG);
    if (f.open(QIODevice::Append))
        f.write(Windows1252::encode(Clock::now().toString(u"dd/MM/yy hh:mm:ss:zzz"_s) + u" - "_s + linha + u"\r\n"_s));
}

// ---- utilities ----

bool TNexoSAT::LerLoteCFe(const QString &arquivo, bool gravarXml)
{
    // Reads a file holding a lot of sales or of cancellations and fills the matching list; the
    // other stays empty. The result is false when neither opening tag is found, and a file that
    // can't be read throws.
    LoteCFe.clear();
    LoteCFeCanc.clear();
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ENexoSATErro(u"Erro ao ler o arquivo: "_s + arquivo);
    const QString texto = QString::fromUtf8(f.readAll());
    bool cancelamento = false;
    qsizetype inicio = texto.indexOf(u"<LoteCFe>"_s);
    qsizetype fim = texto.indexOf(u"</LoteCFe>"_s);
    QString abre = u"<LoteCFe>"_s;
    if (inicio < 0 && fim < 0) {
        inicio = texto.indexOf(u"<LoteCFeCanc>"_s);
        fim = texto.indexOf(u"</LoteCFeCanc>"_s);
        abre = u"<LoteCFeCanc>"_s;
        cancelamento = inicio >= 0;
    }
    if (inicio < 0)
        return false;
    inicio += abre.size();
    // If the closing tag of the lot is missing, the text is read to its end, so a truncated file
    // still yields its complete documents.
    QString resto = (fim > inicio ? texto.mid(inicio, fim - inicio) : texto.mid(inicio)).trimmed();
    const QString fecha = cancelamento ? u"</CFeCanc>"_s : u"</CFe>"_s;
    // Cuts one document at each closing tag. Whatever follows the last one is ignored, including a
    // document that was cut short.
    while (true) {
        const qsizetype p = resto.indexOf(fecha);
        if (p < 0)
            break;
        const QString peca = resto.left(p + fecha.size());
        resto = resto.mid(p + fecha.size()).trimmed();
        if (cancelamento) {
            TCFeCanc item;
            item.SetXMLString(peca);
            LoteCFeCanc.append(item);
            if (gravarXml) {
                // The naming method reads the component's own CFeCanc, so the fields it needs are
                // copied there first. After a lot is saved, CFeCanc holds just these fields of the
                // last item; CFe is used the same way for sales. The file receives the original
                // text of the piece, not XML generated again.
                CFeCanc.Clear();
                CFeCanc.Emit.CNPJ = item.Emit.CNPJ;
                CFeCanc.ide.setdhEmi(item.ide.dhEmi());
                CFeCanc.infCFe.ID = item.infCFe.ID;
                CFeCanc.infCFe.chCanc = item.infCFe.chCanc;
                LeituraCFe::Gravar(CalcCFeCancNomeArq(m_configArquivos->PastaCFeCancelamento()), peca.toUtf8());
            }
        } else {
            TCFe item;
            item.SetXMLString(peca);
            LoteCFe.append(item);
            if (gravarXml) {
                CFe.Clear();
                CFe.Emit.CNPJ = item.Emit.CNPJ;
                CFe.ide.setdhEmi(item.ide.dhEmi());
                CFe.infCFe.ID = item.infCFe.ID;
                LeituraCFe::Gravar(CalcCFeNomeArq(m_configArquivos->PastaCFeVenda()), peca.toUtf8());
            }
        }
    }
    return true;
}

QString TNexoSAT::GerarCFeIni() const { return TCFeIniEscritor::Gerar(CFe); }

// Checks the sale data against the configured schema without calling the device, so it works
// before Inicializar and opens no session.
bool TNexoSAT::ValidarDadosVenda(const QString &dadosVenda, QString &msgErro)
{
    m_comandoLog = u"ValidarDadosVenda( "_s + dadosVenda + u" )"_s;
    if (m_config->ArqSchema.isEmpty())
        throw ENexoSATErro(u"Config.ArqSchema não informado"_s);
    const QString dados = dadosVenda.trimmed();
    if (dados.isEmpty())
        throw ENexoSATErro(u"Parâmetro: \"dadosVenda\" não informado"_s);
    // Validation needs an XML library even when none is configured, so xsNone is replaced by
    // libxml2 for this purpose.
    m_ssl->setSSLXmlSignLib(m_config->XmlSignLib() == TSSLXmlSignLib::xsNone ? TSSLXmlSignLib::xsLibXml2 : m_config->XmlSignLib());
    return m_ssl->Validar(dados, m_config->ArqSchema, msgErro);
}

// Fills the shared MAIL object and sends it. Both clear calls come first so that recipients and
// attachments of an earlier message don't carry over.
void TNexoSAT::EnviarEmail(const QString &para, const QString &assunto, QIODevice *stream, const QStringList &anexos,
                           const QStringList &copias, const QStringList &mensagem, const QString &nomeArquivo)
{
    if (!MAIL)
        throw ENexoSATErro(u"Componente VUViZora não associado"_s);
    MAIL->clear();
    MAIL->clearAttachments();
    MAIL->addAddress(para);
    MAIL->subject = assunto;
    if (!mensagem.isEmpty()) {
        MAIL->body = mensagem.join(u"\r\n"_s);
        // The plain alternative is the body with its tags removed: "<b>Total</b>" becomes "Total".
        MAIL->altBody = QString(MAIL->body).remove(QRegularExpression(u"<[^>]*>"_s));
    }
    if (stream) {
        // A seekable stream is rewound so that the attachment holds all of it. A sequential one is
        // read from where it stands.
        if (!stream->isSequential())
            stream->seek(0);
        MAIL->addAttachment(stream->readAll(), nomeArquivo);
    }
    for (const QString &anexo : anexos)
        MAIL->addAttachmentFile(anexo);
    for (const QString &copia : copias)
        MAIL->addCC(copia);
    MAIL->send();
}

// Mails the document in CFe as an attachment named by its key: key 3519 gives "AD3519.xml".
void TNexoSAT::EnviarEmail(const QString &para, const QString &assunto, const QStringList &anexos, const QStringList &copias,
                           const QStringList &mensagem)
{
    if (!MAIL)
        throw ENexoSATErro(u"Componente VUViZora não associado"_s);
    // The XML kept from loading, or a complete one made from the document when none is kept.
    QByteArray xml = CFe.GetAsXMLString().toUtf8();
    // QBuffer works on xml itself, not on a copy, so xml must outlive it. The other overload reads
    // the stream before returning, which keeps these local objects valid long enough.
    QBuffer stream(&xml);
    stream.open(QIODevice::ReadOnly);
    EnviarEmail(para, assunto, &stream, anexos, copias, mensagem, u"AD"_s + CFe.infCFe.ID + u".xml"_s);
}

}  // namespace kivo
