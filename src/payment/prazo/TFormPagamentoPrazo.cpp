#include "payment/prazo/TFormPagamentoPrazo.h"

#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/dialogs/DialogService.h"
#include "platform/money/NumberFormat.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportRows.h"
#include "platform/reports/ReportTemplate.h"
#include "receivables/EmissaoBoletos.h"
#include "receivables/ErroContasReceber.h"
#include "receivables/TdtmCBR.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace kivo {

namespace {

// The count and interval edits take digits only; anything else reads as 0 and gets the
// edit's own message instead of a conversion failure.
int inteiroDoTexto(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

enum Coluna { ColDoc, ColVencimento, ColValor };

}  // namespace

TFormPagamentoPrazo::TFormPagamentoPrazo(TDados &dados, SessaoCaixa &sessao, DialogService &dialogos, QWidget *parent)
    : QDialog(parent), m_dados(dados), m_sessao(sessao), m_dialogos(dialogos), m_regras(dados)
{
    setObjectName(QStringLiteral("FormPagamentoPrazo"));
    setWindowTitle(QStringLiteral("Contas Receber | Parcelas"));
    setWindowFlag(Qt::WindowCloseButtonHint, true);

    auto *layout = new QVBoxLayout(this);
    auto *campos = new QGridLayout;
    auto *digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), this);
    edtTotal = new QLineEdit(this);
    edtTotal->setObjectName(QStringLiteral("edtTotal"));
    edtTotal->setReadOnly(true);
    edtParcela = new QLineEdit(QStringLiteral("1"), this);
    edtParcela->setObjectName(QStringLiteral("edtParcela"));
    edtParcela->setValidator(digitos);
    edtIntervalo = new QLineEdit(QStringLiteral("1"), this);
    edtIntervalo->setObjectName(QStringLiteral("edtIntervalo"));
    edtIntervalo->setValidator(digitos);
    campos->addWidget(new QLabel(QStringLiteral("Total"), this), 0, 0);
    campos->addWidget(edtTotal, 1, 0);
    campos->addWidget(new QLabel(QStringLiteral("Parcelas"), this), 0, 1);
    campos->addWidget(edtParcela, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Intervalo"), this), 0, 2);
    campos->addWidget(edtIntervalo, 1, 2);
    layout->addLayout(campos);

    m_modelo = new QStandardItemModel(0, 3, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Documento"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    connect(m_modelo, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        try {
            linhaEditada(item);
        } catch (const std::exception &e) {
            m_dialogos.showMessage(QString::fromUtf8(e.what()));
        }
    });
    grdParcelas = new QTableView(this);
    grdParcelas->setObjectName(QStringLiteral("grdParcelas"));
    grdParcelas->setModel(m_modelo);
    grdParcelas->horizontalHeader()->setStretchLastSection(true);
    grdParcelas->setStyleSheet(QStringLiteral("QTableView::item:selected { background: blue; color: white; font-weight: bold; }"));
    grdParcelas->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    grdParcelas->installEventFilter(this);
    layout->addWidget(grdParcelas);

    lblTotalParcelas = new QLabel(this);
    lblTotalParcelas->setObjectName(QStringLiteral("lblTotalParcelas"));
    layout->addWidget(lblTotalParcelas);

    pnlCartoes = new QStackedWidget(this);
    // Card 0: the main buttons.
    auto *principal = new QWidget(pnlCartoes);
    auto *botoes = new QHBoxLayout(principal);
    auto botao = [this](QWidget *pai, QLayout *l, const QString &texto, const char *nome, auto acao) {
        auto *b = new QPushButton(texto, pai);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, acao);
        l->addWidget(b);
        return b;
    };
    btnGerar = botao(principal, botoes, QStringLiteral("GERAR | F2"), "btnGerar", [this] { executa(&TFormPagamentoPrazo::Gerar); });
    btnExcluir = botao(principal, botoes, QStringLiteral("EXCLUIR | F3"), "btnExcluir", [this] { executa(&TFormPagamentoPrazo::btnExcluirClick); });
    btnCancela = botao(principal, botoes, QStringLiteral("CANCELA | F4"), "btnCancela", [this] { executa(&TFormPagamentoPrazo::Cancelar); });
    btnConcluir = botao(principal, botoes, QStringLiteral("CONCLUIR | F7"), "btnConcluir", [this] { executa(&TFormPagamentoPrazo::Concluir); });
    pnlCartoes->addWidget(principal);
    // Card 1: "Formas de Pagamentos".
    auto *escolha = new QWidget(pnlCartoes);
    auto *lEscolha = new QHBoxLayout(escolha);
    lEscolha->addWidget(new QLabel(QStringLiteral("Formas de Pagamentos"), escolha));
    btnBoleto = botao(escolha, lEscolha, QStringLiteral("BOLETO | F5"), "btnBoleto", [this] { executa(&TFormPagamentoPrazo::btnBoletoClick); });
    botao(escolha, lEscolha, QStringLiteral("CARNÊ | F6"), "btnCarne", [this] { executa(&TFormPagamentoPrazo::btnCarneClick); });
    botao(escolha, lEscolha, QStringLiteral("CONCLUIR"), "btnConcluirCartao", [this] { executa(&TFormPagamentoPrazo::btnConcluirCartaoClick); });
    pnlCartoes->addWidget(escolha);
    // Card 2: "Tipo de Impressão".
    auto *impressao = new QWidget(pnlCartoes);
    auto *lImpressao = new QHBoxLayout(impressao);
    lImpressao->addWidget(new QLabel(QStringLiteral("Tipo de Impressão"), impressao));
    botao(impressao, lImpressao, QStringLiteral("A4"), "btnA4", [this] { executa(&TFormPagamentoPrazo::btnImprimeA4Click); });
    botao(impressao, lImpressao, QStringLiteral("TERMICA"), "btnTermica", [this] { executa(&TFormPagamentoPrazo::btnImprimeTermicaClick); });
    botao(impressao, lImpressao, QStringLiteral("SAIR"), "btnSair", [this] { executa(&TFormPagamentoPrazo::btnConcluirCartaoClick); });
    pnlCartoes->addWidget(impressao);
    layout->addWidget(pnlCartoes);
}

TFormPagamentoPrazo::~TFormPagamentoPrazo() = default;

void TFormPagamentoPrazo::setParcelas(const QString &texto)
{
    edtParcela->setText(texto);
}

void TFormPagamentoPrazo::setIntervalo(const QString &texto)
{
    edtIntervalo->setText(texto);
}

QString TFormPagamentoPrazo::arquivoCarne() const
{
    if (!m_arquivoCarne.isEmpty())
        return m_arquivoCarne;
    return QDir(m_dados.pastaPrograma()).filePath(QStringLiteral("carne_%1.pdf").arg(idVenda));
}

bool TFormPagamentoPrazo::cartaoEscolhaVisivel() const
{
    return pnlCartoes->currentIndex() == 1;
}

bool TFormPagamentoPrazo::cartaoImpressaoVisivel() const
{
    return pnlCartoes->currentIndex() == 2;
}

void TFormPagamentoPrazo::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    try {
        m_dados.vForm = this;
        m_dados.GetComponentes();
    } catch (const std::exception &) {
        // Untranslated texts are still the system's own.
    }
    if (!m_iniciado)
        executa(&TFormPagamentoPrazo::Inicia);
}

void TFormPagamentoPrazo::executa(void (TFormPagamentoPrazo::*acao)())
{
    try {
        (this->*acao)();
    } catch (const std::exception &e) {
        m_dialogos.showMessage(QString::fromUtf8(e.what()));
    }
}

// In the grid Enter moves to the next cell, as Tab does.
bool TFormPagamentoPrazo::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == grdParcelas && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // The form's keys win over the grid's own (F2 would start editing a cell).
        if (tecla == Qt::Key_F2 || tecla == Qt::Key_F3 || tecla == Qt::Key_F4 || tecla == Qt::Key_F7) {
            keyPressEvent(static_cast<QKeyEvent *>(evento));
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            const QModelIndex atual = grdParcelas->currentIndex();
            if (atual.isValid()) {
                const bool ultimaColuna = atual.column() + 1 >= m_modelo->columnCount();
                const int linha = ultimaColuna ? qMin(atual.row() + 1, m_modelo->rowCount() - 1) : atual.row();
                grdParcelas->setCurrentIndex(m_modelo->index(linha, ultimaColuna ? ColVencimento : atual.column() + 1));
            }
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFormPagamentoPrazo::Inicia()
{
    m_iniciado = true;
    edtTotal->setText(NumberFormat::format(u"0.00", vValor));
    vTipoFecharPrazo = false;
    reabre();
    Gerar();
}

QList<TFormPagamentoPrazo::Parcela> TFormPagamentoPrazo::Parcelas() const
{
    return m_regras.plano().parcelas;
}

Currency TFormPagamentoPrazo::TotalParcelas() const
{
    return m_regras.plano().total();
}

PlanoParcelas TFormPagamentoPrazo::plano()
{
    cabecalho();
    return m_regras.plano();
}

void TFormPagamentoPrazo::cabecalho()
{
    PlanoParcelas &p = m_regras.plano();
    p.opcao = eOpcao;
    p.idForma = idForma;
    p.idVenda = idVenda;
    p.idCliente = idCliente;
    p.idVendedor = idvendedor;
    p.primeiraParcela = primeiraParcela;
}

void TFormPagamentoPrazo::reabre()
{
    m_carregando = true;
    const QList<Parcela> parcelas = Parcelas();
    // The same rows are refreshed in place, so that an editor still closing keeps its cell.
    if (m_modelo->rowCount() != parcelas.size())
        m_modelo->setRowCount(0);
    for (int i = 0; i < parcelas.size(); ++i) {
        const Parcela &p = parcelas.at(i);
        if (m_modelo->rowCount() <= i) {
            auto *doc = new QStandardItem;
            doc->setEditable(false);
            auto *valor = new QStandardItem;
            valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_modelo->appendRow({doc, new QStandardItem, valor});
        }
        m_modelo->item(i, ColDoc)->setText(p.doc);
        m_modelo->item(i, ColVencimento)->setText(p.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
        m_modelo->item(i, ColValor)->setText(NumberFormat::money(p.valor));
    }
    m_carregando = false;
    atualizaTotal();
}

void TFormPagamentoPrazo::atualizaTotal()
{
    lblTotalParcelas->setText(QStringLiteral("Total Parcelas: ") + NumberFormat::money(TotalParcelas()));
}

// An edit of the grid goes to the plan at once; a text that is not a date or an amount puts
// the plan's value back.
void TFormPagamentoPrazo::linhaEditada(QStandardItem *item)
{
    if (m_carregando || item->column() == ColDoc)
        return;
    if (item->column() == ColValor) {
        const auto valor = NumberFormat::parse(item->text());
        if (valor && valor->sign() >= 0)
            m_regras.alteraValor(item->row(), Currency::fromDecimal(valor->roundHalfAwayFromZero(2)));
    } else {
        m_regras.alteraVencimento(item->row(), QDate::fromString(item->text(), QStringLiteral("dd/MM/yyyy")));
    }
    // Shown again from the plan (which puts back a refused text).
    QMetaObject::invokeMethod(this, [this] { reabre(); }, Qt::QueuedConnection);
}

void TFormPagamentoPrazo::AlteraValor(int linha, const Currency &valor)
{
    m_modelo->item(linha, ColValor)->setText(NumberFormat::money(valor));
    reabre();
}

void TFormPagamentoPrazo::Gerar()
{
    cabecalho();
    const QString recusa = m_regras.gera(vValor, inteiroDoTexto(edtParcela->text()), inteiroDoTexto(edtIntervalo->text()));
    if (!recusa.isEmpty()) {
        m_dialogos.showMessage(recusa);
        return;
    }
    reabre();
}

void TFormPagamentoPrazo::btnExcluirClick()
{
    if (!m_dialogos.question(QStringLiteral("Confirmação"), QStringLiteral("Tem certeza de que deseja excluir parcelas?")))
        return;
    btnExcluir->setEnabled(false);
    ExcluirParcelas();
    btnExcluir->setEnabled(true);
    reabre();
}

void TFormPagamentoPrazo::ExcluirParcelas()
{
    m_regras.exclui();
}

bool TFormPagamentoPrazo::ConferirParcelas()
{
    // An open cell editor hands its text over when it loses the focus.
    if (grdParcelas->hasFocus() || grdParcelas->isAncestorOf(focusWidget()))
        setFocus();
    if (!m_regras.confere(vValor)) {
        m_dialogos.showMessage(
            QStringLiteral("Atenção!Não é possivel avançar. Total das parcelas difere do Valor total da venda!"));
        return false;
    }
    return true;
}

void TFormPagamentoPrazo::Aceita()
{
    m_sessao.vChamaImpressao = true;
    PodeFechar = true;
    vTipoFecharPrazo = true;
    accept();
}

void TFormPagamentoPrazo::Cancelar()
{
    PodeFechar = true;
    m_sessao.vChamaImpressao = false;
    vTipoFecharPrazo = false;
    QDialog::reject();
}

void TFormPagamentoPrazo::habilitaPrincipais(bool habilita)
{
    for (QPushButton *b : {btnGerar, btnExcluir, btnConcluir, btnCancela})
        b->setEnabled(habilita);
}

void TFormPagamentoPrazo::Concluir()
{
    if (m_regras.emiteCarneBoleto()) {
        PodeFechar = false;
        habilitaPrincipais(false);
        pnlCartoes->setCurrentIndex(1);
        return;
    }
    if (ConferirParcelas())
        Aceita();
}

void TFormPagamentoPrazo::btnConcluirCartaoClick()
{
    if (ConferirParcelas())
        Aceita();
}

void TFormPagamentoPrazo::btnCarneClick()
{
    if (ConferirParcelas() && !Parcelas().isEmpty())
        pnlCartoes->setCurrentIndex(2);
}

void TFormPagamentoPrazo::btnBoletoClick()
{
    if (!ConferirParcelas() || Parcelas().isEmpty())
        return;
    cabecalho();
    PlanoParcelas plano = m_regras.plano();
    TdtmCBR cobranca(m_dados);
    EmissaoBoletos emissao(m_dados, cobranca);
    try {
        m_arquivoBoleto = emissao.emite(plano);
    } catch (const ErroContasReceber &e) {
        m_dialogos.showMessage(e.mensagem());
        return;
    }
    // The slip numbers printed are the ones the booking stores.
    m_regras.plano() = plano;
    // Shown, and printed from the preview; its caption says where the PDF is kept.
    if (m_preview) {
        try {
            cobranca.ImprimirBoletos(m_arquivoBoleto, this);
        } catch (const std::exception &e) {
            m_dialogos.showMessage(QStringLiteral("Não foi possível imprimir o boleto: ") + QString::fromUtf8(e.what())
                                   + QStringLiteral("\r\nO PDF está em ") + QDir::toNativeSeparators(m_arquivoBoleto));
        }
    }
    if (m_dialogos.question(QStringLiteral("Confirmação"), QStringLiteral("Deseja enviar boleto(s) para o email do cliente?"))) {
        const auto email = m_dialogos.inputText(QStringLiteral("Email do Cliente"), QStringLiteral("Email:"),
                                                emissao.emailCliente(idCliente));
        if (email && !email->trimmed().isEmpty()) {
            try {
                cobranca.EnviarEmal(email->trimmed(), emissao.razaoCliente(idCliente));
            } catch (const std::exception &e) {
                m_dialogos.showMessage(QString::fromUtf8(e.what()));
            }
        }
    }
    Aceita();
}

void TFormPagamentoPrazo::btnImprimeA4Click()
{
    ImprimeCarne(true);
    Aceita();
}

void TFormPagamentoPrazo::btnImprimeTermicaClick()
{
    ImprimeCarne(false);
    Aceita();
}

// The payment book through the report engine. A failure is reported and the instalments are
// still accepted: they are what the customer owes, printed or not.
void TFormPagamentoPrazo::ImprimeCarne(bool a4)
{
    try {
        Report relatorio;
        ReportTemplate::load(relatorio, a4 ? QStringLiteral("\\Report\\A4\\carne.fr3")
                                           : QStringLiteral("\\Report\\Bubina\\carne.fr3"));
        cabecalho();
        relatorio.setDataset(QStringLiteral("EMPRESA"), m_regras.empresa());
        relatorio.setDataset(QStringLiteral("CARNE"), m_regras.carne());
        relatorio.setMasterDataset(QStringLiteral("CARNE"));
        relatorio.prepare();
        relatorio.exportPdf(arquivoCarne());
        if (m_preview)
            relatorio.preview(this, QStringLiteral("Carnê"));
    } catch (const std::exception &e) {
        m_dialogos.showMessage(QStringLiteral("Não foi possível imprimir o carnê: ") + QString::fromUtf8(e.what()));
    }
}

void TFormPagamentoPrazo::keyPressEvent(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_F2:
        if (btnGerar->isEnabled())
            executa(&TFormPagamentoPrazo::Gerar);
        return;
    case Qt::Key_F3:
        if (btnExcluir->isEnabled())
            executa(&TFormPagamentoPrazo::btnExcluirClick);
        return;
    case Qt::Key_F4:
        if (btnCancela->isEnabled())
            executa(&TFormPagamentoPrazo::Cancelar);
        return;
    case Qt::Key_F7:
        if (btnConcluir->isEnabled())
            executa(&TFormPagamentoPrazo::Concluir);
        return;
    // The keys the choice card's buttons name.
    case Qt::Key_F5:
        if (cartaoEscolhaVisivel())
            executa(&TFormPagamentoPrazo::btnBoletoClick);
        return;
    case Qt::Key_F6:
        if (cartaoEscolhaVisivel())
            executa(&TFormPagamentoPrazo::btnCarneClick);
        return;
    case Qt::Key_Escape:
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

void TFormPagamentoPrazo::closeEvent(QCloseEvent *evento)
{
    if (!PodeFechar) {
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

void TFormPagamentoPrazo::reject()
{
    if (PodeFechar)
        QDialog::reject();
}

}  // namespace kivo
