/*
 * Builds the consumer form of the NFC-e and moves data between its fields and ConsumidorNFCe
 * values. Sales and searches arrive through IdentificacaoConsumidor and are written to the fields
 * by mostra; consumidor reads them back for searching and for gravaDocumento. One edit flag,
 * changed through estado, decides whether the fields accept input and what the button says.
 * Problems are shown to the operator through DialogService, and the two document checks also
 * return false so the caller can stop.
 */
#include "fiscal/telas/PainelDestinatario.h"

#include "app/FuncoesForm.h"
#include "fiscal/nfce/IdentificacaoConsumidor.h"
#include "platform/dialogs/DialogService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

QLineEdit *campo(QWidget *pai, int tamanho)
{
    auto *e = new QLineEdit(pai);
    e->setMaxLength(tamanho);
    return e;
}

}  // namespace

// Keeps references to both services, so they must outlive the panel. The city list is read once,
// here, and later changes to it do not appear.
PainelDestinatario::PainelDestinatario(IdentificacaoConsumidor &identificacao, DialogService &dialogos, QWidget *parent)
    : QGroupBox(u"DADOS DO DESTINATÁRIO"_s, parent), m_identificacao(identificacao), m_dialogos(dialogos)
{
    auto *layout = new QVBoxLayout(this);
    pnlDados = new QWidget(this);
    auto *g = new QGridLayout(pnlDados);
    g->setContentsMargins(0, 0, 0, 0);
    edtCnpjCpf = campo(pnlDados, 25);
    spb_pesquisa = new QPushButton(u"Pesquisar"_s, pnlDados);
    spb_pesquisa->setAutoDefault(false);
    edtRazao = campo(pnlDados, 100);
    edtEndereco = campo(pnlDados, 50);
    edtNumero = campo(pnlDados, 10);
    edtBairro = campo(pnlDados, 50);
    edtCodMun = campo(pnlDados, 7);
    cbMunicipio = new QComboBox(pnlDados);
    cbMunicipio->setEditable(true);
    // The combo accepts typed text, and this keeps such text from being added to the list as a
    // city without code or UF.
    cbMunicipio->setInsertPolicy(QComboBox::NoInsert);
    cbMunicipio->lineEdit()->setMaxLength(50);
    for (const IdentificacaoConsumidor::Cidade &c : identificacao.cidades())
        cbMunicipio->addItem(c.descricao, QVariantList{c.codigo, c.uf});
    edtCep = campo(pnlDados, 15);
    edtUF = campo(pnlDados, 2);
    edtFone = campo(pnlDados, 20);

    // The short fields are as wide as their longest value: a window opened on a small screen starts
    // at two thirds of its width and would squeeze a CNPJ or a city code to a few digits.
    const auto cabe = [](QLineEdit *e, const QString &modelo) {
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(modelo) + 2 * e->fontMetrics().averageCharWidth() + 8);
    };
    cabe(edtCnpjCpf, u"00.000.000/0000-00"_s);
    cabe(edtCodMun, u"0000000"_s);
    cabe(edtCep, u"00000-000"_s);
    cabe(edtUF, u"WW"_s);
    cabe(edtNumero, u"00000"_s);
    cabe(edtFone, u"(00) 00000-0000"_s);

    // The label takes column `c` and the field starts at `c + 1`. For the name, column 3 and a
    // span of 3 put the label in column 3 and the field over columns 4 to 6.
    const auto linha = [&](int l, int c, const QString &rotulo, QWidget *w, int colunas = 1) {
        g->addWidget(new QLabel(rotulo, pnlDados), l, c);
        g->addWidget(w, l, c + 1, 1, colunas);
    };
    linha(0, 0, u"CNPJ/CPF"_s, edtCnpjCpf);
    g->addWidget(spb_pesquisa, 0, 2);
    linha(0, 3, u"Razão Social/Nome"_s, edtRazao, 3);
    linha(1, 0, u"Endereço"_s, edtEndereco, 2);
    linha(1, 3, u"Numero"_s, edtNumero);
    linha(1, 5, u"Bairro"_s, edtBairro);
    linha(2, 0, u"Código Municipio"_s, edtCodMun);
    linha(2, 3, u"Municipio"_s, cbMunicipio);
    linha(2, 5, u"UF"_s, edtUF);
    linha(3, 0, u"CEP"_s, edtCep);
    linha(3, 3, u"Telefone"_s, edtFone);
    layout->addWidget(pnlDados);
    btn_gravar = new QPushButton(u"GRAVAR IDENTIFIÇÃO | F5"_s, this);
    btn_gravar->setAutoDefault(false);
    layout->addWidget(btn_gravar);

    connect(btn_gravar, &QPushButton::clicked, this, [this] { btn_gravarClick(); });
    connect(spb_pesquisa, &QPushButton::clicked, this, [this] { spb_pesquisaClick(); });
    // Formats when editing ends, not at each key, so the cursor does not jump while the number is
    // typed.
    connect(edtCnpjCpf, &QLineEdit::editingFinished, this,
            [this] { edtCnpjCpf->setText(IdentificacaoConsumidor::formataDocumento(edtCnpjCpf->text())); });
    // `activated` fires only on a choice made by the user. Selecting a city from code, as mostra
    // does, therefore does not overwrite the code and UF being loaded.
    connect(cbMunicipio, &QComboBox::activated, this, [this](int i) { escolheCidade(i); });
    pnlDados->setEnabled(false);
}

// Replaces whatever is in the fields and leaves edit mode, so an edit in progress is dropped.
void PainelDestinatario::carrega(int venda)
{
    mostra(m_identificacao.daVenda(venda));
    estado(false);
}

void PainelDestinatario::btn_gravarClick()
{
    if (!m_editando) {
        // The fields are enabled before the focus is set, because a disabled field cannot take it.
        estado(true);
        edtCnpjCpf->setFocus();
        return;
    }
    // A CPF/CNPJ that no note would take is not saved.
    if (!confereDocumento()) {
        // Edit mode stays on, so the operator can correct the number at once.
        edtCnpjCpf->setFocus();
        return;
    }
    estado(false);
    m_dialogos.criarMensagem(u"AVISO"_s, u"DADOS GRAVADOS COM SUCESSO!"_s, FuncoesForm::CaminhoIcone(u"aviso.png"_s),
                             u"AVISO"_s);
}

void PainelDestinatario::spb_pesquisaClick()
{
    // Taking the focus away ends any editing of the CPF/CNPJ, so its formatting has run before the
    // fields are read on the next line.
    edtRazao->setFocus();
    ConsumidorNFCe c = consumidor();
    // The search works on the copy `c`. No notice means success and the copy is shown; with a
    // notice the fields stay as typed.
    const auto aviso = m_identificacao.pesquisa(c);
    if (!aviso) {
        mostra(c);
        return;
    }
    if (aviso->comIcone)
        m_dialogos.criarMensagem(u"AVISO"_s, aviso->texto, FuncoesForm::CaminhoIcone(u"erro.png"_s), u"AVISO"_s);
    else
        m_dialogos.showMessage(aviso->texto);
}

ConsumidorNFCe PainelDestinatario::consumidor() const
{
    ConsumidorNFCe c;
    c.CNPJ_CPF = edtCnpjCpf->text();
    c.RAZAO = edtRazao->text();
    c.FONE = edtFone->text();
    c.CEP = edtCep->text();
    c.ENDERECO = edtEndereco->text();
    c.NUMERO = edtNumero->text();
    c.BAIRRO = edtBairro->text();
    // Empty or non-numeric text becomes 0, and mostra displays 0 as an empty field, so a missing
    // code survives the round trip.
    c.CODMUN = edtCodMun->text().trimmed().toInt();
    c.MUNICIPIO = cbMunicipio->currentText();
    c.UF = edtUF->text();
    return c;
}

void PainelDestinatario::mostra(const ConsumidorNFCe &c)
{
    edtCnpjCpf->setText(c.CNPJ_CPF);
    edtRazao->setText(c.RAZAO);
    edtFone->setText(c.FONE);
    edtCep->setText(c.CEP);
    edtEndereco->setText(c.ENDERECO);
    edtNumero->setText(c.NUMERO);
    edtBairro->setText(c.BAIRRO);
    edtCodMun->setText(c.CODMUN != 0 ? QString::number(c.CODMUN) : QString());
    // A city not in the list gives index -1, which clears the combo. The text must therefore be
    // set after this line, so that an unlisted name is still shown.
    cbMunicipio->setCurrentIndex(cbMunicipio->findText(c.MUNICIPIO));
    cbMunicipio->setEditText(c.MUNICIPIO);
    edtUF->setText(c.UF);
}

bool PainelDestinatario::confereDocumento()
{
    const QString motivo = IdentificacaoConsumidor::documentoInvalido(edtCnpjCpf->text());
    if (motivo.isEmpty())
        return true;
    m_dialogos.criarMensagem(u"AVISO"_s, motivo, FuncoesForm::CaminhoIcone(u"erro.png"_s), u"AVISO"_s);
    return false;
}

// Takes the fields as they are now. A standard exception becomes a message and false; success
// shows nothing.
bool PainelDestinatario::gravaDocumento(int venda)
{
    try {
        m_identificacao.gravaDocumento(venda, consumidor());
        return true;
    } catch (const std::exception &e) {
        m_dialogos.criarMensagem(u"AVISO"_s, QString::fromUtf8(e.what()), FuncoesForm::CaminhoIcone(u"erro.png"_s), u"AVISO"_s);
        return false;
    }
}

// The flag, the enabled fields and the button's text change together here, so they cannot
// disagree.
void PainelDestinatario::estado(bool editando)
{
    m_editando = editando;
    pnlDados->setEnabled(editando);
    btn_gravar->setText(editando ? u"F5 - GRAVAR IDENTIFIÇÃO"_s : u"F5 - IDENTIFICAR NFC-e"_s);
}

void PainelDestinatario::escolheCidade(int indice)
{
    if (indice < 0)
        return;
    // Overwrites the code and UF with those stored for the chosen city, including values typed by
    // hand.
    const QVariantList cidade = cbMunicipio->itemData(indice).toList();
    edtCodMun->setText(QString::number(cidade.value(0).toInt()));
    edtUF->setText(cidade.value(1).toString());
}

}  // namespace kivo
