/*
 * Keeps one SAT component, one integrator and two receipt layouts, and rewrites their settings
 * from the rows of LinhasConfiguracaoSAT. ConfiguraSAT sets up the device part first and then
 * binds either the roll or the report receipt, while TestaSAT stops after the device part. The
 * activation code and signature wait in members that the component reads through callbacks. The
 * payment routines pick the MF-e binding or the bare integrator by the model in force, so they
 * depend on an earlier configuration, and they turn a missing or error answer into ENexoSATErro.
 */
#include "fiscal/sat/TDMSat.h"

#include "app/LinhaBanco.h"
#include "app/TDados.h"
#include "dfe/validacao/Validacoes.h"
#include "dfe/texto/TLeitor.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "dfe/ws/vfpe/TEnviarPagamento.h"
#include "dfe/ws/vfpe/TRespostaPagamento.h"
#include "dfe/ws/vfpe/TRespostaStatusPagamento.h"
#include "dfe/ws/vfpe/TStatusPagamento.h"
#include "fiscal/config/TdmNFe.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ini/IniFile.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "sat/ENexoSATErro.h"
#include "sat/TNexoSATMFe_integrador_XML.h"
#include "sat/printouts/TNexoSATExtratoESCPOS.h"
#include "sat/printouts/TNexoSATExtratoFortes.h"
#include "sale/impressao/TDMImpressao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace kivo {

// Both receipt layouts are built here and live as long as the object, so choosing a printer later
// only switches between them and never creates one.
TDMSat::TDMSat(const QString &pastaPrograma)
    : m_pastaPrograma(pastaPrograma), m_integrador(std::make_unique<TNexoIntegrador>()),
      m_posPrinter(std::make_unique<TNexoPosPrinter>()), m_extratoESCPOS(std::make_unique<TNexoSATExtratoESCPOS>()),
      m_extratoFortes(std::make_unique<TNexoSATExtratoFortes>())
{
    // The device defaults the settings below do not change.
    m_sat.setNomeDLL(u"SAT.DLL"_s);
    m_sat.ValidarNumeroSessaoResposta = true;
    m_sat.NumeroTentativasValidarSessao = 3;
    // Only a starting value: ConfiguraComponente replaces it with CFE_VERSAO, or with 0.07 when
    // that column holds no number.
    m_sat.Config().infCFe_versaoDadosEnt = 0.05;
    m_sat.Config().emit_cRegTrib = TRegTrib::RTSimplesNacional;
    m_sat.Config().emit_indRatISSQN = TindRatISSQN::irSim;
    TNexoSATConfigArquivos &arq = m_sat.ConfigArquivos();
    arq.SalvarCFe = arq.SalvarCFeCanc = arq.SalvarEnvio = true;
    arq.SepararPorCNPJ = arq.SepararPorAno = true;
    arq.setSepararPorMes(true);
    arq.PrefixoArqCFe = u"AD"_s;
    arq.PrefixoArqCFeCanc = u"ADC"_s;
    m_sat.Rede.tipoInter = TTipoInterface::infETHE;
    m_sat.Rede.seg = TSegSemFio::segNONE;
    m_sat.Rede.tipoLan = TTipoLan::lanIPFIX;
    m_sat.Rede.lanIP = u"192.168.137.2"_s;
    m_sat.Rede.lanMask = u"255.255.255.0"_s;
    m_sat.Rede.lanGW = m_sat.Rede.lanDNS1 = m_sat.Rede.lanDNS2 = u"192.168.137.1"_s;
    m_sat.Rede.proxy = 0;
    // The receipts' design-time settings.
    m_posPrinter->setPaginaDeCodigo(pc860);
    m_posPrinter->ConfigQRCode().Tipo = 2;
    m_posPrinter->ConfigQRCode().LarguraModulo = 4;
    m_posPrinter->setLinhasEntreCupons(0);
    // The receipt gets a bare pointer. m_posPrinter is declared before m_extratoESCPOS in the
    // class, so it is destroyed after it and the pointer stays valid throughout the receipt's
    // life.
    m_extratoESCPOS->setPosPrinter(m_posPrinter.get());
    m_extratoESCPOS->FormularioContinuo = true;
    m_extratoESCPOS->MostraPreview = false;
    m_extratoFortes->FormularioContinuo = true;
    m_extratoFortes->MostraPreview = false;
    m_extratoFortes->MargemInferior = 4;
    m_extratoFortes->MargemSuperior = m_extratoFortes->MargemEsquerda = m_extratoFortes->MargemDireita = 2;
    m_extratoFortes->EspacoFinal = 50;
    m_extratoFortes->LogoWidth = 100;
    m_extratoFortes->LogoHeigth = 70;
    // Both callbacks capture `this`, which holds because the class cannot be copied and m_sat is
    // one of its own members.
    m_sat.OnGetcodigoDeAtivacao = [this](QByteArray &chave) { NexoSAT1GetcodigoDeAtivacao(chave); };
    m_sat.OnGetsignAC = [this](QByteArray &chave) { NexoSAT1GetsignAC(chave); };
}

// Members are destroyed in reverse order of declaration, so the integrator and the receipts go
// before m_sat. Detaching them here keeps the component from holding pointers to destroyed objects
// while it is torn down itself.
TDMSat::~TDMSat()
{
    m_sat.setIntegrador(nullptr);
    m_sat.setExtrato(nullptr);
}

// Creates the folder on the way, which does nothing when it already exists. The closing slash is
// part of the result because callers append names directly: a program folder "/app" gives
// "/app/CFe/", and PastaLog turns that into "/app/CFe/Log/".
QString TDMSat::PastaCFe() const
{
    const QString pasta = QDir(m_pastaPrograma).filePath(u"CFe"_s) + u'/';
    QDir().mkpath(pasta);
    return pasta;
}

QString TDMSat::PastaLog() const
{
    const QString pasta = PastaCFe() + u"Log/"_s;
    QDir().mkpath(pasta);
    return pasta;
}

// Hands over what the last ConfiguraComponente stored, which is an empty array before the first
// one.
void TDMSat::NexoSAT1GetcodigoDeAtivacao(QByteArray &chave) const { chave = m_codigoAtivacao; }

void TDMSat::NexoSAT1GetsignAC(QByteArray &chave) const { chave = m_signAC; }

// The device part comes first because it raises when the parameter row is missing, and then the
// printer is neither reconfigured nor opened.
void TDMSat::ConfiguraSAT(const LinhasConfiguracaoSAT &linhas)
{
    ConfiguraComponente(linhas);
    ConfiguraImpressoraSAT(linhas);
}

// Can run again on a component already configured. Most settings are overwritten, but an unknown
// TIPO_SAT_DLL keeps the current model and a CRT outside 1 to 3 keeps the current tax regime, so
// those two may carry over from the previous call.
void TDMSat::ConfiguraComponente(const LinhasConfiguracaoSAT &linhas)
{
    // The date is taken at configuration time, so the log moves to a new day's file at the first
    // configuration of that day. It is set before the parameter check, so the path is known even
    // when that check raises.
    m_arqLogImpressora = PastaLog() + u"POSPRINTER_"_s + Clock::now().toString(u"yyyyMMdd"_s) + u".TXT"_s;
    m_posPrinter->setArqLog(m_arqLogImpressora);
    if (linhas.parametros.isEmpty())
        throw ENexoSATErro(u"Módulo DF-e ainda não foi configurado, impossível continuar!"_s);
    const QVariantMap &p = linhas.parametros;
    const QVariantMap &t = linhas.terminal;
    const QVariantMap &e = linhas.empresa;

    const QString tipo = LinhaBanco::texto(t, "TIPO_SAT_DLL").trimmed();
    // The integrator goes in before the model: the MF-e binding needs it when it is chosen.
    if (tipo == u"mfe_Integrador_XML"_s) {
        m_integrador->setPastaInput(LinhaBanco::texto(p, "MFE_INPUT"));
        m_integrador->setPastaOutput(LinhaBanco::texto(p, "MFE_OUTPUT"));
        m_integrador->setTimeout(10);
        // The component borrows the integrator and ownership stays with m_integrador, which is why
        // the destructor has to detach it.
        m_sat.setIntegrador(m_integrador.get());
    } else if (m_sat.Modelo() != TNexoSATModelo::mfe_Integrador_XML) {
        // Reached when neither the requested type nor the current model is MF-e. If the current
        // model is still MF-e, the integrator stays attached until the model has been changed
        // below.
        m_sat.setIntegrador(nullptr);
    }
    // No final else: a text that matches none of the four names, in this exact case, leaves the
    // model as it was.
    if (tipo == u"satNenhum"_s)
        m_sat.setModelo(TNexoSATModelo::satNenhum);
    else if (tipo == u"satDinamico_cdecl"_s)
        m_sat.setModelo(TNexoSATModelo::satDinamico_cdecl);
    else if (tipo == u"satDinamico_stdcall"_s)
        m_sat.setModelo(TNexoSATModelo::satDinamico_stdcall);
    else if (tipo == u"mfe_Integrador_XML"_s)
        m_sat.setModelo(TNexoSATModelo::mfe_Integrador_XML);
    // Completes the move away from MF-e. Going from mfe_Integrador_XML to satDinamico_cdecl, the
    // integrator was kept above, the model has now changed, and only here is it released.
    if (m_sat.Modelo() != TNexoSATModelo::mfe_Integrador_XML)
        m_sat.setIntegrador(nullptr);
    m_sat.setNomeDLL(LinhaBanco::texto(t, "CAMINHO_SAT_DLL"));
    m_sat.ArqLOG = PastaLog() + u"NEXOLOG.TXT"_s;

    TNexoSATConfig &cfg = m_sat.Config();
    cfg.ide_numeroCaixa = linhas.idCaixa;
    // The software house's CNPJ identifies the application, while the emit_ fields below identify
    // the company that issues the receipt.
    cfg.ide_CNPJ = SemMascara(linhas.cnpjSoftwareHouse);
    cfg.emit_CNPJ = SemMascara(LinhaBanco::texto(e, "CNPJ"));
    cfg.emit_IE = SemMascara(LinhaBanco::texto(e, "IE"));
    cfg.emit_IM = SemMascara(LinhaBanco::texto(e, "IM"));
    cfg.emit_cRegTribISSQN = TRegTribISSQN::RTISSMicroempresaMunicipal;
    cfg.emit_indRatISSQN = TindRatISSQN::irSim;
    // Answers are read as UTF-8, and as Windows-1252 when they are not valid UTF-8: a device's
    // messages keep their accents whichever of the two it answers in.
    cfg.setEhUTF8(true);

    // Accepts a comma or a point as the decimal mark: " 0,08 " is trimmed, becomes "0.08" and
    // gives 0.08. Text that is not a number gives 0.07.
    const std::optional<Decimal> versao = Decimal::parse(LinhaBanco::texto(p, "CFE_VERSAO").trimmed().replace(u',', u'.'));
    cfg.infCFe_versaoDadosEnt = versao ? versao->toDouble() : 0.07;
    // Any value other than 0 selects the test environment; 0 selects production.
    cfg.ide_tpAmb = LinhaBanco::inteiro(p, "AMBIENTE") != 0 ? TTipoAmbiente::taHomologacao : TTipoAmbiente::taProducao;

    const QString aplicativo = LinhaBanco::texto(p, "TIPO_APLICATIVO").trimmed();
    // Both conditions must hold: the application type is exactly "S" and the terminal's model
    // starts with a capital S. This block has to follow the normal assignments, because it
    // overwrites the identities taken from the rows.
    if (aplicativo == u"S"_s && LinhaBanco::texto(t, "MODELO_SAT_DLL").trimmed().startsWith(u'S')) {
        // The SAT emulator only accepts its own test identity.
        cfg.ide_CNPJ = u"11111111111111"_s;
        cfg.emit_CNPJ = u"11111111111111"_s;
        cfg.emit_IE = u"111111111111"_s;
    }
    // CRT 1 and 2 both map to the Simples Nacional regime and 3 to the normal one.
    const int crt = LinhaBanco::inteiro(e, "CRT");
    if (crt == 1 || crt == 2)
        cfg.emit_cRegTrib = TRegTrib::RTSimplesNacional;
    else if (crt == 3)
        cfg.emit_cRegTrib = TRegTrib::RTRegimeNormal;

    cfg.ArqSchema = LinhaBanco::texto(p, "PASTA_CFE_SCHEMA");
    TNexoSATConfigArquivos &arq = m_sat.ConfigArquivos();
    arq.setPastaCFeVenda(LinhaBanco::texto(p, "PASTA_CFE_VENDA"));
    arq.setPastaCFeCancelamento(LinhaBanco::texto(p, "PASTA_CFE_CANCELAMENTO"));
    arq.setPastaEnvio(LinhaBanco::texto(p, "PASTA_CFE_ENVIO"));


    // Kept for the component's requests only.
    m_codigoAtivacao = LinhaBanco::texto(p, "CODIGO_ATIVACAO").toUtf8();
    // Serves two purposes: the component's signature callback, and the validator key that
    // EnviarPagamentoTEF sends.
    m_signAC = LinhaBanco::texto(p, "CODIGO_VINCULACAO").toUtf8();
}

// Reads no device setting, so it can follow any configuration of the component. One receipt is
// chosen and prepared in its branch, and the settings common to both are then written through the
// base class pointer.
void TDMSat::ConfiguraImpressoraSAT(const LinhasConfiguracaoSAT &linhas)
{
    const ImpressoraTerminal &t = linhas.impressora;
    TNexoSATExtratoClass *extrato = nullptr;
    if (t.TipoImpressora == u"1"_s) {
        // The report receipt does not use the roll printer, so one left active by an earlier
        // configuration is closed.
        m_posPrinter->Desativar();
        m_extratoFortes->Impressora = t.Porta;
        extrato = m_extratoFortes.get();
    } else {
        TNexoPosPrinter &pos = *m_posPrinter;
        // Closed before its port, speed and model change; it is opened again at the end, once all
        // of them are in place.
        pos.Desativar();
        pos.setEspacoEntreLinhas(t.EspacoEntreLinhas);
        pos.setLinhasEntreCupons(t.LinhasEntreCupom);
        pos.setColunasFonteNormal(t.Colunas);
        m_extratoESCPOS->MargemDireita = t.MargemDireita;
        m_extratoESCPOS->MargemEsquerda = t.MargemEsquerda;
        m_extratoESCPOS->MargemInferior = t.MargemInferior;
        m_extratoESCPOS->MargemSuperior = t.MargemSuperior;
        // Device and queue names are case-sensitive here: the port is kept as typed.
        pos.setPorta(ImpressoraTerminal::portaNaPasta(t.Porta, m_pastaPrograma));
        // A speed of 0 or less means none was given, and the printer keeps the one it has.
        if (t.Velocidade > 0)
            pos.setVelocidade(t.Velocidade);
        pos.setModelo(TdmNFe::ModeloImpressora(t.Modelo));
        // The terminal's code page, as for the NFC-e receipt: accents print on it; a name that is
        // no code page keeps the printer's table.
        if (const int pagina = TdmNFe::StrToPaginaCodigo(t.PaginaCodigo); pagina >= 0)
            pos.setPaginaDeCodigo(TNexoPosPaginaCodigo(pagina));
        extrato = m_extratoESCPOS.get();
    }
    extrato->Sistema = linhas.sistema;
    extrato->ImprimeDescAcrescItem = false;
    extrato->ImprimeCodigoEan = true;
    // The terminal's choice, as for the NFC-e receipt: the QR code beside the text or below it.
    extrato->ImprimeQRCodeLateral = t.QRCodeLateral;
    const QString logo = LinhaBanco::texto(linhas.parametros, "LOGOMARCA");
    // A path that is empty or names no existing file becomes an empty logo, so a moved image does
    // not leave a dead path in the receipt.
    extrato->Logo = !logo.isEmpty() && QFileInfo(logo).isFile() ? logo : QString();
    extrato->Site = LinhaBanco::texto(linhas.empresa, "SITE");
    extrato->Email = LinhaBanco::texto(linhas.empresa, "EMAIL");
    extrato->setNexoSAT(&m_sat);
    // Opening the port is the last step, so a failure here leaves the receipt already chosen and
    // bound to the component. The report receipt has no port to open.
    if (extrato == m_extratoESCPOS.get())
        m_posPrinter->Ativar();
}

// Compares the component's current receipt with the roll one, so the answer follows the last
// configuration and not the terminal's row.
QString TDMSat::DestinoImpressao() const
{
    if (m_sat.Extrato() == m_extratoESCPOS.get())
        return TDMImpressao::destinoDaPorta(m_posPrinter->Porta());
    if (m_extratoFortes->MostraPreview)
        return u"VISUALIZAÇÃO"_s;
    // A blank printer name is reported as the system's default printer.
    const QString impressora = m_extratoFortes->Impressora.trimmed();
    return impressora.isEmpty() ? u"IMPRESSORA PADRÃO"_s : impressora;
}

bool TDMSat::TestaSAT(const LinhasConfiguracaoSAT &linhas)
{
    // The device alone: a terminal may test its SAT before its receipt printer is set up.
    ConfiguraComponente(linhas);
    m_sat.Inicializar();
    // The state is read before the component is stopped, because afterwards it would no longer
    // tell whether the start worked.
    const bool iniciado = m_sat.Inicializado();
    m_sat.DesInicializar();
    return iniciado;
}

// Works on a TDMSat of its own, so values not yet saved on the screen never reach the component
// used for sales.
bool TDMSat::TestaTerminal(TDados &dados, int idCaixa, const QVariantMap &terminal)
{
    // The row of the terminal on screen (by its name, as typed there), else this machine's.
    QString nome = terminal.value(u"NOME"_s).toString();
    // The query's current row is read only when the query is open; otherwise the name stays empty.
    if (nome.isEmpty() && dados.qryTerminal.isActive())
        nome = LinhaBanco::texto(LinhaBanco::atual(dados.qryTerminal), "NOME");
    LinhasConfiguracaoSAT linhas = LinhasConfiguracaoSAT::ler(dados.Conexao, dados.codigoEmpresa(), nome, idCaixa);
    // Inserting a map replaces the values of equal keys and keeps the rest: a TIPO_SAT_DLL from
    // the screen wins, while a column the screen does not pass keeps its database value.
    linhas.terminal.insert(terminal);
    TDMSat sat(dados.pastaPrograma());
    return sat.TestaSAT(linhas);
}

// ---- MF-e payment routines that no screen calls yet.

namespace {

// An answer of the validator that carries the integrator's error instead of the command's result.
bool respostaComErro(const TVFPeResposta &resposta)
{
    // The tag is searched without its closing bracket and in any case, so "<Erro>", "<ERRO>" and
    // "<Erros>" all count as errors.
    return resposta.IntegradorResposta.Codigo == u"EE"_s || resposta.XML().contains(u"<Erro"_s, Qt::CaseInsensitive);
}

}  // namespace

// For "<R><Valor>15</Valor><Erro><Valor>Falha</Valor></Erro></R>" the result is "Falha", not "15".
// Without both words in this exact case the text comes back whole, so the operator still sees
// something.
QString TDMSat::GetErroMFe(const QString &texto)
{
    if (!texto.contains(u"Erro"_s) || !texto.contains(u"Valor"_s))
        return texto;
    TLeitor leitor;
    leitor.Arquivo = texto;
    leitor.Grupo = texto;
    // The error's own value: the first "Valor" of a whole answer is its session number.
    if (!leitor.rExtrai(1, u"Erro"_s).isEmpty())
        return leitor.rCampo(TTipoCampo::tcStr, u"Valor"_s).toString();
    // The search for the error group may have changed the reader's group, so the whole text is put
    // back before the first "Valor" is read.
    leitor.Grupo = texto;
    return leitor.rCampo(TTipoCampo::tcStr, u"Valor"_s).toString();
}

// The file is opened at each call, so an edited key counts from the next payment on. A missing key
// reads as an empty string.
QString TDMSat::configMFe(const char *chave) const
{
    const IniFile ini(QDir(m_pastaPrograma).filePath(u"Config.ini"_s));
    return ini.readString(u"MFE"_s, QString::fromLatin1(chave), QString()).trimmed();
}

// The common exit of both payment routines: callers get an answer that exists and carries no
// error, or an exception.
std::unique_ptr<TRespostaPagamento> TDMSat::enviarPagamento(TEnviarPagamento &pagamento)
{
    // Set here for every payment, replacing whatever the caller put in this field.
    pagamento.ChaveAcessoValidadorTeste = configMFe("CHAVE_VALIDADOR_TESTE");
    std::unique_ptr<TRespostaPagamento> resposta;
    if (m_sat.Modelo() == TNexoSATModelo::mfe_Integrador_XML) {
        if (!m_sat.Inicializado())
            m_sat.Inicializar();
        // The cast is to a reference, so a binding of another type raises std::bad_cast instead of
        // giving a null pointer. The model check above is what makes the type match.
        resposta = dynamic_cast<TNexoSATMFe_integrador_XML &>(m_sat.SAT()).EnviarPagamento(pagamento);
    } else {
        resposta = m_integrador->EnviarPagamento(pagamento);
    }
    // Must come before the error check, which dereferences the answer.
    if (!resposta)
        throw ENexoSATErro(u"Sem resposta do Integrador"_s);
    if (respostaComErro(*resposta))
        throw ENexoSATErro(GetErroMFe(resposta->XML()));
    return resposta;
}

void TDMSat::EnviaPagamentoTeste(const QString &CNPJ, double ValorTotalVenda, double IcmsBase)
{
    const QString chaveValidador = configMFe("CHAVE_VALIDADOR_TESTE");
    const QString chaveRequisicao = configMFe("CHAVE_REQUISICAO_TESTE");
    // Checked before the operator is asked anything, so no serial is typed for a request that
    // cannot be sent.
    if (chaveValidador.isEmpty() || chaveRequisicao.isEmpty())
        throw ENexoSATErro(u"Chaves do kit de teste do validador não configuradas (Config.ini, seção [MFE]: "
                           "CHAVE_VALIDADOR_TESTE e CHAVE_REQUISICAO_TESTE)"_s);
    const std::optional<QString> serial =
        DialogService::instance().inputText(u"Informe o Serial do POS"_s, u"Serial POS"_s, QString());
    // No value means the question was dismissed, and the routine ends without sending or raising.
    if (!serial)
        return;
    TEnviarPagamento pagamento;
    pagamento.ChaveAcessoValidador = chaveValidador;
    pagamento.ChaveRequisicao = chaveRequisicao;
    pagamento.Estabelecimento = u"1"_s;
    pagamento.SerialPOS = serial->trimmed();
    pagamento.CNPJ = CNPJ;
    pagamento.IcmsBase = IcmsBase;
    pagamento.ValorTotalVenda = ValorTotalVenda;
    pagamento.HabilitarMultiplosPagamentos = true;
    pagamento.HabilitarControleAntiFraude = false;
    pagamento.CodigoMoeda = u"BRL"_s;
    pagamento.EmitirCupomNFCE = false;
    pagamento.OrigemPagamento = u"Mesa 1234"_s;
    const std::unique_ptr<TRespostaPagamento> resposta = enviarPagamento(pagamento);
    DialogService::instance().showMessage(resposta->XML());
}

// Sends one status per row, in CODIGO order, and stops at the first failure. If the third of five
// rows fails, two have been accepted, the last two are not sent, and nothing here records how far
// it got.
void TDMSat::EnviarPagamentoTEF(Connection &conexao, int venda)
{
    Query q(conexao, u"SELECT * FROM VENDAS_FPG WHERE FEZ_TEF = 'S' AND VENDAS_MASTER = :VD ORDER BY CODIGO"_s);
    q.setParam(u"VD"_s, venda);
    q.open();
    for (; !q.eof(); q.next()) {
        // Reads from the row the query stands on, so it is valid only inside this pass of the
        // loop.
        const auto texto = [&q](const char *coluna) { return FieldValue::toString(q.value(QLatin1String(coluna))); };
        TStatusPagamento status;
        status.ChaveAcessoValidador = QString::fromUtf8(m_signAC);
        status.CodigoAutorizacao = texto("CODIGOAUTORIZACAO");
        status.Bin = texto("BIN");
        status.DonoCartao = texto("DONOCARTAO");
        status.DataExpiracao = texto("DATAEXPIRACAO");
        status.InstituicaoFinanceira = texto("REDE");
        status.Parcelas = FieldValue::toInt(q.value(u"PARCELAS"_s));
        status.CodigoPagamento = texto("CODIGOPAGAMENTO");
        status.ValorPagamento = FieldValue::toDouble(q.value(u"VALORPAGAMENTO"_s));
        status.IDFila = FieldValue::toInt(q.value(u"ID_FILA"_s));
        status.Tipo = texto("TIPO_TEF");
        status.UltimosQuatroDigitos = texto("ULTIMOSQUATRODIGITOS").toInt();
        std::unique_ptr<TRespostaStatusPagamento> resposta;
        if (m_sat.Modelo() == TNexoSATModelo::mfe_Integrador_XML) {
            if (!m_sat.Inicializado())
                m_sat.Inicializar();
            resposta = dynamic_cast<TNexoSATMFe_integrador_XML &>(m_sat.SAT()).EnviarStatusPagamento(status);
        } else {
            // Without the MF-e model the module's own integrator is called directly, and the SAT
            // component is not started.
            resposta = m_integrador->EnviarStatusPagamento(status);
        }
        if (!resposta)
            throw ENexoSATErro(u"Sem resposta do Integrador"_s);
        if (respostaComErro(*resposta))
            throw ENexoSATErro(GetErroMFe(resposta->XML()));
    }
}

std::unique_ptr<TRespostaPagamento> TDMSat::EnviarPagamentoPOS(const QString &ChaveValidador,
                                                                const QString &Estabelecimento, const QString &Origem,
                                                                double ValorTotalVenda, double IcmsBase,
                                                                const QString &CNPJ, const QString &SerialPOS)
{
    TEnviarPagamento pagamento;
    pagamento.ChaveAcessoValidador = ChaveValidador;
    // A new random key on each call, as 36 uppercase characters with hyphens and no braces.
    // Calling again after a failure therefore makes a different request, not a repeat of the
    // first.
    pagamento.ChaveRequisicao = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    pagamento.Estabelecimento = Estabelecimento;
    pagamento.SerialPOS = SerialPOS;
    pagamento.CNPJ = CNPJ;
    pagamento.IcmsBase = IcmsBase;
    pagamento.ValorTotalVenda = ValorTotalVenda;
    pagamento.HabilitarMultiplosPagamentos = true;
    pagamento.HabilitarControleAntiFraude = false;
    pagamento.CodigoMoeda = u"BRL"_s;
    pagamento.EmitirCupomNFCE = false;
    pagamento.OrigemPagamento = u"Caixa "_s + Origem;
    return enviarPagamento(pagamento);
}

}  // namespace kivo
