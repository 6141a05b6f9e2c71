#include "fiscal/config/TdmNFe.h"

#include "app/ConfiguracoesLoja.h"
#include "app/ParametrosNFe.h"
#include "app/TDados.h"
#include "app/TEmail.h"
#include "dfe/conf/TCertificadosConf.h"
#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "fiscal/config/TFormSelecionarCertificado.h"
#include "fiscal/config/TFormStatus.h"
#include "fiscal/nfce/CicloNFCe.h"
#include "fiscal/nfce/RegistroNFCe.h"
#include "dfe/validacao/Validacoes.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TEventoNFe.h"
#include "nfe/transmission/TNFeConsulta.h"
#include "nfe/transmission/TNFeConsultaCadastro.h"
#include "nfe/transmission/TNFeEnvEvento.h"
#include "nfe/transmission/TNFeInutilizacao.h"
#include "nfe/transmission/TWebServices.h"
#include "nfe/printouts/TNexoNFeDANFCeFortesA4.h"
#include "nfe/printouts/TNexoNFeDANFeESCPOS.h"
#include "nfe/printouts/TNexoNFeDANFeRL.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ini/IniFile.h"
#include "platform/mail/SmtpMail.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "sale/impressao/ImpressoraTerminal.h"
#include "sale/impressao/TDMImpressao.h"
#include "sale/venda/TDMEstoque.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <tuple>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// The ordinal of a choice column: empty counts as 0 (the suite's NULL), anything that is not a whole
// number within the choices names the column.
int ordinal(const QString &valor, const char *coluna, int maximo)
{
    if (valor.isEmpty())
        return 0;
    bool ok = false;
    const int n = valor.toInt(&ok);
    if (!ok || n < 0 || n > maximo)
        throw ENexoNFeException(u"Valor inválido em %1: \"%2\""_s.arg(QLatin1String(coluna), valor));
    return n;
}

// A count or a time of the row: a whole number not below zero.
int numero(const QString &valor, const char *coluna)
{
    bool ok = false;
    const int n = valor.toInt(&ok);
    if (!ok || n < 0)
        throw ENexoNFeException(u"Valor inválido em %1: \"%2\""_s.arg(QLatin1String(coluna), valor));
    return n;
}

const QString kTipoNFCe = u"NFCe"_s;

}  // namespace

TdmNFe::TdmNFe(TDados &dados, ConfiguracoesLoja &configuracoes, QObject *parent)
    : QObject(parent),
      m_dados(dados),
      m_configuracoes(configuracoes),
      m_nexoNFe(std::make_unique<TNexoNFe>()),
      m_posPrinter(std::make_unique<TNexoPosPrinter>()),
      m_danfceBobina(std::make_unique<TNexoNFeDANFeESCPOS>()),
      m_danfceA4Proprio(std::make_unique<TNexoNFeDANFCeFortesA4>()),
      m_danfeA4Proprio(std::make_unique<TNexoNFeDANFeRL>()),
      m_integrador(std::make_unique<TNexoIntegrador>()),
      m_mail(std::make_unique<SmtpMail>())
{
    setObjectName(u"dmNFe"_s);

    // What the component keeps between configurations.
    TConfiguracoesNFe &conf = m_nexoNFe->Configuracoes();
    conf.Geral().ValidarDigest = false;
    conf.Geral().AtualizarXMLCancelado = true;
    conf.Geral().VersaoQRCode = TVersaoQrCode::veqr000;
    conf.Arquivos().setSepararPorMes(true);
    conf.WebServices().AguardarConsultaRet = 0;
    conf.WebServices().QuebradeLinha = u"|"_s;
    m_nexoNFe->OnStatusChange = [this] { NexoNFeStatusChange(); };
    // With the company's VISUALIZAR the text of each exchange is shown to the operator; the fiscal
    // library has no screen of its own.
    m_nexoNFe->OnExibirMensagem = [this](const QString &mensagem) { exibirMensagem(mensagem); };

    // The roll printer and the roll DANFCe as the checkout prints them.
    m_posPrinter->setPaginaDeCodigo(pc860);
    m_posPrinter->ConfigQRCode() = TNexoConfigQRCode{2, 6, 0};
    m_posPrinter->setLinhasEntreCupons(5);
    m_danfceBobina->setPosPrinter(m_posPrinter.get());
    m_danfceBobina->ImprimeNomeFantasia = true;
    m_danfceBobina->ImprimeDescAcrescItem = false;
    m_danfceBobina->setImprimeEmUmaLinha(true);
    m_danfceBobina->EspacoFinal = 5;
    m_danfceBobina->MargemSuperior = 8;
    m_danfceBobina->MargemInferior = 8;
    m_danfceBobina->MargemEsquerda = 6;
    m_danfceBobina->MargemDireita = 5.1;
    m_danfceBobina->MostraPreview = false;

    // The A4 DANFCe as the checkout prints it; the preview is the report's own, printing from it.
    // Its PDF goes to a folder of PATHPDF by issuer and month of issue, as the notes' XML files do.
    m_danfceA4Proprio->TipoDANFE = TTipoImpressao::tiNFCe;
    m_danfceA4Proprio->UsaSeparadorPathPDF = true;
    m_danfceA4Proprio->AlterarEscalaPadrao = true;
    m_danfceA4Proprio->FormularioContinuo = true;
    m_danfceA4Proprio->ImprimeTributos = TTributos::trbNenhum;
    m_danfceA4Proprio->ImprimeQRCodeLateral = true;
    m_danfceA4Proprio->ImprimeLogoLateral = true;
    m_danfceA4Proprio->setImprimeEmUmaLinha(true);
    m_danfceA4Proprio->MargemSuperior = 0.7;
    m_danfceA4Proprio->MargemInferior = 0.7;
    m_danfceA4Proprio->MargemEsquerda = 0.7;
    m_danfceA4Proprio->MargemDireita = 0.7;
    m_danfceA4 = m_danfceA4Proprio.get();

    // The A4 DANFE of an NF-e, its PDF in PATHPDF_NFE.
    m_danfeA4Proprio->MargemSuperior = 0.7;
    m_danfeA4Proprio->MargemInferior = 0.7;
    m_danfeA4Proprio->MargemEsquerda = 0.7;
    m_danfeA4Proprio->MargemDireita = 0.7;
    m_danfeA4 = m_danfeA4Proprio.get();

    m_integrador->ArqLOG = u"LOG.TXT"_s;
    m_nexoNFe->setMAIL(m_mail.get());
    m_mail->onProgress = [this] { VUViZora1MailProcess(); };
    // The store's certificates are offered to the operator in a window of this program.
    if (auto *ssl = dynamic_cast<TDFeSSL *>(m_nexoNFe->SSL()))
        ssl->OnSelecionarCertificado = [](const QList<TDadosCertificado> &certificados) {
            return TFormSelecionarCertificado::Escolher(certificados);
        };
    setPastaIntegrador(m_dados.pastaPrograma() + u"/Integrador"_s);
}

TdmNFe::~TdmNFe()
{
    // The printouts unlink themselves from the component when they go: they go first.
    m_danfceBobina.reset();
    m_danfceA4Proprio.reset();
    m_danfeA4Proprio.reset();
    if (m_formStatus)
        delete m_formStatus.data();
}

TNexoDFeDANFeReport *TdmNFe::DANFCeA4() const { return static_cast<TNexoDFeDANFeReport *>(m_danfceA4.data()); }
void TdmNFe::setDANFCeA4(TNexoDFeDANFeReport *relatorio) { m_danfceA4 = relatorio; }
TNexoDFeDANFeReport *TdmNFe::DANFeA4() const { return static_cast<TNexoDFeDANFeReport *>(m_danfeA4.data()); }
void TdmNFe::setDANFeA4(TNexoDFeDANFeReport *relatorio) { m_danfeA4 = relatorio; }

void TdmNFe::setPastaIntegrador(const QString &pasta)
{
    m_pastaIntegrador = pasta;
    m_integrador->setPastaInput(pasta + u"/Input/"_s);
    m_integrador->setPastaOutput(pasta + u"/Output/"_s);
}

void TdmNFe::ConfiguraNFe(const QString &Tipo)
{
    m_configuracoes.leParametros();
    const ParametrosVenda &parametros = m_configuracoes.parametros();
    if (!parametros.existe)
        throw ENexoNFeException(u"Configure os parâmetros para emissão do NFe/NFCe!"_s);
    AplicarParametros(parametros.nfe, Tipo);
    lerInstalacao();
}

void TdmNFe::lerInstalacao()
{
    const IniFile ini(m_dados.configIni());
    const QDir pasta(m_dados.pastaPrograma());
    const auto caminho = [&](const char *chave) {
        const QString valor = ini.readString(u"NFe"_s, QString::fromLatin1(chave), QString()).trimmed();
        return valor.isEmpty() ? valor : QDir::cleanPath(pasta.absoluteFilePath(valor));
    };
    const QString servicos = caminho("SERVICOS");
    if (servicos != m_arquivoServicos) {
        // The table is read again from the new file on the next request.
        m_arquivoServicos = servicos;
        m_nexoNFe->Configuracoes().Arquivos().setIniServicos(servicos);
        m_nexoNFe->Configuracoes().WebServices().Params.clear();
        m_nexoNFe->CarregarTabelaServicos(false);
    }
    m_nexoNFe->SSL()->setArquivoCA(caminho("CA"));
    // The fiscal clock: every date-time of a document is written in the offset of the company's
    // state, whatever this machine's zone, unless the installation names an offset of its own
    // (FUSO_HORARIO=-04:00, say, for a shop that keeps another state's clock).
    TTimeZoneConf &fuso = m_nexoNFe->Configuracoes().WebServices().TimeZoneConf;
    const QString manual = ini.readString(u"NFe"_s, u"FUSO_HORARIO"_s, QString()).trimmed();
    fuso.setModoDeteccao(TTimeZoneModoDeteccao::tzManual);
    fuso.setTimeZoneStr(manual);
    if (manual.isEmpty() || fuso.TimeZoneStr() != manual)
        fuso.setModoDeteccao(TTimeZoneModoDeteccao::tzUF);
}

void TdmNFe::AplicarParametros(const ParametrosNFe &p, const QString &Tipo)
{
    // Every value is checked before the first one is applied, and the providers, which this build
    // may refuse, go first: a bad row leaves the rest as it was.
    const int versaoNFe = ordinal(p.versaoNFe, "VERSAONFE", int(TVersaoDF::ve400));
    const int versaoQRCode = ordinal(p.versaoQRCode, "VERSAOQRCODE", int(TVersaoQrCode::veqr200));
    ordinal(p.tipoEmissao, "TIPO_EMISSAO", int(TSSLLib::libCustom));
    const auto cryptLib = TSSLCryptLib(ordinal(p.cryptLib, "CRYPTLIB", int(TSSLCryptLib::cryWinCrypt)));
    const auto httpLib = TSSLHttpLib(ordinal(p.httpLib, "HTTPLIB", int(TSSLHttpLib::httpIndy)));
    const auto xmlSign = TSSLXmlSignLib(ordinal(p.xmlSign, "XMLSIGN", int(TSSLXmlSignLib::xsLibXml2)));
    auto sslTipo = TSSLType(ordinal(p.sslTipo, "SSL_TIPO", int(TSSLType::LT_SSHv2)));
    const int aguardar = p.aguardar.isEmpty() ? -1 : numero(p.aguardar, "AGUARDAR");
    const int tentativas = p.tentativas.isEmpty() ? -1 : numero(p.tentativas, "TENTATIVAS");
    const int intervalo = p.intervalo.isEmpty() ? -1 : numero(p.intervalo, "INTERVALO");
    const bool nfce = Tipo == kTipoNFCe;

    TConfiguracoesNFe &conf = m_nexoNFe->Configuracoes();
    TGeralConfNFe &geral = conf.Geral();
    // The three providers decide; the preset of TIPO_EMISSAO would only be overwritten by them, and
    // the tree derives it again from the three.
    geral.setSSLCryptLib(cryptLib);
    geral.setSSLHttpLib(httpLib);
    geral.setSSLXmlSignLib(xmlSign);

    geral.CamposFatObrigatorios = false;
    geral.ExibirErroSchema = true;
    geral.setFormatoAlerta(p.formatoAlerta);
    geral.FormaEmissao = TTipoEmissao::teNormal;
    geral.VersaoDF = TVersaoDF(versaoNFe);
    geral.setModeloDF(TModeloDF::moNFe);
    if (nfce) {
        geral.setModeloDF(TModeloDF::moNFCe);
        geral.VersaoQRCode = TVersaoQrCode(versaoQRCode);
        geral.setIdCSC(p.idToken);
        geral.setCSC(p.token);
    }

    // The authorities take TLS 1.2 and newer only: older protocols (and "any") mean TLS 1.2.
    if (sslTipo != TSSLType::LT_TLSv1_3)
        sslTipo = TSSLType::LT_TLSv1_2;
    conf.WebServices().setSSLType(sslTipo);
    geral.Salvar = true;

    TCertificadosConf &certificados = conf.Certificados();
    if (!p.senhaCertificado.isEmpty())
        certificados.setSenha(p.senhaCertificado);
    if (!p.caminhoCertificado.isEmpty())
        certificados.setArquivoPFX(p.caminhoCertificado);
    if (!p.numeroSerieCertificado.isEmpty())
        certificados.setNumeroSerie(p.numeroSerieCertificado);

    TWebServicesConf &ws = conf.WebServices();
    ws.setUF(p.uf);
    // Only 0 is production: a value that is no environment must never send to the authority for real.
    ws.Ambiente = p.ambiente == u"0"_s ? TTipoAmbiente::taProducao : TTipoAmbiente::taHomologacao;
    ws.Visualizar = p.visualizar;
    ws.Salvar = p.salvarSoap;
    ws.AjustaAguardaConsultaRet = p.ajustarAuto;
    if (aguardar >= 0)
        ws.AguardarConsultaRet = unsigned(aguardar < 1000 ? aguardar * 1000 : aguardar);
    if (tentativas >= 0)
        ws.setTentativas(tentativas);
    if (intervalo >= 0)
        ws.setIntervaloTentativas(unsigned(intervalo > 999 ? intervalo : intervalo * 1000));
    ws.setProxyHost(p.proxyHost);
    ws.setProxyPort(p.proxyPorta);
    ws.setProxyUser(p.proxyUsuario);
    ws.setProxyPass(p.proxySenha);

    if (ws.UF() == u"CE"_s) {
        m_integrador->setTimeout(30);
        m_nexoNFe->setIntegrador(m_integrador.get());
    } else {
        m_nexoNFe->setIntegrador(nullptr);
    }

    TArquivosConfNFe &arquivos = conf.Arquivos();
    arquivos.Salvar = false;
    arquivos.setSepararPorMes(true);
    arquivos.AdicionarLiteral = p.literal;
    arquivos.EmissaoPathNFe = true;
    arquivos.SalvarEvento = true;
    arquivos.SepararPorCNPJ = true;
    arquivos.SepararPorModelo = false;
    arquivos.setPathSalvar(nfce ? p.pathSalvar : p.pathSalvarNFe);
    arquivos.setPathSchemas(nfce ? p.pathSchemas : p.pathSchemasNFe);
    arquivos.PathNFe = nfce ? p.pathNFe : p.pathEnviadaNFe;
    arquivos.PathInu = nfce ? p.pathInuti : p.pathInutiNFe;
    arquivos.PathEvento = nfce ? p.pathEvento : p.pathEventoNFe;
}

int TdmNFe::StrToPaginaCodigo(const QString &nome)
{
    static const QString nomes[] = {u"pcNone"_s, u"pc437"_s, u"pc850"_s, u"pc852"_s,
                                    u"pc860"_s,  u"pcUTF8"_s, u"pc1252"_s};
    for (int i = 0; i < int(std::size(nomes)); ++i)
        if (nome.compare(nomes[i], Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TNexoPosPrinterModelo TdmNFe::ModeloImpressora(const QString &modelo)
{
    // One table for every roll printer of the program.
    return TDMImpressao::ModeloImpressora(modelo);
}

namespace {

// The software house's line and site of the printouts (CONFIG).
struct Creditos {
    QString sistema;
    QString site;
};

Creditos lerCreditos(Connection &conexao)
{
    Query q(conexao, u"SELECT FIRST 1 EMPRESA, FONE1, FONE2, SITE FROM CONFIG ORDER BY CODIGO"_s);
    q.open();
    const auto texto = [&q](const char *coluna) { return FieldValue::toString(q.value(QLatin1String(coluna))); };
    if (q.isEmpty())
        return {u" |  "_s, QString()};
    return {texto("EMPRESA") + u" | "_s + texto("FONE1") + u" "_s + texto("FONE2"), texto("SITE")};
}

QString logoExistente(const QString &arquivo)
{
    return !arquivo.isEmpty() && QFileInfo(arquivo).isFile() ? arquivo : QString();
}

}  // namespace

void TdmNFe::ImpressoraBobina(const QString &)
{
    const ParametrosNFe &p = m_configuracoes.parametros().nfe;
    const ImpressoraTerminal t = ImpressoraTerminal::ler(m_dados.Conexao, m_dados.Getcomputer());

    TNexoPosPrinter &pos = *m_posPrinter;
    // A printer already open on the same port, model, speed and code page stays open: opening it
    // again would reset it once more ahead of the receipt, and the first print of a note (the
    // printer prepared before sending) would not be the bytes of its reprints.
    const bool estavaAtiva = pos.Ativo();
    const auto ligacao = [&pos] {
        return std::tuple(pos.Porta(), pos.Modelo(), pos.Velocidade(), pos.PaginaDeCodigo());
    };
    const auto antes = ligacao();
    m_danfceBobina->setNexoNFe(m_nexoNFe.get());
    m_danfceBobina->setPathPDF(p.pathPdfNFe);

    // The row's printer settings are the sale printouts' own; the fiscal receipt adds its code page.
    TDMImpressao::AplicaTerminal(pos, t, m_dados.pastaPrograma());
    // A name that is no code page keeps the printer's table rather than sending text in none.
    if (const int pagina = StrToPaginaCodigo(t.PaginaCodigo); pagina >= 0)
        pos.setPaginaDeCodigo(TNexoPosPaginaCodigo(pagina));
    m_danfceBobina->LarguraBobina = t.LarguraBobina;
    m_danfceBobina->MargemDireita = t.MargemDireita;
    m_danfceBobina->MargemEsquerda = t.MargemEsquerda;
    m_danfceBobina->MargemInferior = t.MargemInferior;
    m_danfceBobina->MargemSuperior = t.MargemSuperior;

    const Creditos creditos = lerCreditos(m_dados.Conexao);
    m_danfceBobina->Sistema = creditos.sistema;
    m_danfceBobina->Site = creditos.site;

    // The stored logo is printed by the receipt's own logo tag, at its head: nothing goes to the
    // printer while it is only being prepared (this runs before the drawer opens, too).
    pos.ConfigLogo().IgnorarLogo = false;

    m_danfceBobina->ViaConsumidor = true;
    m_danfceBobina->ImprimeQRCodeLateral = t.QRCodeLateral;
    m_danfceBobina->Logo = logoExistente(p.logomarca);

    if (!estavaAtiva || ligacao() != antes) {
        pos.Desativar();
        pos.Ativar();
    }
}

void TdmNFe::ImpressoraA4NFCe(const QString &)
{
    TNexoDFeDANFeReport *relatorio = DANFCeA4();
    if (!relatorio)
        throw ENexoNFeException(u"Impressão da NFC-e em papel A4 não disponível neste programa"_s);
    const ParametrosNFe &p = m_configuracoes.parametros().nfe;
    relatorio->setNexoNFe(m_nexoNFe.get());
    relatorio->setPathPDF(p.pathPdf);
    const Creditos creditos = lerCreditos(m_dados.Conexao);
    relatorio->Sistema = creditos.sistema;
    relatorio->Site = creditos.site;
    relatorio->Logo = logoExistente(p.logomarca);
}

void TdmNFe::ImpressoraA4NFe(const QString &)
{
    TNexoDFeDANFeReport *relatorio = DANFeA4();
    if (!relatorio)
        throw ENexoNFeException(u"Impressão do DANFE em papel A4 não disponível neste programa"_s);
    const ParametrosNFe &p = m_configuracoes.parametros().nfe;
    relatorio->setNexoNFe(m_nexoNFe.get());
    relatorio->setPathPDF(p.pathPdfNFe);
    const Creditos creditos = lerCreditos(m_dados.Conexao);
    relatorio->Sistema = creditos.sistema;
    relatorio->Site = creditos.site;
    relatorio->Logo = logoExistente(p.logomarca);
}

void TdmNFe::ImpressoraNFCe(const QString &tipoImpressora)
{
    if (tipoImpressora == u"1"_s)
        ImpressoraA4NFCe(kTipoNFCe);
    else
        ImpressoraBobina(kTipoNFCe);
}

bool TdmNFe::AbrirGaveta()
{
    ImpressoraBobina(kTipoNFCe);
    if (!m_posPrinter->Ativo())
        return false;
    m_posPrinter->AbrirGaveta(1);
    return true;
}

void TdmNFe::marcarCancelamento(const TNFe &nfe)
{
    // The roll's cancelled receipt prints the note with its cancellation event: the record keeps the
    // note, not the event, so the event says what it is (its protocol and times are the back
    // office's files). An event of another note left from an earlier print never goes out with it.
    TEventoNFe &eventos = m_nexoNFe->EventoNFe();
    eventos.Evento.Clear();
    TInfEventoCollectionItem &evento = eventos.Evento.New();
    const QString chave = QString(nfe.infNFe.ID).remove(u"NFe"_s);
    evento.InfEvento.chNFe = chave;
    evento.InfEvento.setcOrgao(nfe.Ide.cUF);
    evento.InfEvento.tpEvento = TTpEvento::teCancelamento;
    evento.InfEvento.nSeqEvento = 1;
    evento.InfEvento.versaoEvento = u"1.00"_s;
    evento.RetInfEvento.tpAmb = nfe.Ide.tpAmb;
    evento.RetInfEvento.chNFe = chave;
    evento.RetInfEvento.xMotivo = u"NFC-e CANCELADA"_s;
}

void TdmNFe::ImprimirNFe(const QString &XML, const QString &Situacao, const QString &Tipo, const Currency &vTribFed,
                         const Currency &vTribMun, const Currency &vTribEst, const QString &Parcelas)
{
    TNotasFiscais &notas = m_nexoNFe->NotasFiscais();
    notas.Clear();
    if (!notas.LoadFromString(XML))
        throw ENexoNFeException(u"XML da nota não pôde ser lido para a reimpressão"_s);

    bool a4 = false;
    if (Tipo == u"NFe"_s) {
        ImpressoraA4NFe(Tipo);
        a4 = true;
    } else if (Tipo == kTipoNFCe) {
        const QString tipoImpressora = ImpressoraTerminal::ler(m_dados.Conexao, m_dados.Getcomputer()).TipoImpressora;
        a4 = tipoImpressora == u"1"_s;
        ImpressoraNFCe(tipoImpressora);
        ConfiguraNFe(kTipoNFCe);
    }
    TNexoDFeDANFeReport *danfe = m_nexoNFe->DANFE();
    if (!danfe)
        throw ENexoNFeException(u"Componente DANFE não associado."_s);
    // An NF-e's DANFE takes the layout its document asks for.
    if (a4 && Tipo == u"NFe"_s && danfe == m_danfeA4.data()) {
        const TTipoImpressao tpImp = notas.Items(0).NFe().Ide.tpImp;
        if (auto *rl = dynamic_cast<TNexoNFeDANFeRL *>(danfe))
            rl->setTipoDANFE(tpImp == TTipoImpressao::tiPaisagem ? TTipoImpressao::tiPaisagem : TTipoImpressao::tiRetrato);
    }
    const bool cancelada = Situacao == u"3"_s || Situacao == u"C"_s;
    if (cancelada && danfe == m_danfceBobina.get())
        marcarCancelamento(notas.Items(0).NFe());
    danfe->Cancelada = cancelada;
    danfe->vTribFed = vTribFed;
    danfe->vTribEst = vTribEst;
    danfe->vTribMun = vTribMun;
    auto *danfce = dynamic_cast<TNexoNFeDANFCEClass *>(danfe);
    if (danfce)
        danfce->Parcelas = Parcelas;
    // The mark, its event and the instalments are this print's only: the next sale's receipt must
    // not come out cancelled, nor with this sale's instalments.
    struct Desmarca {
        TNexoDFeDANFeReport *danfe;
        TEventoNFe *eventos;
        TNexoNFeDANFCEClass *danfce;
        ~Desmarca()
        {
            danfe->Cancelada = false;
            if (eventos)
                eventos->Evento.Clear();
            if (danfce)
                danfce->Parcelas.clear();
        }
    } desmarca{danfe, cancelada && danfe == m_danfceBobina.get() ? &m_nexoNFe->EventoNFe() : nullptr, danfce};
    m_destinoImpressao.clear();
    notas.Imprimir();
    if (danfe == m_danfceBobina.get()) {
        // Closed after each receipt: the next one opens it (one reset ahead of it) whether it is
        // a first print or a reprint, so both are the same bytes.
        m_posPrinter->Desativar();
        m_destinoImpressao = TDMImpressao::destinoDaPorta(m_posPrinter->Porta());
        return;
    }
    if ((Situacao == u"2"_s || Situacao == u"T"_s) && a4) {
        notas.ImprimirPDF();
        m_destinoImpressao = danfe->ArquivoPDF();
    }
    if (m_destinoImpressao.isEmpty())
        m_destinoImpressao = danfe->MostraPreview ? u"VISUALIZAÇÃO"_s
                             : danfe->Impressora.trimmed().isEmpty() ? u"IMPRESSORA PADRÃO"_s
                                                                     : danfe->Impressora.trimmed();
}

QString TdmNFe::TextoStatus(TStatusNexoNFe status)
{
    switch (status) {
    case TStatusNexoNFe::stIdle: return {};
    case TStatusNexoNFe::stNFeStatusServico: return u"Verificando Status do servico..."_s;
    case TStatusNexoNFe::stNFeRecepcao: return u"Enviando dados da NFe..."_s;
    case TStatusNexoNFe::stNFeRetRecepcao: return u"Recebendo dados da NFe..."_s;
    case TStatusNexoNFe::stNFeConsulta: return u"Consultando NFe..."_s;
    case TStatusNexoNFe::stNFeCancelamento: return u"Enviando cancelamento de NFe..."_s;
    case TStatusNexoNFe::stNFeInutilizacao: return u"Enviando pedido de Inutilização..."_s;
    case TStatusNexoNFe::stNFeRecibo: return u"Consultando Recibo de Lote..."_s;
    case TStatusNexoNFe::stNFeCadastro: return u"Consultando Cadastro..."_s;
    case TStatusNexoNFe::stNFeEmail: return u"Enviando Email..."_s;
    case TStatusNexoNFe::stNFeCCe: return u"Enviando Carta de Correção..."_s;
    case TStatusNexoNFe::stNFeEvento: return u"Enviando Evento..."_s;
    default: return {};
    }
}

void TdmNFe::NexoNFeStatusChange()
{
    const bool trabalhando = m_nexoNFe->Status() != TStatusNexoNFe::stIdle;
    const QString texto = TextoStatus(m_nexoNFe->Status());
    if (OnStatus)
        OnStatus(trabalhando, texto);
    else
        mostrarStatus(trabalhando, texto);
}

void TdmNFe::mostrarStatus(bool trabalhando, const QString &texto)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (!trabalhando) {
        if (m_formStatus)
            m_formStatus->hide();
        return;
    }
    if (!m_formStatus)
        m_formStatus = new TFormStatus;
    static_cast<TFormStatus *>(m_formStatus.data())->setTexto(texto);
    m_formStatus->show();
    m_formStatus->raise();
    // The request that follows blocks this thread: the window is drawn now, once the window
    // system has mapped it, or it would stay blank (the screen behind it showing) until the end.
    QElapsedTimer espera;
    espera.start();
    QWindow *janela = m_formStatus->windowHandle();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (janela && !janela->isExposed() && espera.elapsed() < 500);
    m_formStatus->repaint();
    QCoreApplication::processEvents();
}

void TdmNFe::exibirMensagem(const QString &mensagem)
{
    // The status window stays on top of every window: it would cover the message box.
    const bool comStatus = m_formStatus && m_formStatus->isVisible();
    if (comStatus)
        m_formStatus->hide();
    DialogService::instance().showMessage(mensagem);
    if (comStatus && m_formStatus)
        m_formStatus->show();
}

// ---- Routines of the component that no screen calls yet.

namespace {

const QString kTipoNFe = u"NFe"_s;

// Statuses of a registered event (normal, not linked, out of time).
bool eventoRegistrado(int cStat) { return cStat == 135 || cStat == 136 || cStat == 155; }

// The answer to the first event of the batch sent last: its status and reason.
const TRetInfEvento *primeiroRetornoEvento(TNexoNFe &nexo)
{
    const TRetEventoNFe &retorno = nexo.WebServices().EnvEvento().EventoRetorno();
    return retorno.retEvento.isEmpty() ? nullptr : &retorno.retEvento.first().RetInfEvento;
}

}  // namespace

void TdmNFe::carregarNota(const QString &XML)
{
    TNotasFiscais &notas = m_nexoNFe->NotasFiscais();
    notas.Clear();
    if (XML.trimmed().isEmpty() || !notas.LoadFromString(XML) || notas.Count() != 1)
        throw ENexoNFeException(u"XML da nota não pôde ser lido"_s);
}

void TdmNFe::gravarRegistro(const QString &Tipo, int codigo, bool cancelada, const QString &Situacao)
{
    NotaFiscal &nota = m_nexoNFe->NotasFiscais()[0];
    const QString chave = nota.NumID();
    const QString consultado = m_nexoNFe->WebServices().Consulta().Protocolo;
    const QString protocolo = consultado.isEmpty() ? nota.NFe().procNFe.nProt : consultado;
    const QString xml = nota.XMLOriginal();
    if (Tipo == kTipoNFCe) {
        RegistroNFCe registro(m_dados.Conexao, m_dados.chaves());
        CicloNFCe ciclo(m_dados.Conexao, m_dados.chaves(), registro, m_dados.vidLote);
        TDMEstoque estoque(m_dados.Conexao);
        ciclo.setEstoque(&estoque);
        if (cancelada)
            ciclo.CancelarAutorizada(codigo, chave, protocolo, xml);
        else
            ciclo.Recuperar(codigo, chave, protocolo, xml);
        return;
    }
    // A record that holds another note's key keeps it: the XML given was not its note.
    Query q(m_dados.Conexao, u"UPDATE NFE_MASTER SET CHAVE = :CHAVE, PROTOCOLO = :PROTOCOLO, XML = :XML, "
                             "SITUACAO = :SITUACAO, FLAG = :FLAG WHERE CODIGO = :CODIGO "
                             "AND (CHAVE IS NULL OR CHAVE = '' OR CHAVE = :CHAVE)"_s);
    q.setParam(u"CHAVE"_s, chave);
    q.setParam(u"PROTOCOLO"_s, protocolo);
    q.setParam(u"XML"_s, xml);
    q.setParam(u"SITUACAO"_s, Situacao);
    q.setParam(u"FLAG"_s, u"N"_s);
    q.setParam(u"CODIGO"_s, codigo);
    if (q.exec() != 1)
        throw ENexoNFeException(u"Registro %1 da NF-e não encontrado ou de outra chave que %2"_s.arg(codigo).arg(chave));
}

void TdmNFe::RecuperaNFe(int codigo, const QString &XML, const QString &Tipo, const Currency &vTribFed,
                         const Currency &vTribMun, const Currency &vTribEst)
{
    ConfiguraNFe(Tipo);
    carregarNota(XML);
    m_nexoNFe->Consultar();
    const TNFeConsulta &consulta = m_nexoNFe->WebServices().Consulta();
    if (consulta.cStat != 100)
        throw ENexoNFeException(u"Status:\r"_s + QString::number(consulta.cStat) + u'-' + consulta.XMotivo);
    gravarRegistro(Tipo, codigo, false, Tipo == kTipoNFCe ? u"T"_s : u"2"_s);

    NotaFiscal &nota = m_nexoNFe->NotasFiscais()[0];
    nota.GravarXML();
    if (Tipo == kTipoNFCe)
        ImpressoraA4NFCe(Tipo);
    else
        ImpressoraA4NFe(Tipo);
    TNexoDFeDANFeReport *danfe = Tipo == kTipoNFCe ? DANFCeA4() : DANFeA4();
    m_nexoNFe->setDANFE(danfe);
    danfe->vTribFed = vTribFed;
    danfe->vTribMun = vTribMun;
    danfe->vTribEst = vTribEst;
    nota.ImprimirPDF();
}

bool TdmNFe::Inutilizar(const QString &Justificativa, const QString &CNPJ, const QString &Tipo, int NumFinal,
                        int NumInicial, int Serie, int Modelo, int Ano)
{
    ConfiguraNFe(Tipo);
    if (Justificativa.trimmed().size() < 15)
        throw ENexoNFeException(u"Justificativa de Inutilização deve ter mais de 15 caracteres!"_s);
    const int modeloDoTipo = m_nexoNFe->Configuracoes().Geral().ModeloDFCodigo();
    if (Modelo != modeloDoTipo)
        throw ENexoNFeException(u"Modelo %1 não corresponde a %2 (modelo %3)"_s.arg(Modelo).arg(Tipo).arg(modeloDoTipo));
    TNFeInutilizacao &inutilizacao = m_nexoNFe->WebServices().Inutilizacao();
    inutilizacao.Clear();
    try {
        m_nexoNFe->Inutilizar(CNPJ, Justificativa, Ano, Serie, NumInicial, NumFinal);
    } catch (const std::exception &) {
        // Without the authority's answer (nothing sent, no reply) its status says nothing: the error
        // itself goes to the caller.
        if (inutilizacao.cStat == 0)
            throw;
        if (inutilizacao.cStat != 256 && inutilizacao.cStat != 563)
            throw ENexoNFeException(QString::number(inutilizacao.cStat) + u'|' + inutilizacao.xMotivo);
    }
    return inutilizacao.cStat == 102;
}

void TdmNFe::CartaCorrecao(const QString &Chave, const QString &CNPJ, const QString &Tipo, const QString &Texto,
                           int Sequencia)
{
    ConfiguraNFe(Tipo);
    const QString chave = SomenteNumeros(Chave);
    TEventoNFe &cartas = m_nexoNFe->CartaCorrecao();
    cartas.Evento.Clear();
    TInfEvento &evento = cartas.Evento.New().InfEvento;
    bool ok = false;
    const int orgao = chave.left(2).toInt(&ok);
    evento.setcOrgao(ok ? orgao : 0);
    evento.chNFe = chave;
    // The author's own document: a company that is a person signs with its CPF (11 digits), which the
    // event carries in its CPF field.
    evento.CNPJ = SomenteNumeros(CNPJ);
    evento.dhEvento = MomentoFiscal(m_nexoNFe->Configuracoes().WebServices().TimeZoneConf, SiglaUFParaFuso(orgao));
    evento.tpEvento = TTpEvento::teCCe;
    evento.nSeqEvento = Sequencia;
    evento.detEvento.xCorrecao = Texto;
    m_nexoNFe->NotasFiscais().Clear();

    m_nexoNFe->EnviarCartaCorrecao(1);
    const TRetInfEvento *retorno = primeiroRetornoEvento(*m_nexoNFe);
    if (!retorno || !eventoRegistrado(retorno->cStat))
        throw ENexoNFeException(u"Erro:\r\n"_s
                                + (retorno ? retorno->xMotivo : m_nexoNFe->WebServices().EnvEvento().xMotivo));
    try {
        ImpressoraA4NFe(Tipo);
        m_nexoNFe->setDANFE(DANFeA4());
        DANFeA4()->ImprimirEVENTO();
    } catch (const std::exception &e) {
        throw ENexoNFeException(u"Carta de Correção registrada (protocolo %1), mas não impressa: "_s.arg(retorno->nProt)
                                + QString::fromUtf8(e.what()));
    }
}

void TdmNFe::CancelaNFe(const QString &XML, const QString &Justificativa, const QString &Situacao,
                        const QString &Tipo, int codigo)
{
    ConfiguraNFe(Tipo);
    if (Justificativa.trimmed().size() < 15)
        throw ENexoNFeException(u"Justificativa de cancelamento deve ter mais de 15 caracteres!"_s);
    carregarNota(XML);
    m_nexoNFe->Cancelamento(Justificativa, 1);
    const TRetInfEvento *evento = primeiroRetornoEvento(*m_nexoNFe);
    const QString motivoEvento = evento ? evento->xMotivo : m_nexoNFe->WebServices().EnvEvento().xMotivo;

    // The authority's own word on the note decides, whatever the event's answer said.
    m_nexoNFe->Consultar();
    if (!TNexoNFe::CstatCancelada(m_nexoNFe->WebServices().Consulta().cStat))
        throw ENexoNFeException(motivoEvento);
    gravarRegistro(Tipo, codigo, true, Situacao);
    m_nexoNFe->NotasFiscais()[0].GravarXML();
}

QString TdmNFe::ConsultaIE(const QString &Documento, const QString &UF, Contribuinte *contribuinte)
{
    try {
        ConfiguraNFe(kTipoNFe);
        TNFeConsultaCadastro &consulta = m_nexoNFe->WebServices().ConsultaCadastro();
        consulta.UF = UF;
        const QString documento = SomenteNumeros(Documento);
        if (documento.size() < 12)
            consulta.setCPF(documento);
        else
            consulta.setCNPJ(documento);
        if (consulta.Executar() && contribuinte && !consulta.RetConsCad().InfCad.isEmpty()) {
            const TInfCadCollectionItem &cadastro = consulta.RetConsCad().InfCad.first();
            contribuinte->encontrado = true;
            contribuinte->regime = cadastro.xRegApur.contains(u"NORMAL"_s, Qt::CaseInsensitive) ? u"NORMAL"_s
                                                                                                 : u"SIMPLES"_s;
            contribuinte->IE = cadastro.IE;
        }
        return consulta.xMotivo;
    } catch (const std::exception &) {
        return {};
    }
}

void TdmNFe::EnviarEmal(const QString &Endereco, const QString &Numero, const QString &Cliente, const QString &XML)
{
    // The company's and its account's rows as they are now: the back office may just have set them.
    const int empresa = m_dados.codigoEmpresa();
    Query q(m_dados.Conexao, u"SELECT EMAIL, FANTASIA FROM EMPRESA WHERE CODIGO = :C"_s);
    q.setParam(u"C"_s, empresa);
    q.open();
    if (q.isEmpty() || FieldValue::toString(q.value(u"EMAIL"_s)).trimmed().isEmpty())
        return;
    const QString fantasia = FieldValue::toString(q.value(u"FANTASIA"_s)).trimmed();
    carregarNota(XML);
    NotaFiscal &nota = m_nexoNFe->NotasFiscais()[0];
    const bool nfce = nota.NFe().Ide.modelo == 65;
    ConfiguraNFe(nfce ? kTipoNFCe : kTipoNFe);
    if (nfce)
        ImpressoraA4NFCe(kTipoNFCe);
    else
        ImpressoraA4NFe(kTipoNFe);
    m_nexoNFe->setDANFE(nfce ? DANFCeA4() : DANFeA4());

    TEmail conta;
    conta.GetEmail(m_dados.Conexao, empresa);
    SmtpMail &mail = *m_mail;
    mail.host = conta.servidor.trimmed();
    mail.port = conta.porta.trimmed().toInt();
    mail.username = conta.usuario.trimmed().toLower();
    mail.password = conta.Senha;
    mail.from = conta.usuario.trimmed().toLower();
    mail.fromName = fantasia;
    mail.ssl = conta.SSL;
    mail.tls = conta.TLS;
    mail.readReceipt = true;
    if (mail.host.isEmpty() || mail.from.isEmpty())
        throw ENexoNFeException(u"Configure a conta de e-mail nos parâmetros de venda!"_s);
    if (!mail.username.isEmpty() && !mail.ssl && !mail.tls)
        throw ENexoNFeException(u"A conta de e-mail precisa de SSL ou TLS: a senha não é enviada sem criptografia."_s);
    nota.EnviarEmail(Endereco.trimmed(), u"NFE-"_s + Cliente, {u"SEGUE EM ANEXO XML e DANFE NFE nº "_s + Numero});
}

void TdmNFe::VUViZora1MailProcess()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QCoreApplication::processEvents();
}

}  // namespace kivo
