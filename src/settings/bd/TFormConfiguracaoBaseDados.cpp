/*
 * Edits the database connection settings kept in one section of an INI file. exibe() loads the
 * file into the fields and then runs the dialog; the fields hold the edits until btnGravarClick
 * writes them all back. Button and F5 share that save path, and saving does not close the dialog.
 * The running program is not reconfigured from here: the success message asks the user to close
 * and reopen it.
 */
#include "settings/bd/TFormConfiguracaoBaseDados.h"

#include "app/ConfiguracaoBD.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/KeyPreview.h"
#include "platform/ini/IniFile.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>
#include <exception>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {
// Reading and saving share this name, so both work on the same section.
const QString secao = u"BD"_s;
}

TFormConfiguracaoBaseDados::TFormConfiguracaoBaseDados(const QString &configIni, const QString &pastaPrograma,
                                                       QWidget *parent)
    : QDialog(parent), m_configIni(configIni), m_pasta(pastaPrograma)
{
    setObjectName(u"FormConfiguracaoBaseDados"_s);
    setWindowTitle(u"CONFIGURAÇÃO BASE DE DADOS"_s);
    // btnCaminhoClick asks through this member instead of calling QFileDialog itself, so assigning
    // another function changes where the path comes from.
    escolheArquivo = [](QWidget *pai, const QString &pasta, const QString &filtro) {
        return QFileDialog::getOpenFileName(pai, QString(), pasta, filtro);
    };

    auto *layout = new QVBoxLayout(this);
    auto *abas = new QTabWidget(this);
    auto *aba = new QWidget(abas);
    abas->addTab(aba, u"BASE DE DADOS LOCAL"_s);
    auto *form = new QFormLayout(aba);
    auto *linhaCaminho = new QHBoxLayout;
    edtCaminho = new QLineEdit(aba);
    edtCaminho->setObjectName(u"edtCaminho"_s);
    btnCaminho = new QPushButton(u"..."_s, aba);
    btnCaminho->setObjectName(u"btnCaminho"_s);
    linhaCaminho->addWidget(edtCaminho, 1);
    linhaCaminho->addWidget(btnCaminho);
    form->addRow(u"Caminho do Banco:"_s, linhaCaminho);
    edtServidor = new QLineEdit(aba);
    edtServidor->setObjectName(u"edtServidor"_s);
    form->addRow(u"IP Servidor:"_s, edtServidor);
    edtUsuario = new QLineEdit(aba);
    edtUsuario->setObjectName(u"edtUsuario"_s);
    form->addRow(u"Usuário (User):"_s, edtUsuario);
    edtSenha = new QLineEdit(aba);
    edtSenha->setObjectName(u"edtSenha"_s);
    edtSenha->setEchoMode(QLineEdit::Password);
    form->addRow(u"Senha (Password):"_s, edtSenha);
    edtPorta = new QSpinBox(aba);
    edtPorta->setObjectName(u"edtPorta"_s);
    // A QSpinBox starts with the range 0 to 99, which would turn the default 3050 into 99. With
    // the full int range, the number from the file is shown and saved back unchanged.
    edtPorta->setRange(INT_MIN, INT_MAX);
    form->addRow(u"Porta Comunicação:"_s, edtPorta);
    // Radio buttons with the same parent exclude each other by default, so sharing this box is
    // what makes the two a pair.
    auto *tipo = new QGroupBox(u"Tipo Conexão"_s, aba);
    auto *tipoLayout = new QHBoxLayout(tipo);
    rbServidor = new QRadioButton(u"Servidor"_s, tipo);
    rbServidor->setObjectName(u"rbServidor"_s);
    rbEstacao = new QRadioButton(u"Estação"_s, tipo);
    rbEstacao->setObjectName(u"rbEstacao"_s);
    tipoLayout->addWidget(rbServidor);
    tipoLayout->addWidget(rbEstacao);
    form->addRow(tipo);
    layout->addWidget(abas);

    auto *botoes = new QHBoxLayout;
    btnGravar = new QPushButton(u"GRAVAR | F5"_s, this);
    btnGravar->setObjectName(u"btnGravar"_s);
    btnFechar = new QPushButton(u"FECHAR | ESC"_s, this);
    btnFechar->setObjectName(u"btnFechar"_s);
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);

    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnCaminho, &QPushButton::clicked, this, [this] { btnCaminhoClick(); });
    // The answer is true for the two keys handled here and false for the rest, which the fields
    // need for typing.
    KeyPreview::install(this, [this](QWidget *, QKeyEvent *tecla) {
        if (tecla->key() == Qt::Key_F5) {
            btnGravarClick();
            return true;
        }
        if (tecla->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        return false;
    });
}

// For a program folder "/opt/kivo" this gives "/opt/kivo/BD/KIVO.FDB".
QString TFormConfiguracaoBaseDados::caminhoPadrao() const { return QDir(m_pasta).filePath(u"BD/KIVO.FDB"_s); }

// The file is read again before each showing, so edits left unsaved in an earlier one are
// discarded.
int TFormConfiguracaoBaseDados::exibe()
{
    FormShow();
    return exec();
}

// A key missing from the file shows its default, and the next save writes that default into the
// file like any typed value.
void TFormConfiguracaoBaseDados::FormShow()
{
    const IniFile ini(m_configIni);
    edtCaminho->setText(ini.readString(secao, u"CONEXAO"_s, caminhoPadrao()));
    edtServidor->setText(ini.readString(secao, u"SERVIDOR"_s, ConfiguracaoBD::servidorPadrao()));
    edtUsuario->setText(ini.readString(secao, u"USUARIO"_s, u"SYSDBA"_s));
    edtSenha->setText(ini.readString(secao, u"SENHA"_s, ConfiguracaoBD::senhaPadrao()));
    edtPorta->setValue(ini.readInteger(secao, u"PORTA"_s, 3050));
    // The comparison is exact and case-sensitive: "Local", or no entry at all, selects Servidor;
    // any other text, such as "TCPIP", selects Estação.
    const bool local = ini.readString(secao, u"TIPO CONEXAO"_s, u"Local"_s) == u"Local"_s;
    rbServidor->setChecked(local);
    rbEstacao->setChecked(!local);
}

// One try block covers opening, writing and saving, so a failure at any of these steps ends in the
// error box and false. The fields keep what was typed and the user can try again.
bool TFormConfiguracaoBaseDados::btnGravarClick()
{
    try {
        IniFile ini(m_configIni);
        ini.writeString(secao, u"CONEXAO"_s, edtCaminho->text());
        ini.writeString(secao, u"SERVIDOR"_s, edtServidor->text());
        ini.writeString(secao, u"USUARIO"_s, edtUsuario->text());
        ini.writeString(secao, u"SENHA"_s, edtSenha->text());
        ini.writeString(secao, u"PORTA"_s, QString::number(edtPorta->value()));
        // These two texts must agree with the test in FormShow: changing "Local" on one side only
        // would make a saved Servidor come back as Estação.
        ini.writeString(secao, u"TIPO CONEXAO"_s, rbServidor->isChecked() ? u"Local"_s : u"TCPIP"_s);
        ini.save();
    } catch (const std::exception &e) {
        DialogService::instance().error(u"Orvek Dazezere®"_s,
                                        u"As configurações não foram gravadas: "_s + QString::fromStdString(e.what()));
        return false;
    }
    DialogService::instance().information(u"Orvek Dazezere®"_s,
                                          u"Configurações alteradas com sucesso!\r\nFeche o sistema e abra novamente."_s);
    return true;
}

// Changes only the text field; the file keeps the old path until the settings are saved.
void TFormConfiguracaoBaseDados::btnCaminhoClick()
{
    const QString escolhido =
        escolheArquivo(this, QDir(m_pasta).filePath(u"BD"_s), u"Base de Dados Orvek (*.fdb)"_s);
    // A cancelled dialog leaves the path as it was.
    if (!escolhido.isEmpty())
        edtCaminho->setText(escolhido);
}

}  // namespace kivo
