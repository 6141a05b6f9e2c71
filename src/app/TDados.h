#pragma once

#include "app/GeradorChaves.h"
#include "app/TEmail.h"
#include "platform/data/Connection.h"
#include "platform/data/Dataset.h"
#include "platform/money/Decimal.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kivo {
struct SessaoCaixa;
}

namespace kivo {

// The main data module `Dados`: the one connection to the suite's database, the queries every
// screen shares (with the rules of RegrasDados on them), the state of the running checkout and
// the routines the screens share. Created first at start-up; lives until the program ends.
//
// There is no enclosing transaction: each statement and each post is committed as it runs.
// The few groups that must land whole (a sale's reversal, a number draw) run in a transaction
// of their own.
class TDados : public QObject {
public:
    explicit TDados(QObject *parent = nullptr);
    ~TDados() override;

    // The data module of the running program (the most recent one created); nullptr when none.
    static TDados *instancia();

    // Where Config.ini and the program's files are: the executable's folder unless set.
    QString pastaPrograma() const;
    void setPastaPrograma(const QString &pasta) { m_pastaPrograma = pasta; }
    QString configIni() const;

    // The create handler: connects with the settings of Config.ini [BD]. On failure shows the
    // connection message in the plain message box, sets vFechaPrograma and returns false
    // without touching anything else. Then registers this workstation and loads the company,
    // terminal and installation rows; failures of that part are written to the log only.
    bool DataModuleCreate();
    // The failure text of the connection (the phone fields of the CONFIG row as they stand).
    QString mensagemFalhaConexao() const;

    // Version of the program: "%d.%d.%d.%d.%d" with V5 while V5 is not 0, else "%d.%d.%d.%d";
    // "1.0.0" when the version is unknown. The build's version stands for the file's.
    QString GetBuildInfo(const QString &Prog = {}) const;
    QString VersaoAplicativo(const QString &Prog = {}) const;
    static QString formataVersao(const QString &versao, int v5);
    // Applies a visual style by the suite's name: one of its named styles or "TabletDark" as
    // named, any other name (or a style that cannot be applied) "Windows".
    void ConfiguraEstilo(const QString &Estilo);

    // ---- terminal registration and numbering
    virtual QString Getcomputer() const;  // this computer's name, at most 15 characters
    int Numerador(const QString &Tabela, const QString &Campo, const QString &Valor = {},
                  const QString &where = {}, const QString &filtra = QStringLiteral("N"));
    // Numerador under the lock of the current company's row (see kivo::Numerador::sorteia):
    // `grava` stores the row that takes the number before another terminal may draw.
    int NumeradorExclusivo(const QString &Tabela, const QString &Campo, const QString &Valor,
                           const QString &where, const QString &filtra, const std::function<void(int)> &grava);
    // The keys of the rows the checkout writes (see GeradorChaves), on Conexao.
    GeradorChaves &chaves() { return *m_chaves; }
    void CriaTerminal();
    // Deletes every terminal row (in the caller's transaction when one runs).
    void LimpaTerminais();
    void AbreTerminal();
    void AtualizaTerminal();
    // Checks this workstation's row and puts the session in the sale screen's mode.
    void ChecaPDV(SessaoCaixa &sessao);
    QString GetMacAddress(const QString &FDrive = {}) const;
    bool checanfce(int venda);

    // ---- cash book, reversals and receivables
    // Undoes the finance of a sale in one transaction: its remittance is marked cancelled and
    // its CAIXA, CRECEBER, PESSOA_CONTA and CONTAS_MOVIMENTO rows deleted; the remittance file
    // is deleted afterwards, only when it lies in the company's remittance folder.
    void EstornaFinanceiro(int venda);
    void DeletaRemessa(const QString &Caminho, const QString &Arquivo);
    // Deletes the cash-book rows of a receipt (CAIXA.FKRECEBER), in the caller's transaction when one runs.
    void LimpaCaixa(int receber);
    // Clears the selection of the customer's receivables that this user made; another cashier's
    // selection in progress is left alone.
    void limpaFlagCR(int cliente, int usuario);
    static int DiasAtraso(int Carencia, const QDate &DataAtual, const QDate &DataVencimento);
    // The interest percentage of the current row of qryCR: days late (after the company's grace
    // days) times the company's interest per day.
    Decimal CalculaJuros();
    // The same for a receivable due on `vencimento`.
    Decimal CalculaJuros(const QDate &vencimento);
    QString GetParcelas(int venda);
    int buscafpg(const QString &tipo);
    // The next bank-slip number: one above the largest stored (the installation's first number
    // when there is none), and above every number handed out to slips not stored yet.
    int RetornoNumeroBoleto();
    // Hands out `quantos` consecutive slip numbers for slips printed before their receivables
    // are written (the term payment's): drawn under the company lock and marked as handed out,
    // so no other terminal gets them meanwhile. Returns the first.
    int ReservaNumeroBoleto(int quantos = 1);
    // Numbers a receivable as a bank slip (TIPO 'B') when it has no slip number yet, under the
    // company lock: in the caller's transaction the lock is held until it ends, when the row
    // holds the number; outside one the drawing and the row's update land together.
    void UpdateTipoBoleto(int receber);
    // The folder bank remittance files are written to (CBR_CONFIG.DIRENVIA of the company).
    QString pastaRemessa();

    // ---- look-ups and text utilities
    // The ICMS rate from UFOrigem to UFDestino in TABELA_ICMS (0 when the origin has no row);
    // throws DatabaseError for a destination that is no state of the table.
    Decimal BuscaIcms(const QString &tipo, const QString &UFOrigem, const QString &UFDestino);
    static Decimal BuscaIcms(Connection &conexao, const QString &UFOrigem, const QString &UFDestino);
    QString PegaNomePessoa(int pessoa);
    // The IBGE code of the city of that exact name and state; 0 when none.
    int BuscaCodigoIbge(const QString &cidade, const QString &uf);
    static Decimal Truncar(int casas, const Decimal &valor);
    static bool EhNumero(const QString &texto);
    static QString Crypt(const QString &Action, const QString &Src);
    void BloqueiaCliente() {}
    void AlteraDataPreco(int produto);

    // ---- screen translation, messages and the mail account
    // Translates the texts of vForm by its object name (only when the company works in several
    // languages); clears aMenu.
    void GetComponentes();
    // The other way (nothing in the program calls it): records the texts of vForm in TRADUTOR
    // for translation, those not recorded yet; only when the company works in several languages.
    void SetComponentes();
    // One TRADUTOR row of the current language unless the screen has that object already.
    void InsereTraducao(const QString &Tela, const QString &Objeto, const QString &Texto);
    // Logs and sends a WhatsApp message through the gateway (see MensagemZap).
    void InsereMensagemZap(const QString &sTextoPersonalizado, const QString &sNomeCliente,
                           const QString &sCaminhoBase64, const QString &sArquivo, const QString &sTelefone);
    // The SMTP account of the company's parameter row (qryConfig, opened when closed).
    void CarregaConfigEmail(TEmail &email);

    // The current company (the current row of qryEmpresa, opened when closed); 0 when none.
    int codigoEmpresa();

    Connection Conexao;

    // ---- state of the running checkout (none is kept between runs)
    QString nometerminal;
    int idEmpresa = 0;  // nothing assigns it: stays 0
    // Who works on which cash session is the program's SessaoCaixa, not kept here.
    int vidLote = 0;
    bool vLancamentoCaixa = false;
    bool vMudouEstoque = false;
    bool vRetaguarda = false;
    bool vFechaPrograma = false;
    QWidget *vForm = nullptr;
    QString aMenu;
    QString vEnviarSefa;
    int V5 = 0;
    QString ServidorAPP;
    QString UsuarioAPP;
    QString SenhaAPP;
    QString DatabaseAPP;
    TEmail Email;  // the program-wide mail account, filled at start

    // ---- shared queries (all on Conexao)
    Dataset qryEmpresa{Conexao};
    Dataset qryConfig{Conexao};
    Dataset qryTerminal{Conexao};
    Dataset qryParametro{Conexao};
    Dataset qryVersao{Conexao};
    Dataset qryConsulta{Conexao};
    Dataset qryExecute{Conexao};
    Dataset qryUpdate{Conexao};
    Dataset qryCaixa{Conexao};
    Dataset qryTransf{Conexao};
    Dataset qryContas{Conexao};
    Dataset qryPlano{Conexao};
    Dataset qryCR{Conexao};
    Dataset qryCRRecebimento{Conexao};
    Dataset qrySomaRec{Conexao};
    Dataset qryFPG{Conexao};
    Dataset qryNFCE_M{Conexao};
    Dataset QRYNFCE_D{Conexao};
    Dataset qryNFCe_OFF{Conexao};
    Dataset qryPV{Conexao};
    Dataset qryPV_Itens{Conexao};
    Dataset qryResumoCaixa{Conexao};
    Dataset QueryStatusCaixa{Conexao};
    Dataset qryTradutor{Conexao};
    Dataset qryIdiomas{Conexao};
    Dataset QueryMensagem{Conexao};
    Dataset QueryWhatsApp{Conexao};
    Dataset qryAjustaPreco{Conexao};
    Dataset qryPessoas{Conexao};
    Dataset qryVendedor{Conexao};
    Dataset qryClientes{Conexao};
    Dataset qryCC{Conexao};
    Dataset qryCidade{Conexao};
    Dataset qryPesqEmp{Conexao};

private:
    int idiomaTraducao();  // the language of screen translation
    void preparaConsultas();
    void carregaInicio();
    void marcaRemessaCancelada(const QString &Arquivo);
    void apagaArquivoRemessa(const QString &Caminho);

    QString m_pastaPrograma;
    std::unique_ptr<GeradorChaves> m_chaves = std::make_unique<GeradorChaves>(Conexao);
};

}  // namespace kivo
