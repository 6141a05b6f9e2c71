/*
 * Supplies the shared services of a fiscal document component: settings and signing facade created
 * on first use, XML saving, logging, e-mail, and the look-up of web service addresses and schema
 * files by version. Settings and facade call for each other while being created, and null checks
 * plus a flag end that recursion. Address look-ups share one INI table, loaded on the first
 * request; a section without a URL passes the search to the section named by its "Usar" key.
 * Errors raised through GerarException reach the log handler first, which may mark them handled,
 * while the others go straight to the caller.
 */
#include "dfe/TNexoDFe.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/conf/TArquivosConf.h"
#include "dfe/conf/TCertificadosConf.h"
#include "dfe/conf/TConfiguracoes.h"
#include "dfe/conf/TGeralConf.h"
#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "dfe/ssl/XmlDSigNos.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "platform/ini/IniFile.h"
#include "platform/mail/SmtpMail.h"

#include <QDir>
#include <QIODevice>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString declaracaoUtf8DFe = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;

// The text with the UTF-8 declaration in front: its own when it declares UTF-8; a declaration of
// another encoding would contradict the bytes written, so it is replaced.
QString comDeclaracaoUtf8(const QString &texto)
{
    if (xmldsig::declaraUtf8(texto))
        return texto;
    // Only the part up to the first "?>" is cut, so an ISO-8859-1 declaration followed by a root
    // element becomes the UTF-8 one followed by the same element. Without a closing "?>" nothing
    // can be cut and the whole text is kept.
    if (texto.startsWith(u"<?xml"_s)) {
        const qsizetype fim = texto.indexOf(u"?>"_s);
        if (fim >= 0)
            return declaracaoUtf8DFe + texto.mid(fim + 2);
    }
    return declaracaoUtf8DFe + texto;
}

// Takes the QString stored in ENexoDFeException as it is; the text of any other exception is read
// as UTF-8.
QString mensagemDe(const std::exception &erro)
{
    if (const auto *dfe = dynamic_cast<const ENexoDFeException *>(&erro))
        return dfe->mensagem();
    return QString::fromUtf8(erro.what());
}

qint64 centesimos(double versao) { return std::llround(versao * 100.0); }

QString entreAspas(const QString &texto) { return u'"' + texto + u'"'; }

}  // namespace

TNexoDFe::TNexoDFe(QObject *AOwner) : QObject(AOwner) {}

TNexoDFe::~TNexoDFe()
{
    // The facade is released before the settings it was filled from.
    m_ssl.reset();
    m_configuracoes.reset();
}

// Creates the settings on the first call. The member is assigned before SSL() runs, since
// alimentarSSL() calls back here and must find it set, or the creation would recurse.
TConfiguracoes &TNexoDFe::Configuracoes()
{
    if (!m_configuracoes) {
        m_configuracoes = CriarConfiguracoes();
        m_configuracoes->setObjectName(u"Configuracoes"_s);
        // The facade comes right after the settings and starts from them.
        SSL();
    }
    return *m_configuracoes;
}

std::unique_ptr<TConfiguracoes> TNexoDFe::CriarConfiguracoes() { return std::make_unique<TConfiguracoes>(this); }

std::unique_ptr<TDFeSSLConfiguravel> TNexoDFe::CriarSSL() { return std::make_unique<TDFeSSL>(); }

// Creates the facade on the first call and returns null when CriarSSL() gives none. The flag
// covers the time in which m_ssl is still empty: a call arriving from inside CriarSSL() gets null
// instead of starting a second creation.
TDFeSSLConfiguravel *TNexoDFe::SSL()
{
    if (!m_ssl && !m_criandoSSL) {
        m_criandoSSL = true;
        try {
            m_ssl = CriarSSL();
            if (m_ssl)
                alimentarSSL();
        } catch (...) {
            // Without this reset, an exception from CriarSSL() would leave the flag set and later
            // calls would return null without trying again.
            m_criandoSSL = false;
            throw;
        }
        m_criandoSSL = false;
    }
    return m_ssl.get();
}

// Copies the certificate, connection and library settings into the facade, which must already
// exist. SSL() runs this once, after creating it, so a setting changed later is not carried over
// by this method.
void TNexoDFe::alimentarSSL()
{
    TConfiguracoes &configuracoes = Configuracoes();
    const TCertificadosConf &certificados = configuracoes.Certificados();
    const TWebServicesConf &webServices = configuracoes.WebServices();
    const TGeralConf &geral = configuracoes.Geral();
    m_ssl->setURLPFX(certificados.URLPFX());
    m_ssl->setArquivoPFX(certificados.ArquivoPFX());
    m_ssl->setDadosPFX(certificados.DadosPFX());
    m_ssl->setNameSpaceURI(GetNameSpaceURI());
    m_ssl->setNumeroSerie(certificados.NumeroSerie());
    m_ssl->setSenha(certificados.Senha());
    m_ssl->setProxyHost(webServices.ProxyHost());
    m_ssl->setProxyPort(webServices.ProxyPort());
    m_ssl->setProxyUser(webServices.ProxyUser());
    m_ssl->setProxyPass(webServices.ProxyPass());
    m_ssl->setTimeOut(webServices.TimeOut());
    m_ssl->setTimeOutPorThread(webServices.TimeOutPorThread());
    m_ssl->setSSLType(webServices.SSLType());
    m_ssl->setSSLCryptLib(geral.SSLCryptLib());
    m_ssl->setSSLHttpLib(geral.SSLHttpLib());
    m_ssl->setSSLXmlSignLib(geral.SSLXmlSignLib());
}

SmtpMail *TNexoDFe::MAIL() const { return static_cast<SmtpMail *>(m_mail.data()); }

void TNexoDFe::setMAIL(SmtpMail *mail) { m_mail = mail; }

void TNexoDFe::setIntegrador(TNexoIntegrador *integrador)
{
    // Setting the same object again must not add a second connection to its destroyed signal.
    if (integrador == m_integrador)
        return;
    // Drops the link to the previous integrator, so that its destruction no longer calls back
    // here.
    QObject::disconnect(m_avisoIntegrador);
    m_integrador = integrador;
    if (integrador != nullptr) {
        // The direct connection runs the handler during the destruction itself, so the pointer is
        // cleared before the memory is released. The captured pointer serves only as an address to
        // compare and is not dereferenced.
        m_avisoIntegrador = connect(
            integrador, &QObject::destroyed, this, [this, integrador] { ComponenteRemovido(integrador); },
            Qt::DirectConnection);
    }
}

// The event lives in the facade, so reading it may create the facade. An empty handler is returned
// when there is no facade or CriarSSL() gave one that is not a TDFeSSL; the setter ignores the
// event in the same cases.
TDFeSSL::TDFeSSLAntesDeAssinar TNexoDFe::OnAntesDeAssinar()
{
    auto *ssl = dynamic_cast<TDFeSSL *>(SSL());
    return ssl != nullptr ? ssl->AntesDeAssinar : TDFeSSL::TDFeSSLAntesDeAssinar();
}

void TNexoDFe::setOnAntesDeAssinar(const TDFeSSL::TDFeSSLAntesDeAssinar &evento)
{
    if (auto *ssl = dynamic_cast<TDFeSSL *>(SSL()))
        ssl->AntesDeAssinar = evento;
}

// Forgets a component that is being destroyed. Only addresses are compared, and a null argument
// matches nothing, even when no component is set.
void TNexoDFe::ComponenteRemovido(const void *componente)
{
    if (componente != nullptr && componente == m_integrador)
        m_integrador = nullptr;
    if (componente != nullptr && componente == MAIL())
        m_mail = nullptr;
}

// Writes the XML as UTF-8, whatever ConteudoEhUTF8 says. A failure goes to GerarException(), so
// false is returned only when the log handler marked the error as handled; otherwise an exception
// leaves this method.
bool TNexoDFe::Gravar(const QString &NomeArquivo, const QString &ConteudoXML, const QString &aPath, bool ConteudoEhUTF8)
{
    Q_UNUSED(ConteudoEhUTF8)
    try {
        // A folder inside the name wins over aPath, and aPath wins over PathSalvar(): "a/b.xml"
        // goes to "a/" even when aPath is given, while "b.xml" goes to aPath. Only "/" counts as a
        // separator.
        const qsizetype barra = NomeArquivo.lastIndexOf(u'/');
        const QString nome = NomeArquivo.mid(barra + 1);
        if (nome.trimmed().isEmpty())
            throw ENexoDFeException(u"Nome de arquivo não informado"_s);
        QString pasta = barra >= 0 ? NomeArquivo.left(barra + 1) : QString();
        if (pasta.isEmpty())
            pasta = aPath.trimmed();
        if (pasta.isEmpty())
            pasta = Configuracoes().Arquivos().PathSalvar();
        if (!pasta.endsWith(u'/'))
            pasta += u'/';

        QString conteudo = ConteudoXML;
        conteudo.remove(u"<-><->"_s);
        const QByteArray bytes = comDeclaracaoUtf8(conteudo).toUtf8();

        if (!QDir().mkpath(pasta))
            throw ENexoDFeException(u"Não foi possível criar a pasta "_s + pasta);
        // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed
        // write leaves an existing file as it was.
        QSaveFile arquivo(pasta + nome);
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.commit())
            throw ENexoDFeException(u"Não foi possível gravar "_s + pasta + nome + u": "_s + arquivo.errorString());
        return true;
    } catch (const std::exception &erro) {
        GerarException(u"Erro ao salvar."_s, &erro);
        return false;
    }
}

void TNexoDFe::FazerLog(const QString &Msg, bool &Tratado)
{
    // Cleared before the handler runs, so an empty message or an absent handler counts as not
    // handled.
    Tratado = false;
    if (!Msg.isEmpty() && OnGerarLog)
        OnGerarLog(Msg, Tratado);
}

void TNexoDFe::ExibirMensagem(const QString &Msg)
{
    if (!Msg.isEmpty() && OnExibirMensagem)
        OnExibirMensagem(Msg);
}

// Builds the text, adding the cause on a second line when E is given, and offers it to the log
// with the prefix "ERRO: ". The exception carries the text without that prefix, and is thrown
// unless the handler set Tratado. Callers must therefore cope with this method returning.
void TNexoDFe::GerarException(const QString &Msg, const std::exception *E)
{
    QString texto = Msg;
    if (E != nullptr)
        texto += u"\r\n"_s + mensagemDe(*E);
    bool tratado = false;
    FazerLog(u"ERRO: "_s + texto, tratado);
    if (!tratado)
        throw ENexoDFeException(texto);
}

void TNexoDFe::EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList &sMensagem,
                           const QStringList &sCC, const QStringList &Anexos, QIODevice *StreamNFe,
                           const QString &NomeArq, const QStringList &sReplyTo, const QStringList &sBCC)
{
    SmtpMail *mail = MAIL();
    // Thrown directly, not through GerarException(), so a log handler cannot mark it as handled.
    if (mail == nullptr)
        throw ENexoDFeException(u"Componente VUViZora não associado"_s);
    mail->clear();
    mail->addAddress(sPara);
    mail->subject = sAssunto;
    mail->isHtml = true;
    if (!sMensagem.isEmpty()) {
        // The plain-text alternative is the HTML body with everything between angle brackets
        // removed; the expression is static so that it is built once.
        static const QRegularExpression marcacao(u"<[^>]*>"_s);
        mail->body = sMensagem.join(u"\r\n"_s);
        mail->altBody = QString(mail->body).remove(marcacao);
    }
    mail->clearAttachments();
    if (StreamNFe != nullptr && !NomeArq.isEmpty()) {
        // A caller that has just written the stream leaves it at its end, where readAll() would
        // return nothing. Sequential devices cannot seek and are read from where they stand.
        if (!StreamNFe->isSequential())
            StreamNFe->seek(0);
        mail->addAttachment(StreamNFe->readAll(), NomeArq);
    }
    for (const QString &anexo : Anexos) {
        if (!anexo.trimmed().isEmpty())
            mail->addAttachmentFile(anexo.trimmed());
    }
    for (const QString &endereco : sCC) {
        if (!endereco.trimmed().isEmpty())
            mail->addCC(endereco);
    }
    for (const QString &endereco : sBCC) {
        if (!endereco.trimmed().isEmpty())
            mail->addBCC(endereco);
    }
    for (const QString &endereco : sReplyTo) {
        if (!endereco.trimmed().isEmpty())
            mail->addReplyTo(endereco);
    }
    mail->send();
}

// With true, a table already loaded is kept, so later changes to Params go unnoticed; false
// rebuilds it. Rebuilding destroys the old table, so references obtained from tabela() must not be
// held across such a call.
void TNexoDFe::CarregarTabelaServicos(bool SomenteSeNaoCarregada)
{
    if (SomenteSeNaoCarregada && m_tabelaCarregada)
        return;
    TWebServicesConf &webServices = Configuracoes().WebServices();
    // Lines already present in Params take precedence; LerParams() is called only when they are
    // blank.
    if (webServices.Params.join(QString()).trimmed().isEmpty())
        webServices.LerParams();
    m_tabelaServicos = std::make_unique<IniFile>(IniFile::fromText(webServices.Params.join(u'\n')));
    m_tabelaCarregada = true;
    bool tratado = false;
    FazerLog(u"Tabela de serviços: "_s
                 + (webServices.OrigemParams().isEmpty() ? u"definida pelo programa"_s : webServices.OrigemParams()),
             tratado);
}

// CarregarTabelaServicos() must have run before, since the pointer is dereferenced unchecked.
const IniFile &TNexoDFe::tabela() const { return *m_tabelaServicos; }

// Looks for the key NomeServico_version in one section and returns the version found in Versao. A
// missing section leaves Versao unchanged and URL empty. When no versioned key fits, Versao
// becomes 0 and URL comes from the key with the bare service name, or stays empty.
void TNexoDFe::LerServicoChaveDeParams(const QString &NomeSessao, const QString &NomeServico, double &Versao,
                                       QString &URL)
{
    URL.clear();
    CarregarTabelaServicos(true);
    const IniFile &ini = tabela();
    if (NomeSessao.isEmpty() || !ini.sectionExists(NomeSessao))
        return;

    const QString prefixo = NomeServico.toUpper() + u'_';
    double encontrada = 0;
    QString chave;
    const QString exata = prefixo + VersaoParaTexto(Versao);
    if (Versao > 0 && !ini.readString(NomeSessao, exata, QString()).isEmpty()) {
        encontrada = Versao;
        chave = exata;
    } else {
        for (const QString &nome : ini.readSection(NomeSessao)) {
            const QString maiusculo = nome.trimmed().toUpper();
            if (!maiusculo.startsWith(prefixo))
                continue;
            bool ok = false;
            const double versao = QString(maiusculo.mid(prefixo.size())).replace(u',', u'.').toDouble(&ok);
            // Keeps the highest version not above the one asked: for 4.00, with keys ending in
            // 2.00, 3.10 and 5.00, it picks 3.10. A remainder that is not a number, as with a
            // longer service name sharing the prefix, fails the conversion and is skipped.
            if (ok && centesimos(versao) > centesimos(encontrada) && centesimos(versao) <= centesimos(Versao)) {
                encontrada = versao;
                chave = nome;
            }
        }
    }
    Versao = encontrada;
    URL = (encontrada > 0 ? ini.readString(NomeSessao, chave, QString()) : ini.readString(NomeSessao, NomeServico, QString()))
              .trimmed();
}

void TNexoDFe::LerDeParams(const QString &NomeSessao, const QString &NomeServico, double &Versao, QString &Servico)
{
    LerServicoChaveDeParams(NomeSessao, NomeServico, Versao, Servico);
}

// Finds the URL, service and SOAP action, following redirections between sections. Versao enters
// as the highest version wanted and leaves as the one found, or unchanged when only an unversioned
// key matched.
void TNexoDFe::LerServicoDeParams(const QString &ModeloDFe, const QString &UF, TTipoAmbiente TipoAmbiente,
                                  const QString &NomeServico, double &Versao, QString &URL, QString &Servico,
                                  QString &SoapAction)
{
    if (ModeloDFe.isEmpty())
        throw ENexoDFeException(u"ModeloDFe não pode ser vazio"_s);
    if (UF.isEmpty())
        throw ENexoDFeException(u"UF não pode ser vazia"_s);

    const QString arquivo = Configuracoes().WebServices().ResourceName;
    // For example, model "NFe" and UF "SP" give "NFe_SP_P" in production and "NFe_SP_H" in the
    // other environment.
    QString sessao = ModeloDFe + u'_' + UF + u'_' + (TipoAmbiente == TTipoAmbiente::taProducao ? u'P' : u'H');
    double versaoTrabalho = Versao;

    // Captures by reference, so each call reads the current section. The "WSDL" and "SoapAction"
    // keys hold names of further sections, searched with the version the URL had; the copies keep
    // those searches from changing versaoTrabalho.
    const auto lerSessao = [&] {
        LerServicoChaveDeParams(sessao, NomeServico, versaoTrabalho, URL);
        const IniFile &ini = tabela();
        double versaoWsdl = versaoTrabalho;
        LerDeParams(ini.readString(sessao, u"WSDL"_s, QString()).trimmed(), NomeServico, versaoWsdl, Servico);
        double versaoAcao = versaoTrabalho;
        LerDeParams(ini.readString(sessao, u"SoapAction"_s, QString()).trimmed(), NomeServico, versaoAcao, SoapAction);
    };
    lerSessao();

    QStringList visitadas;
    while (URL.isEmpty()) {
        // Each pass either records a new section or throws, so the loop ends. If A uses B and B
        // uses A, the third pass meets A again and stops here.
        if (visitadas.contains(sessao, Qt::CaseInsensitive)) {
            throw ENexoDFeException(u"Redirecionamento circular detectado: Sessão "_s + entreAspas(sessao)
                                    + u" no arquivo "_s + entreAspas(arquivo));
        }
        visitadas.append(sessao);
        const IniFile &ini = tabela();
        if (!ini.sectionExists(sessao)) {
            throw ENexoDFeException(u"Sessão "_s + entreAspas(sessao) + u", não encontrada no arquivo "_s
                                    + entreAspas(arquivo));
        }
        const QString usar = ini.readString(sessao, u"Usar"_s, QString()).trimmed();
        if (usar.isEmpty()) {
            throw ENexoDFeException(u"URL para o serviço "_s + entreAspas(NomeServico) + u" não encontrada na sessão "_s
                                    + entreAspas(sessao) + u" no arquivo "_s + entreAspas(arquivo));
        }
        sessao = usar;
        // The failed look-up may have set the working version to 0, which would rule out every
        // versioned key in the next section.
        versaoTrabalho = Versao;
        lerSessao();
    }

    // A schema file found for the service overrides the version of the address; its search starts
    // from the version asked, not from the one found. An empty schema name, as
    // NomeSchemaDoServico() returns here, skips this step.
    const QString schema = NomeSchemaDoServico(NomeServico);
    if (!schema.isEmpty()) {
        double versaoSchema = Versao;
        LocalizarArquivoSchema(schema, versaoSchema);
        if (versaoSchema > 0)
            versaoTrabalho = versaoSchema;
    }
    if (versaoTrabalho > 0)
        Versao = versaoTrabalho;
}

void TNexoDFe::LerServicoDeParams(const QString &ModeloDFe, const QString &UF, TTipoAmbiente TipoAmbiente,
                                  const QString &NomeServico, double &Versao, QString &URL)
{
    QString servico, acao;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL, servico, acao);
}

// Runs the full look-up on a copy of the base version, so it also throws when no URL is found,
// although only the version is returned.
double TNexoDFe::LerVersaoDeParams(const QString &ModeloDFe, const QString &UF, TTipoAmbiente TipoAmbiente,
                                   const QString &NomeServico, double VersaoBase)
{
    double versao = VersaoBase;
    QString url;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, versao, url);
    return versao;
}

QString TNexoDFe::LerURLDeParams(const QString &ModeloDFe, const QString &UF, TTipoAmbiente TipoAmbiente,
                                 const QString &NomeServico, double VersaoBase)
{
    double versao = VersaoBase;
    QString url;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, versao, url);
    return url;
}

QString TNexoDFe::NomeSchemaDoServico(const QString &NomeServico)
{
    Q_UNUSED(NomeServico)
    return {};
}

// Returns what stands between the version separator and ".xsd": with a separator "_v",
// "nfe_v4.00.xsd" gives "4.00". Without a separator the result is empty; without the extension it
// is all the rest.
QString TNexoDFe::VersaoTextoDoArquivoSchema(const QString &NomeArquivo)
{
    const qsizetype inicio = NomeArquivo.indexOf(m_separadorVersao, 0, Qt::CaseInsensitive);
    if (inicio < 0)
        return {};
    const QString resto = NomeArquivo.mid(inicio + m_separadorVersao.size());
    const qsizetype fim = resto.indexOf(u".xsd"_s, 0, Qt::CaseInsensitive);
    return fim < 0 ? resto : resto.left(fim);
}

// Two decimals and a point, as keys and file names are searched: 4 gives "4.00". Zero or less
// means no version and gives an empty text.
QString TNexoDFe::VersaoParaTexto(double Versao) { return Versao <= 0 ? QString() : QString::number(Versao, 'f', 2); }

// Accepts a comma or a point, so "3,10" gives 3.1; text that is not a number gives 0.
double TNexoDFe::TextoParaVersao(const QString &Texto)
{
    bool ok = false;
    const double versao = QString(Texto).trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? versao : 0;
}

// Returns the path of the schema, or an empty text when none fits. An exact match leaves Versao as
// it was; otherwise it becomes the version chosen, or 0 when nothing was found.
QString TNexoDFe::LocalizarArquivoSchema(const QString &NomeSchema, double &Versao)
{
    if (NomeSchema.isEmpty())
        return {};
    const QString pasta = Configuracoes().Arquivos().PathSchemas();
    // The file list is kept until the folder setting changes, so files added to the same folder
    // later are not seen. An empty list is not kept as a result: it throws, and the next call
    // reads the folder again.
    if (pasta != m_pastaSchemas) {
        m_schemas.clear();
        m_pastaSchemas = pasta;
    }
    if (m_schemas.isEmpty()) {
        // The national package and the names the families ask for differ in letter case: "*.xsd"
        // and every comparison below ignore it.
        m_schemas = QDir(pasta).entryList({u"*.xsd"_s}, QDir::Files | QDir::Readable, QDir::Name);
        if (m_schemas.isEmpty())
            throw ENexoDFeException(u"Nenhum arquivo de Schema encontrado na pasta: \r\n"_s + pasta);
    }

    const QString procurado = Versao > 0 ? NomeSchema + m_separadorVersao + VersaoParaTexto(Versao) + u".xsd"_s
                                         : NomeSchema + u".xsd"_s;
    QString escolhido;
    for (const QString &arquivo : m_schemas) {
        if (arquivo.compare(procurado, Qt::CaseInsensitive) == 0) {
            escolhido = arquivo;
            break;
        }
    }
    if (escolhido.isEmpty()) {
        double melhor = 0;
        // With no exact file, the highest version not above the one asked is taken: 4.00 accepts a
        // 3.10 file but not a 5.00 one. Without a version asked, only the plain name counts.
        if (Versao > 0) {
            const QString inicio = NomeSchema + m_separadorVersao;
            for (const QString &arquivo : m_schemas) {
                if (!arquivo.startsWith(inicio, Qt::CaseInsensitive))
                    continue;
                const double versao = TextoParaVersao(VersaoTextoDoArquivoSchema(arquivo));
                if (versao > 0 && centesimos(versao) > centesimos(melhor) && centesimos(versao) <= centesimos(Versao)) {
                    melhor = versao;
                    escolhido = arquivo;
                }
            }
        }
        Versao = melhor;
    }
    return escolhido.isEmpty() ? QString() : pasta + escolhido;
}

QString TNexoDFe::GetNomeModeloDFe() { return {}; }

// alimentarSSL() hands this value to the facade, which here receives an empty namespace.
QString TNexoDFe::GetNameSpaceURI() { return {}; }

}  // namespace kivo
