/*
 * Shows the users in a grid and opens the dialogs that add, change, delete, set a password or edit
 * rights for the current one. SetWindow makes the first listing; later ones come through carrega,
 * which applies the filter if it is on, restores a selection and refreshes the buttons. Which
 * buttons are enabled is decided by m_servico for the selected user, and atualizaBotoes asks it
 * again when the current cell moves. The handlers take the user's id from the grid's IdUser field,
 * which is not among the displayed columns.
 */
#include "access/TUCFrame_User.h"

#include "access/EUserControl.h"
#include "access/TSenhaForm.h"
#include "access/TUserControl.h"
#include "access/TUserPermis.h"
#include "access/TfrmIncluirUsuario.h"
#include "access/UCFormata.h"
#include "access/UCExecutaComAviso.h"
#include "access/UCGrade.h"
#include "platform/dialogs/DialogService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TUCFrame_User::TUCFrame_User(TUserControl &uc, QWidget *parent)
    : QWidget(parent)
    , m_uc(uc)
    , m_servico(uc)
{
    setObjectName(u"UCFrame_User"_s);
    const auto &t = uc.UserSettings.UsersForm;
    DbGridUser = new UCGrade(this);
    DbGridUser->setObjectName(u"DbGridUser"_s);
    DbGridUser->setColunas({{u"Nome"_s, t.ColName, 200}, {u"Login"_s, t.ColLogin, 150}, {u"Email"_s, t.ColEmail, 0}});
    // Giving the buttons this frame as parent leaves their deletion to Qt.
    auto botao = [this](const QString &texto, const QString &nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nome);
        return b;
    };
    btAdic = botao(t.BtAdd, u"btAdic"_s);
    BtAlt = botao(t.BtChange, u"BtAlt"_s);
    BtExclui = botao(t.BtDelete, u"BtExclui"_s);
    BtPass = botao(t.BtPassword, u"BtPass"_s);
    BtAcess = botao(t.BtRights, u"BtAcess"_s);
    btApplyFilter = botao(t.BtApplyFilter, u"btApplyFilter"_s);
    Nome = new QLineEdit(this);
    Login = new QLineEdit(this);
    Email = new QLineEdit(this);
    Nome->setPlaceholderText(t.ColName);
    Login->setPlaceholderText(t.ColLogin);
    Email->setPlaceholderText(t.ColEmail);

    auto *filtro = new QHBoxLayout;
    for (QLineEdit *e : {Nome, Login, Email})
        filtro->addWidget(e);
    filtro->addWidget(btApplyFilter);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btAdic, BtAlt, BtExclui, BtPass, BtAcess})
        botoes->addWidget(b);
    botoes->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filtro);
    layout->addWidget(DbGridUser, 1);
    layout->addLayout(botoes);

    // In the order they are seen: the filter above, the list, the buttons below.
    QWidget *ordem[] = {Nome, Login, Email, btApplyFilter, DbGridUser, btAdic, BtAlt, BtExclui, BtPass, BtAcess};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    setFocusProxy(DbGridUser);

    connect(btAdic, &QPushButton::clicked, this, &TUCFrame_User::btAdicClick);
    connect(BtAlt, &QPushButton::clicked, this, &TUCFrame_User::BtAltClick);
    // A double click on a row does the same as the change button. The signal's row and column are
    // dropped, as the handler works on the current row.
    connect(DbGridUser, &UCGrade::cellDoubleClicked, this, &TUCFrame_User::BtAltClick);
    connect(BtExclui, &QPushButton::clicked, this, &TUCFrame_User::BtExcluiClick);
    connect(BtPass, &QPushButton::clicked, this, &TUCFrame_User::BtPassClick);
    connect(BtAcess, &QPushButton::clicked, this, &TUCFrame_User::BtAcessClick);
    connect(btApplyFilter, &QPushButton::clicked, this, &TUCFrame_User::btApplyFilterClick);
    connect(DbGridUser, &UCGrade::currentCellChanged, this, &TUCFrame_User::atualizaBotoes);
}

void TUCFrame_User::SetWindow()
{
    carrega(0);
}

// Refills the grid and then selects the user with the id selecionar; 0 asks for no selection, as
// after a delete or a filter change.
void TUCFrame_User::carrega(int selecionar)
{
    UCAdminUsuarios::Filtro f;
    // The values follow the order name, login, e-mail. With the filter off f stays as constructed
    // and the boxes are not read, whatever text they hold.
    if (m_filtrado)
        f = {Nome->text(), Login->text(), Email->text()};
    DbGridUser->preenche(m_servico.listaUsuarios(f));
    if (selecionar > 0)
        DbGridUser->seleciona(u"IdUser"_s, selecionar);
    // Called here as well as by the grid's signal, so the buttons are right even if refilling does
    // not move the current cell.
    atualizaBotoes();
}

void TUCFrame_User::atualizaBotoes()
{
    const bool linha = DbGridUser->temAtual();
    const int id = DbGridUser->inteiroAtual(u"IdUser"_s);
    BtAlt->setEnabled(linha);
    // Without a current row, linha stops the test before the service is asked about an id that
    // stands for nobody.
    BtExclui->setEnabled(linha && m_servico.podeExcluir(id));
    BtPass->setEnabled(linha && m_servico.podeDefinirSenha(id));
    BtAcess->setEnabled(linha && m_servico.podeEditarDireitos(id));
}

void TUCFrame_User::btAdicClick()
{
    UCExecutaComAviso([this] {
        TfrmIncluirUsuario dialogo(m_uc, this);
        // Preparing with 0 starts a new user; BtAltClick passes an existing id instead.
        dialogo.prepara(0);
        if (dialogo.exec() == QDialog::Accepted)
            carrega(dialogo.vNovoIDUsuario);
    });
}

void TUCFrame_User::BtAltClick()
{
    // The double click arrives here without passing through the button, so its disabled state does
    // not cover this case.
    if (!DbGridUser->temAtual())
        return;
    UCExecutaComAviso([this] {
        TfrmIncluirUsuario dialogo(m_uc, this);
        dialogo.prepara(DbGridUser->inteiroAtual(u"IdUser"_s));
        if (dialogo.exec() == QDialog::Accepted)
            carrega(dialogo.vNovoIDUsuario);
    });
}

void TUCFrame_User::BtExcluiClick()
{
    if (!DbGridUser->temAtual())
        return;
    const auto &t = m_uc.UserSettings.UsersForm;
    const QString login = DbGridUser->textoAtual(u"Login"_s);
    // The login goes into the question, so the user sees whom they are about to delete.
    if (!DialogService::instance().question(t.PromptDelete_WindowCaption, UCFormata(t.PromptDelete, login), true))
        return;
    UCExecutaComAviso([this] {
        m_servico.exclui(DbGridUser->inteiroAtual(u"IdUser"_s));
        // The deleted id can no longer be selected, hence 0.
        carrega(0);
    });
}

void TUCFrame_User::BtPassClick()
{
    if (!DbGridUser->temAtual())
        return;
    // The id and login are read before the dialog opens, so the password goes to the user it was
    // opened for.
    const int id = DbGridUser->inteiroAtual(u"IdUser"_s);
    const QString login = DbGridUser->textoAtual(u"Login"_s);
    TSenhaForm senha(this);
    senha.preparaDefinicao(m_uc, DbGridUser->textoAtual(u"Nome"_s), login);
    if (senha.exec() != QDialog::Accepted)
        return;
    // senha is still alive here, which lets the lambda read the typed text after the dialog has
    // closed.
    UCExecutaComAviso([&] { m_servico.definirSenha(id, senha.edtSenha->text()); });
}

void TUCFrame_User::BtAcessClick()
{
    if (!DbGridUser->temAtual())
        return;
    const int id = DbGridUser->inteiroAtual(u"IdUser"_s);
    // window() hands over the top-level window that holds this page, not the page itself.
    UCExecutaComAviso([&] { TUserPermis::Abre(m_uc, id, false, DbGridUser->textoAtual(u"Login"_s), window()); });
}

void TUCFrame_User::btApplyFilterClick()
{
    // One button both sets and removes the filter: the first click turns it on, the second off.
    // The flag has to change before carrega, which reads it to decide whether the boxes count.
    m_filtrado = !m_filtrado;
    // The boxes hold the filter in force: they are locked until it is removed.
    for (QLineEdit *e : {Nome, Login, Email})
        e->setEnabled(!m_filtrado);
    // The caption names what the next click will do, not the present state.
    btApplyFilter->setText(m_filtrado ? u"Remover Filtro"_s : u"Aplicar Filtro"_s);
    UCExecutaComAviso([this] { carrega(0); });
}

}  // namespace kivo
