/*
 * Holds the database state that the screens share: a connection, the datasets opened on it, and
 * the routines that register terminals, number slips, reverse sales and look up records. The
 * constructor gives the datasets their SQL; DataModuleCreate then opens the connection and loads
 * the company, this terminal and the settings, which later calls read back from qryEmpresa,
 * qryTerminal and qryConfig. Slip numbers are stored or reserved under Numerador's company lock,
 * and a remittance file is deleted after the commit of the change that gave it up. Once connected,
 * a failure to load the start-up rows is logged and the program goes on.
 */
#include "app/TDados.h"

#include "app/ConfiguracaoBD.h"
#include "app/Crypt.h"
#include "app/EncerramentoPorSinal.h"
#include "app/MensagemZap.h"
#include "app/Numerador.h"
#include "app/RegrasDados.h"
#include "app/SessaoCaixa.h"
#include "app/TLog.h"
#include "app/Tradutor.h"
#include "platform/dialogs/EstiloVisual.h"
#include "platform/Clock.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "platform/dialogs/DialogService.h"
#include "platform/money/NumberFormat.h"
#include "platform/system/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>

#ifndef KIVO_VERSION
// A build that defines no version gets an empty text, which formataVersao turns into 1.0.0.
#define KIVO_VERSION ""
#endif

namespace kivo {

namespace {

// The module built last, not owned here; null before the first one is built and again once that
// module is destroyed.
TDados *instanciaAtual = nullptr;

// The bytes of what() are read as UTF-8, so accented letters in an error reach the log intact.
QString textoDoErro(const std::exception &e) { return QString::fromUtf8(e.what()); }

}  // namespace

TDados::TDados(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Dados"));
    // The statements come first and the rules are installed on datasets that already have them.
    // The instance is published last, so instancia() does not hand out this module while it is
    // half prepared.
    preparaConsultas();
    RegrasDados::instala(*this);
    instanciaAtual = this;
}

TDados::~TDados()
{
    // If a second module was built meanwhile, the pointer is already that one's and must survive
    // the end of this one.
    if (instanciaAtual == this)
        instanciaAtual = nullptr;
}

TDados *TDados::instancia() { return instanciaAtual; }

QString TDados::pastaPrograma() const
{
    // A folder set in m_pastaPrograma wins over the folder of the executable, and configIni()
    // follows the same choice.
    return m_pastaPrograma.isEmpty() ? SystemInfo::executableDir() : m_pastaPrograma;
}

QString TDados::configIni() const { return pastaPrograma() + QStringLiteral("/Config.ini"); }

void TDados::preparaConsultas()
{
    // The left join keeps a company whose city is missing or unknown: its VIRTUAL_ columns are
    // null, but the row is there. An inner join would drop it, and codigoEmpresa() would answer 0.
    qryEmpresa.setSql(QStringLiteral(
        "SELECT E.*, C.CODUF AS VIRTUAL_ID_UF, C.UF AS VIRTUAL_UF FROM EMPRESA E "
        "LEFT JOIN CIDADE C ON C.CODIGO = E.ID_CIDADE /*where*/ /*ordem*/"));
    qryEmpresa.setUpdateTable(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO"));

    qryConfig.setSql(QStringLiteral("SELECT * FROM VENDAS_PARAMETROS WHERE EMPRESA = :ID"));
    qryConfig.setUpdateTable(QStringLiteral("VENDAS_PARAMETROS"), QStringLiteral("EMPRESA"));

    qryTerminal.setSql(QStringLiteral("SELECT * FROM VENDAS_TERMINAIS WHERE NOME = :NOME"));
    qryTerminal.setUpdateTable(QStringLiteral("VENDAS_TERMINAIS"), QStringLiteral("NOME"));

    qryParametro.setSql(QStringLiteral("select * from config"));
    qryParametro.setUpdateTable(QStringLiteral("CONFIG"), QStringLiteral("CODIGO"));

    // The same statement as qryTerminal, but with a parameter and an open state of its own, so
    // each has to be given NOME before it is opened.
    qryVersao.setSql(QStringLiteral("SELECT * FROM VENDAS_TERMINAIS WHERE NOME = :NOME"));
    qryVersao.setUpdateTable(QStringLiteral("VENDAS_TERMINAIS"), QStringLiteral("NOME"));

    // CONTAS is joined twice because an entry can name two accounts, FKCONTA and FK_CONTA1.
    // BETWEEN takes in both end days, so DATA1 equal to DATA2 gives one day's entries.
    qryCaixa.setSql(QStringLiteral(
        "SELECT C.*, P.DESCRICAO AS VIRTUAL_PLANO, CT.DESCRICAO AS VIRTUAL_CONTA, CT2.DESCRICAO AS VIRTUAL_CONTA2 "
        "FROM CAIXA C LEFT JOIN PLANO P ON P.CODIGO = C.FKPLANO "
        "LEFT JOIN CONTAS CT ON CT.CODIGO = C.FKCONTA LEFT JOIN CONTAS CT2 ON CT2.CODIGO = C.FK_CONTA1 "
        "WHERE C.EMPRESA = :EMPRESA AND C.EMISSAO BETWEEN :DATA1 AND :DATA2 /*where*/"));
    qryCaixa.setUpdateTable(QStringLiteral("CAIXA"), QStringLiteral("CODIGO"));

    // Never has a row: only the mirror entry of a transfer is inserted through it.
    qryTransf.setSql(QStringLiteral("SELECT * FROM CAIXA WHERE CODIGO < -1"));
    qryTransf.setUpdateTable(QStringLiteral("CAIXA"), QStringLiteral("CODIGO"));

    qryContas.setSql(QStringLiteral("SELECT * FROM CONTAS WHERE EMPRESA = :EMPRESA /*where*/ ORDER BY DESCRICAO"));
    qryContas.setUpdateTable(QStringLiteral("CONTAS"), QStringLiteral("CODIGO"));

    qryPlano.setSql(QStringLiteral("SELECT * FROM PLANO WHERE EMPRESA = :EMPRESA /*where*/ ORDER BY DESCRICAO"));
    qryPlano.setUpdateTable(QStringLiteral("PLANO"), QStringLiteral("CODIGO"));

    // Nothing here limits the company or the customer: unless a condition takes the place of the
    // mark, all receivables are read. The left joins keep those without a customer or a seller.
    qryCR.setSql(QStringLiteral(
        "SELECT CR.*, P.RAZAO, P.WHATSAPP, V.NOME AS VENDEDOR FROM CRECEBER CR "
        "LEFT JOIN PESSOA P ON P.CODIGO = CR.FKCLIENTE LEFT JOIN VENDEDORES V ON V.CODIGO = CR.ID_VENDEDOR "
        "/*where*/ /*ordem*/"));
    qryCR.setUpdateTable(QStringLiteral("CRECEBER"), QStringLiteral("CODIGO"));

    // The settlements of qryCR's current receivable: read again whenever qryCR moves.
    qryCRRecebimento.setSql(QStringLiteral("SELECT * FROM CRRECEBIMENTO WHERE FKRECEBER = :CODIGO ORDER BY CODIGO"));
    qryCRRecebimento.setUpdateTable(QStringLiteral("CRRECEBIMENTO"), QStringLiteral("CODIGO"));
    qryCRRecebimento.setMasterSource(&qryCR);

    // With no GROUP BY the sums come back as one row even when the receivable has no settlement;
    // they are then null, not 0.
    qrySomaRec.setSql(QStringLiteral(
        "SELECT SUM(JUROS) AS JUROS, SUM(DESCONTO) AS DESCONTO, SUM(VALOR_PARCELA) AS VALOR, "
        "SUM(VALOR_RECEBIDO) AS RECEBIDO FROM CRRECEBIMENTO WHERE FKRECEBER = :CODIGO"));

    qryFPG.setSql(QStringLiteral("SELECT * FROM FORMA_PAGAMENTO /*where*/ ORDER BY DESCRICAO"));
    qryFPG.setUpdateTable(QStringLiteral("FORMA_PAGAMENTO"), QStringLiteral("CODIGO"));

    qryNFCE_M.setSql(QStringLiteral("SELECT * FROM NFCE_MASTER WHERE FK_VENDA = :ID"));
    qryNFCE_M.setUpdateTable(QStringLiteral("NFCE_MASTER"), QStringLiteral("CODIGO"));

    QRYNFCE_D.setSql(QStringLiteral(
        "SELECT D.*, P.DESCRICAO FROM NFCE_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
        "WHERE D.FKVENDA = :ID ORDER BY D.ITEM"));
    QRYNFCE_D.setUpdateTable(QStringLiteral("NFCE_DETALHE"), QStringLiteral("CODIGO"));

    // Notes in state 'O' issued before today; those of the current day are left out. The day is
    // the database server's, by CURRENT_DATE.
    qryNFCe_OFF.setSql(QStringLiteral(
        "SELECT NUMERO FROM NFCE_MASTER WHERE SITUACAO = 'O' AND DATA_EMISSAO < CURRENT_DATE"));

    qryPV.setSql(QStringLiteral(
        "SELECT V.*, P.RAZAO AS CLIENTE, VD.NOME AS VENDEDOR, C.DESCRICAO AS CONTA FROM VENDAS_MASTER V "
        "LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE LEFT JOIN VENDEDORES VD ON VD.CODIGO = V.FK_VENDEDOR "
        "LEFT JOIN CONTAS C ON C.CODIGO = V.FK_CAIXA /*where*/"));
    qryPV.setUpdateTable(QStringLiteral("VENDAS_MASTER"), QStringLiteral("CODIGO"));

    qryPV_Itens.setSql(QStringLiteral("SELECT * FROM VENDAS_DETALHE WHERE FKVENDA = :ID ORDER BY ITEM"));
    qryPV_Itens.setUpdateTable(QStringLiteral("VENDAS_DETALHE"), QStringLiteral("CODIGO"));

    // One row for each payment form of a day, cash account and user: payments of 10.00 and 15.00
    // in the same form come out as a single 25.00.
    qryResumoCaixa.setSql(QStringLiteral(
        "SELECT F.ID_FORMA, F.FORMA, SUM(F.VALOR) AS VALOR FROM VENDAS_FPG F "
        "JOIN VENDAS_MASTER V ON V.CODIGO = F.VENDAS_MASTER "
        "WHERE V.DATA_EMISSAO = :DATA AND V.FK_CAIXA = :CAIXA AND V.FK_USUARIO = :USUARIO "
        "GROUP BY F.ID_FORMA, F.FORMA"));

    QueryStatusCaixa.setSql(QStringLiteral("SELECT NOME_TERMINAL FROM CONTAS WHERE NOME_TERMINAL =:NOME_TERMINAL"));

    qryTradutor.setSql(QStringLiteral("SELECT * FROM TRADUTOR WHERE TELA = :TELA AND CODIGO_IDIOMA = :IDIOMA"));
    qryTradutor.setUpdateTable(QStringLiteral("TRADUTOR"), QStringLiteral("CODIGO"));

    qryIdiomas.setSql(QStringLiteral("SELECT * FROM IDIOMAS ORDER BY DESCRICAO"));
    qryIdiomas.setUpdateTable(QStringLiteral("IDIOMAS"), QStringLiteral("CODIGO"));


    QueryMensagem.setSql(QStringLiteral("SELECT * FROM MENSAGEM_ZAP"));
    QueryMensagem.setUpdateTable(QStringLiteral("MENSAGEM_ZAP"), QStringLiteral("CODIGO"));

    QueryWhatsApp.setSql(QStringLiteral("SELECT * FROM CONFIGURACAO_WHATS"));
    QueryWhatsApp.setUpdateTable(QStringLiteral("CONFIGURACAO_WHATS"), QStringLiteral("CODIGO"));

    qryAjustaPreco.setSql(QStringLiteral("SELECT * FROM PRODUTO WHERE CODIGO = :CODIGO"));
    qryAjustaPreco.setUpdateTable(QStringLiteral("PRODUTO"), QStringLiteral("CODIGO"));

    qryPessoas.setSql(QStringLiteral("SELECT * FROM PESSOA WHERE EMPRESA = :EMPRESA /*where*/"));
    qryPessoas.setUpdateTable(QStringLiteral("PESSOA"), QStringLiteral("CODIGO"));

    qryVendedor.setSql(QStringLiteral("SELECT * FROM VENDEDORES WHERE EMPRESA = :EMPRESA ORDER BY NOME"));
    qryVendedor.setUpdateTable(QStringLiteral("VENDEDORES"), QStringLiteral("CODIGO"));

    // The pattern comes whole from FILTRO, so any % wildcard has to be part of the parameter;
    // without one, LIKE matches the full name. No company is asked for here, unlike in qryPessoas.
    qryClientes.setSql(QStringLiteral("SELECT * FROM PESSOA WHERE CLI = 'S' AND RAZAO LIKE :FILTRO ORDER BY RAZAO"));
    qryClientes.setUpdateTable(QStringLiteral("PESSOA"), QStringLiteral("CODIGO"));

    qryCC.setSql(QStringLiteral("SELECT * FROM PESSOA_CONTA /*where*/"));
    qryCC.setUpdateTable(QStringLiteral("PESSOA_CONTA"), QStringLiteral("CODIGO"));

    qryCidade.setSql(QStringLiteral("SELECT CODIGO, DESCRICAO, CODUF, UF FROM CIDADE ORDER BY DESCRICAO"));
    qryPesqEmp.setSql(QStringLiteral("SELECT CODIGO, FANTASIA FROM EMPRESA ORDER BY FANTASIA"));
}

// ---- start-up

QString TDados::mensagemFalhaConexao() const
{
    // The telephones come from the CONFIG row, which can be read only over a working connection.
    // When the very first connection fails, qryParametro has not been opened and both stay blank
    // in the message.
    QString fone1;
    QString fone2;
    if (qryParametro.isActive() && !qryParametro.isEmpty()) {
        fone1 = qryParametro.field(QStringLiteral("FONE1")).asString();
        fone2 = qryParametro.field(QStringLiteral("FONE2")).asString();
    }
    return QStringLiteral("Não foi possivel conectar na base de dados!\r\n"
                          "Tente novamente, se o erro persistir entre em contato com o Suporte.\r\n Fone: ")
           + fone1 + u' ' + fone2;
}

// Opens the database and loads the first rows. False means there is no connection: the operator
// has been told and vFechaPrograma is set, so the caller has to end the program. True promises the
// connection alone, since carregaInicio logs its own failures and returns normally.
bool TDados::DataModuleCreate()
{
    V5 = 3;
    // Declared outside the try so that the handler can still use them: `lidas` tells a settings
    // file that could not be read from a connection that was refused with settings already read.
    ConnectionSettings settings;
    bool lidas = false;
    try {
        settings = ConfiguracaoBD::ler(configIni());
        lidas = true;
        Conexao.open(settings);
        EncerramentoPorSinal::retoma();
    } catch (const std::exception &e) {
        EncerramentoPorSinal::retoma();
        // The operator sees the one message and the program ends without a login; the cause
        // goes to the log and to standard error, for whoever installs the terminal.
        const QString causa = QStringLiteral("Conexão com o banco de dados: ")
                              + ConfiguracaoBD::causaFalha(configIni(), settings, lidas, textoDoErro(e));
        TLog::instance().Logar(causa);
        std::fprintf(stderr, "kivo-pdv: %s\n", causa.toLocal8Bit().constData());
        std::fflush(stderr);
        DialogService::instance().showMessage(mensagemFalhaConexao());
        vFechaPrograma = true;
        return false;
    }
    carregaInicio();
    return true;
}

void TDados::carregaInicio()
{
    // The program goes on with whatever rows are open; the operator is not stopped here.
    try {
        // The order matters: CriaTerminal needs the open company to find its parameters in
        // qryConfig, and the mail account is then read from that row. Each dataset is closed
        // before it is opened, so a second call reads fresh rows. CriaTerminal catches its own
        // errors, so a terminal that cannot be registered does not keep CONFIG from loading.
        nometerminal = Getcomputer();
        qryEmpresa.close();
        qryEmpresa.open();
        CriaTerminal();
        qryParametro.close();
        qryParametro.open();
        CarregaConfigEmail(Email);
    } catch (const std::exception &e) {
        TLog::instance().Logar(QStringLiteral("Início: ") + textoDoErro(e));
    }
}

QString TDados::formataVersao(const QString &versao, int v5)
{
    const QStringList partes = versao.split(u'.');
    if (versao.isEmpty() || partes.size() > 4)
        return QStringLiteral("1.0.0");
    int numeros[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < partes.size(); ++i) {
        bool ok = false;
        numeros[i] = partes.at(i).toInt(&ok);
        // Each part must fit in 16 bits: 65535 passes, while 65536, a negative number or letters
        // drop the whole version to the default, which carries no v5 suffix either.
        if (!ok || numeros[i] < 0 || numeros[i] > 0xFFFF)
            return QStringLiteral("1.0.0");
    }
    QString texto = QStringLiteral("%1.%2.%3.%4").arg(numeros[0]).arg(numeros[1]).arg(numeros[2]).arg(numeros[3]);
    if (v5 != 0)
        texto += QStringLiteral(".%1").arg(v5);
    return texto;
}

// The argument is ignored: the version is the one built in, not that of a file. The V5 suffix set
// in DataModuleCreate is what tells this text from VersaoAplicativo's.
QString TDados::GetBuildInfo(const QString &) const { return formataVersao(QStringLiteral(KIVO_VERSION), V5); }

QString TDados::VersaoAplicativo(const QString &) const { return formataVersao(QStringLiteral(KIVO_VERSION), 0); }

void TDados::ConfiguraEstilo(const QString &Estilo)
{
    static const QStringList nomeados = {
        QStringLiteral("Amethyst Kamri"), QStringLiteral("Aqua Light Slate"), QStringLiteral("Luna"),
        QStringLiteral("Charcoal Dark Slate"), QStringLiteral("Cobalt XEMedia"), QStringLiteral("Cyan Dusk"),
        QStringLiteral("Emerald Light Slate"), QStringLiteral("Iceberg Classico"), QStringLiteral("Lavender Classico"),
        QStringLiteral("Light"), QStringLiteral("Sapphire Kamri"), QStringLiteral("Silver"), QStringLiteral("Sky"),
        QStringLiteral("Slate Classico"), QStringLiteral("Smokey Quartz Kamri")};
    const bool conhecido = nomeados.contains(Estilo) || Estilo == QStringLiteral("TabletDark");
    // A name outside the list is not even tried, because || stops at the first test; a listed
    // style that cannot be applied ends in "Windows" as well.
    if (!conhecido || !EstiloVisual::aplica(Estilo))
        EstiloVisual::aplica(QStringLiteral("Windows"));
}

// ---- terminal registration and numbering

QString TDados::Getcomputer() const { return SystemInfo::computerName().left(15); }

int TDados::Numerador(const QString &Tabela, const QString &Campo, const QString &Valor, const QString &where,
                      const QString &filtra)
{
    // The kivo:: prefix is needed: inside this class the plain name Numerador means this very
    // method, not the class that does the numbering.
    return kivo::Numerador::proximo(Conexao, Tabela, Campo, Valor, where, filtra);
}

int TDados::NumeradorExclusivo(const QString &Tabela, const QString &Campo, const QString &Valor,
                               const QString &where, const QString &filtra, const std::function<void(int)> &grava)
{
    // Unlike Numerador, this passes the company and `grava` along, so that the row taking the
    // number can be stored as part of the draw.
    return kivo::Numerador::sorteia(Conexao, codigoEmpresa(), Tabela, Campo, Valor, where, filtra, grava);
}

// Opens qryEmpresa when it is closed, and other methods rely on that: they call this first and
// then read fields of qryEmpresa. 0 means that there is no company row.
int TDados::codigoEmpresa()
{
    if (!qryEmpresa.isActive())
        qryEmpresa.open();
    return qryEmpresa.isEmpty() ? 0 : qryEmpresa.field(QStringLiteral("CODIGO")).asInteger();
}

void TDados::LimpaTerminais()
{
    // The rows of all workstations go, this one's too, so CriaTerminal has to run again before
    // qryTerminal can find this machine.
    Query(Conexao, QStringLiteral("DELETE FROM VENDAS_TERMINAIS")).exec();
}

// Makes sure that the company has a parameter row and that this workstation has a terminal row,
// then commits both. A known terminal gets its address renewed and keeps its other settings; a new
// one starts with the defaults below. An error ends the registration and goes to the log, not to
// the caller.
void TDados::CriaTerminal()
{
    try {
        if (qryEmpresa.isActive() && !qryEmpresa.isEmpty()) {
            qryConfig.close();
            qryConfig.setParam(QStringLiteral("ID"), qryEmpresa.field(QStringLiteral("CODIGO")).asInteger());
            qryConfig.open();
            // A company without parameters gets its row here, so later readers of qryConfig find
            // one to read and edit.
            if (qryConfig.isEmpty()) {
                qryConfig.insert();
                qryConfig.post();
            }
        }

        // Counted before the insert below, since the number of a new terminal is built from it.
        Query conta(Conexao, QStringLiteral("SELECT COUNT(*) FROM VENDAS_TERMINAIS"));
        const qint64 terminais = FieldValue::toInt64(conta.openScalar());

        // The computer name cut to 15 characters is the key of the terminal row. Searches have to
        // use this same cut form: a longer name, stored short, would not be found again by its
        // full text.
        const QString nome = Getcomputer();
        qryTerminal.close();
        qryTerminal.setParam(QStringLiteral("NOME"), nome);
        qryTerminal.open();
        if (qryTerminal.locate(QStringLiteral("NOME"), nome)) {
            qryTerminal.edit();
            qryTerminal.field(QStringLiteral("IP")).setValue(SystemInfo::localIpv4());
            // Filled in once, by the first program that finds it null; a later start under another
            // executable name leaves it alone.
            if (qryTerminal.field(QStringLiteral("RETAGUARDA")).isNull())
                qryTerminal.field(QStringLiteral("RETAGUARDA")).setValue(SystemInfo::executableBaseName());
            qryTerminal.post();
        } else {
            qryTerminal.insert();
            // Hands back a reference, so setValue writes into the row being inserted and not into
            // a copy.
            auto campo = [this](const char *nomeCampo) -> Field & {
                return qryTerminal.field(QString::fromLatin1(nomeCampo));
            };
            campo("NOME").setValue(nome);
            campo("IP").setValue(SystemInfo::localIpv4());
            campo("IMPRIME").setValue("S");
            campo("USAGAVETA").setValue("N");
            campo("SERIE").setValue("1");
            campo("NVIAS").setValue(1);
            campo("VERSAO").setValue(1);
            campo("COLUNAS").setValue(42);
            campo("L1").setValue(32);
            campo("L2").setValue(32);
            campo("L3").setValue(1);
            campo("L4").setValue(1);
            campo("NUMERACAO_INICIAL").setValue(1);
            campo("TIPOIMPRESSORA").setValue("1");
            campo("MODELO").setValue("BEMATECH");
            campo("PORTA").setValue("COM2");
            campo("VELOCIDADE").setValue(115200);
            campo("EH_CAIXA").setValue("S");
            campo("DATA_VERSAO").setValue(Clock::now());
            // The count plus one, padded with zeros to three digits: with 4 terminals registered
            // the new one is "005", and the first of all is "001". From 1000 on the number simply
            // grows wider.
            campo("FRENTE").setValue(QStringLiteral("%1").arg(terminais + 1, 3, 10, QLatin1Char('0')));
            qryTerminal.post();
        }
        Conexao.commitRetaining();
        // Read again after the commit, so the dataset shows the row as the database stored it.
        qryTerminal.refresh();
    } catch (const std::exception &e) {
        // The sale screen says "TERMINAL NÃO CADASTRADO!" later; the cause goes to the log.
        TLog::instance().Logar(QStringLiteral("CriaTerminal: ") + textoDoErro(e));
    }
}

void TDados::AbreTerminal()
{
    // A dataset already open is kept with the rows it has, not read again; the locate then puts it
    // on this machine's row, wherever a screen had left it.
    const QString nome = Getcomputer();
    if (!qryTerminal.isActive()) {
        qryTerminal.setParam(QStringLiteral("NOME"), nome);
        qryTerminal.open();
    }
    qryTerminal.locate(QStringLiteral("NOME"), nome);
}

void TDados::AtualizaTerminal()
{
    // Written straight to the table, past qryTerminal: a dataset already open shows the new
    // company after its next refresh. Without a row for this machine nothing is changed.
    Query update(Conexao, QStringLiteral("UPDATE VENDAS_TERMINAIS SET EMPRESA_ATIVA = :EMPRESA WHERE NOME = :NOME"));
    update.setParam(QStringLiteral("EMPRESA"), idEmpresa);
    update.setParam(QStringLiteral("NOME"), Getcomputer());
    update.exec();
    Conexao.commitRetaining();
}

void TDados::ChecaPDV(SessaoCaixa &sessao)
{
    // Closed and opened again so that changes the back office made to the row since start-up are
    // seen here.
    qryTerminal.close();
    qryTerminal.setParam(QStringLiteral("NOME"), Getcomputer());
    qryTerminal.open();
    // A row the back office made without a terminal number gets one (a row of its own, so "001").
    if (!qryTerminal.isEmpty() && qryTerminal.field(QStringLiteral("FRENTE")).asString().isEmpty()) {
        qryTerminal.edit();
        qryTerminal.field(QStringLiteral("FRENTE"))
            .setValue(QStringLiteral("%1").arg(qryTerminal.recordCount(), 3, 10, QLatin1Char('0')));
        qryTerminal.post();
    }
    AbreTerminal();
    sessao.FTIpoPDV = QStringLiteral("PDV");
}

// What comes back is the serial number of the disk volume, not a network address; the argument is
// ignored.
QString TDados::GetMacAddress(const QString &) const { return SystemInfo::volumeSerial(); }

bool TDados::checanfce(int venda)
{
    // True when the sale has a numbered NFC-e in a state other than 'G' and 'O'. A null state
    // fails both comparisons in SQL, so such a note does not count, nor does one whose number is
    // 0.
    Query query(Conexao, QStringLiteral(
        "select NUMERO FROM NFCE_MASTER WHERE FK_VENDA=:ID AND SITUACAO<>'G' AND SITUACAO<>'O'"));
    query.setParam(QStringLiteral("ID"), venda);
    return FieldValue::toInt64(query.openScalar()) > 0;
}

// ---- cash book, reversals and receivables

QString TDados::pastaRemessa()
{
    Query query(Conexao, QStringLiteral("SELECT DIRENVIA FROM CBR_CONFIG WHERE ID_EMPRESA = :EMPRESA"));
    query.setParam(QStringLiteral("EMPRESA"), codigoEmpresa());
    // Trimmed because the text is used as a folder path, where stray blanks would name another
    // folder; blanks alone become empty, which apagaArquivoRemessa takes as no folder.
    return FieldValue::toString(query.openScalar()).trimmed();
}

void TDados::marcaRemessaCancelada(const QString &Arquivo)
{
    // A receivable that was never sent carries no remittance, and then there is nothing to mark.
    // The update is not committed here: DeletaRemessa commits right after it, and
    // EstornaFinanceiro keeps it together with its deletions.
    if (Arquivo.isEmpty())
        return;
    Query update(Conexao, QStringLiteral("update cbr_remessa set CANCELADA='S' where ID_CBR_REMESSA_UUID=:ID"));
    update.setParam(QStringLiteral("ID"), Arquivo);
    update.exec();
}

void TDados::apagaArquivoRemessa(const QString &Caminho)
{
    if (Caminho.isEmpty())
        return;
    const QFileInfo arquivo(Caminho);
    if (!arquivo.exists())
        return;
    // The path comes from a row anyone with database access can write: only a file of the
    // remittance folder itself is ever deleted.
    const QString pasta = pastaRemessa();
    // Both paths are made canonical, with links and ".." resolved, before they are compared; a
    // folder that does not exist gives an empty path and is refused. The file's own folder must
    // equal the remittance folder, so a file in a subfolder of it stays too.
    const QString pastaReal = pasta.isEmpty() ? QString() : QDir(pasta).canonicalPath();
    const QString arquivoReal = arquivo.canonicalFilePath();
    if (pastaReal.isEmpty() || !arquivo.isFile() || QFileInfo(arquivoReal).absolutePath() != pastaReal) {
        TLog::instance().Logar(QStringLiteral("Arquivo de remessa fora da pasta de remessas, não apagado: ") + Caminho);
        return;
    }
    if (!QFile::remove(arquivoReal))
        TLog::instance().Logar(QStringLiteral("Não foi possível apagar o arquivo de remessa: ") + Caminho);
}

void TDados::DeletaRemessa(const QString &Caminho, const QString &Arquivo)
{
    // The mark comes before the file: if the update fails, the exception leaves the method and the
    // file is still there. The path is captured by value because the deletion may run after this
    // call has returned.
    marcaRemessaCancelada(Arquivo);
    Conexao.commitRetaining();
    // Inside a caller's transaction the file goes only with its commit: a rollback keeps both.
    Conexao.runAfterCommit([this, Caminho] { apagaArquivoRemessa(Caminho); });
}

void TDados::EstornaFinanceiro(int venda)
{
    QString caminho;
    {
        // A transaction is opened only when the caller has none. Inside a caller's transaction the
        // optional stays empty and the commit is left to the caller, so the reversal stands or
        // falls with the rest of that work.
        std::optional<TransactionGuard> transacao;
        if (!Conexao.inTransaction())
            transacao.emplace(Conexao);

        // Read before the deletions, because the path and the identifier of the remittance are
        // kept in the CRECEBER rows about to go.
        Query remessa(Conexao, QStringLiteral(
            "SELECT REMESSA_ARQUIVO, ID_CBR_REMESSA_UUID FROM CRECEBER WHERE FK_VENDA=:VD"));
        remessa.setParam(QStringLiteral("VD"), venda);
        remessa.open();
        QString id;
        remessa.first();
        if (!remessa.isEmpty()) {
            caminho = remessa.value(QStringLiteral("REMESSA_ARQUIVO")).toString();
            id = remessa.value(QStringLiteral("ID_CBR_REMESSA_UUID")).toString();
        }
        marcaRemessaCancelada(id);
        // The sale's column is spelled FK_VENDA in CRECEBER and FKVENDA in the other three tables.
        // All four deletions share one transaction, so a failure in the last brings back the rows
        // of the first.
        for (const char *sql : {"DELETE FROM CAIXA WHERE FKVENDA=:VD", "DELETE FROM CRECEBER WHERE FK_VENDA=:VD",
                                "DELETE FROM PESSOA_CONTA WHERE FKVENDA=:VD",
                                "DELETE FROM CONTAS_MOVIMENTO WHERE FKVENDA=:VD"}) {
            Query apaga(Conexao, QString::fromLatin1(sql));
            apaga.setParam(QStringLiteral("VD"), venda);
            apaga.exec();
        }
        // Only once the rows are gone for good, which inside a caller's transaction is its
        // commit: a reversal rolled back leaves the file with its receivables.
        Conexao.runAfterCommit([this, caminho] { apagaArquivoRemessa(caminho); });
        if (transacao)
            transacao->commit();
    }
}

void TDados::LimpaCaixa(int receber)
{
    Query apaga(Conexao, QStringLiteral("DELETE FROM CAIXA WHERE FKRECEBER=:CODIGO"));
    apaga.setParam(QStringLiteral("CODIGO"), receber);
    apaga.exec();
    Conexao.commitRetaining();
}

void TDados::limpaFlagCR(int cliente, int usuario)
{
    // Limited to the rows this user selected: a selection that another user holds on the same
    // customer is left as it is.
    Query update(Conexao, QStringLiteral(
        "update creceber set flag='N', fk_usuario=null where fkcliente=:id and fk_usuario=:usuario"));
    update.setParam(QStringLiteral("id"), cliente);
    update.setParam(QStringLiteral("usuario"), usuario);
    update.exec();
    Conexao.commitRetaining();
}

int TDados::DiasAtraso(int Carencia, const QDate &DataAtual, const QDate &DataVencimento)
{
    // The grace period decides whether the delay counts, but is not taken off it. With 5 days of
    // grace and a bill due on the 10th, the 15th still gives 0 and the 16th gives 6, not 1.
    if (DataAtual > DataVencimento.addDays(Carencia))
        return int(DataVencimento.daysTo(DataAtual));
    return 0;
}

Decimal TDados::CalculaJuros() { return CalculaJuros(qryCR.field(QStringLiteral("DTVENCIMENTO")).asDate()); }

// Days late times the company's JUROS_DIA, which is an amount per day and not a rate on the value:
// 6 days at 0.50 make 3.00. Within the grace period the days are 0, and so is the interest.
Decimal TDados::CalculaJuros(const QDate &vencimento)
{
    // Called for its side effect: it opens qryEmpresa, whose fields are read next.
    codigoEmpresa();
    const int carencia = qryEmpresa.field(QStringLiteral("CARENCIA_JUROS")).asInteger();
    const Decimal jurosDia = qryEmpresa.field(QStringLiteral("JUROS_DIA")).asDecimal();
    return Decimal(DiasAtraso(carencia, Clock::today(), vencimento)) * jurosDia;
}

QString TDados::GetParcelas(int venda)
{
    Query query(Conexao, QStringLiteral(
        "select dtvencimento, valor from creceber where fk_venda=:VD order by codigo"));
    query.setParam(QStringLiteral("VD"), venda);
    query.open();
    QString texto;
    // Each instalment adds a blank, its due date, a blank and its value, so the text starts with a
    // blank when there are instalments and is empty when there are none.
    for (query.first(); !query.eof(); query.next()) {
        texto += u' ' + FieldValue::toDate(query.value(QStringLiteral("DTVENCIMENTO"))).toString(QStringLiteral("dd/MM/yyyy"));
        texto += u' ' + NumberFormat::format(u"0.00", FieldValue::toDecimal(query.value(QStringLiteral("VALOR"))));
    }
    return texto;
}

int TDados::buscafpg(const QString &tipo)
{
    // Several forms can share a type; the order makes the lowest code the answer each time.
    Query query(Conexao, QStringLiteral("select codigo from forma_pagamento where tipo=:TIPO order by codigo"));
    query.setParam(QStringLiteral("TIPO"), tipo);
    return int(FieldValue::toInt64(query.openScalar()));
}

namespace {

// The highest slip number handed out, stored or not.
const QString kMarcaBoleto = QStringLiteral("GEN_CRECEBER_NBOLETO");

}  // namespace

// Proposes the next slip number without taking it. Two terminals calling this at once could get
// the same one, so the callers here run it inside Numerador::exclusivo and store or reserve the
// number before the lock ends.
int TDados::RetornoNumeroBoleto()
{
    qint64 n = 0;
    Query maior(Conexao, QStringLiteral("select coalesce(max(nboleto),0) as numero from creceber where tipo='B' "));
    const qint64 largest = FieldValue::toInt64(maior.openScalar());
    if (largest != 0) {
        n = largest + 1;
    } else {
        // No slip has a number yet, so numbering starts at the one configured in cbr_config, or at
        // 1 when that is 0 or negative.
        Query inicial(Conexao, QStringLiteral("select coalesce(numero_boleto,0) from cbr_config"));
        const qint64 primeiro = FieldValue::toInt64(inicial.openScalar());
        n = primeiro <= 0 ? 1 : primeiro;
    }
    // The mark covers numbers reserved but not yet stored: with 57 the largest stored and the mark
    // at 60, the proposal is 61 and not 58.
    return int(std::max(n, kivo::Numerador::marca(Conexao, kMarcaBoleto) + 1));
}

int TDados::ReservaNumeroBoleto(int quantos)
{
    int primeiro = 0;
    // The mark is made, when the database has none, before the lock's transaction begins.
    if (!Conexao.inTransaction())
        kivo::Numerador::elevaMarca(Conexao, kMarcaBoleto, 0);
    // Takes a run of numbers and returns its first. If 101 is free and 5 are asked for, the mark
    // rises to 105 and the next draw gives 106 or more, even when none of the five is ever stored.
    // A count of 0 or less reserves one.
    kivo::Numerador::exclusivo(Conexao, codigoEmpresa(), [&] {
        primeiro = RetornoNumeroBoleto();
        kivo::Numerador::elevaMarca(Conexao, kMarcaBoleto, qint64(primeiro) + std::max(quantos, 1) - 1);
    });
    return primeiro;
}

void TDados::UpdateTipoBoleto(int receber)
{
    // The slip number is drawn under the company lock: two terminals never print the same one.
    kivo::Numerador::exclusivo(Conexao, codigoEmpresa(), [&] {
        Query atual(Conexao, QStringLiteral("select nboleto from creceber where codigo=:codigo"));
        atual.setParam(QStringLiteral("codigo"), receber);
        atual.open();
        // A receivable that already has a number keeps it, so calling this again does not renumber
        // a slip. The return leaves the lambda alone; the commit below still runs.
        if (atual.isEmpty() || FieldValue::toInt64(atual.rows().first().first()) != 0)
            return;
        // Type and number are set in one statement because RetornoNumeroBoleto looks at rows of
        // type 'B' only: a number stored without the type would not count in the next draw.
        Query update(Conexao, QStringLiteral("update creceber set TIPO='B', NBOLETO=:NBOLETO where codigo=:codigo"));
        update.setParam(QStringLiteral("NBOLETO"), RetornoNumeroBoleto());
        update.setParam(QStringLiteral("codigo"), receber);
        update.exec();
    });
    Conexao.commitRetaining();
}

// ---- screen translation, messages and the mail account

void TDados::GetComponentes()
{
    aMenu.clear();
    // codigoEmpresa() has to come first: it opens qryEmpresa, and its 0 stops the test before a
    // field is read from an empty dataset.
    const bool multiIdioma = codigoEmpresa() != 0 && qryEmpresa.field(QStringLiteral("MULTI_IDIOMA")).asString() == u"S";
    Tradutor::GetComponentes(Conexao, vForm, multiIdioma, idiomaTraducao());
}

int TDados::idiomaTraducao()
{
    // Nothing opens the language list, so the language is 0 unless a screen opened it.
    return qryIdiomas.isActive() && !qryIdiomas.isEmpty() ? qryIdiomas.field(QStringLiteral("CODIGO")).asInteger() : 0;
}

void TDados::SetComponentes()
{
    const bool multiIdioma = codigoEmpresa() != 0 && qryEmpresa.field(QStringLiteral("MULTI_IDIOMA")).asString() == u"S";
    Tradutor::SetComponentes(Conexao, chaves(), vForm, multiIdioma, idiomaTraducao());
}

void TDados::InsereTraducao(const QString &Tela, const QString &Objeto, const QString &Texto)
{
    Tradutor::InsereTraducao(Conexao, chaves(), Tela, Objeto, Texto, idiomaTraducao());
}

void TDados::InsereMensagemZap(const QString &sTextoPersonalizado, const QString &sNomeCliente,
                               const QString &sCaminhoBase64, const QString &sArquivo, const QString &sTelefone)
{
    MensagemZap::InsereMensagemZap(Conexao, sTextoPersonalizado, sNomeCliente, sCaminhoBase64, sArquivo, sTelefone);
}

void TDados::CarregaConfigEmail(TEmail &email)
{
    // Start-up normally leaves qryConfig open on the company's row; this covers a call made before
    // that. Without a row, `email` stays as the caller passed it.
    if (!qryConfig.isActive()) {
        qryConfig.setParam(QStringLiteral("ID"), codigoEmpresa());
        qryConfig.open();
    }
    if (!qryConfig.isEmpty())
        email.GetEmail(qryConfig);
}

// ---- look-ups and text utilities

Decimal TDados::BuscaIcms(const QString &, const QString &UFOrigem, const QString &UFDestino)
{
    // The first argument is ignored; the static form does the work on whatever connection it is
    // given.
    return BuscaIcms(Conexao, UFOrigem, UFDestino);
}

Decimal TDados::BuscaIcms(Connection &conexao, const QString &UFOrigem, const QString &UFDestino)
{
    // The destination state picks the column and the origin state picks the row. The columns of PI
    // and TO are named P_I and T_O, so these two are translated before the check against the
    // table; "sp " becomes SP and passes directly.
    QString coluna = UFDestino.trimmed().toUpper();
    if (coluna == u"PI")
        coluna = QStringLiteral("P_I");
    else if (coluna == u"TO")
        coluna = QStringLiteral("T_O");
    // The column's name goes into the statement: only a state's column of the table may.
    if (coluna == u"ORIGEM" || !conexao.tableColumns(QStringLiteral("TABELA_ICMS")).contains(coluna))
        throw DatabaseError(QStringLiteral("UF de destino inválida para a tabela de ICMS: %1").arg(UFDestino));
    // ORIGEM is a CHAR(2) of upper-case letters: a state typed " sp" is SP.
    Query query(conexao, QStringLiteral("SELECT %1 FROM TABELA_ICMS WHERE ORIGEM = :ORIGEM").arg(coluna));
    query.setParam(QStringLiteral("ORIGEM"), UFOrigem.trimmed().toUpper());
    return FieldValue::toDecimal(query.openScalar());
}

QString TDados::PegaNomePessoa(int pessoa)
{
    Query query(Conexao, QStringLiteral("select razao from pessoa where codigo=:cod"));
    query.setParam(QStringLiteral("cod"), pessoa);
    return FieldValue::toString(query.openScalar());
}

int TDados::BuscaCodigoIbge(const QString &cidade, const QString &uf)
{
    Query query(Conexao, QStringLiteral("SELECT CODIGO FROM CIDADE WHERE DESCRICAO=:DESCRI AND UF=:UF"));
    query.setParam(QStringLiteral("DESCRI"), cidade);
    query.setParam(QStringLiteral("UF"), uf);
    return int(FieldValue::toInt64(query.openScalar()));
}

Decimal TDados::Truncar(int casas, const Decimal &valor)
{
    // 1, 3 and 4 places are honoured and any other count means 2, so asking for 0 or 5 places of
    // 1.23456 gives 1.23. The rest is cut off, not rounded.
    const int lugares = (casas == 1 || casas == 3 || casas == 4) ? casas : 2;
    try {
        return valor.truncate(lugares);
    } catch (const std::exception &) {
        return Decimal();
    }
}

bool TDados::EhNumero(const QString &texto)
{
    // Only the digits 0 to 9 pass: a sign, a blank or a decimal separator makes it false. An empty
    // text has no character to refuse and gives true, so a caller that needs a number tests for
    // empty itself.
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString TDados::Crypt(const QString &Action, const QString &Src) { return kivo::Crypt::apply(Action, Src); }

void TDados::AlteraDataPreco(int produto)
{
    // The shop's day, not the database server's (which may keep another zone).
    Query update(Conexao, QStringLiteral("update produto set data_preco=:dia where codigo=:codigo"));
    // Bound as a parameter so that the date comes from Clock, the same source that CalculaJuros
    // takes today from.
    update.setParam(QStringLiteral("dia"), Clock::today());
    update.setParam(QStringLiteral("codigo"), produto);
    update.exec();
    Conexao.commitRetaining();
}

}  // namespace kivo
