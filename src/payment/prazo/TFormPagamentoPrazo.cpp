#include "payment/prazo/TFormPagamentoPrazo.h"

#include "app/LivroCaixa.h"
#include "app/PlanoParcelas.h"
#include "app/reports/RelatorioComum.h"
#include "app/TDados.h"
#include "payment/prazo/DivisaoParcelas.h"
#include "platform/data/Connection.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/DialogService.h"
#include "platform/money/NumberFormat.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportRows.h"
#include "platform/reports/ReportTemplate.h"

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

const QString kSqlLista = QStringLiteral(
    "SELECT CODIGO, DOC, DTVENCIMENTO, VALOR, REMESSA_ARQUIVO, ID_CBR_REMESSA_UUID FROM CRECEBER "
    "WHERE FK_VENDA = :ID AND CARTAO = :CARTAO ORDER BY CODIGO");

const QString kSqlCarne = QStringLiteral(
    "SELECT CR.*, PE.RAZAO, VE.NOME AS VENDEDOR FROM CRECEBER CR "
    "LEFT JOIN PESSOA PE ON PE.CODIGO = CR.FKCLIENTE "
    "LEFT JOIN VENDEDORES VE ON VE.CODIGO = CR.ID_VENDEDOR "
    "WHERE CR.FK_VENDA = :ID AND CR.CARTAO = :CARTAO ORDER BY CR.CODIGO");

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

TFormPagamentoPrazo::TFormPagamentoPrazo(TDados &dados, DialogService &dialogos, QWidget *parent)
    : QDialog(parent), m_dados(dados), m_dialogos(dialogos)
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
    Query q(m_dados.Conexao, kSqlLista);
    q.setParam(QStringLiteral("ID"), idVenda);
    q.setParam(QStringLiteral("CARTAO"), eOpcao);
    q.open();
    QList<Parcela> lista;
    for (q.first(); !q.eof(); q.next()) {
        Parcela p;
        p.codigo = FieldValue::toInt(q.value(QStringLiteral("CODIGO")));
        p.doc = q.value(QStringLiteral("DOC")).toString();
        p.vencimento = q.value(QStringLiteral("DTVENCIMENTO")).toDate();
        p.valor = FieldValue::toCurrency(q.value(QStringLiteral("VALOR")));
        lista.append(p);
    }
    return lista;
}

Currency TFormPagamentoPrazo::TotalParcelas() const
{
    Currency soma;
    for (const Parcela &p : Parcelas())
        soma += p.valor;
    return soma;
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
        m_modelo->item(i, ColDoc)->setData(p.codigo, Qt::UserRole);
        m_modelo->item(i, ColVencimento)->setText(p.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
        m_modelo->item(i, ColValor)->setText(NumberFormat::format(u",0.00", p.valor));
    }
    m_carregando = false;
    atualizaTotal();
}

void TFormPagamentoPrazo::atualizaTotal()
{
    lblTotalParcelas->setText(QStringLiteral("Total Parcelas: ") + NumberFormat::format(u",0.00", TotalParcelas()));
}

// An edit of the grid is posted at once (VL_RESTANTE follows VALOR); a text that is not a
// date or an amount puts the stored value back.
void TFormPagamentoPrazo::linhaEditada(QStandardItem *item)
{
    if (m_carregando || item->column() == ColDoc)
        return;
    const int codigo = m_modelo->item(item->row(), ColDoc)->data(Qt::UserRole).toInt();
    if (item->column() == ColValor) {
        const auto valor = NumberFormat::parse(item->text());
        if (valor && valor->sign() >= 0) {
            Query q(m_dados.Conexao, QStringLiteral("UPDATE CRECEBER SET VALOR = :V, VL_RESTANTE = :V WHERE CODIGO = :C"));
            q.setParam(QStringLiteral("V"), Currency::fromDecimal(valor->roundHalfAwayFromZero(2)));
            q.setParam(QStringLiteral("C"), codigo);
            q.exec();
        }
    } else {
        const QDate data = QDate::fromString(item->text(), QStringLiteral("dd/MM/yyyy"));
        if (data.isValid()) {
            Query q(m_dados.Conexao, QStringLiteral("UPDATE CRECEBER SET DTVENCIMENTO = :D WHERE CODIGO = :C"));
            q.setParam(QStringLiteral("D"), data);
            q.setParam(QStringLiteral("C"), codigo);
            q.exec();
        }
    }
    m_dados.Conexao.commitRetaining();
    // Re-read so that the grid shows what is stored (and puts back a refused text).
    QMetaObject::invokeMethod(this, [this] { reabre(); }, Qt::QueuedConnection);
}

void TFormPagamentoPrazo::AlteraValor(int linha, const Currency &valor)
{
    m_modelo->item(linha, ColValor)->setText(NumberFormat::format(u"0.00", valor));
    reabre();
}

void TFormPagamentoPrazo::Gerar()
{
    const int n = inteiroDoTexto(edtParcela->text());
    if (n == 0) {
        m_dialogos.showMessage(QStringLiteral("Digite o numero de parcelas "));
        return;
    }
    const int intervalo = inteiroDoTexto(edtIntervalo->text());
    if (intervalo == 0) {
        m_dialogos.showMessage(QStringLiteral("Digite o Intervalo entre parcelas "));
        return;
    }
    btnGerar->setEnabled(false);
    struct Reabilita {
        QPushButton *b;
        ~Reabilita() { b->setEnabled(true); }
    } reabilita{btnGerar};

    PlanoParcelas plano;
    plano.opcao = eOpcao;
    plano.idForma = idForma;
    plano.idVenda = idVenda;
    plano.idCliente = idCliente;
    plano.idVendedor = idvendedor;
    const QDate hoje = Clock::today();
    const QList<Currency> valores = DivisaoParcelas::Divide(vValor, n, DivisaoParcelas::Ajuste::Primeira);
    for (int k = 1; k <= n; ++k)
        plano.parcelas.append({QStringLiteral("%1/%2").arg(idVenda).arg(k), hoje.addDays(qint64(k) * intervalo), valores.at(k - 1)});
    LivroCaixa(m_dados).gravaParcelas(plano);
    m_dados.Conexao.commitRetaining();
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
    // Every instalment's remittance goes, not only the one of the row under the cursor.
    LivroCaixa(m_dados).excluiParcelas(idVenda, eOpcao);
    m_dados.Conexao.commitRetaining();
}

bool TFormPagamentoPrazo::ConferirParcelas()
{
    // An open cell editor hands its text over when it loses the focus.
    if (grdParcelas->hasFocus() || grdParcelas->isAncestorOf(focusWidget()))
        setFocus();
    const QList<Parcela> lista = Parcelas();
    if (lista.isEmpty())
        return true;
    Currency soma;
    for (const Parcela &p : lista)
        soma += p.valor;
    if (soma.toDecimal().roundHalfAwayFromZero(2) != vValor.toDecimal().roundHalfAwayFromZero(2)) {
        m_dialogos.showMessage(
            QStringLiteral("Atenção!Não é possivel avançar. Total das parcelas difere do Valor total da venda!"));
        return false;
    }
    return true;
}

void TFormPagamentoPrazo::Aceita()
{
    m_dados.vChamaImpressao = true;
    PodeFechar = true;
    vTipoFecharPrazo = true;
    accept();
}

void TFormPagamentoPrazo::Cancelar()
{
    PodeFechar = true;
    m_dados.vChamaImpressao = false;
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
    m_dados.codigoEmpresa();  // opens the company row when closed
    const bool carneBoleto =
        !m_dados.qryEmpresa.isEmpty() &&
        m_dados.qryEmpresa.field(QStringLiteral("EMISSAO_CARNE_BOLETO")).asString() == QLatin1String("S");
    if (carneBoleto) {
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
    // Bank slips need the bank-collection module, which this program does not have yet; the
    // payment book covers the same instalments.
    m_dialogos.showMessage(QStringLiteral(
        "A emissão de boletos ainda não está disponível. Use o CARNÊ para imprimir as parcelas."));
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
        relatorio.setDataset(QStringLiteral("EMPRESA"), RelatorioComum::empresa(m_dados.Conexao, m_dados.codigoEmpresa()));
        Query carne(m_dados.Conexao, kSqlCarne);
        carne.setParam(QStringLiteral("ID"), idVenda);
        carne.setParam(QStringLiteral("CARTAO"), eOpcao);
        relatorio.setDataset(QStringLiteral("CARNE"), RelatorioComum::linhas(carne));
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
